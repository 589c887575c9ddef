#pragma once

#include "attendance/grid_model.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace attendance {

// One band of a work type's weekday, times in minutes after 0:00.
struct Band {
    bool filled = false;
    QString kindName;    // 種類名, trimmed
    int start = 0;       // hhmm_to_minutes(開始時間)
    int end = 0;         // end_minutes(開始時間, 終了時間): up to 2880
    long long mode = 0;  // 時間計算: 1 counts only when work starts inside
    long long kind = 0;  // 時間種類
    std::array<int, 3> threshold{}; // 休憩勤務時間1-3, minutes of work
    std::array<int, 3> breakMinutes{}; // 休憩時間1-3
};

// range_table: weekday 0 (日) - 6, slot 0 - 10.
using RangeTable = std::array<std::array<Band, 11>, 7>;

struct KindEntry {
    long long code = 0;
    QString name;
};

struct WorkType {
    RangeTable range_table;
    std::vector<KindEntry> kind_list; // distinct kinds in order of first band
};

// A kintype row joined with its kinsyu row, as stored.
struct KintypeRow {
    long long weekday = 0; // 曜日
    long long slot = 0;    // 連番
    QString start;         // 開始時間, the stored value's text
    QString end;           // 終了時間
    long long mode = 0;    // 時間計算
    long long kind = 0;    // 時間種類
    std::array<QString, 3> threshold; // 休憩勤務時間1-3
    std::array<QString, 3> breakTime; // 休憩時間1-3
    QString kindName;      // 種類名
};

// range_table and kind_list from rows in query order (weekday, slot, start,
// end, mode). A row whose weekday is outside 0-6 or slot outside 0-10 is
// skipped.
WorkType build_work_type(const std::vector<KintypeRow>& rows);

// The rows of a work type joined with kinsyu, in query order; none for 0.
// Throws DbError.
std::vector<KintypeRow> read_kintype_rows(Db& syudata, long long typeCode);

// A holiday kind of kyutype.
struct HolidayKind {
    long long code = 0; // システム番号
    QString name;       // 休暇名, trimmed
    long long standard = 0; // 通常
    long long dayOff = 0;   // 休出
    // "k<code>" for a leave kind (休出 0), "s<code>" otherwise.
    QString countCode() const;
};

// Every row of kyutype in ascending システム番号. Throws DbError.
std::vector<HolidayKind> read_holiday_kinds(Db& syudata);
// The order of the count columns: 休出 desc, 通常 desc, システム番号 asc.
std::vector<HolidayKind> count_column_order(std::vector<HolidayKind> kinds);

// default_kinds: the standard leave kind (通常 not 0, 休出 0) and the
// standard attendance kind (通常 not 0, 休出 not 0); of several, the highest
// code. A kind with code 0 is never one.
struct DefaultKinds {
    QString leaveCode, leaveName;   // (0), (1)
    QString attendCode, attendName; // (2), (3)
};
DefaultKinds default_kinds(const std::vector<HolidayKind>& kinds);

// An item of the holiday chooser: the text it shows and the kind a pick of
// it writes (the whole name, which the text cuts to 10).
struct KyucomItem {
    QString text;
    DayKind kind;
};

// The holiday chooser's items, each text made from the kind it carries: the
// none item (ten U+3000 and "0"; code "0", the ten U+3000, 休出 ""), then one
// 30-character item per kind whose code is not 0, in ascending code: name
// in 10, code right-aligned in 10, 休出 right-aligned in 10.
std::vector<KyucomItem> kyucom_items(const std::vector<HolidayKind>& kinds);
// The parts an item's text shows: code, name and 休出, each trimmed of
// half-width blanks.
using KyucomChoice = DayKind;
KyucomChoice kyucom_choice(const QString& item);

// Adds the columns of a work type: one hyou column per kind_list entry from
// column 8 (name in row 0, code in row 40), then in hyou_day one column per
// holiday kind from column 2 (given in count order) and one per kind. The
// grids must be freshly laid out.
void add_kind_columns(Sheet& sheet, const WorkType& type, const std::vector<HolidayKind>& countOrder);

// hyou_day keeps the columns up to the last one with a name (at least 2).
void trim_count_columns(Sheet& sheet);

// The work type of an employee: its code from syainkinmu (0 for none) and
// its name from the first kintype row of the type.
struct EmployeeWorkType {
    long long code = 0;
    QString name;         // trimmed
    bool hasRows = false; // kintype holds the type: else show "設定なし"
};
EmployeeWorkType read_employee_work_type(Db& syudata, long long employee);

// The whole shaping for a type: reads the type's rows and the holiday kinds,
// adds the columns and returns the type. Nothing is read or added for 0.
WorkType load_work_type_columns(Sheet& sheet, Db& syudata, long long typeCode);

} // namespace attendance
