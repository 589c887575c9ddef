/*
 * Builds per-employee monthly attendance sheets. read_period_rows loads syumei, kinjisyu, kyumei,
 * kinnisu and the kind tables once for the whole employee range and period. run_attendance_sheet
 * resolves the range from the request and lays out one blank sheet. For each employee it copies
 * that sheet and lets fill_attendance_sheet write days, work-kind columns, holiday names and day
 * counts into the hyou and hyou_day grids. In continuous mode each sheet goes to the print
 * callback, and a false return stops the loop.
 */
#include "reports/attendance_sheet.h"

#include "platform/db.h"
#include "reports/time_memo.h"
#include "shell/date_routines.h"
#include "shell/time_routines.h"

#include <algorithm>

namespace reports {

namespace {

const QString kTitle = QStringLiteral("出勤明細一覧表");
const QString kZeroTime = QStringLiteral("0:00");

// Only the exact text "0:00" is blanked; any other spelling of zero is shown as it is.
QString emptyIfZero(const QString& t)
{
    return t == kZeroTime ? QString() : t;
}

// Rows of the day-count grid.
constexpr int kCountName = 0;
// The hidden code row holds the codes that fill_attendance_sheet matches day counts against, and
// the value row receives the counts.
constexpr int kCountCode = 1;
constexpr int kCountValue = 2;

// Writes day-count column c; the grid then ends with it, shorter or longer
// than the ten columns of the layout.
void setCountColumn(StyledGrid& g, int c, const QString& name, const QString& code)
{
    // setCols(c + 1) also cuts the grid, so writing column 2 on the ten-column layout drops
    // columns 3 to 9. With three holiday kinds, columns 2, 3 and 4 are written and the grid ends
    // at five columns.
    g.setCols(c + 1);
    g.set(kCountName, c, name);
    g.set(kCountCode, c, code);
}

} // namespace

void lay_out_day_counts(StyledGrid& g)
{
    // Only these ten initial columns get width 814 and centring; columns added later by
    // setCountColumn get neither here.
    g = StyledGrid(3, 10);
    g.fixedRows = 1;
    g.fixedCols = 0;
    g.set(kCountName, 0, QStringLiteral("出勤"));
    g.set(kCountCode, 0, QStringLiteral("-1"));
    g.set(kCountName, 1, QStringLiteral("休暇"));
    g.set(kCountCode, 1, QStringLiteral("-2"));
    g.hideRow(kCountCode);
    for (int c = 0; c < g.cols(); ++c) {
        g.setColWidth(c, 814);
        g.setColAlign(c, kAlignCentre);
    }
}

void lay_out_attendance_sheet(AttendanceSheet& sheet, const attendance::Period& period)
{
    // The count grid is rebuilt with the sheet, so a copy of the blank sheet starts from just the
    // 出勤 and 休暇 count columns.
    lay_out_day_counts(sheet.hyou_day);
    sheet.midasi[0] = kTitle;
    sheet.midasi[1].clear();
    sheet.midasi[2].clear();

    StyledGrid& g = sheet.hyou;
    g = StyledGrid(sheet::Rows, sheet::FixedCols);
    g.fixedRows = 1;
    static const char* const headings[] = {"日", "曜", "出勤時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇"};
    static const int widths[] = {400, 400, 1000, 1000, 1000, 1000, 1500};
    static const int aligns[] = {kAlignCentre, kAlignCentre, kAlignCentre, kAlignCentre,
                                 kAlignCentre, kAlignCentre, kAlignLeft};
    // There are eight headings but only seven widths and aligns, so columns from 7 on get a
    // heading and its centring in row 0, but keep the grid's width and alignment.
    for (int c = 0; c < sheet::FixedCols; ++c) {
        g.set(0, c, QString::fromUtf8(headings[c]));
        if (c < 7) {
            g.setColWidth(c, widths[c]);
            g.setColAlign(c, aligns[c]);
        }
        g.setCellAlign(0, c, kAlignCentre);
        g.setBackground(sheet::TotalsRow, c, kTotalsColour);
    }
    g.set(sheet::TotalsRow, 0, QStringLiteral("合計"));
    g.hideRow(sheet::CodeRow);

    // Rows are capped at 31. Each gets the day of month and weekday letter, with Sunday and
    // Saturday letters coloured.
    for (int r = 1; r <= std::min(period.days(), 31); ++r) {
        const QDate d = period.dateOfRow(r);
        const QString letter = attendance::weekday_letter(d);
        g.set(r, 0, QString::number(d.day()));
        g.set(r, 1, letter);
        if (letter == QStringLiteral("日"))
            g.setForeground(r, 1, kSundayColour);
        else if (letter == QStringLiteral("土"))
            g.setForeground(r, 1, kSaturdayColour);
    }
}

QString sheet_month_heading(int year, int month, int eraDisplay)
{
    // The number passed is year*10000 + month*100 + 1, the first of the month. The text is kept
    // through 月 and one character after it, or kept whole when there is no 月.
    const QString text = format_date_long(Value((year * 100 + month) * 100 + 1), Value(eraDisplay)).toText();
    const int m = text.indexOf(QStringLiteral("月"));
    return m < 0 ? text : text.left(m + 2);
}

PeriodRows read_period_rows(Db& db, long long from, long long to, const attendance::Period& period)
{
    PeriodRows out;
    // An invalid period gives empty rows, with no query run.
    if (!period.isValid())
        return out;
    // Totals rows are stored under totalsDate, outside first..last, so the day queries add it with
    // OR.
    const Value lo(from), hi(to), first(period.firstDate()), last(period.lastDate()), totals(period.totalsDate());
    const auto number = [](const Stmt& st, int i) { return wholeOf<long long>(st.value(i).toNumber()); };
    const auto whole = [](const Stmt& st, int i) { return wholeOf<int>(st.value(i).toNumber()); };
    TimeMemo times;
    // The month totals show at any size; a day as the time routine shows it.
    const auto shown = [&](const Stmt& st, int date, int i) {
        return date == period.totalsDate() ? hhmm_sum_text(st.value(i)).toText() : times.text(st.value(i));
    };

    // Each table is read once for the whole range and split per employee.
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "社員システム番号","出社日","出社時間","退社時間","休憩時間","勤務時間","備考" FROM "syumei"
               WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND ("出社日" BETWEEN ?3 AND ?4 OR "出社日" = ?5))"));
        st.bindAll({lo, hi, first, last, totals});
        while (st.next()) {
            const int date = whole(st, 1);
            // Arrival and departure always go through times.text; byEmployee gains the employee's
            // entry on its first row.
            out.byEmployee[number(st, 0)].days.push_back({date, times.text(st.value(2)), times.text(st.value(3)),
                                                          shown(st, date, 4), shown(st, date, 5), st.value(6).toText()});
        }
    }
    {
        Stmt st(db, QStringLiteral(R"(SELECT "システム番号","種類名" FROM "kinsyu" ORDER BY rowid)"));
        while (st.next())
            out.workKinds.emplace(whole(st, 0), st.value(1).toText());
    }
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "社員システム番号","年月日","勤務種類","時間" FROM "kinjisyu"
               WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND ("年月日" BETWEEN ?3 AND ?4 OR "年月日" = ?5))"));
        st.bindAll({lo, hi, first, last, totals});
        while (st.next()) {
            // A time whose work kind is not in kinsyu is not shown.
            const int kind = whole(st, 2);
            const int date = whole(st, 1);
            // Times of kinds not in kinsyu are dropped here, so they never create a sheet column.
            if (out.workKinds.count(kind))
                out.byEmployee[number(st, 0)].kindTimes.push_back({date, kind, shown(st, date, 3)});
        }
    }
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "社員システム番号","年月日","休暇名" FROM "kyumei"
               WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "年月日" BETWEEN ?3 AND ?4)"));
        // kyumei is read for the days only; it has no totals row.
        st.bindAll({lo, hi, first, last});
        while (st.next())
            out.byEmployee[number(st, 0)].holidays.push_back({whole(st, 1), st.value(2).toText()});
    }
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "社員システム番号","システム番号","休暇残業","日数１" FROM "kinnisu"
               WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "年月" = ?3)"));
        // kinnisu is matched on the period's year-month instead of dates.
        st.bindAll({lo, hi, Value(period.yearMonth())});
        while (st.next())
            out.byEmployee[number(st, 0)].counts.push_back({whole(st, 1), whole(st, 2), st.value(3)});
    }
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "システム番号","休暇名","休出" FROM "kyutype"
               ORDER BY "休出" DESC,"通常" DESC,"システム番号",rowid)"));
        while (st.next())
            out.holidayKinds.push_back({st.value(0).toText(), st.value(1).toText(), st.value(2).toNumber() != 0});
    }
    // Rows of a day in date order (a repeated day: the later row wins);
    // work-kind times by kind, so the kinds' columns stand in ascending order.
    for (auto& [employee, rows] : out.byEmployee) {
        std::stable_sort(rows.days.begin(), rows.days.end(),
                         [](const SheetDay& a, const SheetDay& b) { return a.date < b.date; });
        std::stable_sort(rows.kindTimes.begin(), rows.kindTimes.end(), [](const SheetKindTime& a, const SheetKindTime& b) {
            // Sorting by kind and then date makes the sheet columns appear in ascending kind
            // order, since each is created at the kind's first time.
            return a.kind != b.kind ? a.kind < b.kind : a.date < b.date;
        });
        std::stable_sort(rows.holidays.begin(), rows.holidays.end(),
                         [](const SheetHoliday& a, const SheetHoliday& b) { return a.date < b.date; });
    }
    return out;
}

