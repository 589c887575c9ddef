/*
 * Starts child processes from argument vectors with posix_spawn and follows their end by polling
 * waitpid without blocking. runAndWait catches stderr in an unnamed temporary file, polls with
 * growing pauses up to a deadline, then reads the file back. A child that is still running at the
 * deadline is handed to leaveRunning, whose detached thread reaps it. startChild and endingOf let
 * a caller do the polling itself, while startDetached goes through QProcess instead.
 */
#include "platform/process.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace process {

namespace {

// What a child may write to stderr and still be read back whole.
constexpr qint64 kStderrLimit = 64 * 1024;

// An unnamed file for the child's stderr: unlike a pipe it never fills up and
// never breaks when the child outlives the wait.
int anonymousFile()
{
    const QByteArray dir = QFile::encodeName(QDir::tempPath());
    // O_TMPFILE makes a file with no name at all; where that is refused, a named file is made and
    // unlinked at once, which leaves the same kind of nameless file.
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    QByteArray name = dir + "/wq-stderr-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

QByteArray readBack(int fd)
{
    QByteArray out;
    char buf[4096];
    off_t at = 0;
    // pread reads from offset 0, wherever the child's writes left the shared file offset. Reading
    // stops at the limit, so 100000 bytes of stderr yield the first 65536.
    while (out.size() < kStderrLimit) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buf, n);
        at += n;
    }
    return out.left(kStderrLimit);
}

std::vector<char*> pointers(std::vector<QByteArray>& texts)
{
    std::vector<char*> p;
    // The pointers point into texts, which must outlive the returned vector and stay unchanged;
    // the trailing null ends the list as exec expects.
    p.reserve(texts.size() + 1);
    for (QByteArray& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

} // namespace

bool startDetached(const QString& program, const QStringList& args, const QProcessEnvironment& env, qint64* pid)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached(pid);
}

QString Ending::describe() const
{
    switch (how) {
    case How::Exited:
        return QStringLiteral("exit code %1").arg(code);
    case How::Signalled:
        return QStringLiteral("signal %1").arg(code);
    case How::TimedOut:
        return QStringLiteral("still running after the wait");
    case How::NotStarted:
        return QStringLiteral("not started: ") + error;
    }
    // Reached only for a How value outside the enum.
    return QString();
}

namespace {

// Spawns program with stdin from /dev/null and, when errFd >= 0, stderr
// into it; in a session of its own when asked. The pid, or 0 with error.
pid_t spawn(const QString& program, const QStringList& args, const QProcessEnvironment& env, int errFd,
            bool ownSession, QString* error)
{
    std::vector<QByteArray> argText{QFile::encodeName(program)};
    for (const QString& a : args)
        argText.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envText;
    for (const QString& e : env.toStringList())
        envText.push_back(e.toLocal8Bit());
    std::vector<char*> argv = pointers(argText);
    std::vector<char*> envp = pointers(envText);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdin is /dev/null, so it never reads this process's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // The child starts with no blocked signals and with SIGPIPE at its default action, whatever
    // this process blocked or ignored, since both would otherwise carry over through exec.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF
                                                       | (ownSession ? POSIX_SPAWN_SETSID : 0)));

    pid_t pid = 0;
    // A program name without a slash is searched on PATH; one with a slash is used as given.
    const int rc = program.contains(u'/')
        ? ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data())
        : ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(rc));
        return 0;
    }
    return pid;
}

} // namespace

pid_t startChild(const QString& program, const QStringList& args, const QProcessEnvironment& env, QString* error)
{
    return spawn(program, args, env, -1, true, error);
}

std::optional<Ending> endingOf(pid_t child)
{
    Ending ending;
    ending.pid = child;
    int status = 0;
    pid_t r = 0;
    // WNOHANG makes this a poll in which 0 means still running; EINTR just retries.
    do
        r = ::waitpid(child, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return std::nullopt;
    // When waitpid fails, r is not the child, so the ending is reported as Signalled with code 0.
    if (r == child && WIFEXITED(status)) {
        ending.how = Ending::How::Exited;
        ending.code = WEXITSTATUS(status);
    } else {
        // Killed, or reaped elsewhere: how it ended is not known.
        ending.how = Ending::How::Signalled;
        ending.code = r == child ? WTERMSIG(status) : 0;
    }
    return ending;
}

void leaveRunning(pid_t child)
{
    // A thread of its own waits for the child's end, so that it never
    // stays a zombie.
    try {
        std::thread([child] {
            pid_t r = 0;
            do
                r = ::waitpid(child, nullptr, 0);
            while (r < 0 && errno == EINTR);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the child stays a zombie until this process ends.
    }
}

Ending runAndWait(const QString& program, const QStringList& args, int timeoutMs, const QProcessEnvironment& env,
                  const std::function<void(pid_t)>& started)
{
    Ending ending;
    const int errFd = anonymousFile();
    if (errFd < 0) {
        ending.error = QString::fromLocal8Bit(std::strerror(errno));
        return ending;
    }
    const pid_t pid = spawn(program, args, env, errFd, false, &ending.error);
    if (pid == 0) {
        ::close(errFd);
        return ending;
    }
    ending.pid = pid;
    if (started)
        started(pid);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Pauses double from 1 ms up to a 20 ms cap (1, 2, 4, 8, 16, 20, 20 ms), so a quick child is
    // seen soon without spinning on a slow one.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (const std::optional<Ending> end = endingOf(pid)) {
            ending.how = end->how;
            ending.code = end->code;
            break;
        }
        if (Clock::now() >= deadline) {
            ending.how = Ending::How::TimedOut;
            leaveRunning(pid);
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    // stderr is read after the end or the time-out, so a child left running gives only what it has
    // written so far.
    ending.stderrText = readBack(errFd);
    ::close(errFd);
    return ending;
}

} // namespace process
