/*
 * Recomputes one day row from its arrival and departure. The weekday's bands give each work kind's
 * minutes and the breaks, and from these follow the work time and the day's kind. The month pass
 * then rebuilds the totals row and every day count. The sheet's three grids are the only state:
 * the code row of hyou and the code row of hyou_day decide where minutes and counts land.
 */
#include "attendance/day_computation.h"

#include "attendance/sheet_entry.h"
#include "shell/time_routines.h"

#include <algorithm>
#include <map>

namespace attendance {

namespace {

// A clock time: hours 0-23, minutes 0-59; an empty cell passes.
bool isClockTime(const QString& text)
{
    return hhmm_within(time_text_to_hhmm(Value(text)));
}

int weekdayOf(const QString& letter)
{
    static const QString letters = QStringLiteral("日月火水木金土");
    const QString t = trimBlanks(letter);
    // Index 0 for Sunday to 6 for Saturday, as in the letters; any other text falls back to 0 and
    // so takes Sunday's bands.
    const qsizetype i = t.size() == 1 ? letters.indexOf(t) : -1;
    return i < 0 ? 0 : static_cast<int>(i);
}

// Minutes of the worked span [a, e] inside a band, by the band's mode.
long long bandMinutes(const Band& b, int a, int e)
{
    // Clamps v into [start, end]: a band 540-1080 and a span 510-1200 yield 1080 - 540 = 540
    // minutes.
    auto clip = [&](int v) {
        int s = v;
        if (v <= b.start)
            s = b.start;
        if (b.end <= v)
            s = b.end;
        if (b.start <= v && v <= b.end)
            s = v;
        return s;
    };
    // A mode-1 band counts only when the arrival lies inside it; other modes count any overlap.
    if (b.mode == 1 && (a < b.start || a > b.end))
        return 0;
    return std::max(0LL, static_cast<long long>(clip(e)) - clip(a));
}

// The break of a band for W minutes of its kind: the last rule reached.
int bandBreak(const Band& b, long long worked)
{
    // Later rules override earlier ones in index order. Thresholds 360, 480, 0 with breaks 45, 60
    // give 45 for 400 minutes and 60 for 500; a threshold of 0 is never reached.
    int k = 0;
    for (int i = 0; i < 3; ++i)
        if (b.threshold[i] > 0 && b.threshold[i] <= worked)
            k = b.breakMinutes[i];
    return k;
}

int firstColumnOfKind(const TextGrid& g, long long kind)
{
    for (int c = col::FirstWorkKind; c < g.cols(); ++c)
        if (cell_number(g.text(row::Codes, c)) == kind)
            return c;
    return -1;
}

} // namespace

void 出勤集計処理(Sheet& sheet, int row, int editColumn, const DayRules& rules)
{
    if (editColumn < col::Arrival || editColumn > col::Break)
        return;
    TextGrid& g = sheet.hyou;
    const TextGrid& s = sheet.hyou_system;

    // A break edit leaves the clock cells alone. Otherwise an arrival or departure that is not a
    // clock time is blanked before it is read.
    if (editColumn != col::Break)
        for (int c : {col::Arrival, col::Departure})
            if (!isClockTime(g.text(row, c)))
                g.set(row, c, QString());

    if (row < row::FirstDay || row > row::LastDay)
        return;
    const double day = leadingNumber(g.text(row, col::Day));
    if (day < 1 || day > 31)
        return;
    const int w = weekdayOf(g.text(row, col::Weekday));
    const Value arrival = cell_time_value(g.text(row, col::Arrival));
    const Value departure = cell_time_value(g.text(row, col::Departure));
    const int a = wholeOf<int>(hhmm_to_minutes(arrival).toNumber());
    const int e = wholeOf<int>(end_minutes(arrival, departure).toNumber());

    // Minutes per work kind: the dayBands of one kind are summed.
    static const RangeTable noBands{};
    // No range table means an empty one, so there are no kind minutes and no derived break.
    const RangeTable& ranges = rules.ranges ? *rules.ranges : noBands;
    const auto& dayBands = ranges[w];
    std::map<long long, long long> perKind;
    for (const Band& b : dayBands)
        if (b.filled)
            perKind[b.kind] += bandMinutes(b, a, e);
    // Only the first column of each kind is written, and a kind with no column is dropped.
    for (const auto& [kind, minutes] : perKind) {
        const int c = firstColumnOfKind(g, kind);
        if (c >= 0)
            g.set(row, c, zero_empty(minutes_text(minutes)));
    }

    // The break.
    long long breakMinutes = 0;
    // A typed break is taken as it stands; the bands' break rules apply only when the arrival or
    // departure was left.
    if (editColumn == col::Break) {
        breakMinutes = cell_minutes(g.text(row, col::Break));
    } else {
        for (int c = col::FirstWorkKind; c < g.cols(); ++c) {
            const long long code = cell_number(g.text(row::Codes, c));
            const long long worked = cell_minutes(g.text(row, c));
            if (code == 0 || worked == 0)
                continue;
            for (const Band& b : dayBands) {
                if (!b.filled || b.kind != code)
                    continue;
                const int k = bandBreak(b, worked);
                breakMinutes += k;
                if (rules.netOfBreaks) {
                    // The cell is re-read, so several bands of one kind take their breaks off one
                    // after another.
                    const long long net = wholeSum(cell_minutes(g.text(row, c)), -static_cast<long long>(k));
                    g.set(row, c, minutes_text(std::max(0LL, net)));
                }
                // This is written inside the loop, so the cell holds the running sum of the breaks
                // so far.
                g.set(row, col::Break, zero_empty(minutes_text(breakMinutes)));
            }
        }
    }

    // The work time, never below 0.
    const double work = static_cast<double>(e) - a - static_cast<double>(breakMinutes);
    g.set(row, col::Work, zero_empty(minutes_text(wholeOf<long long>(std::max(0.0, work)))));

    // The holiday kind of the day.
    if (!g.text(row, col::Work).isEmpty()) {
        // A worked day takes the default attendance kind unless its kind already has a nonzero 休出.
        // A day with no work loses its kind, with flag::Unchanged passed.
        if (leadingNumber(s.text(row, sys::DayOff)) == 0)
            set_day_kind(sheet, row, {rules.defaults.attendCode, rules.defaults.attendName, QStringLiteral("1")});
    } else {
        set_day_kind(sheet, row, {QString(), QString(), QStringLiteral("0")}, flag::Unchanged);
    }

    month_pass(sheet, rules.defaults);
}

bool run_pending_recompute(Sheet& sheet, int row, int editColumn, const DayRules& rules)
{
    if (sheet.hyou_system.text(row, sys::Flag) != flag::Recompute)
        return false;
    出勤集計処理(sheet, row, editColumn, rules);
    // This is set after the computation, so Changed is the flag the row ends with.
    sheet.hyou_system.set(row, sys::Flag, flag::Changed);
    return true;
}

void month_pass(Sheet& sheet, const DefaultKinds& defaults)
{
    TextGrid& g = sheet.hyou;
    const TextGrid& s = sheet.hyou_system;
    TextGrid& day = sheet.hyou_day;
    // The count row is emptied first, so every count below is rebuilt from the grids.
    for (int c = 0; c < day.cols(); ++c)
        day.set(daycount::Count, c, QString());

    // n is the last filled day row among 31 down to 28; a 28-day period gives 28.
    int n = 31;
    for (int r : {31, 30, 29, 28}) {
        if (!g.text(r, col::Day).isEmpty()) {
            n = r;
            break;
        }
    }

    for (int c = col::Break; c < g.cols(); ++c) {
        if (c == col::Remark || c == col::Kind)
            continue;
        long long total = 0;
        const long long code = cell_number(g.text(row::Codes, c));
        int countCol = -1;
        // A work kind counts in the first hyou_day column from index 2 with its code; an uncoded
        // column counts nowhere.
        if (code != 0)
            for (int k = 2; k < day.cols() && countCol < 0; ++k)
                if (cell_number(day.text(daycount::Code, k)) == code)
                    countCol = k;
        for (int d = row::FirstDay; d <= row::LastDay; ++d) {
            total = wholeSum(total, cell_minutes(g.text(d, c)));
            // Day counts ride on the Break column pass so that they run once per day. Column 0
            // counts worked days and column 1 the rest of n. An unworked day with no kind and a
            // day number gets the default leave kind before its kind is counted.
            if (c == col::Break) {
                const bool worked = !g.text(d, col::Work).isEmpty();
                if (worked)
                    day.set(daycount::Count, 0, QString::number(cell_number(day.text(daycount::Count, 0)) + 1));
                day.set(daycount::Count, 1, QString::number(n - cell_number(day.text(daycount::Count, 0))));
                if (!worked && cell_number(s.text(d, sys::Code)) == 0 && cell_number(g.text(d, col::Day)) != 0)
                    set_day_kind(sheet, d, {defaults.leaveCode, defaults.leaveName, QStringLiteral("0")});
                休暇出勤日計算処理(sheet, d);
            }
            if (countCol >= 0 && !g.text(d, c).isEmpty())
                day.set(daycount::Count, countCol, QString::number(cell_number(day.text(daycount::Count, countCol)) + 1));
        }
        g.set(row::Totals, c, zero_empty(hhmm_sum_text(minutes_to_hhmm(Value(total))).toText()));
    }
}

void 休暇出勤日計算処理(Sheet& sheet, int day)
{
    TextGrid& counts = sheet.hyou_day;
    const TextGrid& s = sheet.hyou_system;
    int from = day, to = day;
    // Day 0 recounts the whole month and empties only the k and s counts first; a single day just
    // adds to them.
    if (day == 0) {
        from = row::FirstDay;
        to = row::LastDay;
        for (int c = 0; c < counts.cols(); ++c) {
            const QString& code = counts.text(daycount::Code, c);
            if (code.startsWith(u'k') || code.startsWith(u's'))
                counts.set(daycount::Count, c, QString());
        }
    }
    for (int d = from; d <= to; ++d) {
        // A kind whose 休出 is 0 counts under "k", any other under "s": code 3 with 休出 0 gives "k3".
        const QString code = (leadingNumber(s.text(d, sys::DayOff)) == 0 ? QStringLiteral("k") : QStringLiteral("s"))
                             + s.text(d, sys::Code);
        for (int c = 0; c < counts.cols(); ++c) {
            if (counts.text(daycount::Code, c) != code)
                continue;
            counts.set(daycount::Count, c, QString::number(cell_number(counts.text(daycount::Count, c)) + 1));
            // A single day adds one to the first matching column only; day 0 adds to every match.
            if (day != 0)
                break;
        }
    }
}

} // namespace attendance
