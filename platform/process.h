#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

// Programs are started from an argument vector, never through a shell.
namespace process {

// Starts a program that lives on by itself; false when it cannot start.
// pid, when given, gets the started program's process id.
bool startDetached(const QString& program, const QStringList& args = {},
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), qint64* pid = nullptr);

// How a child ended.
struct Ending {
    enum class How { Exited, Signalled, TimedOut, NotStarted };
    How how = How::NotStarted;
    int code = 0;        // the exit code, or the signal
    pid_t pid = 0;       // 0 when it did not start
    QString error;       // why it did not start
    QByteArray stderrText; // what it wrote to stderr (up to the time-out)

    bool succeeded() const { return how == How::Exited && code == 0; }
    // "exit code 1", "signal 9", "still running after 20 s", "not started: ..."
    QString describe() const;
};

// Starts a program, stdin from /dev/null, stdout inherited, stderr caught,
// and waits up to timeoutMs for it to end. A child still running then is
// left running as leaveRunning() leaves it. started, when given, runs once the
// child is there, before the wait.
Ending runAndWait(const QString& program, const QStringList& args, int timeoutMs,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  const std::function<void(pid_t)>& started = {});

// Starts a child in a session of its own (it lives on when this process
// ends), stdin from /dev/null, stdout and stderr this process's; its pid, or
// 0 with error saying why it did not start. Follow it with endingOf() until
// it ends, or leave it with leaveRunning().
pid_t startChild(const QString& program, const QStringList& args, const QProcessEnvironment& env, QString* error);

// How a child of startChild ended; nothing while it runs. Once told, the
// child is gone.
std::optional<Ending> endingOf(pid_t child);

// Stops following a child that still runs: it is reaped as soon as it ends,
// and endingOf() is not to be asked of it any more.
void leaveRunning(pid_t child);

} // namespace process
