#include "attendance/reception_records.h"

namespace attendance {

std::vector<DayEntry> day_list(const Sheet&, const Period&) { return {}; }
QueueRecord attendance_record(const Sheet&, const DayEntry&, const Employee&) { return {}; }
std::vector<QueueRecord> worktime_records(const Sheet&, const DayEntry&, long long) { return {}; }
std::vector<QueueRecord> daycount_records(const Sheet&, int, long long) { return {}; }
QueueRecord holiday_record(const Sheet&, const DayEntry&, long long) { return {}; }
std::vector<QueueRecord> build_save_records(const Sheet&, const Period&, const Employee&) { return {}; }
QString record_stamp(const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMddHHmmss")); }
void write_records(Db&, const std::vector<QueueRecord>&, const std::function<QDateTime()>&) {}

} // namespace attendance
