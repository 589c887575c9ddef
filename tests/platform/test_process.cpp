#include "platform/process.h"
#include "tests/support/waits.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using process::Ending;

namespace {

// How a child of startChild ends, once it has ended; nothing on a hang.
std::optional<Ending> waitForEnding(pid_t child)
{
    std::optional<Ending> end;
    test_waits::until([&] { return (end = process::endingOf(child)).has_value(); }, QStringLiteral("the child's end"));
    return end;
}

// A FIFO that a child of /bin/sh reads a line from: the child waits there
// until the test lets it go. The test holds the FIFO open for writing, so
// neither side blocks in opening it.
class Gate {
public:
    Gate()
    {
        const QByteArray name = QFile::encodeName(path());
        if (dir_.isValid() && ::mkfifo(name.constData(), 0600) == 0)
            fd_ = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    }
    ~Gate()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    bool ready() const { return fd_ >= 0; }
    QString path() const { return dir_.filePath(QStringLiteral("gate")); }
    // Arguments of /bin/sh for a child that ends with exitCode once let go.
    QStringList waitThenExit(int exitCode) const
    {
        return {QStringLiteral("-c"), QStringLiteral("read -r line < \"$1\"; exit \"$2\""), QStringLiteral("sh"), path(),
                QString::number(exitCode)};
    }
    bool letGo() const { return ::write(fd_, "\n", 1) == 1; }

private:
    QTemporaryDir dir_;
    int fd_ = -1;
};

bool gone(pid_t pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Whether a child whose end is known to come is reaped (false on a hang).
bool goneSoon(pid_t pid)
{
    return test_waits::until([pid] { return gone(pid); }, QStringLiteral("the ended child reaped"));
}

} // namespace

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    // A child started to live on by itself: its own session, followed until
    // it ends, how it ended told once.
    void childOfItsOwnSession()
    {
        Gate gate;
        QVERIFY(gate.ready());
        const pid_t child = process::startChild(QStringLiteral("/bin/sh"), gate.waitThenExit(3),
                                                QProcessEnvironment::systemEnvironment(), nullptr);
        QVERIFY(child > 0);
        QCOMPARE(::getsid(child), child);
        QVERIFY(!process::endingOf(child));
        QVERIFY(gate.letGo());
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

    // A child left running is reaped as soon as it ends, with no later
    // start to do it: it does not stay a zombie.
    void childLeftRunningIsReaped()
    {
        Gate gate;
        QVERIFY(gate.ready());
        const pid_t left = process::startChild(QStringLiteral("/bin/sh"), gate.waitThenExit(0),
                                               QProcessEnvironment::systemEnvironment(), nullptr);
        QVERIFY(left > 0);
        process::leaveRunning(left);
        QVERIFY(!gone(left)); // it waits at the gate
        QVERIFY(gate.letGo());
        QVERIFY2(goneSoon(left), "let go, yet not reaped");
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
        // The time-out row checks a limit that runs out; the others wait for the end.
        const int limit = how == int(Ending::How::TimedOut) ? 1000 : test_waits::untilHangMs();
        const Ending e = process::runAndWait(program, args, limit, QProcessEnvironment::systemEnvironment(),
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
            // Left running; once the test ends it, it is reaped, not left a zombie.
            QCOMPARE(::kill(e.pid, SIGKILL), 0);
            QVERIFY2(goneSoon(e.pid), "killed, yet not reaped");
        }
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "test_process.moc"
