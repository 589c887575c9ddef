#include "platform/paths.h"
#include "shell/shared_state.h"
#include "shell/window_wait.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

class TestWindowWait : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    // A child process that holds the program's run marker until killed.
    void startHolder(QProcess& child, const QString& program)
    {
        child.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_hold_marker"),
                    {tree::runMarker(root_.path(), program)});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(5000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("held"));
    }

private slots:
    void initTestCase() { shared().server_root = root_.path(); }

    void notRunningAnswersAtOnce()
    {
        QProcess other;
        startHolder(other, QStringLiteral("plunbera")); // another title does not count
        QElapsedTimer t;
        t.start();
        QCOMPARE(wait_window_closed(QStringLiteral("corsalix"), 5s, 1s), 0);
        QVERIFY(t.elapsed() < 500); // not even one step
        other.kill();
        other.waitForFinished();
    }

    void endsWithinTheWait()
    {
        QProcess child;
        startHolder(child, QStringLiteral("corsalix"));
        QTimer::singleShot(300, &child, [&child] { child.kill(); });
        QElapsedTimer t;
        t.start();
        QCOMPARE(wait_window_closed(QStringLiteral("corsalix"), 5s, 100ms), 0);
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(t.elapsed() < 2000);
        child.waitForFinished();
    }

    void stillRunningAfterTheLimit()
    {
        QProcess child;
        startHolder(child, QStringLiteral("corsalix"));
        QElapsedTimer t;
        t.start();
        QCOMPARE(wait_window_closed(QStringLiteral("corsalix"), 500ms, 100ms), 1);
        QVERIFY(t.elapsed() >= 500);
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(wait_window_closed(QStringLiteral("corsalix"), 500ms, 100ms), 0);
    }
};

QTEST_GUILESS_MAIN(TestWindowWait)
#include "test_window_wait.moc"
