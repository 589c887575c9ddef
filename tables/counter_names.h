#pragma once

// The counters of bangou (comsys.mdb): each "番号名称" named once.
namespace counter_names {

inline constexpr char kEmployee[] = "社員番号";
inline constexpr char kWorkKind[] = "勤務種類";
inline constexpr char kWorkType[] = "勤務時間";
inline constexpr char kHolidayKind[] = "休暇種類";

} // namespace counter_names
