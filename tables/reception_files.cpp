/*
 * Makes the reception folder when it is missing, then goes through channels 1 to
 * kReceptionChannels. A non-empty file that can be read and written is left as it is, a
 * zero-length one is removed and made again, and each path that createDatabaseFile reports as made
 * is returned.
 */
#include "tables/reception_files.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "tables/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace schema {

QStringList createReceptionFiles(const QString& root, const QByteArray& key)
{
    const QString dir = tree::receptionDir(root);
    if (!QFileInfo(dir).isDir()) {
        // Only the last level; comdata/data comes with the installation.
        const QString data = tree::dataDir(root);
        // Only the last folder level is made, inside the data folder; when the data folder itself
        // is missing, this throws instead of building the whole path.
        if (!QFileInfo(data).isDir() || !QDir(data).mkdir(QFileInfo(dir).fileName()))
            throw DbError(dir, QStringLiteral("the reception folder cannot be made"));
    }
    QStringList created;
    for (int channel = 1; channel <= kReceptionChannels; ++channel) {
        const QString path = tree::receptionDb(root, channel);
        const QFileInfo fi(path);
        if (fi.exists()) {
            if (!fi.isFile() || !fi.isReadable() || !fi.isWritable())
                throw DbError(path, QStringLiteral("the reception database cannot be read and written"));
            if (fi.size() > 0)
                continue;
            // A zero-length file holds no records and no table.
            if (!QFile::remove(path))
                throw DbError(path, QStringLiteral("the empty reception file cannot be replaced"));
        }
        // Only paths for which createDatabaseFile returns true are listed, so a tree whose files
        // are all in place gives an empty list.
        if (createDatabaseFile(path, key, createReceptionTable))
            created << path;
    }
    return created;
}

} // namespace schema
