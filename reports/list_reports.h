#pragma once

#include "masters/basic/syain_order.h"
#include "reports/report_grid.h"

#include <QString>

class Db;

// The list reports 1, 2, 3 and 6: their empty layouts and their rows, read
// from an open syudata.mdb. Nothing is written.
namespace reports {

// The empty layout of report 1, 2, 3 or 6; an empty layout for any other.
GridLayout list_report_layout(int reportNo);

// Report 1: employees with a non-empty 社員番号 whose システム番号 lies in
// the range given by the two found system numbers (texts as the screen keeps
// them; an empty end counts 0, both 0 means everyone, reversed ends are
// swapped), in the given order, numbered 1..n, with their work type's name.
GridRows employee_list(Db& syudata, syain_order::Order order, const QString& fromSystemNumber,
                       const QString& toSystemNumber);

// The range title of report 1: "【from～to】" with the names shown for the
// two ends, "" when neither employee box holds text.
QString employee_range_title(const QString& fromNumber, const QString& toNumber, const QString& fromName,
                             const QString& toName);

// Report 2: the work kinds by システム番号, numbered.
GridRows work_kind_list(Db& syudata);

// Report 3: every band of every work type whose work kind exists, by type,
// weekday and row, numbered.
GridRows work_type_list(Db& syudata);

// Report 6: the holiday kinds, attendance kinds first, standard kinds first
// within each, then by システム番号.
GridRows holiday_kind_list(Db& syudata);

} // namespace reports
