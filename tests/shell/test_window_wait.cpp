#include "platform/paths.h"
#include "shell/shared_state.h"
#include "shell/window_wait.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

class TestWindowWait : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    // A child process that holds the program's run marker until killed.
    void startHolder(QProcess& child, const QString& program)
    {
        child.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_hold_marker"),
                    {tree::runMarker(root_.path(), program)});
        QVERIFY(test_waits::started(child, QStringLiteral("wq_hold_marker's start")));
        QVERIFY(test_waits::lineReady(child, QStringLiteral("wq_hold_marker's first line")));
        QCOMPARE(child.readLine().trimmed(), QByteArray("held"));
    }

private slots:
    void initTestCase() { shared().server_root = root_.path(); }

    // Not running: answered without a single step, whatever else is there.
    void notRunningAnswersAtOnce_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("another title's program runs") << false;
        QTest::newRow("a FIFO in place of the marker, never opened for writing") << true;
    }
    void notRunningAnswersAtOnce()
    {
        QFETCH(bool, fifo);
        QProcess other;
        startHolder(other, QStringLiteral("plunbera")); // another title does not count
        const QString marker = tree::runMarker(root_.path(), QStringLiteral("corsalix"));
        const auto removeFifo = qScopeGuard([&] {
            if (fifo)
                QFile::remove(marker);
        });
        if (fifo) {
            QVERIFY(QDir().mkpath(QFileInfo(marker).absolutePath()));
            QCOMPARE(::mkfifo(QFile::encodeName(marker).constData(), 0644), 0);
        }
        // Should the look block opening the FIFO, a writer lets it go once
        // that counts as a hang and the test fails instead of hanging.
        std::promise<void> answered;
        std::future<void> answeredYet = answered.get_future();
        bool blocked = false;
        std::thread watchdog([&] {
            if (answeredYet.wait_for(test_waits::untilHang()) == std::future_status::ready)
                return;
            blocked = true;
            const int fd = ::open(QFile::encodeName(marker).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        bool stepped = false;
        QObject scope; // the timer goes with the test
        QTimer::singleShot(0, &scope, [&stepped] { stepped = true; });
        const int answer = wait_window_closed(QStringLiteral("corsalix"), 5s, 1s);
        answered.set_value();
        watchdog.join();
        QVERIFY2(!blocked, qPrintable(test_waits::hangMessage(QStringLiteral("the look at the FIFO"))));
        QCOMPARE(answer, 0);
        QVERIFY(!stepped); // not even one step: no event was processed
        other.kill();
        WQ_WAIT_FINISHED(other, QStringLiteral("killed wq_hold_marker to end"));
    }

    void endsWithinTheWait()
    {
        QProcess child;
        startHolder(child, QStringLiteral("corsalix"));
        bool killed = false;
        // Fires in the wait's first step, once its first look found the
        // program running.
        QTimer::singleShot(0, &child, [&child, &killed] {
            child.kill();
            killed = true;
        });
        // Only the program's end ends the wait, short of a hang.
        const int answer = wait_window_closed(QStringLiteral("corsalix"), test_waits::untilHang(), 100ms);
        QVERIFY2(answer == 0, qPrintable(test_waits::hangMessage(QStringLiteral("the killed program's marker let go"))));
        QVERIFY(killed); // it waited while the program ran
        WQ_WAIT_FINISHED(child, QStringLiteral("killed wq_hold_marker to end"));
    }

    void stillRunningAfterTheLimit()
    {
        QProcess child;
        startHolder(child, QStringLiteral("corsalix"));
        // It answers 1 only after waiting while the program ran (that only
        // the limit or the program's end stops a wait, endsWithinTheWait shows).
        bool lookedWhileRunning = false;
        QObject scope;
        QTimer::singleShot(0, &scope, [&] { lookedWhileRunning = child.state() == QProcess::Running; });
        QCOMPARE(wait_window_closed(QStringLiteral("corsalix"), 500ms, 100ms), 1);
        QVERIFY(lookedWhileRunning);
        child.kill();
        WQ_WAIT_FINISHED(child, QStringLiteral("killed wq_hold_marker to end"));
        QCOMPARE(wait_window_closed(QStringLiteral("corsalix"), 500ms, 100ms), 0);
    }
};

QTEST_GUILESS_MAIN(TestWindowWait)
#include "test_window_wait.moc"
