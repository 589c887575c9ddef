/*
 * Tests run_startup and its parts. These are reading settings into the shared state, loading the
 * era arrays, writing this program's row in "allsystem", making the reception databases, and
 * reaching a network server root through the share connection and prompts. FakeShare stands in for
 * the share connection with scripted answers. ScriptedPrompt and PromptThatActs answer the boxes
 * in order, and startupRefusal runs the deployment step and then the start-up, turning failures
 * into the user's text. init resets the shared state before each test, and tests that install a
 * share connection remove it again with setShareConnection(nullptr).
 */
#include "install/layout.h"
#include "tables/schema.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "shell/reception_files.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "shell/startup.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/tree_contents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A share that answers from a list and records what it was given.
class FakeShare : public ShareConnection {
public:
    // Answers for successive connect calls, used front first.
    std::vector<bool> answers;
    QStringList attempts; // "root|user|password"
    bool connect(const QString& root, const QString& user, const QString& password) override
    {
        attempts << root + u'|' + user + u'|' + password;
        // With no answers left, every attempt counts as reached.
        const bool ok = answers.empty() ? true : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return ok;
    }
};

void put(Db& db, const QString& table, const QString& key, const QString& value)
{
    db.exec(QStringLiteral(R"(INSERT INTO %1 ("項目名","データ") VALUES (?,?))").arg(quoteIdent(table)), {key, value});
}

// A scripted prompt that runs an action each time it asks OK or キャンセル,
// as the world may change while a box waits for the user.
class PromptThatActs : public ScriptedPrompt {
public:
    // Runs before the scripted answer is given, so a test can change files while a box is open.
    std::function<void()> whileAsking;
    bool okCancel(const QString& text, const QString& title, Icon icon) override
    {
        if (whileAsking)
            whileAsking();
        // The answer itself still comes from the base class's script.
        return ScriptedPrompt::okCancel(text, title, icon);
    }
};

// A second PC's own tree at the run's default root, as the installer lays
// it out, its server root set to serverRoot.
void laySecondPcTree(const FixtureTree& pc, const QString& serverRoot)
{
    // Lays out a tree for this PC only. The server root and usage rows then go into its losys.
    install::layOutTree(pc.root(), FixtureTree::key(), install::Scope::ThisPcOnly);
    Db losys = pc.losys();
    put(losys, "losystem", "サーバーＰＣ", serverRoot);
    put(losys, "losystem", "使用区分", "2"); // no reception databases: quicker
}

// Replaces every row of "waseihen" with rows 1..n. Row i gets the name 元号i, start 19000000 +
// i*10000 + 101, end 19000000 + i*10000 + 1231 and value 1900 + i. For i = 3 that gives 19030101,
// 19031231 and 1903.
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
    // Ordered by rowid, so tests can compare the row order as well as the row contents.
    Stmt st(db, QStringLiteral(R"(SELECT "製品番号","バージョン","受信ファイルpafi","個別dataファイル" FROM "allsystem" ORDER BY rowid)"));
    while (st.next())
        out << QStringList{st.value(0).toText(), st.value(1).toText(), st.value(2).toText(), st.value(3).toText()}.join(u'|');
    return out;
}

// Every row of a settings table as "key=value".
QStringList settings(Db& db, const QString& table)
{
    QStringList out;
    Stmt st(db, QStringLiteral(R"(SELECT "項目名","データ" FROM %1 ORDER BY rowid)").arg(quoteIdent(table)));
    while (st.next())
        out << st.value(0).toText() + u'=' + st.value(1).toText();
    return out;
}

// Every reception database but the one of missingChannel, as copies of one
// made here (quicker than making each).
void seedReceptionFiles(const QString& root, int missingChannel)
{
    // Channel 1 is made with the reception schema and copied to the other channels. Then
    // missingChannel's file is removed; if that is 1, the copy source itself is removed.
    const QString model = tree::receptionDb(root, 1);
    QVERIFY(createDatabaseFile(model, FixtureTree::key(), schema::createReceptionTable));
    for (int channel = 2; channel <= kReceptionChannels; ++channel)
        QVERIFY(QFile::copy(model, tree::receptionDb(root, channel)));
    QVERIFY(QFile::remove(tree::receptionDb(root, missingChannel)));
}

