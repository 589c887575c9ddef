/*
 * Decides from a key event's text alone whether a digits-only box refuses the key; printable text
 * of several characters is refused.
 */
#include "platform/widgets/digits_only.h"

#include <QKeyEvent>

bool refusedByDigitsOnly(const QKeyEvent* key, QStringView alsoAllowed)
{
    const QString t = key->text();
    if (t.isEmpty() || !t[0].isPrint())
        return false;
    if (t.size() != 1)
        return true;
    const QChar c = t[0];
    return !((c >= u'0' && c <= u'9') || alsoAllowed.contains(c));
}
