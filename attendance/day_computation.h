#pragma once

#include "attendance/cell_text.h"
#include "attendance/grid_model.h"
#include "attendance/work_type.h"

#include <QString>

namespace attendance {

// What a day's computation needs besides the sheet.
struct DayRules {
    const RangeTable* ranges = nullptr; // none: no bands
    DefaultKinds defaults;
    bool netOfBreaks = false; // kyuflg(1)
};

// 出勤集計処理: recomputes day row `row` after the editor left column
// `editColumn`, then runs the month pass. Nothing happens unless
// editColumn is 2, 3 or 4; a row outside 1-31 or without a day stops after
// the clock check.
void 出勤集計処理(Sheet& sheet, int row, int editColumn, const DayRules& rules);

// The recompute a typed time left pending on the row (flag::Recompute), as
// 出勤集計処理 with the column being left; the day is flagged changed after.
// False when none was pending.
bool run_pending_recompute(Sheet& sheet, int row, int editColumn, const DayRules& rules);

// The month pass: day counts, the standard leave kind for empty days and
// the totals of row 32.
void month_pass(Sheet& sheet, const DefaultKinds& defaults);

// 休暇出勤日計算処理: counts holiday kinds in hyou_day. Day 0 recounts every
// day's kind from empty counts; a day 1-31 adds that day's kind only.
void 休暇出勤日計算処理(Sheet& sheet, int day);

} // namespace attendance
