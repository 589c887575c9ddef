#include "attendance/save_sequence.h"
#include "tables/schema.h"
#include "platform/paths.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"

#include <QFileInfo>
#include <QTest>

using namespace attendance;

Q_DECLARE_METATYPE(attendance::SaveResult)

namespace {

const QDateTime kSaveTime(QDate(2026, 4, 10), QTime(12, 34, 56));

// A day, one work kind of it and the day's holiday kind.
const std::vector<QueueRecord> kRecords{
    {{"51", "0", "", "", "10", "1", "山田 太郎", "0", "20260401", "800", "20260401", "1930", "100", "1030"}},
    {{"52", "20260401", "1", "2", "900", "9"}},
    {{"54", "20260401", "1", "5", "通常", "1"}},
};

// The fixture tree with an empty queue on channel 1, and stand-ins for the
// outside of a save that write down, in order, what was asked of them with
// the number of records queued at that moment.
struct Save {
    FixtureTree tree;
    TreeFiles files{tree.root(), tree.root(), FixtureTree::key()};
    QStringList calls;
    bool lockHad = true;
    bool managerEnds = true;
    bool starts = true;
    QString program;
    QProcessEnvironment env;

    Save()
    {
        Db queue = files.reception(1, Db::Open::CreateIfMissing);
        schema::createReceptionTable(queue);
    }

    long long queued() const
    {
        return files.reception(1).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger();
    }

    SaveParts parts()
    {
        SaveParts p;
        p.lock = [this] {
            calls << QStringLiteral("lock");
            return lockHad;
        };
        p.unlock = [this] { calls << QStringLiteral("unlock %1").arg(queued()); };
        p.waitEnded = [this](const QString& name) {
            calls << QStringLiteral("wait ") + name;
            return managerEnds;
        };
        p.start = [this](const QString& started, const QProcessEnvironment& with) {
            calls << QStringLiteral("start %1").arg(queued());
            program = started;
            env = with;
            return starts;
        };
        return p;
    }

    SaveResult run() { return save_records(kRecords, files, parts(), [] { return kSaveTime; }); }
};

// Writes each box into the save's calls, with its title and the number of
// records queued at that moment, then lets the scripted prompt answer it.
class NotedPrompt : public Prompt {
public:
    NotedPrompt(Save& save, ScriptedPrompt& answers) : save_(save), answers_(answers) { setPrompt(this); }
    ~NotedPrompt() override { setPrompt(&answers_); }

    void tell(const QString& text, const QString& title, Icon icon) override
    {
        save_.calls << QStringLiteral("told %1 %2").arg(title).arg(save_.queued());
        answers_.tell(text, title, icon);
    }
    bool ask(const QString& text, const QString& title, Icon icon) override { return answers_.ask(text, title, icon); }
    bool okCancel(const QString& text, const QString& title, Icon icon) override
    {
        return answers_.okCancel(text, title, icon);
    }
    std::optional<QString> input(const QString& text, const QString& title, const QString& initial) override
    {
        return answers_.input(text, title, initial);
    }
    std::optional<QString> inputMasked(const QString& text, const QString& title) override
    {
        return answers_.inputMasked(text, title);
    }
    QString savePath(const SaveRequest& request) override { return answers_.savePath(request); }

private:
    Save& save_;
    ScriptedPrompt& answers_;
};

} // namespace

class TestSaveSequence : public QObject {
    Q_OBJECT
private slots:
    // Every usage kind saves the same way; stand-alone the lock calls take
    // no lock.
    void paths_data()
    {
        QTest::addColumn<bool>("lockHad");
        QTest::addColumn<bool>("managerEnds");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("queueFails");
        QTest::addColumn<SaveResult>("result");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("told"); // title|text of the one box, "" for none; %1 the queue's file
        QTest::addColumn<int>("queued");

        const QString busy = QStringLiteral("プログラム使用中|もう一度、ボタンを押してください");
        const QString notStarted = QStringLiteral("起動エラー|受信プログラム corsalix を起動できませんでした。\n"
                                                  "登録したデータは受信待ちのまま残り、corsalix の次の起動で取り込まれます。");
        const QString notWritten = QStringLiteral("データベースエラー|出勤データを登録できませんでした。\n\n%1\ndisk full");
        QTest::newRow("saved") << true << true << true << false << SaveResult::Saved
                               << "lock|wait corsalix|unlock 3|start 3" << QString() << 3;
        QTest::newRow("lock timed out") << false << true << true << false << SaveResult::NoLock << "lock" << QString()
                                        << 0;
        QTest::newRow("corsalix still running") << true << false << true << false << SaveResult::ManagerBusy
                                                << "lock|wait corsalix|unlock 0|told プログラム使用中 0" << busy << 0;
        QTest::newRow("corsalix cannot start") << true << true << false << false << SaveResult::ManagerNotStarted
                                               << "lock|wait corsalix|unlock 3|start 3|told 起動エラー 3" << notStarted
                                               << 3;
        QTest::newRow("queue fails") << true << true << true << true << SaveResult::WriteFailed
                                     << "lock|wait corsalix|unlock 0|told データベースエラー 0" << notWritten << 0;
    }
    void paths()
    {
        QFETCH(bool, lockHad);
        QFETCH(bool, managerEnds);
        QFETCH(bool, starts);
        QFETCH(bool, queueFails);
        QFETCH(SaveResult, result);
        QFETCH(QString, calls);
        QFETCH(QString, told);
        QFETCH(int, queued);

        Save s;
        s.lockHad = lockHad;
        s.managerEnds = managerEnds;
        s.starts = starts;
        if (queueFails) // the last record refused, after the others went in
            s.files.reception(1).execScript(QStringLiteral(R"(CREATE TRIGGER "full" BEFORE INSERT ON "jyusin"
                WHEN NEW."1" = '54' BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        if (told.contains(QStringLiteral("%1")))
            told = told.arg(tree::receptionDb(s.tree.root(), 1));
        ScriptedPrompt p;
        if (!told.isEmpty())
            p.expectTell(told.section(u'|', 1));
        NotedPrompt noted(s, p);
        QCOMPARE(s.run(), result);
        QCOMPARE(s.calls.join(u'|'), calls);
        QCOMPARE(p.shown(), told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(s.queued(), queued);
    }

    // corsalix of the server root, started on that root whatever the
    // environment says, with this PC's deployment file; the records stamped
    // from the clock passed in.
    void startsTheServerRootsCorsalix()
    {
        Save s;
        qputenv("VELMORA_WQ_ROOT", "/elsewhere");
        ScriptedPrompt none;
        QCOMPARE(s.run(), SaveResult::Saved);
        QCOMPARE(s.program, tree::under(tree::sharedExeDir(s.tree.root()), QStringLiteral("corsalix")));
        QCOMPARE(s.env.value(QStringLiteral("VELMORA_WQ_ROOT")), s.tree.root());
        QCOMPARE(s.env.value(QStringLiteral("VELMORA_WQ_CONFIG")), QFileInfo(s.tree.configPath()).absoluteFilePath());
        QCOMPARE(s.files.reception(1).scalar(QStringLiteral(R"(SELECT "3" || '|' || "4" FROM "jyusin" WHERE "1" = '51')"))
                     .toText(),
                 QStringLiteral("20260410123456|20260410123456"));
    }
};

QTEST_GUILESS_MAIN(TestSaveSequence)
#include "test_save_sequence.moc"