int receptionFiles(const QString& root)
{
    // Counts only hanjyusin*.mdb files, so the count shows how many reception databases exist.
    return QDir(tree::receptionDir(root)).entryList({QStringLiteral("hanjyusin*.mdb")}, QDir::Files).size();
}

// What a start meets before its first window, as the program goes: the
// deployment file, then the start-up. The refusal for the user, or "" when
// it started; english gets the line for stderr.
QString startupRefusal(QString& english)
{
    resetDeployment();
    try {
        deployment();
        Value syokai_flg;
        // Its result is not used. Reaching the return means the start-up did not refuse.
        run_startup(syokai_flg);
        return QString();
    } catch (const DeploymentError& e) {
        english = e.message();
        return startup_failure_text(e);
    } catch (const DbError& e) {
        english = e.message();
        return startup_failure_text(e);
    }
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { shared() = SharedState(); }

    void freshTree()
    {
        FixtureTree t;
        ScriptedPrompt noBoxes;
        int paintedAt = -1;
        Value syokai_flg;
        // The callback runs during the start-up and records how many reception files exist at that
        // time.
        const StartupNext next = run_startup(syokai_flg, [&] { paintedAt = receptionFiles(t.root()); });
        QCOMPARE(next, StartupNext::FirstStart);
        QCOMPARE(syokai_flg.toNumber(), 1.0);
        QCOMPARE(paintedAt, 0); // the picture shows before the slow steps
        const SharedState& s = shared();
        QCOMPARE(s.server_root, t.root());
        QCOMPARE(s.local_root, t.root());
        // The edition constants that the registry row below carries as its product code.
        QCOMPARE(QString::fromLatin1(kEditionCode), QStringLiteral("R700"));
        QCOMPARE(QString::fromLatin1(kEditionRevision), QStringLiteral("03"));
        // No stored month start gives 1.
        QCOMPARE(s.month_start_day, 1);
        QCOMPARE(s.server_mode, 0);
        QCOMPARE(s.era_name[0].toText(), QStringLiteral("令和"));
        Db losys = t.losys();
        // The first start stores the "<default>" marker for both roots, not the root's path.
        QCOMPARE(settings(losys, "losystem"), (QStringList{"サーバーＰＣ=<default>", "ローカルＰＣ=<default>"}));
        Db syudata = t.syudata();
        // The first start writes the data version, and the shared state keeps the same value.
        QCOMPARE(settings(syudata, "syu_kihon"), QStringList{"korundelバージョン=2006041301"});
        QCOMPARE(shared().data_version, QStringLiteral("2006041301"));
        QCOMPARE(receptionFiles(t.root()), kReceptionChannels);
        Db allsystem = t.allsystem();
        QCOMPARE(allsystem.scalar(QStringLiteral(R"(SELECT "製品番号" FROM "allsystem")")).toText(), QStringLiteral("R700"));

        // The next start finds the row and opens the main window; the queue survives.
        {
            Db q = t.open(tree::receptionDb(t.root(), 1));
            q.exec(QStringLiteral(R"(INSERT INTO "jyusin" ("1","2") VALUES ('51','0'))"));
        }
        // An empty shared state stands in for a new run of the program on the same tree.
        shared() = SharedState();
        Value again;
        QCOMPARE(run_startup(again), StartupNext::Main);
        // A later start leaves syokai_flg empty. Only the first start sets it to 1.
        QVERIFY(again.isEmpty());
        QCOMPARE(t.open(tree::receptionDb(t.root(), 1)).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toNumber(),
                 1.0);
        // The second start writes no further losystem rows.
        QCOMPARE(settings(losys, "losystem").size(), 2);
    }

    void storedSettings_data()
    {
        QTest::addColumn<QString>("monthStart");   // "-" : key missing
        QTest::addColumn<QString>("usage");
        QTest::addColumn<int>("expectedMonthStart");
        QTest::addColumn<bool>("receptionStep"); // the missing reception database is made
        // Month start is used only from 1 to 31: 0, 32 and text fall back to 1. "21日" gives 21, so
        // a leading number is enough.
        QTest::newRow("15, stand-alone") << "15" << "0" << 15 << true;
        QTest::newRow("31, networked 1") << "31" << "1" << 31 << true;
        QTest::newRow("0, usage missing") << "0" << "-" << 1 << true;
        // Usage "2" skips the reception step, and " 2 " in the "missing" row does too, so the
        // value is read without its blanks. A missing usage makes the files.
        QTest::newRow("32, terminal") << "32" << "2" << 1 << false;
        QTest::newRow("not a number") << "abc" << "2" << 1 << false;
        QTest::newRow("missing") << "-" << " 2 " << 1 << false;
        QTest::newRow("leading number") << "21日" << "0" << 21 << true;
    }
    void storedSettings()
    {
        QFETCH(QString, monthStart);
        QFETCH(QString, usage);
        QFETCH(int, expectedMonthStart);
        QFETCH(bool, receptionStep);
        FixtureTree t;
        // Channel 9 is left out, so the count afterwards shows whether the reception step ran:
        // kReceptionChannels files if it did, one fewer if not.
        seedReceptionFiles(t.root(), 9);
        {
            Db losys = t.losys();
            put(losys, "losystem", "サーバーＰＣ", t.root());
            put(losys, "losystem", "ローカルＰＣ", t.root());
            if (usage != "-")
                put(losys, "losystem", "使用区分", usage);
            put(losys, "losystem", "ネット情報", "1");
            Db comsys = t.comsys();
            if (monthStart != "-")
                put(comsys, "kihon", "月初日付", monthStart);
            put(comsys, "kihon", "和西暦表示", "1");
            // The server name is stored with blanks around it and read back without them.
            put(comsys, "kihon", "サーバー名", "  lockhost ");
            put(comsys, "kihon", "先付け日付", "10");
        }
        ScriptedPrompt noBoxes;
        Value syokai_flg;
        run_startup(syokai_flg);
        QCOMPARE(shared().month_start_day, expectedMonthStart);
        QCOMPARE(receptionFiles(t.root()), receptionStep ? kReceptionChannels : kReceptionChannels - 1);
        QCOMPARE(shared().server_name, QStringLiteral("lockhost"));
        QCOMPARE(shared().era_display, 1);
        QCOMPARE(shared().net_info_flag, 1);
        QCOMPARE(shared().forward_days.toNumber(), 10.0);
        Db losys = t.losys();
        // Three or four rows, exactly those put above, so the start-up writes nothing back, not
        // even the root marker.
        QCOMPARE(settings(losys, "losystem").size(), usage == "-" ? 3 : 4); // nothing written back
    }

    void dataVersion_data()
    {
        QTest::addColumn<QString>("stored"); // "-" : key missing
        QTest::addColumn<QStringList>("after");
        QTest::newRow("missing") << "-" << QStringList{"korundelバージョン=2006041301"};
        QTest::newRow("current") << "2006041301" << QStringList{"korundelバージョン=2006041301"};
        // A value that reads as the same number is left as stored, blanks and ".0" included. An
        // older value is replaced.
        QTest::newRow("same number") << " 2006041301.0" << QStringList{"korundelバージョン= 2006041301.0"};
        QTest::newRow("older") << "2005010101" << QStringList{"korundelバージョン=2006041301"};
    }
    void dataVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, after);
        FixtureTree t;
        shared().server_root = t.root();
        shared().local_root = t.root();
        if (stored != "-") {
            Db syudata = t.syudata();
            put(syudata, "syu_kihon", "korundelバージョン", stored);
        }
        // Run on its own with both roots set. It opens its settings sequence and closes it again.
        db追加_テーブル();
        Db syudata = t.syudata();
        QCOMPARE(settings(syudata, "syu_kihon"), after);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, settings_db()); // the sequence is closed
    }

    void failuresNameTheFile_data()
    {
        QTest::addColumn<QString>("broken"); // what the fixture lacks
        QTest::addColumn<QString>("file");   // relative to the root
        QTest::newRow("losys.mdb") << "losys" << "ridavi700/data/system/losys.mdb";
        QTest::newRow("comsys.mdb") << "comsys" << "comdata/mst/comsys.mdb";
        QTest::newRow("era table") << "waseihen" << "comdata/mst/comsys.mdb";
        QTest::newRow("allsystem.mdb") << "allsystem" << "comdata/mst/allsystem.mdb";
    }
    void failuresNameTheFile()
    {
        QFETCH(QString, broken);
        QFETCH(QString, file);
        FixtureTree t;
        // Breaks one part of the tree: the era table, or one of the three database files.
        if (broken == "waseihen")
            t.comsys().execScript(QStringLiteral(R"(DROP TABLE "waseihen")"));
        else if (broken == "losys")
            QVERIFY(QFile::remove(tree::losysDb(t.root())));
        else if (broken == "comsys")
            QVERIFY(QFile::remove(tree::comsysDb(t.root())));
        else
            QVERIFY(QFile::remove(tree::allsystemDb(t.root())));
        ScriptedPrompt noBoxes;
        Value syokai_flg;
        try {
            run_startup(syokai_flg);
            QFAIL("the start-up went on");
        } catch (const DbError& e) {
            // The error names the full path of the broken file under the root.
            QCOMPARE(e.file(), tree::under(t.root(), file));
            const QString text = startup_failure_text(e);
            // The text starts with the file-not-found line for a missing file, but not for a
            // missing table in a file that exists.
            QCOMPARE(text.startsWith(QStringLiteral("ファイルが見つかりません")), broken != "waseihen");
            // The database key never appears in the user's text.
            QVERIFY(!text.contains(QString::fromUtf8(FixtureTree::key())));
        }
        // After the failure, nothing of the start was kept: no first-start flag, no reception
        // files, no open sequence, and no registry row.
        QVERIFY(syokai_flg.isEmpty());
        QCOMPARE(receptionFiles(t.root()), 0);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, settings_db()); // no sequence left open
        if (broken != "allsystem")
            QCOMPARE(t.allsystem().scalar(QStringLiteral(R"(SELECT count(*) FROM "allsystem")")).toNumber(), 0.0);
    }

    void networkRootAsksForTheMainPc()
    {
        FixtureTree t;
        const QString networkRoot = QStringLiteral("/") + t.root(); // "//..." : a network path
        {
            Db losys = t.losys();
            put(losys, "losystem", "サーバーＰＣ", networkRoot);
            // The stored user has blanks around it. The first attempt below uses it without them.
            put(losys, "losystem", "winユーザー名", " stored ");
            put(losys, "losystem", "winパスワード", "pw");
            put(losys, "losystem", "使用区分", "2"); // no reception databases: quicker
        }
        FakeShare share;
        setShareConnection(&share);
        // The first connect fails and the second succeeds, so exactly one box and one pair of
        // inputs are needed.
        share.answers = {false, true};
        {
            ScriptedPrompt p;
            // キャンセル (false) in the box leads to the account and masked password inputs, then
            // another attempt.
            p.expectOkCancel(QStringLiteral("メインＰＣを起動してください。"), false)
                .expectInput(QStringLiteral("windowsアカウント"), QStringLiteral("hanako"))
                .expectInputMasked(QStringLiteral("Windowsパスワードト"), QStringLiteral("typed-secret"));
            Value syokai_flg;
            QCOMPARE(run_startup(syokai_flg), StartupNext::FirstStart);
        }
        QCOMPARE(share.attempts, (QStringList{networkRoot + "|stored|pw", networkRoot + "|hanako|typed-secret"}));
        Db losys = t.losys();
        const QString stored = settings(losys, "losystem").join(u'\n');
        // The account and password typed in the inputs are not stored in losystem.
        QVERIFY(!stored.contains(QStringLiteral("hanako")) && !stored.contains(QStringLiteral("typed-secret")));

        // OK in the dialog: nothing further runs.
        shared() = SharedState();
        // One failure, then OK (true) in the box: the start-up stops.
        share.answers = {false};
        {
            ScriptedPrompt p;
            p.expectOkCancel(QStringLiteral("メインＰＣを起動してください。"), true);
            Value syokai_flg;
            QCOMPARE(run_startup(syokai_flg), StartupNext::Stop);
        }
        // No era was loaded, so nothing after the connection step ran.
        QVERIFY(shared().era_name[0].isEmpty());
        setShareConnection(nullptr);
    }

    // A second PC whose server root is an empty folder (a share point with
    // nothing mounted) or no folder at all: the main PC is asked for, without
    // an account for a plain folder, until the tree is there or the user
    // stops with OK; the installer is never advised for it.
    void unreachableServerRootAsksForTheMainPc_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("treeAppears"); // mounted while the first box waits
        QTest::newRow("empty folder, OK stops") << true << false;
        QTest::newRow("no folder, OK stops") << false << false;
        QTest::newRow("empty folder, the share comes up") << true << true;
        QTest::newRow("no folder, the share comes up") << false << true;
    }
    void unreachableServerRootAsksForTheMainPc()
    {
        QFETCH(bool, folderExists);
        QFETCH(bool, treeAppears);
        FixtureTree server;
        QTemporaryDir unmounted;
        const QString parked = unmounted.path() + QStringLiteral("/server");
        // The server tree is moved away so that its root looks unmounted. Depending on the row, an
        // empty folder is then made in its place.
        QVERIFY(QDir().rename(server.root(), parked));
        if (folderExists)
            QVERIFY(QDir().mkdir(server.root()));
        FixtureTree pc(false); // the run's default root
        laySecondPcTree(pc, server.root());

        PromptThatActs p;
        const QString ask = QStringLiteral("メインＰＣを起動してください。");
        if (treeAppears) {
            // While the first box waits, the empty folder (if any) is removed and the tree is
            // moved back, so the next check finds it.
            p.whileAsking = [&] {
                QDir().rmdir(server.root());
                QVERIFY(QDir().rename(parked, server.root()));
            };
            p.expectOkCancel(ask, false);
        } else {
            p.expectOkCancel(ask, false).expectOkCancel(ask, true); // キャンセル looks again, OK stops
        }
        QString english;
        const QString refusal = startupRefusal(english);
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        // Each box is recorded with its title prefix. There is one box if the tree came back, and
        // two otherwise. No account or password input is expected, since the root is a plain
        // folder.
        QCOMPARE(p.shown(), QStringList(treeAppears ? 1 : 2, QStringLiteral("ridavi|") + ask));
        if (!treeAppears) {
            QVERIFY(shared().era_name[0].isEmpty()); // nothing further ran
            // Stopping with OK leaves the server's registry file unmade.
            QVERIFY(!QFileInfo::exists(tree::allsystemDb(server.root())));
            return;
        }
        QCOMPARE(shared().server_root, server.root());
        QCOMPARE(shared().era_name[0].toText(), QStringLiteral("令和"));
        QCOMPARE(server.allsystem().scalar(QStringLiteral(R"(SELECT count(*) FROM "allsystem")")).toNumber(), 1.0);
    }

    // The server's tree gone between the check and the files' opening: the
    // refusal asks for the main PC, not for the installer.
    void serverTreeGoneAfterTheCheckIsNoInstallerCase()
    {
        QTemporaryDir elsewhere;
        // This folder is never created, so the files cannot be opened even though the share
        // reports it is reached.
        const QString serverRoot = elsewhere.path() + QStringLiteral("/server");
        FixtureTree pc(false);
        laySecondPcTree(pc, serverRoot);
        FakeShare share; // answers that it is reached
        setShareConnection(&share);
        ScriptedPrompt noBoxes;
        QString english;
        const QString refusal = startupRefusal(english);
        setShareConnection(nullptr);
        QVERIFY2(refusal.contains(QStringLiteral("メインＰＣを起動してください。")), qPrintable(refusal));
        // The refusal names the server root it could not open.
        QVERIFY(refusal.contains(serverRoot));
        QVERIFY(!refusal.contains(QStringLiteral("wq-install")));
        QVERIFY2(english.contains(QStringLiteral("unable to open")), qPrintable(english));
    }

    void copiedTreeKeepsToItsOwnFiles()
    {
        FixtureTree origin;
        ScriptedPrompt noBoxes;
        Value first;
        QCOMPARE(run_startup(first), StartupNext::FirstStart); // the origin is now a used tree
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.path() + QStringLiteral("/wq");
        // Copies the whole tree after its first start, so the copy holds the root marker rather
        // than paths.
        copyTree(origin.root(), copy);
        const QStringList originBefore = treeContents(origin.root());

        // The environment variable makes the copy the default root. Because of the marker, both
        // roots resolve to the copy.
        qputenv("VELMORA_WQ_ROOT", QFile::encodeName(copy));
        shared() = SharedState();
        Value again;
        QCOMPARE(run_startup(again), StartupNext::Main);
        QCOMPARE(shared().server_root, copy);
        QCOMPARE(shared().local_root, copy);
        // The start on the copy changed nothing in the origin's tree.
        QCOMPARE(treeContents(origin.root()), originBefore);
        Db copiedRegistry = origin.open(tree::allsystemDb(copy));
        // The copy's registry row now points at the copy's import path, not the origin's.
        QCOMPARE(copiedRegistry.scalar(QStringLiteral(R"(SELECT "受信ファイルpafi" FROM "allsystem")")).toText(),
                 tree::programExeDir(copy) + QStringLiteral("/dravinet"));

        // A damaged database of the copy stops the copy's start.
        QFile comsys(tree::comsysDb(copy));
        QVERIFY(comsys.open(QIODevice::ReadWrite));
        // Writing over the first 4096 bytes damages the copy's comsys so that it can no longer be
        // opened.
        comsys.write(QByteArray(4096, 'x'));
        comsys.close();
        shared() = SharedState();
        Value broken;
        try {
            run_startup(broken);
            QFAIL("the copy started on a damaged database");
        } catch (const DbError& e) {
            QCOMPARE(e.file(), tree::comsysDb(copy));
        }
        QCOMPARE(treeContents(origin.root()), originBefore);
    }

    void rootSettings_data()
    {
        // {default}: the run's default root; {other}: a second tree; "-": no row.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("serverRoot");
        QTest::addColumn<QString>("localRoot");
        QTest::addColumn<QStringList>("storedAfter");
        // A marker with blanks around it resolves to the default root, and the stored text is left
        // as it was.
        QTest::newRow("marker") << "<default>" << " <default> " << "{default}" << "{default}"
                                << QStringList{"サーバーＰＣ=<default>", "ローカルＰＣ= <default> "};
        QTest::newRow("set on purpose") << "{other}" << "-" << "{other}" << "{default}"
                                        << QStringList{"サーバーＰＣ={other}", "ローカルＰＣ=<default>"};
        // An empty server setting resolves to the default root and is replaced by the marker. A
        // local setting that names another tree is used as given.
        QTest::newRow("empty server, local set") << "" << "{other}" << "{default}" << "{other}"
                                                 << QStringList{"サーバーＰＣ=<default>", "ローカルＰＣ={other}"};
        QTest::newRow("this run's root set as a path") << "{default}" << "{default}" << "{default}" << "{default}"
                                                       << QStringList{"サーバーＰＣ={default}", "ローカルＰＣ={default}"};
    }
    void rootSettings()
    {
        QFETCH(QString, server);
        QFETCH(QString, local);
        QFETCH(QString, serverRoot);
        QFETCH(QString, localRoot);
        QFETCH(QStringList, storedAfter);
        FixtureTree other;
        FixtureTree t; // the default root of the run
        const auto fill = [&](QString text) {
            return text.replace(QStringLiteral("{default}"), t.root()).replace(QStringLiteral("{other}"), other.root());
        };
        {
            Db losys = t.losys();
            if (server != "-")
                put(losys, "losystem", "サーバーＰＣ", fill(server));
            if (local != "-")
                put(losys, "losystem", "ローカルＰＣ", fill(local));
            put(losys, "losystem", "使用区分", "2");
        }
        // The other tree's usage is also set to "2", so that tree makes no reception files either.
        if (local == "{other}") {
            Db otherLosys = other.losys();
            put(otherLosys, "losystem", "使用区分", "2");
        }
        ScriptedPrompt noBoxes;
        Value syokai_flg;
        run_startup(syokai_flg);
        QCOMPARE(shared().server_root, fill(serverRoot));
        QCOMPARE(shared().local_root, fill(localRoot));
        Db losys = t.losys();
        // Only the two root rows are compared, sorted so that their order does not matter.
        QStringList after = settings(losys, "losystem").filter(QStringLiteral("ＰＣ="));
        after.sort();
        for (QString& line : storedAfter)
            line = fill(line);
        storedAfter.sort();
        QCOMPARE(after, storedAfter);
        // The registry of the server root in use got this program's row.
        Db registry = t.open(tree::allsystemDb(shared().server_root));
        QCOMPARE(registry.scalar(QStringLiteral(R"(SELECT count(*) FROM "allsystem")")).toNumber(), 1.0);
    }

    void refusalTexts_data()
    {
        // {root}: the tree's root; {config}: the deployment file.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("textParts");
        QTest::addColumn<QString>("englishPart");
        QTest::newRow("wrong database_password")
            << "wrong password"
            << QStringList{"設定ファイル {config} の database_password では、このファイルを開けません。",
                           "パスワードが違うか"}
            << "file is encrypted or is not a database";
        QTest::newRow("no tree at the root")
            << "no tree" << QStringList{"インストールツリーがありません（{root}）", "wq-install"} << "unable to open";
        QTest::newRow("no deployment file")
            << "no deployment file" << QStringList{"設定ファイル {config} がありません。", "wq-install"}
            << "does not exist";
        QTest::newRow("deployment file readable by others")
            << "exposed" << QStringList{"設定ファイル {config} はほかのユーザーも読める", "chmod 600 {config}"}
            << "readable by other users";
        QTest::newRow("deployment file without password")
            << "no password" << QStringList{"設定ファイル {config} に database_password がありません。"}
            << "sets no database_password";
    }
    void refusalTexts()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, textParts);
        QFETCH(QString, englishPart);
        // For the "no tree" row, the fixture is made without its tree.
        FixtureTree t(situation != "no tree");
        const QString config = t.configPath();
        Deployment d;
        // A wrong key or an empty password is written into the deployment file, depending on the
        // row.
        d.databasePassword = situation == "wrong password" ? QByteArrayLiteral("not-the-key") : FixtureTree::key();
        if (situation == "no password")
            d.databasePassword.clear();
        writeDeployment(config, d);
        if (situation == "no deployment file")
            QVERIFY(QFile::remove(config));
        if (situation == "exposed")
            QVERIFY(QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

        ScriptedPrompt noBoxes;
        QString english;
        const QString text = startupRefusal(english);
        for (QString part : textParts)
            QVERIFY2(text.contains(part.replace(QStringLiteral("{root}"), t.root()).replace(QStringLiteral("{config}"), config)),
                     qPrintable(text));
        QVERIFY2(english.contains(englishPart), qPrintable(english));
        // Neither key appears in the user's text or in the message.
        for (const QByteArray& key : {FixtureTree::key(), QByteArrayLiteral("not-the-key")})
            QVERIFY(!text.contains(QString::fromUtf8(key)) && !english.contains(QString::fromUtf8(key)));
        // When there is no tree, the start-up does not make losys either.
        QVERIFY(!QFileInfo::exists(tree::losysDb(t.root())) || situation != "no tree"); // nothing laid out
        resetDeployment();
    }

    void oldNewsGoesBelowTheDefaultRoot()
    {
        FixtureTree t;
        FixtureTree other(false);
        // Both variables point at t, so t is the run's default root and its deployment file is the
        // one read.
        qputenv("VELMORA_WQ_ROOT", QFile::encodeName(t.root()));
        qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(t.configPath()));
        // A news file under the default root's program folder. After a start whose local root is
        // the other tree, it is no longer at this path.
        const QString news = tree::programDir(t.root()) + QStringLiteral("/data/trn/info/intinfsyu.dat");
        QFile f(news);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("01news\n");
        f.close();
        {
            Db losys = t.losys();
            put(losys, "losystem", "ローカルＰＣ", other.root());
            put(losys, "losystem", "使用区分", "2");
        }
        ScriptedPrompt noBoxes;
        Value syokai_flg;
        run_startup(syokai_flg);
        QCOMPARE(shared().local_root, other.root());
        QVERIFY(!QFileInfo::exists(news));
    }

    void eraArrays_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("names"); // elements 0..5
        // Six slots, newest first. With eight rows, slots hold 元号8 down to 元号3, and rows 2 and 1
        // do not fit.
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
        // A leftover value in slot 5 must be cleared when fewer rows load.
        shared().era_name[5] = Value(QStringLiteral("left over"));
        load_era_arrays(comsys);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(shared().era_name[i].toText(), names[i]);
            if (names[i].isEmpty()) {
                QVERIFY(shared().era_start[i].isEmpty() && shared().era_end[i].isEmpty()
                        && shared().era_offset[i].isEmpty());
                continue;
            }
            // The number after the two-character prefix. For 元号3, the start is 19030101, the end
            // 19031231 and the value 1903.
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
        // The delivered table fills the newest slot with 2018 as its value.
        QCOMPARE(shared().era_offset[0].toNumber(), 2018.0);
        QCOMPARE(shared().era_name[4].toText(), QStringLiteral("明治"));
        QCOMPARE(shared().era_start[4].toNumber(), 18680125.0);
        // The delivered table fills five slots, so slot 5 stays empty.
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
        } catch (const DbError& e) {
            // The error names comsys's path and mentions the missing table.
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
        // Code, revision, import path and data file for this program's row.
        const QString own = QStringLiteral("R700|03|{own}|syudata.mdb");
        QTest::newRow("empty table") << QStringList() << QStringList{own} << true << 0;
        // A row is this program's when its code starts with "R". Here the code, revision and path
        // change, so three fields are written, while the data file name is kept.
        QTest::newRow("same first letter is ours") << QStringList{"R500|01|/old/dravinet|r5data.mdb"}
                                                   << QStringList{"R700|03|{own}|r5data.mdb"} << false << 3;
        QTest::newRow("current row not written") << QStringList{own} << QStringList{own} << false << 0;
        // Only the revision differs, so one field is written.
        QTest::newRow("only the revision") << QStringList{"R700|02|{own}|syudata.mdb"} << QStringList{own} << false
                                           << 1;
        QTest::newRow("others kept, ours refreshed")
            << QStringList{"K100|05|/k/imp|k.mdb", "R600||{own}|"}
            << QStringList{"K100|05|/k/imp|k.mdb", "R700|03|{own}|"} << false << 2;
        QTest::newRow("others only: a row is added")
            << QStringList{"K100|05|/k/imp|k.mdb", "S200|01|/s/imp|s.mdb"}
            << QStringList{"K100|05|/k/imp|k.mdb", "S200|01|/s/imp|s.mdb", own} << true << 0;
        // Only the first matching row is updated. The later row is left as it is.
        QTest::newRow("first match wins") << QStringList{"R100|01|/r1|r1.mdb", "R700|03|{own}|syudata.mdb"}
                                          << QStringList{"R700|03|{own}|r1.mdb", "R700|03|{own}|syudata.mdb"} << false
                                          << 3;
        // An empty code or a lower-case "r" does not match, so a row is added.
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
        const QString own = reception_import_path(t.root());
        {
            Db db = t.allsystem();
            // The trigger adds one wlog row for each updated row. The count therefore shows how
            // many fields were written, since each is its own UPDATE.
            db.execScript(QStringLiteral(R"(CREATE TABLE "wlog" (n);
                CREATE TRIGGER "w" AFTER UPDATE ON "allsystem" BEGIN INSERT INTO "wlog" VALUES (1); END)"));
            for (const QString& row : before) {
                const QStringList f = QString(row).replace(QStringLiteral("{own}"), own).split(u'|');
                db.exec(QStringLiteral(R"(INSERT INTO "allsystem" VALUES (?,?,?,?))"), {f[0], f[1], f[2], f[3]});
            }
        }
        // 初期セットアップ returns true only when it inserted a row.
        QCOMPARE(初期セットアップ(), inserted);
        Db db = t.allsystem();
        QStringList expected;
        for (const QString& row : after)
            expected << QString(row).replace(QStringLiteral("{own}"), own);
        QCOMPARE(registryRows(db), expected);
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT count(*) FROM "wlog")")).toNumber(), double(fieldsWritten));
    }

    // A second PC registers the import that the manager finds on the server
    // root, not the one of its own tree.
    void importIsRegisteredBelowTheServerRoot()
    {
        FixtureTree server;
        FixtureTree own;
        shared().server_root = server.root();
        shared().local_root = own.root();
        QVERIFY(初期セットアップ());
        // The import path is built under the server root, not under the local tree.
        const QString path = server.root() + QStringLiteral("/ridavi700/system/exe/exe/dravinet");
        QCOMPARE(server.allsystem().scalar(QStringLiteral(R"(SELECT "受信ファイルpafi" FROM "allsystem")")).toText(), path);
        QCOMPARE(reception_import_path(server.root()), path);
    }

    void networkRoots_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("network");
        // A root is a network root when it starts with two slashes or backslashes, or holds a
        // double backslash anywhere. A local folder is not, whether or not it exists.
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
        // Three answers: the stored account fails, the typed one fails, and the third attempt
        // succeeds.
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
            // Neither the typed account nor the typed password appears in any box.
            for (const QString& shown : p.shown())
                QVERIFY(!shown.contains(QStringLiteral("s3cret")) && !shown.contains(QStringLiteral("taro")));
        }
        QCOMPARE(share.attempts, (QStringList{"//mainpc/wq|stored|pw", "//mainpc/wq|taro|s3cret", "//mainpc/wq||"}));

        share.answers = {false};
        share.attempts.clear();
        {
            ScriptedPrompt p;
            p.expectOkCancel(QStringLiteral("メインＰＣを起動してください。"), true);
            // OK in the first box ends the loop with false after a single attempt.
            QVERIFY(!connect_server_share(QStringLiteral("//mainpc/wq"), QString(), QString()));
        }
        QCOMPARE(share.attempts.size(), 1);
        setShareConnection(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
