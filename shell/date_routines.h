#pragma once

#include "platform/value.h"

// Dates are numbers yyyymmdd (or their digits); shown dates are y/m/d.
// Modes: 0 western years, 1 era years (era_display). The era arrays of
// shared() hold up to six eras, index 0 the newest; an era's start and end
// days both belong to it. Shown dates use the era that contains the date;
// typed era years are read in the era that contains today.

// Index of the first era that contains the date number, -1 when none.
int era_of(double date_number);
// The era that contains today, -1 when none.
int era_of_today();

// A date typed with a short year (digits such as 170401, or a slash date
// such as 17/4/1) to the western digits yyyymmdd, reading the year in the
// era of today; four-digit years stay. Digits of 7 or more characters come
// back unchanged. Empty value for "", 0, fewer than four digits, a slash
// date that is no calendar date, or when no era contains today.
Value era_date_to_western(const Value& date);

// 20050401 -> "2005/4/1" (mode 0) or "17/4/01" (mode 1; the day keeps two
// digits). A western slash date is read as a date first. "" for 0 or "";
// empty value when no era contains the date, for a slash text that is no
// calendar date, or for another mode.
Value format_date_short(const Value& date, const Value& mode);

// 20050401 -> "2005年 4月 1日" (mode 0) or "平成 17年 4月 1日" (mode 1). Empty
// value for "", when no era contains the date, for a slash text that is no
// calendar date, or for another mode.
Value format_date_long(const Value& date, const Value& mode);

// A shown date back to digits for editing: "2005/4/1" -> "20050401" in mode
// 0, "17/4/1" -> "170401" in any other mode (the year cut to two digits).
// A text without "/" comes back unchanged; one with a single "/" gives the
// empty value.
Value date_text_to_digits(const Value& text, const Value& mode);
