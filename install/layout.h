#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Lays out a fresh installation tree. Nothing that exists is overwritten,
// except the program files, which are replaced by the built ones.
namespace install {

struct Report {
    QStringList created; // databases and folders made by this run
    QStringList kept;    // databases that were already there
};

// Creates the folders and every delivered database that is missing.
Report layOutTree(const QString& root, const QByteArray& key);

// Copies the built programs found in binDir to their places in the tree.
QStringList copyPrograms(const QString& root, const QString& binDir);

} // namespace install
