/*
 * Converts hhmm numbers, minute counts and colon texts by reading each time's text by position,
 * split by byPosition; period_day_index maps a calendar day onto the period that begins on the
 * shared month start day.
 */
#include "shell/time_routines.h"

#include "shell/shared_state.h"

#include <cmath>

namespace {

// The last n characters of the text padded on the left with zeros.
QString padded(const QString& text, int n)
{
    return (QString(n, u'0') + text).right(n);
}

struct HourMinute {
    double hour;
    double minute;
};

// The minute from the last two characters, the hour from every one before
// them; a text of up to four characters is padded with zeros first.
HourMinute byPosition(QString t)
{
    // Padding keeps the split right for short texts: "5" becomes "0005", so hour 0 and minute 5.
    if (t.size() <= 4)
        t = padded(t, 4);
    return {leadingNumber(t.left(t.size() - 2)), leadingNumber(t.right(2))};
}

} // namespace

Value hhmm_to_minutes(const Value& time)
{
    const QString t = time.toText();
    if (t.isEmpty())
        return Value();
    const HourMinute hm = byPosition(t);
    return Value(hm.hour * 60 + hm.minute);
}

Value minutes_to_hhmm(const Value& minutes)
{
    const QString t = minutes.toText();
    if (t.isEmpty())
        return Value();
    const double m = leadingNumber(t);
    // Truncation toward zero keeps the sign on both parts: -90 gives hours -1 and minutes -30, so
    // -130.
    const double hours = std::trunc(m / 60);
    return Value(hours * 100 + (m - hours * 60));
}

Value hhmm_to_minutes_next_day(const Value& time)
{
    const QString t = time.toText();
    if (t.isEmpty())
        return Value();
    // Only the leading number is taken, so "8:30" is read as 8 and gives 8 + 1440 = 1448.
    return Value(hhmm_to_minutes(Value(leadingNumber(t))).toNumber() + 1440);
}

Value end_minutes(const Value& start, const Value& end)
{
    // The two are compared as hhmm numbers: start 2200 and end 600 make the end 360 + 1440 = 1800.
    if (leadingNumber(end.toText()) >= leadingNumber(start.toText()))
        return hhmm_to_minutes(end);
    return hhmm_to_minutes_next_day(end);
}

Value hhmm_to_time_text(const Value& time)
{
    const QString t = time.toText();
    if (t.size() >= 7)
        return Value(t);
    return hhmm_sum_text(time);
}

Value hhmm_sum_text(const Value& time)
{
    QString t = time.toText();
    if (t.isEmpty())
        return Value();
    if (t.contains(u':'))
        return Value(t);
    if (t.size() <= 4)
        t = padded(t, 4);
    const QString hours = numberTextOf(t.left(t.size() - 2));
    return Value(hours + u':' + t.right(2));
}

Value time_text_to_hhmm(const Value& text)
{
    const QString t = text.toText();
    if (t.isEmpty())
        return Value();
    const qsizetype colon = t.indexOf(u':');
    if (colon < 0)
        return Value(t);
    // The hours before the colon times 100, plus the minutes after it: "12:05" gives 1205.
    return Value(leadingNumber(t.left(colon)) * 100 + leadingNumber(t.mid(colon + 1)));
}

bool hhmm_within(const Value& time, const ClockLimits& limits)
{
    const QString t = time.toText();
    if (t.isEmpty())
        return true;
    const HourMinute hm = byPosition(t);
    if (limits.upTo2400 && hm.hour == 24 && hm.minute == 0)
        return true;
    // A stored text may read with a fraction: 23.5 is still within hour 23.
    if (hm.minute < 0 || hm.minute >= 60)
        return false;
    return !limits.lastHour || (hm.hour >= 0 && hm.hour < *limits.lastHour + 1);
}

int period_day_index(int day, const Value& days_of_first_month)
{
    const int start = shared().month_start_day;
    if (start == 1 || day == 32)
        return day;
    if (day >= start)
        return day - start + 1;
    // A day before the start falls in the next month: start 21, a 30-day first month and day 3
    // give 30 - 21 + 1 + 3 = 13.
    return wholeOf<int>(std::trunc(days_of_first_month.toNumber()) - start + 1 + day);
}
