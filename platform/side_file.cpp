#include "platform/side_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace side_file {

namespace {

// Writes bytes into a new file and syncs it: the reason of a failure, empty
// when every byte reached the file.
QString writeNewFile(const QString& file, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return qt_error_string(errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    QString reason;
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
    if (back.size() != bytes.size())
        return QStringLiteral("reads back %1 of %2 bytes").arg(back.size()).arg(bytes.size());
    if (back != bytes)
        return QStringLiteral("reads back other bytes than were written");
    return {};
}

} // namespace

WriteError::WriteError(const QString& file, const QString& reason)
    : std::runtime_error((file + QStringLiteral(": ") + reason).toStdString())
    , file_(file)
    , reason_(reason)
{
}

QString sideNameFor(const QString& path)
{
    const QFileInfo target(path);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName()
        + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

QStringList removeSideFiles(const QString& path)
{
    const QFileInfo target(path);
    const QRegularExpression side(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.%1\\.[0-9a-f]{16}(-journal)?").arg(QRegularExpression::escape(target.fileName()))));
    QStringList removed;
    const QDir dir = target.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (side.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            removed << dir.filePath(name);
    }
    return removed;
}

void putInPlace(const QString& path, const QByteArray& bytes, const WholeCheck& check,
                QFileDevice::Permissions permissions)
{
    const QString side = sideNameFor(path);
    QString reason = writeNewFile(side, bytes);
    if (!reason.isEmpty())
        reason = QStringLiteral("cannot be written: ") + reason;
    if (reason.isEmpty())
        reason = readBackProblem(side, bytes);
    if (reason.isEmpty() && check)
        reason = check(side);
    if (reason.isEmpty() && permissions && !QFile::setPermissions(side, permissions))
        reason = QStringLiteral("cannot take its permissions");
    // rename() within the folder: the name shows the old file or the new one.
    if (reason.isEmpty() && ::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData()) != 0)
        reason = QStringLiteral("cannot be put in place: ") + qt_error_string(errno);
    if (!reason.isEmpty()) {
        QFile::remove(side);
        throw WriteError(path, reason);
    }
}

} // namespace side_file
