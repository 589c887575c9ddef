#pragma once

#include <QString>
#include <QStringList>

namespace install {

// The delivered help pages, by file name (index.html first).
QStringList helpPageNames();

// Writes every help page into the help folder under root that is not there
// as delivered, replacing the page that is; each is put in place only once it
// reads back whole, and what an interrupted run left beside it is removed.
// Returns the files written; throws side_file::ReadError naming a delivered
// page that could not be read, side_file::WriteError naming the page that
// could not be written.
QStringList installHelpPages(const QString& root);
// The same with the pages, by the names of helpPageNames(), read from the
// folder from instead of the installer's own.
QStringList installHelpPages(const QString& root, const QString& from);

} // namespace install
