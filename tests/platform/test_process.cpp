#include "platform/process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using process::Ending;

namespace {

// How a child of startChild ends, waited for up to ten seconds.
std::optional<Ending> waitForEnding(pid_t child)
{
    for (int i = 0; i < 1000; ++i) {
        if (std::optional<Ending> end = process::endingOf(child))
            return end;
        QTest::qWait(10);
    }
    return std::nullopt;
}

} // namespace

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    // A child started to live on by itself: its own session, followed until
    // it ends, how it ended told once.
    void childOfItsOwnSession()
    {
        QTemporaryDir dir;
        const QString gate = dir.filePath(QStringLiteral("gate"));
        const QStringList waitsForGate{QStringLiteral("-c"),
                                       QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.02; done; exit 3"),
                                       QStringLiteral("sh"), gate};
        const pid_t child = process::startChild(QStringLiteral("/bin/sh"), waitsForGate,
                                                QProcessEnvironment::systemEnvironment(), nullptr);
        QVERIFY(child > 0);
        QCOMPARE(::getsid(child), child);
        QVERIFY(!process::endingOf(child));
        QFile(gate).open(QIODevice::WriteOnly);
        std::optional<Ending> end = waitForEnding(child);
        QVERIFY(end);
        QCOMPARE(end->describe(), QStringLiteral("exit code 3"));

        const pid_t killed = process::startChild(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")},
                                                 QProcessEnvironment::systemEnvironment(), nullptr);
        end = waitForEnding(killed);
        QVERIFY(end);
        QCOMPARE(end->describe(), QStringLiteral("signal 9"));
        QVERIFY(!end->succeeded());

        QString error;
        QCOMPARE(process::startChild(QStringLiteral("/nonexistent/prog"), {}, QProcessEnvironment::systemEnvironment(),
                                     &error),
                 pid_t(0));
        QVERIFY(!error.isEmpty());
    }

    // A child left running is reaped by a later start, not left a zombie.
    void childLeftRunningIsReaped()
    {
        QTemporaryDir dir;
        const QString gate = dir.filePath(QStringLiteral("gate"));
        const pid_t left = process::startChild(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.02; done"), QStringLiteral("sh"), gate},
            QProcessEnvironment::systemEnvironment(), nullptr);
        QVERIFY(left > 0);
        process::leaveRunning(left);
        QFile(gate).open(QIODevice::WriteOnly);
        const auto zombie = [left] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(left));
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        };
        QTRY_VERIFY_WITH_TIMEOUT(zombie(), 10000);
        const pid_t next = process::startChild(QStringLiteral("/bin/true"), {}, QProcessEnvironment::systemEnvironment(),
                                               nullptr);
        QVERIFY(next > 0);
        QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(left)));
        QVERIFY(waitForEnding(next));
    }

    void detachedProgramStarts()
    {
        qint64 pid = 0;
        QVERIFY(process::startDetached(QStringLiteral("/bin/true"), {}, QProcessEnvironment::systemEnvironment(), &pid));
        QVERIFY(pid > 0);
        QVERIFY(!process::startDetached(QStringLiteral("/nonexistent/prog"), {}, QProcessEnvironment::systemEnvironment(),
                                        &pid));
    }

    void howAChildEnded_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("exit 0") << "/bin/sh" << QStringList{"-c", "exit 0"} << int(Ending::How::Exited) << 0
                                << QByteArray();
        QTest::newRow("exit 3 with stderr") << "/bin/sh" << QStringList{"-c", "echo one >&2; echo two >&2; exit 3"}
                                            << int(Ending::How::Exited) << 3 << QByteArray("one\ntwo\n");
        QTest::newRow("killed") << "/bin/sh" << QStringList{"-c", "kill -9 $$"} << int(Ending::How::Signalled)
                                << int(SIGKILL) << QByteArray();
        QTest::newRow("time-out") << "/bin/sh" << QStringList{"-c", "echo started >&2; exec sleep 5"}
                                  << int(Ending::How::TimedOut) << 0 << QByteArray("started\n");
        QTest::newRow("no such program") << "/nonexistent/prog" << QStringList{} << int(Ending::How::NotStarted) << 0
                                         << QByteArray();
        QTest::newRow("arguments stay whole") << "/bin/sh" << QStringList{"-c", "echo \"$1\" >&2", "x", "a b;c"}
                                              << int(Ending::How::Exited) << 0 << QByteArray("a b;c\n");
    }
    void howAChildEnded()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, how);
        QFETCH(int, code);
        QFETCH(QByteArray, err);
        pid_t seen = 0;
        const Ending e = process::runAndWait(program, args, 1000, QProcessEnvironment::systemEnvironment(),
                                             [&seen](pid_t pid) { seen = pid; });
        QCOMPARE(int(e.how), how);
        QCOMPARE(e.code, code);
        QCOMPARE(e.stderrText, err);
        QCOMPARE(e.succeeded(), how == int(Ending::How::Exited) && code == 0);
        if (e.how == Ending::How::NotStarted) {
            QCOMPARE(seen, 0);
            QVERIFY(!e.error.isEmpty());
        } else {
            QCOMPARE(seen, e.pid);
        }
        if (e.how == Ending::How::TimedOut) {
            // Left running; the test ends it by its pid.
            QCOMPARE(::kill(e.pid, 0), 0);
            ::kill(e.pid, SIGKILL);
            ::waitpid(e.pid, nullptr, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "test_process.moc"