// Returns true when any day, work-kind time or holiday falls on a sheet row; day counts alone
// never make it true.
bool fill_attendance_sheet(AttendanceSheet& sheet, const attendance::Period& period, const SheetEmployee& employee,
                           const EmployeeAttendance& rows, const PeriodRows& shared)
{
    StyledGrid& g = sheet.hyou;
    StyledGrid& counts = sheet.hyou_day;
    bool data = false;

    // Attendance days.
    for (const SheetDay& d : rows.days) {
        const int r = period.rowOfDate(d.date);
        // Dates outside rows 1 to TotalsRow are skipped, and the totals row itself is allowed.
        if (r < 1 || r > sheet::TotalsRow)
            continue;
        data = true;
        QString arrival = d.arrival, departure = d.departure;
        // When both are "0:00" both are blanked. On a day row a single "0:00" stays, for example
        // with a departure of 9:00, but on the totals row each is blanked alone.
        if (arrival == kZeroTime && departure == kZeroTime)
            arrival = departure = QString();
        if (r == sheet::TotalsRow) {
            arrival = emptyIfZero(arrival);
            departure = emptyIfZero(departure);
        }
        g.set(r, 2, arrival);
        g.set(r, 3, departure);
        g.set(r, 4, emptyIfZero(d.breakTime));
        g.set(r, 5, emptyIfZero(d.work));
        g.set(r, 6, d.remark);
    }

    // Day-count columns of the holiday kinds.
    int c = 2;
    for (const HolidayKind& k : shared.holidayKinds)
        setCountColumn(counts, c++, k.name, (k.dayOff ? QStringLiteral("s") : QStringLiteral("k")) + k.code);

    // Work-kind times, one column per kind from column 8, ascending.
    if (!rows.kindTimes.empty())
        sheet.midasi[1] = employee.number + QStringLiteral(":") + employee.name;
    std::vector<std::pair<int, int>> kindColumns; // kind, column
    for (const SheetKindTime& t : rows.kindTimes) {
        const int r = period.rowOfDate(t.date);
        if (r < 1 || r > sheet::TotalsRow)
            continue;
        data = true;
        int col = -1;
        for (const auto& [kind, kindCol] : kindColumns) {
            if (kind == t.kind) {
                col = kindCol;
                break;
            }
        }
        if (col < 0) {
            // A new kind gets the next grid column with its code in the hidden CodeRow, its
            // trimmed name as heading, and a count column under the same code. For example, kinds
            // 3 and 7 take columns FixedCols and FixedCols+1.
            col = g.cols();
            g.setCols(col + 1);
            const QString code = QString::number(t.kind);
            const auto name = shared.workKinds.find(t.kind);
            const QString trimmed = name == shared.workKinds.end() ? QString() : trimBlanks(name->second);
            g.set(sheet::CodeRow, col, code);
            g.set(0, col, trimmed);
            g.setColAlign(col, kAlignCentre);
            g.setBackground(sheet::TotalsRow, col, kTotalsColour);
            setCountColumn(counts, c++, trimmed, code);
            kindColumns.emplace_back(t.kind, col);
        }
        g.set(r, col, emptyIfZero(t.time));
    }

    // Holiday kind of each day.
    for (const SheetHoliday& h : rows.holidays) {
        const int r = period.rowOfDate(h.date);
        // Holiday names are not written on the totals row, unlike days and kind times.
        if (r < 1 || r >= sheet::TotalsRow)
            continue;
        data = true;
        g.set(r, 7, trimBlanks(h.name));
    }

    // Day counts, under the first column of the same code.
    for (const SheetCount& n : rows.counts) {
        // Flag 1 gives "k"+code, flag 2 gives "s"+code, and any other flag the bare number. Code 5
        // with flag 2 thus looks for "s5", and code -1 with flag 0 for 出勤's "-1".
        QString code = QString::number(n.code);
        if (n.flag == 1)
            code.prepend(QLatin1Char('k'));
        else if (n.flag == 2)
            code.prepend(QLatin1Char('s'));
        for (int k = 0; k < counts.cols(); ++k) {
            if (trimBlanks(counts.text(kCountCode, k)) != code)
                continue;
            const double value = n.count.toNumber();
            // A zero count leaves the cell blank, and only the first column with the code is
            // written.
            if (value != 0)
                counts.set(kCountValue, k, numberText(value));
            break;
        }
    }
    return data;
}

