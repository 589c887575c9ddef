/*
 * Builds report 5 from syudata. lay_out_worktime_list gives the ten fixed columns.
 * build_worktime_list then reads syumei for per-employee sums, kinsyu and kinjisyu for work-kind
 * columns added after column 9, and kyumei for holiday names. It then orders the lines and writes
 * them, with a totals row. Every sum goes through addMinutes, which stops at the end of the long
 * long range instead of wrapping.
 */
#include "reports/worktime_list.h"

#include "platform/db.h"
#include "shell/date_routines.h"
#include "reports/time_memo.h"
#include "shell/time_routines.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace reports {

namespace {

// When arrival and departure both show this text the day has no real times, and both cells are
// left blank.
const QString kZeroTime = QStringLiteral("0:00");

// A sum of minutes as shown: "" for 0, 480:00 for 28800, 12000:00 for 720000.
QString sumText(long long minutes)
{
    // A zero sum gives an empty cell, not "0:00"; this holds for the totals row as well.
    if (minutes == 0)
        return QString();
    return hhmm_sum_text(minutes_to_hhmm(Value(minutes))).toText();
}

// Minutes of a stored time as a whole number.
long long minutesOf(TimeMemo& times, const Value& stored)
{
    return wholeOf<long long>(times.minutes(stored));
}

// Adds minutes to a sum that stays at the end of the range it reached.
void addMinutes(long long& sum, long long m)
{
    // On overflow the sum is pinned to the limit in the direction of m; for example, max minus 10
    // plus 20 stays at max.
    if (__builtin_add_overflow(sum, m, &sum))
        sum = m > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

long long wholeNumber(const Value& v)
{
    return wholeOf<long long>(v.toNumber());
}

int whole(const Value& v)
{
    return wholeOf<int>(v.toNumber());
}

struct Line {
    QString lineNumber;
    long long employee = 0;
    QString number, name;
    long long breakMinutes = 0, workMinutes = 0;
    QString arrival, departure, remark, holiday;
    // Keyed by grid column, not by kind code; it is filled only after every kind has a column.
    std::map<int, long long> kindMinutes; // by grid column
};

} // namespace

void lay_out_worktime_list(WorktimeList& list)
{
    list.midasi[0] = QStringLiteral("勤務時間一覧表");
    list.midasi[1].clear();
    list.midasi[2].clear();
    StyledGrid& g = list.hyou;
    // Four rows: the heading, the hidden code row, the totals row and one empty line; FixedCols
    // columns.
    g = StyledGrid(4, worktime::FixedCols);
    g.fixedRows = 1;
    static const char* const headings[] = {"", "", "社員番号", "社員名", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇"};
    // Only nine widths and alignments are given, so column 9 (休暇) keeps the grid's own; hence the
    // c < 9 test. Column 1 has width 0, which hides the system number and leaves it out of the
    // CSV.
    static const int widths[] = {400, 0, 1500, 2000, 1000, 1000, 1000, 1000, 2000};
    static const int aligns[] = {kAlignCentre, kAlignLeft, kAlignLeft, kAlignLeft, kAlignCentre,
                                 kAlignCentre, kAlignCentre, kAlignCentre, kAlignLeft};
    for (int c = 0; c < worktime::FixedCols; ++c) {
        g.set(0, c, QString::fromUtf8(headings[c]));
        if (c < 9) {
            g.setColWidth(c, widths[c]);
            g.setColAlign(c, aligns[c]);
        }
        g.setCellAlign(0, c, kAlignCentre);
        g.setBackground(worktime::TotalsRow, c, kTotalsColour);
    }
    g.hideRow(worktime::CodeRow);
    g.set(worktime::TotalsRow, 3, QStringLiteral("合　　計"));
}

WorktimeList build_worktime_list(Db& db, const WorktimeRequest& request)
{
    WorktimeList list;
    lay_out_worktime_list(list);

    // An era date that converts to empty text returns the bare layout, with only midasi[0] set.
    const QString firstText = era_date_to_western(Value(request.fromDate)).toText();
    const QString lastText = era_date_to_western(Value(request.toDate)).toText();
    if (firstText.isEmpty() || lastText.isEmpty())
        return list;
    long long first = wholeOf<long long>(leadingNumber(firstText));
    long long last = wholeOf<long long>(leadingNumber(lastText));

    // The name range shows when either number was typed; it is replaced by 全部 below when both
    // system numbers read as 0.
    if (!request.fromNumber.isEmpty() || !request.toNumber.isEmpty())
        list.midasi[2] = QStringLiteral("【") + request.fromName + QStringLiteral("～") + request.toName + QStringLiteral("】");

    long long from = wholeOf<long long>(leadingNumber(request.fromSystemNumber));
    long long to = wholeOf<long long>(leadingNumber(request.toSystemNumber));
    if (from > to)
        std::swap(from, to);
    // With no employee bounds the range becomes the smallest to largest nonzero システム番号 in syain.
    // If syain has none, it stays 0..0. The status label gets 全部 as well.
    if (from == 0 && to == 0) {
        Stmt st(db, QStringLiteral(R"(SELECT MIN("システム番号"), MAX("システム番号") FROM "syain" WHERE "システム番号" <> 0)"));
        if (st.next() && !st.value(0).isEmpty()) {
            from = wholeNumber(st.value(0));
            to = wholeNumber(st.value(1));
        }
        list.status = list.midasi[2] = QStringLiteral("全部");
    }

    if (first > last)
        std::swap(first, last);
    list.midasi[1] = QStringLiteral("【") + format_date_long(Value(first), Value(request.eraDisplay)).toText() +
                     QStringLiteral("～") + format_date_long(Value(last), Value(request.eraDisplay)).toText() +
                     QStringLiteral("】");
    // Arrival, departure and remark are filled only for a single day; over a range they stay
    // empty.
    const bool oneDay = first == last;
    // Bound as ?1..?4 in every query below: employee range, then date range. The % 100 <> 32
    // clause drops dates whose last two digits are 32.
    const std::vector<Value> bounds = {Value(from), Value(to), Value(first), Value(last)};

    // One line per employee with attendance; number and name from the
    // earliest day. Each table is read once, in stored order.
    TimeMemo times;
    std::map<long long, Line> byEmployee;
    std::map<long long, int> earliest; // employee -> date that gave number and name
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "社員システム番号","出社日","社員番号","社員名","出社時間","退社時間","休憩時間","勤務時間","備考"
               FROM "syumei" WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "出社日" BETWEEN ?3 AND ?4
               AND "出社日" % 100 <> 32 ORDER BY rowid)"));
        st.bindAll(bounds);
        while (st.next()) {
            const long long e = wholeNumber(st.value(0));
            const int date = whole(st.value(1));
            Line& line = byEmployee[e];
            const auto seen = earliest.find(e);
            // Rows come in rowid order and number and name are replaced only by a strictly earlier
            // date, so among equal dates the first stored row wins.
            if (seen == earliest.end() || date < seen->second) {
                earliest[e] = date;
                line.employee = e;
                line.number = st.value(2).toText();
                line.name = st.value(3).toText();
            }
            addMinutes(line.breakMinutes, minutesOf(times, st.value(6)));
            addMinutes(line.workMinutes, minutesOf(times, st.value(7)));
            // For one day each row overwrites these, so when an employee has several rows the last
            // stored one shows.
            if (oneDay) {
                line.arrival = times.text(st.value(4));
                line.departure = times.text(st.value(5));
                if (line.arrival == kZeroTime && line.departure == kZeroTime)
                    line.arrival = line.departure = QString();
                line.remark = st.value(8).toText();
            }
        }
    }

