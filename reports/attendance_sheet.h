#pragma once

#include "attendance/period.h"
#include "platform/value.h"
#include "reports/styled_grid.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

class Db;

// Report 4, the monthly attendance sheet of one employee: the empty sheet of
// a period, the fill from the attendance tables and the run over a range of
// employees. Everything here reads; nothing is written.
namespace reports {

// hyou: rows 1..31 the days, 32 the totals, 33 the hidden work-kind codes.
namespace sheet {
inline constexpr int Rows = 34;
inline constexpr int FixedCols = 8;
inline constexpr int TotalsRow = 32;
inline constexpr int CodeRow = 33;
inline constexpr int FirstWorkKindCol = 8;
} // namespace sheet

struct AttendanceSheet {
    StyledGrid hyou;
    StyledGrid hyou_day; // day counts: name, hidden code, count
    QString midasi[3];
};

// The day-count grid as laid out: 出勤 (-1), 休暇 (-2) and eight empty columns.
void lay_out_day_counts(StyledGrid& hyouDay);
// The empty sheet of a period: titles, both grids, the day numbers and
// weekday letters. An invalid period gives the skeleton without day rows.
void lay_out_attendance_sheet(AttendanceSheet& sheet, const attendance::Period& period);

// "2024年 4月 " (era display 0) or "令和 6年 4月 " (1): the chosen month as
// the sheet's heading names it.
QString sheet_month_heading(int year, int month, int eraDisplay);

// The stored rows of one employee that fall into a period.
// Times as shown: 830 as "8:30", 0 as "0:00".
struct SheetDay {
    int date = 0; // yyyymmdd, yyyymm32 for the totals
    QString arrival, departure, breakTime, work;
    QString remark;
};
struct SheetKindTime {
    int date = 0;
    int kind = 0; // kinsyu システム番号
    QString time;
};
struct SheetHoliday {
    int date = 0;
    QString name;
};
struct SheetCount {
    int code = 0;  // -1, -2, a holiday kind or a work kind
    int flag = 0;  // 休暇残業
    Value count;   // 日数１
};
struct EmployeeAttendance {
    std::vector<SheetDay> days;
    std::vector<SheetKindTime> kindTimes; // of kinds in kinsyu
    std::vector<SheetHoliday> holidays;
    std::vector<SheetCount> counts;
};
struct HolidayKind {
    QString code; // システム番号 as text
    QString name; // as stored
    bool dayOff = false; // 休出 not 0
};

// The attendance rows of the employees from..to in a period, read with one
// query per table, the work kinds' names and the holiday kinds in their
// day-count order.
struct PeriodRows {
    std::map<long long, EmployeeAttendance> byEmployee;
    std::map<int, QString> workKinds; // kinsyu: システム番号 -> 種類名
    std::vector<HolidayKind> holidayKinds;
};
PeriodRows read_period_rows(Db& syudata, long long from, long long to, const attendance::Period& period);

struct SheetEmployee {
    long long systemNumber = 0;
    QString number; // 社員番号 as stored
    QString name;   // 社員名 as stored
};

// Writes one employee's rows into a freshly laid-out sheet. True when an
// attendance day, work-kind time or holiday fell into the sheet (day counts
// alone do not count).
bool fill_attendance_sheet(AttendanceSheet& sheet, const attendance::Period& period, const SheetEmployee& employee,
                           const EmployeeAttendance& rows, const PeriodRows& shared);

struct SheetRequest {
    QString fromSystemNumber; // systancd(0), "" when the box is empty
    QString toSystemNumber;   // systancd(1)
    int year = 0;             // western year of the chosen item
    int month = 0;
    int monthStartDay = 1;
    int eraDisplay = 0;
    bool continuous = false; // 連続印刷
    bool printZero = false;  // 0も印刷
};

// The run of the extract button: builds each employee's sheet in turn into
// `sheet` (and the status text into `status`), calling `print` with the sheet
// of every employee that is to be printed while it is built; when `print`
// answers false (the sheet could not be printed) the run stops there, with
// that employee's sheet built. Without continuous printing the range shrinks
// to its start (both ends empty: every employee). Returns the number of
// sheets built; with none the sheet keeps what it held. A database failure
// throws DbError; sheets printed stay printed.
using SheetPrinter = std::function<bool(const AttendanceSheet&)>;
int run_attendance_sheet(Db& syudata, const SheetRequest& request, AttendanceSheet& sheet, QString& status,
                         const SheetPrinter& print);

} // namespace reports
