#pragma once

#include <QString>

// Chooser items that carry a code: the name in a fixed-width column, then the
// code right-aligned in a fixed-width column; read back by position. Widths
// count characters, not bytes.
namespace coded_item {

// The name without blanks at either end, padded or cut to nameWidth, then
// the code right-aligned in codeWidth (of a longer code its last codeWidth
// characters).
QString make(const QString& name, const QString& code, int nameWidth = 40, int codeWidth = 10);
// The first nameWidth characters without blanks at either end.
QString name(const QString& item, int nameWidth = 40);
// Everything after the name column, without blanks at either end.
QString code(const QString& item, int nameWidth = 40);

} // namespace coded_item
