/*
 * Turns a chosen year, month and month start day into the dates of an attendance period. It maps
 * day rows to dates and yyyymmdd numbers back to rows, builds the year list with era years, and
 * lays out the empty day and count grids. The layouts replace the grids outright.
 */
#include "attendance/period.h"

namespace attendance {

namespace {

int dateNumber(const QDate& d)
{
    // Year y, month 3, day 15 gives y0315; an invalid date gives 0.
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

// The first day of the period of a month: its day `start`, or the 1st of
// the next month when the month has no such day.
QDate periodStart(int year, int month, int start)
{
    const QDate firstOfMonth(year, month, 1);
    // Start 31 in a 30-day month gives the 1st of the next month.
    if (start <= firstOfMonth.daysInMonth())
        return QDate(year, month, start);
    return firstOfMonth.addMonths(1);
}

} // namespace

int Period::firstDate() const { return dateNumber(first); }
int Period::lastDate() const { return dateNumber(last); }

QDate Period::dateOfRow(int row) const
{
    if (!isValid() || row < 1 || row > days())
        return QDate();
    return first.addDays(row - 1);
}

int Period::rowOfDate(int yyyymmdd) const
{
    if (!isValid())
        return 0;
    // This is checked first because day 32 never makes a valid QDate.
    if (yyyymmdd == totalsDate())
        return row::Totals;
    const QDate d(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    if (!d.isValid() || d < first || d > last)
        return 0;
    return static_cast<int>(first.daysTo(d)) + 1;
}

Period attendance_period(int year, int month, int monthStartDay)
{
    Period p;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || monthStartDay < 1 || monthStartDay > 31)
        return p;
    p.year = year;
    p.month = month;
    const QDate next = QDate(year, month, 1).addMonths(1);
    const QDate nextStart = periodStart(next.year(), next.month(), monthStartDay);
    p.first = periodStart(year, month, monthStartDay);
    // Start 21 runs from the 21st to the 20th of the next month. Start 31 chosen for a 30-day
    // month runs from the 1st to the 30th of the following month.
    p.last = nextStart.addDays(-1);
    if (!p.first.isValid() || !p.last.isValid())
        return Period();
    return p;
}

std::vector<YearItem> year_items(const QDate& today, int first, int last, int eraDisplay,
                                 const std::vector<Era>& eras)
{
    std::vector<YearItem> items;
    for (int k = first; k <= last; ++k) {
        const QDate d = today.addYears(k);
        YearItem item;
        item.western = d.year();
        int shown = d.year();
        if (eraDisplay == 1) {
            const int n = dateNumber(d);
            for (const Era& e : eras) {
                // The first era holding the shifted date wins, so table order decides overlaps;
                // with offset 2000, the year 2010 shows as 10.
                if (e.start <= n && n <= e.end) {
                    shown = d.year() - e.offset;
                    break;
                }
            }
        }
        item.shown = QString::number(shown);
        items.push_back(item);
    }
    return items;
}

std::vector<Era> shared_eras(const SharedState& state)
{
    std::vector<Era> eras;
    // An era row with an empty name is skipped, and the others keep the table's order.
    for (size_t i = 0; i < state.era_name.size(); ++i)
        if (!state.era_name[i].toText().isEmpty())
            eras.push_back({static_cast<int>(state.era_start[i].toInteger()),
                            static_cast<int>(state.era_end[i].toInteger()),
                            static_cast<int>(state.era_offset[i].toInteger())});
    return eras;
}

QString weekday_letter(const QDate& date)
{
    static const QString letters = QStringLiteral("日月火水木金土");
    if (!date.isValid())
        return QString();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday; % 7 maps Sunday to 0, the first letter.
    return letters.mid(date.dayOfWeek() % 7, 1);
}

void layout_day_grid(Sheet& sheet, const Period& period)
{
    sheet.hyou_system = TextGrid(row::Count, sys::Cols);
    TextGrid& g = sheet.hyou;
    // This is a fresh 8-column grid, so any work-kind columns of the previous sheet are gone.
    g = TextGrid(row::Count, col::Fixed);
    static const char* const headings[] = {"日", "曜", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考", "出勤・休暇"};
    for (int c = 0; c < col::Fixed; ++c)
        g.set(0, c, QString::fromUtf8(headings[c]));
    g.set(row::Totals, col::Day, QStringLiteral("合計"));
    g.set(row::Codes, col::Day, QStringLiteral("勤務TypeCD"));
    // Rows past the period's last day keep an empty day cell, which isDayRow and the month pass's
    // last-day search read.
    for (int r = 1; r <= period.days() && r <= row::LastDay; ++r) {
        const QDate d = period.dateOfRow(r);
        g.set(r, col::Day, QString::number(d.day()));
        g.set(r, col::Weekday, weekday_letter(d));
    }
}

void layout_count_grid(Sheet& sheet)
{
    TextGrid& g = sheet.hyou_day;
    g = TextGrid(3, daycount::LaidOutCols);
    g.set(daycount::Name, 0, QStringLiteral("出勤"));
    // Columns 0 and 1 hold the worked and not-worked counts that the month pass writes.
    g.set(daycount::Code, 0, QStringLiteral("-1"));
    g.set(daycount::Name, 1, QStringLiteral("休暇"));
    g.set(daycount::Code, 1, QStringLiteral("-2"));
}

} // namespace attendance
