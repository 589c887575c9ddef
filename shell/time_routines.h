#pragma once

#include "platform/value.h"

#include <optional>

// Time values are numbers hours * 100 + minutes (8:30 is 830, 1:30 the next
// morning is 2530, 100 hours 30 minutes is 10030); the shown form is the
// hours, a colon and two minute digits. Conversions go by position: minutes
// above 59 are kept as they are and nothing is range-checked. Arguments are
// taken by their text (a number in its shortest decimal form); an empty
// argument gives the empty value.

// Hours from everything before the last two characters, minutes from the
// last two: 830 -> 510, 10030 -> 6030, "12:30" -> 750.
Value hhmm_to_minutes(const Value& time);
// 510 -> 830, -90 -> -130.
Value minutes_to_hhmm(const Value& minutes);
// The number read from the argument, in minutes, plus 1440 ("8:30" -> 1448).
Value hhmm_to_minutes_next_day(const Value& time);
// The end in minutes, plus 1440 when it lies before the start.
Value end_minutes(const Value& start, const Value& end);
// 830 -> "8:30", 10030 -> "100:30"; a text with a colon or of 7 or more
// characters comes back unchanged.
Value hhmm_to_time_text(const Value& time);
// A sum of times as shown, of any size: hhmm_to_time_text without the
// 7-character rule (1200000 -> "12000:00").
Value hhmm_sum_text(const Value& time);
// "8:30" -> 830; a text without a colon comes back unchanged, as a text.
Value time_text_to_hhmm(const Value& text);

// What a typed time may hold: a minute of 0-59 and an hour of 0 to lastHour
// (any hour when none); upTo2400 lets exactly 24:00 pass as well.
struct ClockLimits {
    std::optional<int> lastHour = 23;
    bool upTo2400 = false;
};
// Whether the hour and the minute of a time, read by position as
// hhmm_to_minutes reads them, keep to the limits: by default 830 and 2359
// pass, 860 and 2400 do not. An empty time passes.
bool hhmm_within(const Value& time, const ClockLimits& limits = {});

// Row of a day in the attendance period starting on month_start_day; the
// totals day 32 stays 32. days_of_first_month: the length of the month in
// which the period starts.
int period_day_index(int day, const Value& days_of_first_month);
