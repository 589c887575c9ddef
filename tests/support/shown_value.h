#pragma once

#include "platform/value.h"

#include <QString>

// A value's kind and text for comparisons in tests, so that the number 830,
// the text "830" and the empty value all differ.
inline QString shown(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Empty:
        return QStringLiteral("empty");
    case Value::Kind::Number:
        return QStringLiteral("number ") + v.toText();
    case Value::Kind::Text:
        return QStringLiteral("text \"%1\"").arg(v.toText());
    }
    return QString();
}
