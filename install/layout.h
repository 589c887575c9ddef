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

// What a tree holds: the whole tree, or only what a PC that works on a
// server root elsewhere uses of its own: the program folder with its
// settings database, and comdata/data/bk for the backups at exit; no shared
// database, queue or shared program.
enum class Scope { WholeTree, ThisPcOnly };

// Creates the folders and every delivered database of the scope that is
// missing, after removing what an interrupted run left beside each database
// of the scope (the reception databases included).
Report layOutTree(const QString& root, const QByteArray& key, Scope scope = Scope::WholeTree);

// Copies the built programs of the scope found in binDir to their places in
// the tree, each put in place once it reads back whole. Throws
// side_file::ReadError naming a program in binDir that could not be read,
// side_file::WriteError naming one that could not be put in place.
QStringList copyPrograms(const QString& root, const QString& binDir, Scope scope = Scope::WholeTree);

} // namespace install
