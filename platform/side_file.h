#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Files put in place whole. A file is made under a side name in its own
// folder (".<name>.<16 hex digits>"), read back, and only then renamed over
// its place, so that its name never shows a short file: a full disk or a
// writer that is killed leaves at most a side file.
namespace side_file {

// A file that could not be read or put in place: names it and the reason.
class FileError : public std::runtime_error {
public:
    FileError(const QString& file, const QString& reason);
    const QString& file() const { return file_; }
    const QString& reason() const { return reason_; }

private:
    QString file_;
    QString reason_;
};

// A file that could not be put in place.
class WriteError : public FileError {
public:
    using FileError::FileError;
};

// A file that could not be read, such as the source of one to put in place.
class ReadError : public FileError {
public:
    using FileError::FileError;
};

// A new side name for path, of this caller only.
QString sideNameFor(const QString& path);

// Removes the side files of path, each with its "-journal", that a stopped
// writer left. Returns the files removed. For a caller that knows nobody
// else is making path at the time.
QStringList removeSideFiles(const QString& path);

// What a side file lacks to be whole; empty when it is whole.
using WholeCheck = std::function<QString(const QString& sideFile)>;

// Writes bytes into a side file, checks that it reads back as the same
// bytes and passes check, and renames it over path. On a failure the side
// file is removed and WriteError names path and the reason. The side file
// is made with the permissions, so it never allows more than path will;
// empty permissions give the process's default ones.
void putInPlace(const QString& path, const QByteArray& bytes, const WholeCheck& check = {},
                QFileDevice::Permissions permissions = {});

} // namespace side_file
