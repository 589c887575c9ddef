#include "attendance/period_load.h"

namespace attendance {

void load_period(Sheet&, Db&, long long, const Period&) {}
DayTimes shown_day_times(const QString&, const QString&, const QString&, const QString&, bool) { return {}; }

} // namespace attendance
