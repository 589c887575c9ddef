#pragma once

#include "masters/basic/syain_order.h"
#include "reports/styled_grid.h"

#include <QString>

class Db;

// Report 5, the work-hours list: per employee with attendance in a date
// range the break, work and work-kind times summed over the range, a holiday
// name, and for a single day that day's arrival, departure and remark.
// Everything here reads; nothing is written.
namespace reports {

// hyou: row 1 the hidden work-kind codes, row 2 the totals, lines from row 3.
namespace worktime {
inline constexpr int CodeRow = 1;
inline constexpr int TotalsRow = 2;
inline constexpr int FirstLine = 3;
inline constexpr int FixedCols = 10;
inline constexpr int FirstWorkKindCol = 10;
} // namespace worktime

struct WorktimeList {
    StyledGrid hyou;
    QString midasi[3];
    QString status; // chulab
};

// The empty list as laid out.
void lay_out_worktime_list(WorktimeList& list);

// The criteria as the report screen keeps them.
struct WorktimeRequest {
    QString fromNumber, toNumber;             // tancd(0), tancd(1) as typed
    QString fromName, toName;                 // ntancd(0), ntancd(1)
    QString fromSystemNumber, toSystemNumber; // systancd(0), systancd(1)
    QString fromDate, toDate;                 // ymd(0), ymd(1) as shown
    int eraDisplay = 0;
    syain_order::Order order = syain_order::Order::Registration;
};

// The extract button: the list laid out and filled. A date that cannot be
// read gives the empty layout. A database failure throws DbError.
WorktimeList build_worktime_list(Db& syudata, const WorktimeRequest& request);

} // namespace reports
