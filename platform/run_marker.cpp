#include "platform/run_marker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct flock wholeFile(short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0; // required for open file description locks
    return fl;
}

// A marker is a regular file only: a FIFO or a device in its place is none.
bool isRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

RunMarker::~RunMarker()
{
    release();
}

RunMarker::Acquisition RunMarker::acquire(const QString& path)
{
    release();
    auto cannotMake = [&](const QString& reason) {
        return Acquisition{Outcome::CannotMake,
                           QStringLiteral("cannot make the run marker ") + path + QStringLiteral(": ") + reason};
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A FIFO in its place opens read-write at once on Linux; O_NONBLOCK is
    // for a device there, whose open may wait (a serial line for its carrier).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return cannotMake(qt_error_string(errno));
    if (!isRegularFile(fd)) {
        ::close(fd);
        return cannotMake(QStringLiteral("not a regular file"));
    }
    struct flock fl = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EAGAIN || error == EACCES)
            return {Outcome::Held, QString()};
        return cannotMake(qt_error_string(error));
    }
    fd_ = fd;
    return {Outcome::Taken, QString()};
}

void RunMarker::release()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool RunMarker::isHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock fl = wholeFile(F_WRLCK);
    const bool held = isRegularFile(fd) && ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}
