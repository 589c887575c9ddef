/*
 * Builds chooser items with the name padded or cut to a fixed width, then the code right-aligned,
 * and reads both back by character position.
 */
#include "platform/coded_item.h"

#include "platform/value.h"

namespace coded_item {

QString make(const QString& name, const QString& code, int nameWidth, int codeWidth)
{
    return trimBlanks(name).leftJustified(nameWidth, u' ', true) + code.rightJustified(codeWidth, u' ').right(codeWidth);
}

QString name(const QString& item, int nameWidth)
{
    return trimBlanks(item.left(nameWidth));
}

QString code(const QString& item, int nameWidth)
{
    return trimBlanks(item.mid(nameWidth));
}

} // namespace coded_item
