#pragma once

#include "attendance/grid_model.h"
#include "attendance/period.h"
#include "platform/db.h"

namespace attendance {

// Fills the laid-out sheet with an employee's stored period from syudata:
// syumei, kinjisyu, kinnisu and kyumei, placed by date. Rows of other dates
// are ignored; no change flag is set. Throws DbError (the sheet may then be
// partly written: lay it out again).
void load_period(Sheet& sheet, Db& syudata, long long employee, const Period& period);

} // namespace attendance
