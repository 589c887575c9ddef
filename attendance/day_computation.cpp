#include "attendance/day_computation.h"

namespace attendance {

int cell_minutes(const QString&) { return 0; }
QString minutes_text(int) { return {}; }
void 出勤集計処理(Sheet&, int, int, const DayRules&) {}
void month_pass(Sheet&, const DefaultKinds&) {}
void 休暇出勤日計算処理(Sheet&, int) {}

} // namespace attendance
