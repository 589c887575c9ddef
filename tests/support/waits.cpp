/*
 * Test waits bounded by the time left before Qt Test's per-function watchdog. A clock started
 * during static initialization measures the process's age. untilHang subtracts that age and a 30 s
 * margin from the watchdog limit. until polls a condition every 10 ms. The process waits use
 * QProcess's blocking calls with the same bound; on a hang they kill the child's process group and
 * the child itself. until and finished log every wait through logWait; lineReady logs only once
 * its line came.
 */
#include "tests/support/waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace test_waits {

namespace {

// Started with the process, as Qt Test's watchdog is.
const QElapsedTimer& processClock()
{
    // The lambda starts the clock exactly once, when the static is first initialized.
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}
// Touching the clock at namespace scope starts it during static initialization, so elapsed()
// measures roughly the process's age, not the time since the first wait.
[[maybe_unused]] const bool kClockStarted = processClock().isValid();

// Qt Test's watchdog: QTEST_FUNCTION_TIMEOUT milliseconds, five minutes when unset.
std::chrono::milliseconds watchdogLimit()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &ok);
    // For example, QTEST_FUNCTION_TIMEOUT=120000 gives 120 s; unset, non-numeric, zero or negative
    // gives five minutes.
    return ok && set > 0 ? std::chrono::milliseconds(set) : std::chrono::minutes(5);
}

// Left for failing, ending the children and cleaning up after a hang.
constexpr std::chrono::milliseconds kMargin = std::chrono::seconds(30);

void pause()
{
    // On the application's own thread, qWait serves events, so timers and signals the condition
    // depends on can fire. Anywhere else the thread just sleeps.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QTest::qWait(10);
    else
        QThread::msleep(10);
}

void endGroup(QProcess& p)
{
    const qint64 pid = p.processId();
    // The group is signalled only when the pid leads its own group, as startInOwnGroup arranges,
    // so kill(-pid) cannot reach the test runner's own group.
    if (pid > 0 && ::getpgid(static_cast<pid_t>(pid)) == static_cast<pid_t>(pid))
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    p.kill();
    // A killed process ends at once; this only keeps a process stuck in the
    // kernel from holding the test past its watchdog.
    p.waitForFinished(10000);
}

} // namespace

std::chrono::milliseconds untilHang()
{
    // For example, a 300 s limit less the 30 s margin, in a process 100 s old, leaves 170 s. At
    // 290 s old the result would be negative and is raised to 1 s.
    const auto left = watchdogLimit() - kMargin - std::chrono::milliseconds(processClock().elapsed());
    return std::max<std::chrono::milliseconds>(left, std::chrono::seconds(1));
}

int untilHangMs()
{
    return static_cast<int>(untilHang().count());
}

QString hangMessage(const QString& what)
{
    return QStringLiteral("hung: still waiting, %1 s into the test process, for %2")
        .arg(processClock().elapsed() / 1000)
        .arg(what);
}

void logWait(const QString& what, std::chrono::milliseconds took)
{
    static const QString path = qEnvironmentVariable("WQ_WAIT_LOG");
    if (path.isEmpty())
        return;
    static QMutex mutex;
    // The mutex serializes appends from waits running on several threads, so their lines do not
    // interleave.
    QMutexLocker hold(&mutex);
    QFile log(path);
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    log.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                  .arg(name, QString::fromUtf8(QTest::currentTestFunction() ? QTest::currentTestFunction() : ""),
                       what)
                  .arg(took.count())
                  .toUtf8());
}

bool until(const std::function<bool()>& done, const QString& what)
{
    QElapsedTimer clock;
    clock.start();
    const auto limit = untilHang();
    // The condition is checked once before any pause, so one that already holds costs no delay.
    bool came = done();
    while (!came && std::chrono::milliseconds(clock.elapsed()) < limit) {
        pause();
        came = done();
    }
    logWait(what, std::chrono::milliseconds(clock.elapsed()));
    return came;
}

void startInOwnGroup(QProcess& p, const QString& program, const QStringList& args)
{
    // Runs in the child after fork and before exec. setpgid(0, 0) makes the child lead a new group
    // whose id is its pid, which is what endGroup checks.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(program, args);
}

bool finished(QProcess& p, const QString& what)
{
    if (p.state() == QProcess::NotRunning)
        return true;
    QElapsedTimer clock;
    clock.start();
    const bool ended = p.waitForFinished(untilHangMs());
    logWait(what, std::chrono::milliseconds(clock.elapsed()));
    // A process that is no longer running counts as finished, even when waitForFinished reported
    // false.
    if (ended || p.state() == QProcess::NotRunning)
        return true;
    qWarning("%s", qPrintable(hangMessage(what)));
    endGroup(p);
    return false;
}

bool started(QProcess& p, const QString& what)
{
    if (p.waitForStarted(untilHangMs()))
        return true;
    qWarning("could not start (%s): %s", qPrintable(what), qPrintable(p.errorString()));
    return false;
}

bool lineReady(QProcess& p, const QString& what)
{
    QElapsedTimer clock;
    clock.start();
    const auto limit = untilHang();
    while (!p.canReadLine()) {
        // The time left is recomputed on each pass, so a run of partial reads cannot stretch the
        // total wait past the limit.
        const auto left = limit - std::chrono::milliseconds(clock.elapsed());
        // Checked before the timeout, so a child that exited is reported as ended, not as a hang,
        // and is not killed.
        if (p.state() == QProcess::NotRunning) {
            qWarning("ended before its line (%s)", qPrintable(what));
            return false;
        }
        if (left <= std::chrono::milliseconds(0)) {
            qWarning("%s", qPrintable(hangMessage(what)));
            endGroup(p);
            return false;
        }
        p.waitForReadyRead(static_cast<int>(left.count()));
    }
    logWait(what, std::chrono::milliseconds(clock.elapsed()));
    return true;
}

} // namespace test_waits
