#pragma once

#include <QString>
#include <QStringList>

namespace install {

// The delivered help pages, by file name (index.html first).
QStringList helpPageNames();

// Writes every help page into the help folder under root, replacing the
// pages that are there. Returns the files written.
QStringList installHelpPages(const QString& root);

} // namespace install