    // Work kinds: a column per kind in ascending code, for employees with a
    // line; a time whose kind is not in kinsyu is not shown.
    std::map<int, QString> kindNames;
    {
        // emplace keeps the first name when a kind code appears twice.
        Stmt st(db, QStringLiteral(R"(SELECT "システム番号","種類名" FROM "kinsyu" ORDER BY rowid)"));
        while (st.next())
            kindNames.emplace(whole(st.value(0)), st.value(1).toText());
    }
    std::map<std::pair<long long, int>, long long> kindMinutes; // (employee, kind)
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "社員システム番号","勤務種類","時間" FROM "kinjisyu"
               WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "年月日" BETWEEN ?3 AND ?4 AND "年月日" % 100 <> 32)"));
        st.bindAll(bounds);
        while (st.next()) {
            const long long e = wholeNumber(st.value(0));
            const int kind = whole(st.value(1));
            // Kind times of employees with no syumei line, or of codes missing from kinsyu, are
            // dropped.
            if (!byEmployee.count(e) || !kindNames.count(kind))
                continue;
            addMinutes(kindMinutes[{e, kind}], minutesOf(times, st.value(2)));
        }
    }
    StyledGrid& g = list.hyou;
    std::map<int, int> columnOf; // kind -> grid column
    // The map orders kinds by code, so kinds 7 and 3 get columns 10 and 11 for 3 and 7. A kind
    // gets a column only if some employee has time for it.
    for (const auto& [key, minutes] : kindMinutes)
        columnOf.emplace(key.second, 0);
    for (auto& [kind, col] : columnOf) {
        col = g.cols();
        // Each new column is added one at a time; resize keeps the existing widths, alignments and
        // looks.
        g.setCols(col + 1);
        g.set(worktime::CodeRow, col, QString::number(kind));
        g.set(0, col, trimBlanks(kindNames[kind]));
        g.setColAlign(col, kAlignCentre);
        g.setBackground(worktime::TotalsRow, col, kTotalsColour);
    }
    for (const auto& [key, minutes] : kindMinutes)
        addMinutes(byEmployee[key.first].kindMinutes[columnOf[key.second]], minutes);

    // Holiday names: the latest day's stays.
    {
        std::map<long long, int> latest;
        Stmt st(db, QStringLiteral(
            R"(SELECT "社員システム番号","年月日","休暇名" FROM "kyumei"
               WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "年月日" BETWEEN ?3 AND ?4
               AND "年月日" % 100 <> 32 ORDER BY rowid)"));
        st.bindAll(bounds);
        while (st.next()) {
            const long long e = wholeNumber(st.value(0));
            const auto found = byEmployee.find(e);
            if (found == byEmployee.end())
                continue;
            const int date = whole(st.value(1));
            const auto seen = latest.find(e);
            // Using >= here lets a later stored row on the same date replace the name, the reverse
            // of the number rule above.
            if (seen == latest.end() || date >= seen->second) {
                latest[e] = date;
                found->second.holiday = trimBlanks(st.value(2).toText());
            }
        }
    }

    // Line numbers in システム番号 order.
    std::vector<Line> lines;
    lines.reserve(byEmployee.size());
    for (auto& [e, line] : byEmployee) {
        // Line numbers follow the map, that is ascending システム番号, and are set before any sort, so
        // they travel with their lines when sorted by 社員番号.
        line.lineNumber = QString::number(lines.size() + 1);
        lines.push_back(std::move(line));
    }

    // Lines by システム番号, or by 社員番号 with the line numbers
    // travelling; equal numbers by システム番号, then name.
    if (request.order == syain_order::Order::Number) {
        // stable_sort with compareGeneric on 社員番号; ties fall back to システム番号.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            if (const int c = compareGeneric(a.number, b.number))
                return c < 0;
            if (a.employee != b.employee)
                return a.employee < b.employee;
            return a.name < b.name;
        });
    }

    // At least one data row is kept, so an empty result still shows the laid-out line.
    g.setRows(worktime::FirstLine + std::max<int>(1, int(lines.size())));
    // Totals by grid column: 6 (break), 7 (work) and each work-kind column; only these columns get
    // a total.
    std::map<int, long long> totals;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int r = worktime::FirstLine + int(i);
        g.set(r, 0, line.lineNumber);
        g.set(r, 1, QString::number(line.employee));
        g.set(r, 2, line.number);
        g.set(r, 3, line.name);
        g.set(r, 4, line.arrival);
        g.set(r, 5, line.departure);
        g.set(r, 6, sumText(line.breakMinutes));
        g.set(r, 7, sumText(line.workMinutes));
        g.set(r, 8, line.remark);
        g.set(r, 9, line.holiday);
        addMinutes(totals[6], line.breakMinutes);
        addMinutes(totals[7], line.workMinutes);
        for (const auto& [col, minutes] : line.kindMinutes) {
            g.set(r, col, sumText(minutes));
            addMinutes(totals[col], minutes);
        }
    }
    // Totals that sum to zero leave their totals cell empty.
    for (const auto& [col, minutes] : totals)
        g.set(worktime::TotalsRow, col, sumText(minutes));
    return list;
}

} // namespace reports
