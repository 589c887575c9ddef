#pragma once

// The tests' waits. Each ends when what it waits for comes; only a hang ends
// one otherwise. A hang is a wait that outlasts the time the test process
// has left before Qt Test's watchdog ends it (less a margin), far above
// anything a loaded run takes: the wait then fails the test, naming what it
// waited for, and ends the child it waited on, in time for the test to clean
// up. With WQ_WAIT_LOG naming a file, every wait appends what it waited for
// and how long it took, so a loaded run can be measured.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <functional>

namespace test_waits {

// What is left of the process's time before a wait counts as a hang; never
// below a second, so a wait still looks once.
std::chrono::milliseconds untilHang();
int untilHangMs();

// The failure text of a hang: what was waited for, and for how long.
QString hangMessage(const QString& what);

// Waits, serving events when there is an application, until done() holds;
// false on a hang.
bool until(const std::function<bool()>& done, const QString& what);

// Starts the program in a process group of its own, so that a hang ends the
// programs it started as well.
void startInOwnGroup(QProcess& p, const QString& program, const QStringList& args);

// Waits for the process to end (however it ended); on a hang kills it and
// its group, reaps it, warns with the hang's text and returns false.
bool finished(QProcess& p, const QString& what);

// Waits for the process to have started; false (with a warning) when it
// could not start.
bool started(QProcess& p, const QString& what);

// Waits until the process has a whole line on its read channel; false (with
// a warning, the process ended) on a hang or when it ended first.
bool lineReady(QProcess& p, const QString& what);

// Appends a finished wait to WQ_WAIT_LOG, when set.
void logWait(const QString& what, std::chrono::milliseconds took);

} // namespace test_waits

// Waits until expr holds; a hang fails the test with what was waited for.
#define WQ_WAIT_UNTIL(expr, what)                                                                                    \
    QVERIFY2(::test_waits::until([&]() -> bool { return static_cast<bool>(expr); }, what),                          \
             qPrintable(::test_waits::hangMessage(what)))

// Waits until actual equals expected, then compares them, so a hang shows
// both values.
#define WQ_WAIT_COMPARE(actual, expected, what)                                                                      \
    do {                                                                                                             \
        if (!::test_waits::until([&]() -> bool { return (actual) == (expected); }, what))                            \
            qWarning("%s", qPrintable(::test_waits::hangMessage(what)));                                             \
        QCOMPARE(actual, expected);                                                                                  \
    } while (false)

// Waits for a process's end; a hang fails the test.
#define WQ_WAIT_FINISHED(process, what)                                                                              \
    QVERIFY2(::test_waits::finished(process, what), qPrintable(::test_waits::hangMessage(what)))
