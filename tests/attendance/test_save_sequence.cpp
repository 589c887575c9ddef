#include "attendance/save_sequence.h"
#include "tables/schema.h"
#include "platform/paths.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/lock_watch.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QFileInfo>
#include <QTest>

#include <future>
#include <optional>

using namespace attendance;

Q_DECLARE_METATYPE(attendance::SaveResult)
Q_DECLARE_METATYPE(attendance::ManagerRun)

namespace {

const QDateTime kSaveTime(QDate(2026, 4, 10), QTime(12, 34, 56));

// A day of employee 1's April 2026, one work kind of it and the day's
// holiday kind.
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
    SaveTarget target{1, attendance_period(2026, 4, 1), {}};
    QStringList calls;
    bool lockHad = true;
    bool managerEnds = true;
    ManagerRun managerRun = ManagerRun::Imported;
    std::function<void()> whileManagerRuns; // what the started manager does
    QString program;
    QProcessEnvironment env;

    Save()
    {
        Db queue = files.reception(1, Db::Open::CreateIfMissing);
        schema::createReceptionTable(queue);
        Db syudata = files.syudata();
        target.loaded = stored_fingerprint(syudata, target.employee, target.period);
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
            if (whileManagerRuns)
                whileManagerRuns();
            return managerRun;
        };
        return p;
    }

    SaveResult run() { return run([] { return kSaveTime; }); }
    SaveResult run(const std::function<QDateTime()>& clock) { return save_records(kRecords, files, parts(), clock, target); }

    // A stored day of an employee.
    void store(long long employee, int date, int arrival) const
    {
        Db syudata = files.syudata();
        store(syudata, employee, date, arrival);
    }
    static void store(Db& syudata, long long employee, int date, int arrival)
    {
        syudata.exec(QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間",
                                       "休憩時間","勤務時間") VALUES (?,?,?,1700,100,800))"),
                     {employee, date, arrival});
    }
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
        QTest::addColumn<ManagerRun>("managerRun");
        QTest::addColumn<bool>("queueFails");
        QTest::addColumn<SaveResult>("result");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("told"); // title|text of the one box, "" for none; %1 the queue's file
        QTest::addColumn<int>("queued");

        const QString busy = QStringLiteral("プログラム使用中|もう一度、ボタンを押してください");
        const QString notStarted = QStringLiteral("起動エラー|受信プログラム corsalix を起動できませんでした。\n"
                                                  "登録したデータは受信待ちのまま残り、corsalix の次の起動で取り込まれます。");
        const QString notImported =
            QStringLiteral("取り込み未完了|登録したデータの取り込みが、待ち時間のうちに正常に終わりませんでした。\n"
                           "社員を選択し直すと、登録済みの内容が表示されます。まだ取り込まれていないデータは、"
                           "いずれかのＰＣで次に登録したとき、またはサーバーで corsalix を実行したときに取り込まれます。");
        const QString notWritten = QStringLiteral("データベースエラー|出勤データを登録できませんでした。\n\n%1\ndisk full");
        const ManagerRun imported = ManagerRun::Imported;
        QTest::newRow("saved") << true << true << imported << false << SaveResult::Saved
                               << "lock|wait corsalix|unlock 3|start 3" << QString() << 3;
        QTest::newRow("lock timed out") << false << true << imported << false << SaveResult::NoLock << "lock"
                                        << QString() << 0;
        QTest::newRow("corsalix still running") << true << false << imported << false << SaveResult::ManagerBusy
                                                << "lock|wait corsalix|unlock 0|told プログラム使用中 0" << busy << 0;
        QTest::newRow("corsalix cannot start") << true << true << ManagerRun::NotStarted << false
                                               << SaveResult::ManagerNotStarted
                                               << "lock|wait corsalix|unlock 3|start 3|told 起動エラー 3" << notStarted
                                               << 3;
        QTest::newRow("corsalix fails") << true << true << ManagerRun::Failed << false << SaveResult::NotImported
                                        << "lock|wait corsalix|unlock 3|start 3|told 取り込み未完了 3" << notImported
                                        << 3;
        QTest::newRow("corsalix outlasts the wait") << true << true << ManagerRun::StillRunning << false
                                                    << SaveResult::NotImported
                                                    << "lock|wait corsalix|unlock 3|start 3|told 取り込み未完了 3"
                                                    << notImported << 3;
        QTest::newRow("queue fails") << true << true << imported << true << SaveResult::WriteFailed
                                     << "lock|wait corsalix|unlock 0|told データベースエラー 0" << notWritten << 0;
    }
    void paths()
    {
        QFETCH(bool, lockHad);
        QFETCH(bool, managerEnds);
        QFETCH(ManagerRun, managerRun);
        QFETCH(bool, queueFails);
        QFETCH(SaveResult, result);
        QFETCH(QString, calls);
        QFETCH(QString, told);
        QFETCH(int, queued);

        Save s;
        s.lockHad = lockHad;
        s.managerEnds = managerEnds;
        s.managerRun = managerRun;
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

    // A save goes in only over the stored period its screen loaded, and only
    // when nothing of that period waits in the queue; what others stored or
    // queued elsewhere does not stop it.
    void refusedOverAnotherSave_data()
    {
        QTest::addColumn<QString>("meanwhile"); // stored:employee:date, or queued:kind:employee:date
        QTest::addColumn<SaveResult>("result");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<int>("queued");

        const QString written = QStringLiteral("lock|wait corsalix|unlock %1|start %1");
        QTest::newRow("a day of the period stored") << "stored:1:20260430" << SaveResult::StoredMeanwhile
                                                    << "lock|wait corsalix|unlock 0|told 登録できません 0" << 0;
        QTest::newRow("its totals stored") << "stored:1:20260432" << SaveResult::StoredMeanwhile
                                           << "lock|wait corsalix|unlock 0|told 登録できません 0" << 0;
        QTest::newRow("another employee stored") << "stored:2:20260401" << SaveResult::Saved << written.arg(3) << 3;
        QTest::newRow("another month stored") << "stored:1:20260501" << SaveResult::Saved << written.arg(3) << 3;
        QTest::newRow("a day of the period queued") << "queued:51:1:20260415" << SaveResult::QueuedBefore
                                                    << "lock|wait corsalix|unlock 1|start 1|told 登録できません 1" << 1;
        QTest::newRow("its work times queued") << "queued:52:1:20260432" << SaveResult::QueuedBefore
                                               << "lock|wait corsalix|unlock 1|start 1|told 登録できません 1" << 1;
        QTest::newRow("its day counts queued") << "queued:53:1:202604" << SaveResult::QueuedBefore
                                               << "lock|wait corsalix|unlock 1|start 1|told 登録できません 1" << 1;
        QTest::newRow("a holiday of the period queued") << "queued:54:1:20260401" << SaveResult::QueuedBefore
                                                        << "lock|wait corsalix|unlock 1|start 1|told 登録できません 1"
                                                        << 1;
        QTest::newRow("its day counts queued, written with an exponent") << "queued:53:1e0:2.02604e5"
                                                                         << SaveResult::QueuedBefore
                                                                         << "lock|wait corsalix|unlock 1|start 1|told 登録できません 1"
                                                                         << 1;
        QTest::newRow("another employee queued") << "queued:51:2:20260415" << SaveResult::Saved << written.arg(4)
                                                 << 4;
        QTest::newRow("another month queued") << "queued:53:1:202605" << SaveResult::Saved << written.arg(4) << 4;
    }
    void refusedOverAnotherSave()
    {
        QFETCH(QString, meanwhile);
        QFETCH(SaveResult, result);
        QFETCH(QString, calls);
        QFETCH(int, queued);

        Save s;
        const QStringList what = meanwhile.split(u':');
        if (what[0] == QLatin1String("stored")) {
            s.store(what[1].toLongLong(), what[2].toInt(), 900);
        } else {
            const int kind = what[1].toInt();
            const char* dateColumn = kind == tables::kDayCountRecord ? "年月"
                : kind == tables::kAttendanceRecord                 ? "出社日"
                                                                     : "年月日";
            Db queue = s.files.reception(1);
            write_records(queue, {tables::RecordBuilder(kind)
                                      .set("社員システム番号", what[2])
                                      .set(dateColumn, what[3])
                                      .record()});
        }
        ScriptedPrompt p;
        if (result != SaveResult::Saved)
            p.expectTell(QString());
        NotedPrompt noted(s, p);
        QCOMPARE(s.run(), result);
        QCOMPARE(s.calls.join(u'|'), calls);
        QCOMPARE(s.queued(), queued);
        if (result == SaveResult::Saved)
            return;
        // The box says what stopped the save and to choose the employee again.
        const QString told = p.shown().value(0);
        QVERIFY2(told.contains(result == SaveResult::StoredMeanwhile ? QStringLiteral("画面に読み込んだ後に変更されています")
                                                                       : QStringLiteral("まだ取り込まれずに残っています")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("社員を選択し直す")), qPrintable(told));
    }

    // A save refused for records still queued starts corsalix for them
    // and says, in its one box, how that ended; it never claims that this
    // save's own days were queued.
    void refusalTellsHowTheWaitingImportEnded_data()
    {
        QTest::addColumn<ManagerRun>("run");
        QTest::addColumn<QStringList>("says");
        const QString lead = QStringLiteral("前に登録したデータがまだ取り込まれずに残っています。");
        const QString nothing = QStringLiteral("入力した内容は登録していません。");
        QTest::newRow("imported") << ManagerRun::Imported
                                  << QStringList{lead, QStringLiteral("それを取り込みました。"), nothing,
                                                 QStringLiteral("社員を選択し直す")};
        QTest::newRow("failed") << ManagerRun::Failed
                                << QStringList{lead, QStringLiteral("正常に終わりませんでした"), nothing,
                                               QStringLiteral("社員を選択し直すと登録済みの内容が表示されます"),
                                               QStringLiteral("サーバーで corsalix を実行するか、取り込みの不具合を直して")};
        QTest::newRow("still running after the wait")
            << ManagerRun::StillRunning
            << QStringList{lead, QStringLiteral("まだ実行中です"), QStringLiteral("取り込みが終わると自動的に登録されます"),
                           nothing, QStringLiteral("しばらくしてから社員を選択し直す")};
        QTest::newRow("cannot start") << ManagerRun::NotStarted
                                      << QStringList{lead, QStringLiteral("corsalix を起動できず"),
                                                     QStringLiteral("前のデータは受信待ちのまま残っています"), nothing};
    }
    void refusalTellsHowTheWaitingImportEnded()
    {
        QFETCH(ManagerRun, run);
        QFETCH(QStringList, says);
        Save s;
        s.managerRun = run;
        {
            Db queue = s.files.reception(1);
            write_records(queue, {tables::RecordBuilder(tables::kAttendanceRecord)
                                      .set("社員システム番号", QStringLiteral("1"))
                                      .set("出社日", QStringLiteral("20260402"))
                                      .record()});
        }
        TellLog boxes;
        QCOMPARE(s.run(), SaveResult::QueuedBefore);
        QCOMPARE(s.queued(), 1);
        QCOMPARE(boxes.shown().size(), 1);
        const QString box = boxes.shown().first();
        QVERIFY2(box.startsWith(QStringLiteral("登録できません|")), qPrintable(box));
        for (const QString& part : says)
            QVERIFY2(box.contains(part), qPrintable(part + QStringLiteral(" not in: ") + box));
        QVERIFY2(!box.contains(QStringLiteral("登録したデータは受信待ち")), qPrintable(box));
        // Only a manager that never ran leaves the earlier days surely queued,
        // and only one that failed or never ran is the user's to see to.
        QCOMPARE(box.contains(QStringLiteral("受信待ちのまま残っています")), run == ManagerRun::NotStarted);
        QCOMPARE(box.contains(QStringLiteral("corsalix")), run == ManagerRun::Failed || run == ManagerRun::NotStarted);
    }

    // Two saves of one period whose checks come together, as from two
    // screens on one stand-alone tree, where no server lock keeps them
    // apart: the second reaches the queue while the first is between its
    // check and its commit, waits for that step and then finds the first
    // one's records queued. Exactly one goes in.
    void twoSavesCheckingTogether()
    {
        Save s;
        s.store(1, 20260401, 800);
        {
            Db syudata = s.files.syudata();
            s.target.loaded = stored_fingerprint(syudata, 1, s.target.period);
        }
        const SaveTarget secondScreen = s.target; // both screens read the month
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("まだ取り込まれずに残っています"));
        LockWatch locks;

        std::future<SaveResult> second;
        bool metInTheStep = false;
        // The first save stamps its records inside its step: the second save
        // starts there and is let go once it has run into that step.
        auto clock = [&, started = false]() mutable {
            if (!std::exchange(started, true)) {
                second = std::async(std::launch::async, [&] {
                    SaveParts parts;
                    parts.lock = [] { return true; };
                    parts.unlock = [] {};
                    parts.waitEnded = [](const QString&) { return true; };
                    parts.start = [](const QString&, const QProcessEnvironment&) { return ManagerRun::Imported; };
                    return save_records(kRecords, s.files, parts, [] { return kSaveTime; }, secondScreen);
                });
                metInTheStep = locks.waitForRefusal(
                    [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                    test_waits::untilHang());
            }
            return kSaveTime;
        };
        QCOMPARE(s.run(clock), SaveResult::Saved);
        QVERIFY(second.valid());
        QCOMPARE(second.get(), SaveResult::QueuedBefore);
        QVERIFY(metInTheStep);
        QCOMPARE(s.queued(), 3);
        QVERIFY(p.done());
    }

    // An earlier save's import comes while this save waits for the queue's
    // write lock: the import stores a day of the month, and the cleaner
    // deletes the earlier records and lets the queue go. The save reads the
    // stored month only once it holds the lock, so it finds it changed and
    // queues nothing.
    void importWhileWaitingForTheQueue()
    {
        Save s;
        {
            Db queue = s.files.reception(1);
            write_records(queue, kRecords); // the earlier save's
        }
        // Opened beforehand: while the save waits for the lock, only the two
        // writes run.
        Db syudata = s.files.syudata();
        Db cleaner = s.files.reception(1);
        std::optional<Tx> cleaning(std::in_place, cleaner);
        ScriptedPrompt p;
        p.expectTell(QString());
        LockWatch locks;

        std::future<SaveResult> save = std::async(std::launch::async, [&] { return s.run(); });
        const bool waited = locks.waitForRefusal(
            [&] { return save.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            test_waits::untilHang());
        Save::store(syudata, 1, 20260401, 800);
        cleaner.execScript(QStringLiteral(R"(DELETE FROM "jyusin")"));
        cleaning->commit();
        QCOMPARE(save.get(), SaveResult::StoredMeanwhile);
        QVERIFY(waited);
        QCOMPARE(s.calls.join(u'|'), QStringLiteral("lock|wait corsalix|unlock 0"));
        QCOMPARE(s.queued(), 0);
        QVERIFY(p.done());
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
