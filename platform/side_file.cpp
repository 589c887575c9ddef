/*
 * Writes a file whole, in these steps. putInPlace asks sideNameFor for a fresh hidden name beside
 * the target. writeNewFile creates that file exclusively, writes every byte and syncs it.
 * readBackProblem compares what reads back, the caller's optional check runs, and only then
 * rename() puts the file over the target. Each step runs only while the reason string is still
 * empty, so the first failure is the one reported; on any failure the side file is removed and
 * WriteError is thrown. removeSideFiles finds leftovers by the same name shape, with or without
 * "-journal".
 */
#include "platform/side_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace side_file {

namespace {

// Owner and user flags both map to the owner bits, so either one sets them. For example ReadOwner
// | WriteOwner | ReadGroup gives S_IRUSR | S_IWUSR | S_IRGRP, that is 0640.
mode_t modeOf(QFileDevice::Permissions permissions)
{
    const std::pair<QFileDevice::Permissions, mode_t> bits[] = {
        {QFileDevice::ReadOwner | QFileDevice::ReadUser, S_IRUSR},
        {QFileDevice::WriteOwner | QFileDevice::WriteUser, S_IWUSR},
        {QFileDevice::ExeOwner | QFileDevice::ExeUser, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& [flags, bit] : bits)
        if (permissions & flags)
            mode |= bit;
    return mode;
}

// Writes bytes into a new file and syncs it: the reason of a failure, empty
// when every byte reached the file. The file is made with mode, exactly
// (the umask does not apply), or with the default mode when there is none.
QString writeNewFile(const QString& file, const QByteArray& bytes, std::optional<mode_t> mode)
{
    // O_EXCL makes the open fail when the name already exists, so a file someone else made is
    // never written into. Without a mode, 0666 is narrowed by the umask.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          mode.value_or(0666));
    if (fd < 0)
        return qt_error_string(errno);
    QString reason;
    // Never more than mode at any time: the umask only takes bits away.
    if (mode && ::fchmod(fd, *mode) != 0)
        reason = qt_error_string(errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // A short write advances data and loops again, and EINTR retries. A zero return ends the loop
    // with a reason instead of spinning forever.
    while (left > 0 && reason.isEmpty()) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n > 0) {
            data += n;
            left -= n;
        } else if (n < 0 && errno != EINTR) {
            reason = qt_error_string(errno);
        } else if (n == 0) {
            reason = QStringLiteral("nothing more could be written");
        }
    }
    // A full disk may show only when the data reaches it.
    if (reason.isEmpty() && ::fsync(fd) != 0)
        reason = qt_error_string(errno);
    // close runs even after an earlier failure, so the descriptor is not leaked; its own error is
    // kept only when nothing failed before.
    if (::close(fd) != 0 && reason.isEmpty())
        reason = qt_error_string(errno);
    return reason;
}

QString readBackProblem(const QString& file, const QByteArray& bytes)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read back: ") + in.errorString();
    const QByteArray back = in.readAll();
    // The size is compared first so that the reason tells how many bytes came back, such as "reads
    // back 100 of 4096 bytes".
    if (back.size() != bytes.size())
        return QStringLiteral("reads back %1 of %2 bytes").arg(back.size()).arg(bytes.size());
    if (back != bytes)
        return QStringLiteral("reads back other bytes than were written");
    return {};
}

} // namespace

FileError::FileError(const QString& file, const QString& reason)
    : std::runtime_error((file + QStringLiteral(": ") + reason).toStdString())
    , file_(file)
    , reason_(reason)
{
}

QString sideNameFor(const QString& path)
{
    const QFileInfo target(path);
    // A leading dot hides the name, and 64 random bits follow as exactly 16 zero-padded lowercase
    // hex digits, the shape removeSideFiles matches.
    return target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

QStringList removeSideFiles(const QString& path)
{
    const QFileInfo target(path);
    // The target name is escaped so that its dots match literally, and anchoring rejects names
    // that only contain the pattern; QDir::Hidden is needed because side names start with a dot.
    const QRegularExpression side(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.%1\\.[0-9a-f]{16}(-journal)?").arg(QRegularExpression::escape(target.fileName()))));
    QStringList removed;
    const QDir dir = target.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A name is listed only when it matched and its removal succeeded.
        if (side.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            removed << dir.filePath(name);
    }
    return removed;
}

void putInPlace(const QString& path, const QByteArray& bytes, const WholeCheck& check,
                QFileDevice::Permissions permissions)
{
    const QString side = sideNameFor(path);
    // Empty permissions pass no mode, so the file gets 0666 narrowed by the umask.
    QString reason = writeNewFile(side, bytes, permissions ? std::optional(modeOf(permissions)) : std::nullopt);
    if (!reason.isEmpty())
        reason = QStringLiteral("cannot be written: ") + reason;
    if (reason.isEmpty())
        reason = readBackProblem(side, bytes);
    if (reason.isEmpty() && check)
        reason = check(side);
    // rename() within the folder: the name shows the old file or the new one.
    if (reason.isEmpty() && ::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData()) != 0)
        reason = QStringLiteral("cannot be put in place: ") + qt_error_string(errno);
    if (!reason.isEmpty()) {
        // The side file is removed before throwing, so a failed write leaves neither a side file
        // nor a changed target.
        QFile::remove(side);
        throw WriteError(path, reason);
    }
}

} // namespace side_file
