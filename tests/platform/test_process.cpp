#include "platform/process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using process::Ending;

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    // A detached program runs on by itself until it ends, whoever reaps it.
    void detachedProgramIsSeenToEnd()
    {
        QTemporaryDir dir;
        const QString gate = dir.filePath(QStringLiteral("gate"));
        qint64 pid = 0;
        QVERIFY(process::startDetached(QStringLiteral("/bin/sh"),
                                       {QStringLiteral("-c"), QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.02; done"),
                                        QStringLiteral("sh"), gate},
                                       QProcessEnvironment::systemEnvironment(), &pid));
        QVERIFY(pid > 0);
        QVERIFY(!process::hasEnded(pid));
        QVERIFY(!process::hasEnded(::getpid()));
        QFile(gate).open(QIODevice::WriteOnly);
        QTRY_VERIFY_WITH_TIMEOUT(process::hasEnded(pid), 10000);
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
