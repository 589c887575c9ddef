#include "platform/run_marker.h"
#include "reception/manager.h"
#include "tests/reception/reception_tree.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <atomic>
#include <future>
#include <memory>

#include <csignal>
#include <sys/stat.h>

using namespace reception;
using namespace std::chrono_literals;

namespace {

// Waits that end early only when a program hangs, unless a row's wait must
// run out; looks at a running program often.
ManagerLimits quick(std::chrono::milliseconds program = test_waits::untilHang())
{
    ManagerLimits l;
    l.program = program;
    l.cleaner = test_waits::untilHang();
    l.pause = 50ms;
    return l;
}

enum class Setup { Plain, OtherMissing, OwnImportMissing, OwnImportUnregistered, CleanerFails, EmptyRegistry };

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestManager : public QObject {
    Q_OBJECT

    std::unique_ptr<ReceptionTree> tree_;

    QString importPath() const { return reception_import_path(tree_->root()); }
    QString cleanerPath() const { return tree::sharedExeDir(tree_->root()) + "/plunbera"; }

    // A stand-in in the cleaner's place, noting its arguments.
    void standInCleaner(const QStringList& plan)
    {
        QFile::remove(cleanerPath());
        QVERIFY(QFile::copy(qEnvironmentVariable("WQ_TEST_BIN_DIR") + "/wq_reception_standin", cleanerPath()));
        QFile f(cleanerPath() + ".plan");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(plan.join(u'\n').toUtf8() + '\n');
    }

    // Ends a stand-in the run left running, by the pid it noted; whether it
    // is gone before a hang. The run handed it to the reaper, which alone
    // waits for it: gone is its /proc entry gone.
    bool endStandIn(const QString& name)
    {
        QFile f(tree_->notePath(name) + ".pid");
        if (!f.open(QIODevice::ReadOnly))
            return true;
        const pid_t pid = f.readAll().trimmed().toInt();
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            return true;
        const QString entry = QStringLiteral("/proc/%1").arg(pid);
        return test_waits::until([&] { return !QFileInfo::exists(entry); }, "the killed stand-in's reaping");
    }

private slots:
    void initTestCase() { tree_ = std::make_unique<ReceptionTree>(); }
    void init() { tree_->reset(); }
    void cleanup()
    {
        // Back to the built programs.
        QFile::remove(cleanerPath() + ".plan");
        install::copyPrograms(tree_->root(), qEnvironmentVariable("WQ_BIN_DIR"));
    }

    void channelRule_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("asRead");
        QTest::addColumn<QString>("channel");
        QTest::newRow("none") << QStringList{} << "0" << "01";
        QTest::newRow("7") << QStringList{"7"} << "7" << "07";
        QTest::newRow("25") << QStringList{"25"} << "25" << "01";
        QTest::newRow("-3") << QStringList{"-3"} << "-3" << "01";
        QTest::newRow("letters") << QStringList{"abc"} << "0" << "01";
        QTest::newRow("only the first argument") << QStringList{"x", "7"} << "0" << "01";
    }
    void channelRule()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, asRead);
        QFETCH(QString, channel);
        ReceptionTree& t = *tree_;
        const std::vector<QStringList> two{worktimeRecord(20260401, 7, 3, 100, 8), worktimeRecord(20260402, 7, 3, 100, 8)};
        t.queueRecords(two, channel.toInt());
        t.registerImport();
        const QString alpha = t.standIn("alpha", {"note=" + t.notePath("alpha")});
        t.registerPath(alpha);
        standInCleaner({"note=" + t.notePath("cleaner")});

        const ManagerEnd end = 処理(args, quick());
        QCOMPARE(end.exitCode, 0);
        const QString b = "[" + channel + "]";
        QCOMPARE(end.label, "【dravinet■dravinet】" + b + "【alpha■alpha】" + b + "■DEL" + b);
        QCOMPARE(t.notes("alpha"), QStringList{channel});
        QCOMPARE(t.notes("cleaner"), QStringList{channel + " 2"});
        QCOMPARE(t.logMessages(), (QStringList{"☆☆" + asRead + "☆☆", "☆☆" + channel + "☆☆", "▼▼▼管理起動" + b,
                                               "■■受信PR起動" + importPath() + b, "■■受信PR終了" + importPath(),
                                               "■■受信PR起動" + alpha + b, "■■受信PR終了" + alpha,
                                               "■■受信削除処理" + b, "▲▲▲管理終了" + b}));
    }

    // Three records queued; the registry holds this system's import and the
    // stand-in alpha with its plan.
    void cleaningOutcomes_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<int>("limitMs"); // the wait on each program; 0: until a hang
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("logged"); // lines the log must hold ("@" is alpha's path)

        const QStringList stop{"■■受信削除中止[01]"};
        QTest::newRow("every program ends with 0") << Setup::Plain << QStringList{} << 0 << 0
                                                   << QStringList{"■■受信削除処理[01]"};
        QTest::newRow("exit code 3") << Setup::Plain << QStringList{"exit=3", "stderr=broken"} << 0 << 1
                                     << (QStringList{"alpha: broken", "■■受信PR異常@[exit code 3]"} + stop);
        QTest::newRow("killed") << Setup::Plain << QStringList{"kill=1"} << 0 << 1
                                << (QStringList{"■■受信PR異常@[signal 9]"} + stop);
        // alpha waits for a file nobody makes, whatever the machine's load,
        // until the test ends it: the wait must run out. The limit is the
        // row's cost; the import before it has the same limit.
        QTest::newRow("time-out") << Setup::Plain << QStringList{"wait=/nowhere/never"} << 30000 << 1
                                  << (QStringList{"■■受信PR異常@[still running after the wait]"} + stop);
        QTest::newRow("registered file that cannot start") << Setup::Plain << QStringList{"chmod=644"} << 0 << 1
                                                           << (QStringList{"■■受信PR異常@[not started: Permission denied]"} + stop);
        QTest::newRow("another product's file is missing")
            << Setup::OtherMissing << QStringList{} << 0 << 0
            << QStringList{"■■受信PR異常/nowhere/exe/exe/ghost.exe[no such file]", "■■受信削除処理[01]"};
        QTest::newRow("own import file missing") << Setup::OwnImportMissing << QStringList{} << 0 << 1 << stop;
        QTest::newRow("own import not registered") << Setup::OwnImportUnregistered << QStringList{} << 0 << 1
                                                   << stop;
        QTest::newRow("cleaner fails") << Setup::CleanerFails << QStringList{} << 0 << 1
                                       << QStringList{"plunbera: cannot", "■■受信削除処理[01]", "[exit code 4]"};
        QTest::newRow("empty registry") << Setup::EmptyRegistry << QStringList{} << 0 << 1 << stop;
    }
    void cleaningOutcomes()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, plan);
        QFETCH(int, limitMs);
        QFETCH(int, exitCode);
        QFETCH(QStringList, logged);
        ReceptionTree& t = *tree_;
        t.queueRecords({attendanceRecord(7, 20260401, 830, 1730, 100, 800), worktimeRecord(20260401, 7, 3, 100, 8),
                        holidayRecord(20260401, 7, 5, "有給", "0")});
        const bool chmod = plan.removeAll("chmod=644") > 0;
        const QString alpha = t.standIn("alpha", plan + QStringList{"note=" + t.notePath("alpha")});
        if (chmod)
            QVERIFY(QFile::setPermissions(alpha, QFile::ReadOwner | QFile::WriteOwner));
        if (setup == Setup::OwnImportMissing)
            QVERIFY(QFile::remove(importPath()));
        if (setup == Setup::CleanerFails)
            standInCleaner({"exit=4", "stderr=cannot"});
        if (setup != Setup::EmptyRegistry) {
            if (setup != Setup::OwnImportUnregistered)
                t.registerImport();
            if (setup == Setup::OtherMissing)
                t.registerPath("/nowhere/exe/exe/ghost.exe");
            t.registerPath(alpha);
        }

        const ManagerEnd end = 処理({}, limitMs > 0 ? quick(std::chrono::milliseconds(limitMs)) : quick());
        const bool standInEnded = endStandIn("alpha");
        if (chmod)
            QFile::setPermissions(alpha, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(standInEnded, "the stand-in left running was killed, yet not reaped");
        QCOMPARE(end.exitCode, exitCode);
        QCOMPARE(t.queueCount(), exitCode == 0 ? 0 : 3);
        const QString log = t.logMessages().join(u'\n');
        for (QString line : logged)
            QVERIFY2(log.contains(line.replace("@", alpha)), qPrintable(log));
        QCOMPARE(log.endsWith("▲▲▲管理終了[01]"), true);
        // The import ran whenever it was there to run.
        const bool imported = setup != Setup::OwnImportMissing && setup != Setup::OwnImportUnregistered
            && setup != Setup::EmptyRegistry;
        QCOMPARE(t.rows("syumei").size(), imported ? 1 : 0);
    }

    // A row whose file is missing: while a program of its name runs, the
    // manager waits for its end, for the wait's limit at most.
    void waitsOnRowsNotStarted_data()
    {
        QTest::addColumn<bool>("endsMeanwhile");
        QTest::newRow("the program ends during the wait") << true;
        QTest::newRow("the program outlasts the wait") << false;
    }
    void waitsOnRowsNotStarted()
    {
        QFETCH(bool, endsMeanwhile);
        ReceptionTree& t = *tree_;
        t.registerImport();
        t.registerPath("");
        t.registerPath("/nowhere/exe/exe/ghost.exe");
        QProcess holder;
        holder.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + "/wq_hold_marker", {tree::runMarker(t.root(), "ghost")});
        QVERIFY2(test_waits::lineReady(holder, "the marker holder's line"),
                 qPrintable(test_waits::hangMessage("the marker holder's line")));
        // When outlasted, the wait must run out; its limit also bounds the
        // import run before the row: room for a busy machine.
        std::atomic<bool> holderEnded{false};
        bool endedWhileHeld = false;
        auto manager = std::async(std::launch::async, [&] {
            const ManagerEnd end = 処理({}, endsMeanwhile ? quick() : quick(30s));
            endedWhileHeld = !holderEnded;
            return end;
        });
        // Also when a check fails: the manager's wait ends before the
        // future's end waits for it.
        const auto endHolder = qScopeGuard([&] {
            holderEnded = true;
            holder.kill();
            test_waits::finished(holder, "the killed marker holder's end");
        });
        if (endsMeanwhile) {
            // The row's turn has come once its missing file is logged; the
            // holder ends long before the wait's limit.
            WQ_WAIT_UNTIL(t.logMessages().contains("■■受信PR異常/nowhere/exe/exe/ghost.exe[no such file]"),
                          "the missing file's line");
            holderEnded = true;
            holder.kill();
        }
        const ManagerEnd end = manager.get();
        QCOMPARE(endedWhileHeld, !endsMeanwhile);
        QCOMPARE(end.exitCode, 0);
        QCOMPARE(end.label, QString("【dravinet■dravinet】[01]【■】[01]【ghost■ghost】[01]■DEL[01]"));
    }

    // Another manager holds the marker: this one logs the duplicate, waits
    // for the other's end, for its limit at most, and then makes its whole run.
    void secondManagerWaitsItsTurn_data()
    {
        QTest::addColumn<bool>("otherEnds");
        QTest::newRow("the other manager ends during the wait") << true;
        QTest::newRow("the other manager outlasts the wait") << false;
    }
    void secondManagerWaitsItsTurn()
    {
        QFETCH(bool, otherEnds);
        ReceptionTree& t = *tree_;
        t.queueRecords({worktimeRecord(20260401, 7, 3, 100, 8)});
        t.registerImport();
        {
            // A line of an earlier run stays: the log is appended to.
            QFile log(tree::receptionLog(t.root()));
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write("20261201080000earlier\r\n");
        }
        RunMarker other;
        QVERIFY(other.acquire(tree::runMarker(t.root(), "corsalix")));
        ManagerLimits limits = quick();
        // A wait that runs out ends with 2: a run that ends with 0 took the
        // marker once the other released it.
        limits.otherManager = otherEnds ? test_waits::untilHang() : 200ms;
        auto manager = std::async(std::launch::async, [&] { return 処理({}, limits); });
        // Also when a check fails: the manager's wait ends before the
        // future's end waits for it.
        const auto releaseOther = qScopeGuard([&] { other.release(); });
        if (otherEnds) {
            WQ_WAIT_UNTIL(t.logMessages().contains("▼▼▼管理重複[01]"), "the duplicate line");
            other.release();
        }
        const ManagerEnd end = manager.get();
        const QStringList log = t.logMessages();
        if (!otherEnds) {
            QCOMPARE(end.exitCode, 2);
            QCOMPARE(log, (QStringList{"earlier", "▼▼▼管理重複[01]"}));
            QCOMPARE(t.rows("kinjisyu").size(), 0);
            QCOMPARE(t.queueCount(), 1);
            return;
        }
        QCOMPARE(end.exitCode, 0);
        QCOMPARE(log.mid(0, 5), (QStringList{"earlier", "▼▼▼管理重複[01]", "☆☆0☆☆", "☆☆01☆☆", "▼▼▼管理起動[01]"}));
        QCOMPARE(log.last(), QString("▲▲▲管理終了[01]"));
        QCOMPARE(t.rows("kinjisyu"), QStringList{"20260401|7|3|100|8"});
        QCOMPARE(t.queueCount(), 0);
    }

    // A folder where the marker goes: the manager ends at once, naming the
    // file, and waits for no other manager.
    void unmakeableMarkerEndsAtOnce()
    {
        ReceptionTree& t = *tree_;
        t.queueRecords({worktimeRecord(20260401, 7, 3, 100, 8)});
        t.registerImport();
        const QString marker = tree::runMarker(t.root(), "corsalix");
        QFile::remove(marker); // an earlier test's marker file
        QVERIFY(QDir().mkpath(marker));
        const auto removeFolder = qScopeGuard([&] { QDir(marker).removeRecursively(); });
        ManagerLimits limits = quick();
        limits.otherManager = 5s;
        const ManagerEnd end = 処理({}, limits);
        QCOMPARE(end.exitCode, 1);
        const QStringList log = t.logMessages();
        QCOMPARE(log, QStringList{"corsalix: cannot make the run marker " + marker + ": " + qt_error_string(EISDIR)});
        QCOMPARE(t.rows("kinjisyu").size(), 0);
        QCOMPARE(t.queueCount(), 1);
    }

    void unreadableRegistryKeepsTheQueue()
    {
        ReceptionTree& t = *tree_;
        t.queueRecords({worktimeRecord(20260401, 7, 3, 100, 8)});
        const QString file = tree::allsystemDb(t.root());
        QVERIFY(QFile::rename(file, file + ".away"));
        const ManagerEnd end = 処理({}, quick());
        QVERIFY(QFile::rename(file + ".away", file));
        QCOMPARE(end.exitCode, 1);
        const QStringList log = t.logMessages();
        QVERIFY2(log.join(u'\n').contains("corsalix: " + file), qPrintable(log.join(u'\n')));
        QVERIFY(log.contains("■■受信削除中止[01]"));
        QCOMPARE(t.queueCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestManager)
#include "test_manager.moc"
