#include "platform/deployment.h"
#include "tests/helpers/queue_layout_before.h"
#include "tests/reception/reception_tree.h"
#include "tests/support/waits.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <memory>

#include <csignal>

namespace {

// Runs one of the built programs of the tree to its end; -1 when it crashed
// or hung (then it and the programs it started are ended).
int runProgram(const QString& path, const QStringList& args = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    test_waits::startInOwnGroup(p, path, args);
    if (!test_waits::finished(p, QFileInfo(path).fileName() + " to end") || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// The "52" records of one employee's days, time 100 per day number.
std::vector<QStringList> workDays(int first, int last)
{
    std::vector<QStringList> records;
    for (int d = first; d <= last; ++d)
        records.push_back(worktimeRecord(20260400 + d, 7, 3, 100 * d, 8));
    return records;
}

// The kinjisyu rows those records become.
QStringList workDayRows(int first, int last)
{
    QStringList rows;
    for (int d = first; d <= last; ++d)
        rows << QStringLiteral("%1|7|3|%2|8").arg(20260400 + d).arg(100 * d);
    return rows;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<ReceptionTree> tree_;

    QString corsalix() const { return tree::sharedExeDir(tree_->root()) + "/corsalix"; }
    QString plunbera() const { return tree::sharedExeDir(tree_->root()) + "/plunbera"; }

    // Registers a stand-in "slow" after the import, which holds a manager's
    // run until the returned file is made.
    QString registerSlowProgram() const
    {
        const QString go = tree_->root() + "/slow.go";
        tree_->registerImport();
        tree_->registerPath(tree_->standIn("slow", {"note=" + tree_->notePath("slow"), "wait=" + go}));
        return go;
    }

private slots:
    void initTestCase() { tree_ = std::make_unique<ReceptionTree>(); }
    void init()
    {
        tree_->reset();
        QFile::remove(tree_->root() + "/slow.go");
    }

    void recordsReachTheTablesThroughTheManager()
    {
        ReceptionTree& t = *tree_;
        t.registerImport();
        t.queueRecords({holidayRecord(20260401, 7, 5, "有給", "0"), attendanceRecord(7, 20260401, 830, 1730, 100, 800, "通院"),
                        worktimeRecord(20260401, 7, 3, 800, 8), daycountRecord(202604, 7, 5, 1, 1)});
        QCOMPARE(runProgram(corsalix()), 0);
        QCOMPARE(t.rows("syumei").size(), 1);
        QVERIFY(t.rows("syumei").first().endsWith("|通院"));
        QCOMPARE(t.rows("kinjisyu"), QStringList{"20260401|7|3|800|8"});
        QCOMPARE(t.rows("kinnisu"), QStringList{"202604|7|5|1|1|0|0"});
        QCOMPARE(t.rows("kyumei"), QStringList{"20260401|7|5|有給|0"});
        QCOMPARE(t.queueCount(), 0);
        // The log is read back as CP932 lines with CRLF ends and time stamps.
        const QString imp = reception_import_path(t.root());
        QCOMPARE(t.logMessages(), (QStringList{"☆☆0☆☆", "☆☆01☆☆", "▼▼▼管理起動[01]", "■■受信PR起動" + imp + "[01]",
                                               "■■受信PR終了" + imp, "■■受信削除処理[01]", "▲▲▲管理終了[01]"}));
    }

    void importKilledMidwayIsAllOrNothing()
    {
        ReceptionTree& t = *tree_;
        t.syudata().execScript(R"(INSERT INTO "kinjisyu" VALUES (20250101,1,1,100,8))");
        std::vector<QStringList> records;
        for (int e = 1; e <= 400; ++e)
            for (int d = 1; d <= 25; ++d)
                for (int k = 1; k <= 2; ++k)
                    records.push_back(worktimeRecord(20260400 + d, e, k, 100 * k, 7 + k));
        t.queueRecords(records);
        const int full = static_cast<int>(records.size()) + 1;

        const QString journal = tree::syudataDb(t.root()) + "-journal";
        const QString dravinet = reception_import_path(t.root());
        QProcess p;
        {
            // A reader holds the file: the import writes its journal, then
            // waits at its commit until the reader lets go. It is killed
            // there, with its journal on the disk.
            Db& reader = t.syudata();
            reader.execScript(QStringLiteral("BEGIN"));
            const auto endRead = qScopeGuard([&reader] { reader.execScript(QStringLiteral("COMMIT")); });
            QCOMPARE(reader.scalar(QStringLiteral(R"(SELECT count(*) FROM "kinjisyu")")).toInteger(), 1);
            p.start(dravinet);
            QVERIFY(test_waits::started(p, "the import's start"));
            WQ_WAIT_UNTIL(QFileInfo::exists(journal) || p.state() == QProcess::NotRunning, "the import's journal");
            QVERIFY2(QFileInfo::exists(journal), "the import wrote no journal");
            QCOMPARE(p.state(), QProcess::Running);
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            WQ_WAIT_FINISHED(p, "the killed import's end");
        }
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        const int rows = t.rows("kinjisyu").size();
        QVERIFY2(rows == 1 || rows == full, qPrintable(QString::number(rows)));
        QCOMPARE(t.queueCount(), static_cast<int>(records.size()));
        QCOMPARE(runProgram(dravinet), 0);
        QCOMPARE(t.rows("kinjisyu").size(), full);
        QCOMPARE(t.queueCount(), static_cast<int>(records.size()));
    }

    void recordQueuedDuringARunWaitsForTheNext()
    {
        ReceptionTree& t = *tree_;
        t.registerImport();
        const QStringList plan{"note=" + t.notePath("slow")};
        const QString go = t.root() + "/slow.go";
        t.registerPath(t.standIn("slow", plan + QStringList{"wait=" + go}));
        t.queueRecords({worktimeRecord(20260401, 7, 3, 100, 8)});

        QProcess manager;
        test_waits::startInOwnGroup(manager, corsalix(), {});
        // Also when a check fails: the stand-in ends.
        const auto letGo = qScopeGuard([&] { QFile(go).open(QIODevice::WriteOnly); });
        QVERIFY(test_waits::started(manager, "corsalix's start"));
        // The stand-in runs after the import and holds the manager until
        // told to end: queue one more record meanwhile.
        WQ_WAIT_UNTIL(QFileInfo::exists(t.notePath("slow")) || manager.state() == QProcess::NotRunning,
                      "the slow program's start");
        QVERIFY(QFileInfo::exists(t.notePath("slow")));
        t.queueRecords({worktimeRecord(20260402, 7, 3, 200, 8)});
        QCOMPARE(manager.state(), QProcess::Running);
        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        WQ_WAIT_FINISHED(manager, "corsalix to end");
        QCOMPARE(manager.exitCode(), 0);
        QCOMPARE(t.rows("kinjisyu"), QStringList{"20260401|7|3|100|8"});
        QCOMPARE(t.queueCount(), 1);

        t.standIn("slow", plan);
        QCOMPARE(runProgram(corsalix()), 0);
        QCOMPARE(t.rows("kinjisyu"), (QStringList{"20260401|7|3|100|8", "20260402|7|3|200|8"}));
        QCOMPARE(t.queueCount(), 0);
    }

    // Saves on other PCs queue records during a run and each start a
    // manager: those wait for the run's end and then make their own, so
    // nothing stays queued once the last manager has ended.
    void managersStartedDuringARunLeaveNothingQueued()
    {
        ReceptionTree& t = *tree_;
        const QString go = registerSlowProgram();
        t.queueRecords(workDays(1, 1));
        QProcess first;
        test_waits::startInOwnGroup(first, corsalix(), {});
        std::vector<std::unique_ptr<QProcess>> later;
        // Also when a check fails: the stand-in ends.
        const auto letGo = qScopeGuard([&] { QFile(go).open(QIODevice::WriteOnly); });
        WQ_WAIT_UNTIL(QFileInfo::exists(t.notePath("slow")) || first.state() == QProcess::NotRunning,
                      "the slow program's start");
        QVERIFY(QFileInfo::exists(t.notePath("slow")));
        for (int day : {2, 3}) {
            t.queueRecords(workDays(day, day));
            later.push_back(std::make_unique<QProcess>());
            test_waits::startInOwnGroup(*later.back(), corsalix(), {});
        }
        WQ_WAIT_COMPARE(t.logMessages().count(QStringLiteral("▼▼▼管理重複[01]")), qsizetype(2),
                        "both later managers' duplicate lines");
        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        for (QProcess* manager : {&first, later[0].get(), later[1].get()}) {
            WQ_WAIT_FINISHED(*manager, "a manager's end");
            QCOMPARE(manager->exitStatus(), QProcess::NormalExit);
            QCOMPARE(manager->exitCode(), 0);
        }
        QCOMPARE(t.rows("kinjisyu"), workDayRows(1, 3));
        QCOMPARE(t.queueCount(), 0);
    }

    // The cleaner run by hand during a manager's run empties the queue, and
    // a save is queued before the run ends: the save's records get numbers
    // above the run's watermark, so its cleaner deletes none of them and the
    // next run imports them all.
    void queueEmptiedByHandDuringARun_data()
    {
        QTest::addColumn<bool>("laidOutBefore");
        QTest::newRow("queue laid out now") << false;
        QTest::newRow("queue laid out before the record number") << true;
    }
    void queueEmptiedByHandDuringARun()
    {
        QFETCH(bool, laidOutBefore);
        ReceptionTree& t = *tree_;
        if (laidOutBefore)
            layOutQueueAsBefore(t.queue());
        const QString go = registerSlowProgram();
        t.queueRecords(workDays(1, 3));
        QProcess manager;
        test_waits::startInOwnGroup(manager, corsalix(), {});
        // Also when a check fails: the stand-in ends.
        const auto letGo = qScopeGuard([&] { QFile(go).open(QIODevice::WriteOnly); });
        WQ_WAIT_UNTIL(QFileInfo::exists(t.notePath("slow")) || manager.state() == QProcess::NotRunning,
                      "the slow program's start");
        QVERIFY(QFileInfo::exists(t.notePath("slow")));
        QCOMPARE(runProgram(plunbera(), {"01"}), 0);
        QCOMPARE(t.queueCount(), 0);
        t.queueRecords(workDays(11, 15));
        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        WQ_WAIT_FINISHED(manager, "corsalix to end");
        QCOMPARE(manager.exitCode(), 0);
        // The save came after the import: every record of it is still queued.
        QCOMPARE(t.rows("kinjisyu"), workDayRows(1, 3));
        QCOMPARE(t.queueCount(), 5);

        QCOMPARE(runProgram(corsalix()), 0);
        QCOMPARE(t.rows("kinjisyu"), workDayRows(1, 3) + workDayRows(11, 15));
        QCOMPARE(t.queueCount(), 0);
    }

    // corsalix started inside the server root with a relative root: the
    // root is the folder it names there.
    void relativeRootFromInsideTheServerRoot_data()
    {
        QTest::addColumn<bool>("inFile");      // root= of the deployment file, else VELMORA_WQ_ROOT
        QTest::addColumn<bool>("throughLink"); // the import registered through a link to the root
        QTest::newRow("VELMORA_WQ_ROOT=.") << false << false;
        QTest::newRow("root=. in the deployment file") << true << false;
        QTest::newRow("import registered through a link") << false << true;
    }
    void relativeRootFromInsideTheServerRoot()
    {
        QFETCH(bool, inFile);
        QFETCH(bool, throughLink);
        ReceptionTree& t = *tree_;
        const QString link = t.root() + "-link";
        QFile::remove(link);
        const auto dropLink = qScopeGuard([&] { QFile::remove(link); });
        if (throughLink)
            QVERIFY(QFile::link(t.root(), link));
        t.registerPath(reception_import_path(throughLink ? link : t.root()));
        t.queueRecords(workDays(1, 2));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString conf = t.root() + "-relative.conf";
        const auto dropConf = qScopeGuard([&] { QFile::remove(conf); });
        if (inFile) {
            Deployment d;
            d.root = ".";
            d.databasePassword = FixtureTree::key();
            writeDeployment(conf, d);
            env.insert("VELMORA_WQ_CONFIG", conf);
            env.remove("VELMORA_WQ_ROOT");
        } else {
            env.insert("VELMORA_WQ_ROOT", ".");
        }
        QProcess manager;
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.setProcessEnvironment(env);
        manager.setWorkingDirectory(t.root());
        test_waits::startInOwnGroup(manager, corsalix(), {});
        WQ_WAIT_FINISHED(manager, "corsalix to end");
        QCOMPARE(manager.exitCode(), 0);
        QCOMPARE(t.rows("kinjisyu"), workDayRows(1, 2));
        QCOMPARE(t.queueCount(), 0);
        QVERIFY(t.logMessages().contains("■■受信削除処理[01]"));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
