#pragma once

#include <QString>
#include <QStringList>

namespace install {

// The delivered help pages, by file name (index.html first).
QStringList helpPageNames();

// Writes every help page into the help folder under root that is not there
// as delivered, replacing the page that is; each is put in place only once it
// reads back whole, and what an interrupted run left beside it is removed.
// Returns the files written; throws side_file::WriteError naming the page
// that could not be written.
QStringList installHelpPages(const QString& root);

} // namespace install
