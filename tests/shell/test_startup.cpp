#include "platform/db.h"
#include "shell/shared_state.h"
#include "shell/startup.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"

#include <QTest>

namespace {

// A share that answers from a list and records what it was given.
class FakeShare : public ShareConnection {
public:
    std::vector<bool> answers;
    QStringList attempts; // "root|user|password"
    bool connect(const QString& root, const QString& user, const QString& password) override
    {
        attempts << root + u'|' + user + u'|' + password;
        const bool ok = answers.empty() ? true : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return ok;
    }
};

void setEraRows(Db& comsys, int rows)
{
    comsys.execScript(QStringLiteral(R"(DELETE FROM "waseihen")"));
    for (int i = 1; i <= rows; ++i)
        comsys.exec(QStringLiteral(R"(INSERT INTO "waseihen" VALUES (?, ?, ?, ?))"),
                    {QStringLiteral("元号%1").arg(i), 19000000 + i * 10000 + 101, 19000000 + i * 10000 + 1231,
                     1900 + i});
}

// The rows of allsystem as "製品番号|バージョン|受信ファイルpafi|個別dataファイル".
QStringList registryRows(Db& db)
{
    QStringList out;
    Stmt st(db, QStringLiteral(R"(SELECT "製品番号","バージョン","受信ファイルpafi","個別dataファイル" FROM "allsystem" ORDER BY rowid)"));
    while (st.next())
        out << QStringList{st.value(0).toText(), st.value(1).toText(), st.value(2).toText(), st.value(3).toText()}.join(u'|');
    return out;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void eraArrays_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("names"); // elements 0..5
        QTest::newRow("none") << 0 << QStringList{"", "", "", "", "", ""};
        QTest::newRow("three") << 3 << QStringList{"元号3", "元号2", "元号1", "", "", ""};
        QTest::newRow("eight") << 8 << QStringList{"元号8", "元号7", "元号6", "元号5", "元号4", "元号3"};
    }
    void eraArrays()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, names);
        FixtureTree t;
        Db comsys = t.comsys();
        setEraRows(comsys, rows);
        shared().era_name[5] = Value(QStringLiteral("left over"));
        load_era_arrays(comsys);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(shared().era_name[i].toText(), names[i]);
            if (names[i].isEmpty()) {
                QVERIFY(shared().era_start[i].isEmpty() && shared().era_end[i].isEmpty()
                        && shared().era_offset[i].isEmpty());
                continue;
            }
            const int n = names[i].mid(2).toInt();
            QCOMPARE(shared().era_start[i].toNumber(), 19000000.0 + n * 10000 + 101);
            QCOMPARE(shared().era_end[i].toNumber(), 19000000.0 + n * 10000 + 1231);
            QCOMPARE(shared().era_offset[i].toNumber(), 1900.0 + n);
        }
    }

    void deliveredErasNewestFirst()
    {
        FixtureTree t;
        Db comsys = t.comsys();
        load_era_arrays(comsys);
        QCOMPARE(shared().era_name[0].toText(), QStringLiteral("令和"));
        QCOMPARE(shared().era_offset[0].toNumber(), 2018.0);
        QCOMPARE(shared().era_name[4].toText(), QStringLiteral("明治"));
        QCOMPARE(shared().era_start[4].toNumber(), 18680125.0);
        QVERIFY(shared().era_name[5].isEmpty());
    }

    void missingEraTableNamesTheFile()
    {
        FixtureTree t;
        Db comsys = t.comsys();
        comsys.execScript(QStringLiteral(R"(DROP TABLE "waseihen")"));
        try {
            load_era_arrays(comsys);
            QFAIL("no failure without the era table");
        } catch (const StartupFailure& e) {
            QCOMPARE(e.file(), comsys.path());
            QVERIFY(e.message().contains(QStringLiteral("waseihen")));
        }
    }

    void registryRow_data()
    {
        // {own} stands for this program's import path.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<int>("fieldsWritten");
        const QString own = QStringLiteral("R700|03|{own}|syudata.mdb");
        QTest::newRow("empty table") << QStringList() << QStringList{own} << true << 0;
        QTest::newRow("same first letter is ours") << QStringList{"R500|01|/old/dravinet|r5data.mdb"}
                                                   << QStringList{"R700|03|{own}|r5data.mdb"} << false << 3;
        QTest::newRow("current row not written") << QStringList{own} << QStringList{own} << false << 0;
        QTest::newRow("only the revision") << QStringList{"R700|02|{own}|syudata.mdb"} << QStringList{own} << false
                                           << 1;
        QTest::newRow("others kept, ours refreshed")
            << QStringList{"K100|05|/k/imp|k.mdb", "R600||{own}|"}
            << QStringList{"K100|05|/k/imp|k.mdb", "R700|03|{own}|"} << false << 2;
        QTest::newRow("others only: a row is added")
            << QStringList{"K100|05|/k/imp|k.mdb", "S200|01|/s/imp|s.mdb"}
            << QStringList{"K100|05|/k/imp|k.mdb", "S200|01|/s/imp|s.mdb", own} << true << 0;
        QTest::newRow("first match wins") << QStringList{"R100|01|/r1|r1.mdb", "R700|03|{own}|syudata.mdb"}
                                          << QStringList{"R700|03|{own}|r1.mdb", "R700|03|{own}|syudata.mdb"} << false
                                          << 3;
        QTest::newRow("empty code and lower case do not match")
            << QStringList{"|||", "r700|03|{own}|syudata.mdb"} << QStringList{"|||", "r700|03|{own}|syudata.mdb", own}
            << true << 0;
    }
    void registryRow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, inserted);
        QFETCH(int, fieldsWritten);
        FixtureTree t;
        shared().server_root = t.root();
        const QString own = reception_import_path();
        {
            Db db = t.allsystem();
            db.execScript(QStringLiteral(R"(CREATE TABLE "wlog" (n);
                CREATE TRIGGER "w" AFTER UPDATE ON "allsystem" BEGIN INSERT INTO "wlog" VALUES (1); END)"));
            for (const QString& row : before) {
                const QStringList f = QString(row).replace(QStringLiteral("{own}"), own).split(u'|');
                db.exec(QStringLiteral(R"(INSERT INTO "allsystem" VALUES (?,?,?,?))"), {f[0], f[1], f[2], f[3]});
            }
        }
        QCOMPARE(初期セットアップ(), inserted);
        Db db = t.allsystem();
        QStringList expected;
        for (const QString& row : after)
            expected << QString(row).replace(QStringLiteral("{own}"), own);
        QCOMPARE(registryRows(db), expected);
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT count(*) FROM "wlog")")).toNumber(), double(fieldsWritten));
    }

    void importPathIsBelowTheDefaultRoot()
    {
        FixtureTree t;
        shared().local_root = QStringLiteral("/elsewhere");
        QCOMPARE(reception_import_path(), t.root() + QStringLiteral("/ridavi700/system/exe/exe/dravinet"));
    }

    void networkRoots_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("network");
        QTest::newRow("unc") << "\\\\mainpc\\wq" << true;
        QTest::newRow("slashes") << "//mainpc/wq" << true;
        QTest::newRow("drive path") << "C:\\Program Files\\velmora\\wq" << false;
        QTest::newRow("double backslash inside") << "C:\\\\mainpc\\wq" << true;
        QTest::newRow("local folder") << QDir::tempPath() << false;
        QTest::newRow("missing local folder") << QDir::tempPath() + "/no/such/root" << false;
    }
    void networkRoots()
    {
        QFETCH(QString, root);
        QFETCH(bool, network);
        QCOMPARE(is_network_root(root), network);
    }

    void shareDialogLoop()
    {
        FakeShare share;
        setShareConnection(&share);
        share.answers = {false, false, true};
        {
            ScriptedPrompt p;
            p.expectOkCancel(QStringLiteral("メインＰＣを起動してください。"), false)
                .expectInput(QStringLiteral("windowsアカウントを入力してください"), QStringLiteral("taro"))
                .expectInputMasked(QStringLiteral("Windowsパスワードトを入力してください"), QStringLiteral("s3cret"))
                .expectOkCancel(QStringLiteral("メインＰＣを起動してください。"), false)
                .expectInput(QStringLiteral("windowsアカウント"), std::nullopt)
                .expectInputMasked(QStringLiteral("Windowsパスワード"), std::nullopt);
            QVERIFY(connect_server_share(QStringLiteral("//mainpc/wq"), QStringLiteral("stored"),
                                         QStringLiteral("pw")));
            for (const QString& shown : p.shown())
                QVERIFY(!shown.contains(QStringLiteral("s3cret")) && !shown.contains(QStringLiteral("taro")));
        }
        QCOMPARE(share.attempts, (QStringList{"//mainpc/wq|stored|pw", "//mainpc/wq|taro|s3cret", "//mainpc/wq||"}));

        share.answers = {false};
        share.attempts.clear();
        {
            ScriptedPrompt p;
            p.expectOkCancel(QStringLiteral("メインＰＣを起動してください。"), true);
            QVERIFY(!connect_server_share(QStringLiteral("//mainpc/wq"), QString(), QString()));
        }
        QCOMPARE(share.attempts.size(), 1);
        setShareConnection(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
