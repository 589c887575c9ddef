#pragma once

#include "platform/value.h"

#include <QString>

namespace attendance {

// Minutes of a time cell ("8:30" -> 510, "160:00" -> 9600, "" -> 0), held
// at the ends of 64 bits (wholeOf).
long long cell_minutes(const QString& text);
// Time text of minutes: 510 -> "8:30", 0 -> "0:00".
QString minutes_text(long long minutes);
// "" for a shown zero "0:00", else the text.
QString zero_empty(const QString& text);
// The time value of a cell ("8:30" -> 830), 0 for an empty cell.
Value cell_time_value(const QString& text);
// The whole number a cell text starts with, 0 for none ("k5" -> 0), held at
// the ends of 64 bits (wholeOf).
long long cell_number(const QString& text);

// The longest remark, in UTF-16 units as the stored text counts them.
inline constexpr qsizetype kRemarkLength = 255;

// A text being edited and the cursor in it.
struct EditedText {
    QString text;
    qsizetype cursor = 0;
};
// A remark made one line of at most kRemarkLength units: each line break
// becomes a blank, and the surplus is cut off just before the cursor (the
// end of what was typed or pasted), or off the end when the cursor is too
// near the start; never inside a character.
EditedText fit_remark(const QString& text, qsizetype cursor);

} // namespace attendance