// Returns how many employees were built, printed or not, and sheet keeps the last one built; 0 for
// an invalid period or when no employee is in range.
int run_attendance_sheet(Db& db, const SheetRequest& request, AttendanceSheet& sheet, QString& status,
                         const SheetPrinter& print)
{
    const attendance::Period period = attendance::attendance_period(request.year, request.month, request.monthStartDay);
    if (!period.isValid()) {
        // An invalid period still lays out the sheet, so the caller has its headings.
        lay_out_attendance_sheet(sheet, period);
        return 0;
    }

    // A reversed range is swapped before the continuous check. From 12 and to 5 give 5..12, or
    // just 5 when not continuous.
    long long from = wholeOf<long long>(leadingNumber(request.fromSystemNumber));
    long long to = wholeOf<long long>(leadingNumber(request.toSystemNumber));
    if (from > to)
        std::swap(from, to);
    if (!request.continuous)
        to = from;
    // A 0..0 range covers all of syain, skipping a leading 0: numbers 0, 3, 9 give 3..9. With only
    // 0, the range stays 0..0 and the query below finds nobody.
    if (from == 0 && to == 0) {
        Stmt st(db, QStringLiteral(R"(SELECT "システム番号" FROM "syain" ORDER BY "システム番号",rowid)"));
        std::vector<long long> numbers;
        while (st.next())
            numbers.push_back(wholeOf<long long>(st.value(0).toNumber()));
        const size_t firstIndex = !numbers.empty() && numbers.front() == 0 ? 1 : 0;
        if (firstIndex < numbers.size()) {
            from = numbers[firstIndex];
            to = numbers.back();
        }
    }

    // The employees of the range, the first row of each number.
    std::vector<SheetEmployee> employees;
    {
        Stmt st(db, QStringLiteral(
            R"(SELECT "システム番号","社員番号","社員名" FROM "syain" WHERE "システム番号" BETWEEN ?1 AND ?2
               AND "システム番号" <> 0 ORDER BY "システム番号",rowid)"));
        st.bindAll({Value(from), Value(to)});
        while (st.next()) {
            const long long e = wholeOf<long long>(st.value(0).toNumber());
            // Rows come ordered by number and rowid, so only the first row of a repeated number is
            // used.
            if (!employees.empty() && employees.back().systemNumber == e)
                continue;
            employees.push_back({e, st.value(1).toText(), st.value(2).toText()});
        }
    }
    if (employees.empty())
        return 0;

    const PeriodRows rows = read_period_rows(db, from, to, period);
    // An employee with no rows is filled from none, so its sheet still gets the layout and the
    // holiday-kind count columns.
    const EmployeeAttendance none;
    // Every employee starts from the same empty sheet.
    AttendanceSheet blank;
    lay_out_attendance_sheet(blank, period);
    blank.midasi[0] += QStringLiteral("  ") + sheet_month_heading(request.year, request.month, request.eraDisplay);
    int built = 0;
    for (const SheetEmployee& e : employees) {
        ++built;
        sheet = blank;
        const QString number = trimBlanks(e.number);
        if (!number.isEmpty())
            sheet.midasi[1] = QStringLiteral("【") + number + QStringLiteral("】") + trimBlanks(e.name);
        // status takes the heading before filling; it is empty when the employee number is blank.
        status = sheet.midasi[1];
        const auto it = rows.byEmployee.find(e.systemNumber);
        bool printIt = fill_attendance_sheet(sheet, period, e, it == rows.byEmployee.end() ? none : it->second, rows);
        if (request.printZero)
            printIt = true;
        // Printing happens only in continuous mode with a print callback. A false return stops the
        // loop after built already counted this employee.
        if (request.continuous && printIt && print && !print(sheet))
            break;
    }
    return built;
}

} // namespace reports
