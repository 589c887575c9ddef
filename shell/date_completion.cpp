/*
 * Turns a date typed as bare digits into a y/m/d text in western or era years. complete_date_input
 * splits the entry by its length, fills a missing year or month from today (for a day alone, from
 * today and forward_days through monthOfDay), and checks the result with QDate. An empty entry
 * reuses last_completed_date from shared(), which a remembered completion writes.
 */
#include "shell/date_completion.h"

#include "shell/date_routines.h"
#include "shell/shared_state.h"
#include "shell/today.h"

#include <QDate>

#include <cmath>
#include <optional>
#include <utility>

namespace {

// How many days ahead a day typed alone may lie: the first two characters
// of the setting's number (100 acts as 10, -12 as -1).
int reachOf(const Value& forwardDays)
{
    return wholeOf<int>(leadingNumber(numberText(forwardDays.toNumber()).left(2)));
}

// Month and year of a day typed alone.
QDate monthOfDay(int day, const QDate& today, int reach)
{
    const QDate thisMonth(today.year(), today.month(), 1);
    // g is the last day the reach covers. When g falls in the next month, days up to g's day go
    // there; otherwise days from the day after g a month back go to the previous month. With reach
    // 5: on the 28th of a 31-day month, 1 gives the 1st of the next month; on the 3rd, 15 gives
    // the 15th of the previous month and 5 stays in this month.
    const QDate g = today.addDays(reach);
    if (g.day() < today.day())
        return day <= g.day() ? QDate(g.year(), g.month(), 1) : thisMonth;
    int from = g.addMonths(-1).addDays(1).day();
    if (today.day() > from)
        from = 32;
    return day >= from ? thisMonth.addMonths(-1) : thisMonth;
}

// A whole number read from a text; nothing for a fraction.
std::optional<int> wholeNumber(const QString& text)
{
    const double n = leadingNumber(text);
    // The bound keeps the value well inside int before wholeOf converts it.
    if (n != std::trunc(n) || std::abs(n) > 1e6)
        return std::nullopt;
    return wholeOf<int>(n);
}

} // namespace

Value complete_date_input(const Value& typed, const Value&, const Value& year_mode, const Value&,
                          const Value& remember, const Value& blank_mode)
{
    QString entry = typed.toText();
    // Checked before the era lookup, so a zero entry gives "" even when no era contains today.
    if (blank_mode.toNumber() == 1 && leadingNumber(entry) == 0)
        return Value(QString());

    const int era = era_of_today();
    if (era < 0)
        return Value();
    const int offset = wholeOf<int>(shared().era_offset[era].toNumber());
    const double mode = year_mode.toNumber();
    if (mode != 0 && mode != 1)
        return Value();
    const bool eraYears = mode == 1;
    const QDate t = today();
    SharedState& s = shared();

    if (entry.isEmpty()) {
        // The remembered date is western yyyymmdd; in era mode the era's years come off so it
        // reads as a full era date: 20050401 with offset 2000 gives 50401. With none remembered,
        // today's day alone completes to today.
        const double last = s.last_completed_date.toNumber();
        if (last == 0)
            entry = QString::number(t.day());
        else
            entry = numberText(eraYears ? last - offset * 10000.0 : last);
    }

    const qsizetype len = entry.size();
    const qsizetype fullShort = eraYears ? 5 : 7;
    QString dayText;
    std::optional<int> year;
    std::optional<int> month;
    // Day is the last two characters, month the two before, year the rest: "20050401" gives 2005,
    // 04, 01. A length no branch takes, such as 5 or 6 in western mode, leaves the year unset and
    // gives "".
    if (len == fullShort || len == fullShort + 1) {
        dayText = entry.right(2);
        month = wholeNumber(entry.mid(len - 4, 2));
        year = wholeNumber(entry.left(len - 4));
        if (year && eraYears) {
            const long long western = static_cast<long long>(*year) + offset;
            year = std::in_range<int>(western) ? std::optional<int>(static_cast<int>(western)) : std::nullopt;
        }
    } else if (len == 3 || len == 4) {
        dayText = entry.right(2);
        year = t.year();
        month = wholeNumber(entry.left(len - 2));
    } else if (len == 1 || len == 2) {
        dayText = entry;
        if (const auto day = wholeNumber(dayText)) {
            const QDate m = monthOfDay(*day, t, reachOf(s.forward_days));
            year = m.year();
            month = m.month();
        }
    }
    const auto day = wholeNumber(dayText);
    if (!year || !month || !day)
        return Value(QString());
    const QDate built(*year, *month, *day);
    if (!built.isValid())
        return Value(QString());

    // Era mode shows the era year, while the remembered date stays western.
    const int shownYear = eraYears ? built.year() - offset : built.year();
    if (remember.toText() == QLatin1String("1"))
        s.last_completed_date = Value(built.year() * 10000.0 + built.month() * 100 + built.day());
    return Value(QStringLiteral("%1/%2/%3").arg(shownYear).arg(built.month()).arg(built.day()));
}
