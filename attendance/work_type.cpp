#include "attendance/work_type.h"

namespace attendance {

QString HolidayKind::countCode() const
{
    return (dayOff == 0 ? QStringLiteral("k") : QStringLiteral("s")) + QString::number(code);
}

WorkType build_work_type(const std::vector<KintypeRow>&) { return {}; }
std::vector<KintypeRow> read_kintype_rows(Db&, long long) { return {}; }
std::vector<HolidayKind> read_holiday_kinds(Db&) { return {}; }
std::vector<HolidayKind> count_column_order(std::vector<HolidayKind> kinds) { return kinds; }
DefaultKinds default_kinds(const std::vector<HolidayKind>&) { return {}; }
QStringList kyucom_items(const std::vector<HolidayKind>&) { return {}; }
KyucomChoice kyucom_choice(const QString&) { return {}; }
void add_kind_columns(Sheet&, const WorkType&, const std::vector<HolidayKind>&) {}
void trim_count_columns(Sheet&) {}
EmployeeWorkType read_employee_work_type(Db&, long long) { return {}; }
WorkType load_work_type_columns(Sheet&, Db&, long long) { return {}; }

} // namespace attendance
