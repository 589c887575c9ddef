#pragma once

#include "platform/value.h"

#include <QString>

namespace attendance {

// Minutes of a time cell ("8:30" -> 510, "160:00" -> 9600, "" -> 0).
int cell_minutes(const QString& text);
// Time text of minutes: 510 -> "8:30", 0 -> "0:00".
QString minutes_text(int minutes);
// "" for a shown zero "0:00", else the text.
QString zero_empty(const QString& text);
// The time value of a cell ("8:30" -> 830), 0 for an empty cell.
Value cell_time_value(const QString& text);
// The whole number a cell text starts with, 0 for none ("k5" -> 0).
long long cell_number(const QString& text);

} // namespace attendance
