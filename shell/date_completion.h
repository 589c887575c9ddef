#pragma once

#include "platform/value.h"

// Completes a date typed as digits into y/m/d, month and day without leading
// zeros. year_mode 0: western years, full dates of 7 or 8 digits; 1: era
// years of the era that contains today, full dates of 5 or 6 digits. Three
// or four digits are month and day of this year; one or two digits are a
// day, placed in this month, the previous one or the next one by today and
// forward_days. An empty entry gives the last remembered date, or today.
//
// remember "1": a completed date is kept in last_completed_date.
// blank_mode 1: an entry that reads as 0 gives "".
// The second and fourth arguments are not read.
//
// Result: the date text; "" when no date can be built; the empty value when
// no era contains today or for another year mode.
Value complete_date_input(const Value& typed, const Value& unused_2, const Value& year_mode, const Value& unused_4,
                          const Value& remember, const Value& blank_mode);
