/*
 * Turns the stored work-type and holiday masters into in-memory tables and into extra columns of
 * the sheet's grids. read_kintype_rows and read_holiday_kinds pull rows from syudata.
 * build_work_type folds the kintype rows into a 7 by 11 band table plus a list of distinct time
 * kinds. count_column_order, default_kinds and kyucom_items derive an ordering, the two default
 * kinds and the chooser items from the holiday kinds. add_kind_columns appends name and code
 * columns to hyou and hyou_day, load_work_type_columns runs read, build, order and add in that
 * sequence, and trim_count_columns narrows hyou_day afterwards.
 */
#include "attendance/work_type.h"

#include "platform/coded_item.h"
#include "shell/time_routines.h"

#include <algorithm>

namespace attendance {

namespace {

// Parses a stored hhmm text through hhmm_to_minutes and keeps the whole number, so "830" becomes
// 510; used for a band's start, thresholds and breaks.
int minutesOf(const QString& time)
{
    return wholeOf<int>(hhmm_to_minutes(Value(time)).toNumber());
}

// Cap on kind_list: once 101 distinct kinds are held, a new kind still fills its band but gets no
// list entry, and so no grid column.
constexpr int kKindListSize = 101;

} // namespace

QString HolidayKind::countCode() const
{
    // For example, code 3 with dayOff 0 gives "k3"; with any other dayOff it gives "s3".
    return (dayOff == 0 ? QStringLiteral("k") : QStringLiteral("s")) + QString::number(code);
}

WorkType build_work_type(const std::vector<KintypeRow>& rows)
{
    WorkType type;
    for (const KintypeRow& row : rows) {
        // Rows outside the 7 by 11 table are dropped before indexing, since range_table is a fixed
        // std::array and has no bounds check.
        if (row.weekday < 0 || row.weekday > 6 || row.slot < 0 || row.slot > 10)
            continue;
        // A later row with the same weekday and slot overwrites every field, so under the query's
        // ordering the last row by start, end, mode and rowid wins.
        Band& b = type.range_table[row.weekday][row.slot];
        b.filled = true;
        b.kindName = trimBlanks(row.kindName);
        b.start = minutesOf(row.start);
        // Unlike start, end is derived from both stored times through end_minutes, which the
        // header bounds at 2880 minutes, so a band can reach past midnight.
        b.end = wholeOf<int>(end_minutes(Value(row.start), Value(row.end)).toNumber());
        b.mode = row.mode;
        b.kind = row.kind;
        for (int i = 0; i < 3; ++i) {
            b.threshold[i] = minutesOf(row.threshold[i]);
            b.breakMinutes[i] = minutesOf(row.breakTime[i]);
        }
        // A linear scan keeps kind_list distinct and in order of each kind's first accepted row;
        // skipped rows never add a kind.
        const bool listed = std::any_of(type.kind_list.begin(), type.kind_list.end(),
                                        [&](const KindEntry& k) { return k.code == row.kind; });
        if (!listed && type.kind_list.size() < kKindListSize)
            type.kind_list.push_back({row.kind, b.kindName});
    }
    return type;
}

std::vector<KintypeRow> read_kintype_rows(Db& syudata, long long typeCode)
{
    std::vector<KintypeRow> rows;
    // Code 0 stands for no work type: the result is empty and no query runs.
    if (typeCode == 0)
        return rows;
    // The join drops kintype rows whose 時間種類 has no kinsyu row. rowid as the final key makes the
    // order fixed among equal rows, which matters because build_work_type keeps the last row per
    // weekday and slot.
    Stmt st(syudata, QStringLiteral(R"(SELECT t."曜日", t."連番", t."開始時間", t."終了時間", t."時間計算", t."時間種類",
        t."休憩勤務時間1", t."休憩時間1", t."休憩勤務時間2", t."休憩時間2", t."休憩勤務時間3", t."休憩時間3", k."種類名"
        FROM "kintype" t JOIN "kinsyu" k ON k."システム番号" = t."時間種類"
        WHERE t."システム番号" = ?
        ORDER BY t."曜日", t."連番", t."開始時間", t."終了時間", t."時間計算", t.rowid)"));
    st.bind(1, Value(typeCode));
    while (st.next()) {
        KintypeRow r;
        r.weekday = st.value(0).toInteger();
        r.slot = st.value(1).toInteger();
        r.start = st.value(2).toText();
        r.end = st.value(3).toText();
        r.mode = st.value(4).toInteger();
        r.kind = st.value(5).toInteger();
        for (int i = 0; i < 3; ++i) {
            // Columns 6 to 11 alternate threshold and break: i = 0 reads 6 and 7, i = 1 reads 8
            // and 9, i = 2 reads 10 and 11; column 12 is 種類名.
            r.threshold[i] = st.value(6 + 2 * i).toText();
            r.breakTime[i] = st.value(7 + 2 * i).toText();
        }
        r.kindName = st.value(12).toText();
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<HolidayKind> read_holiday_kinds(Db& syudata)
{
    std::vector<HolidayKind> kinds;
    Stmt st(syudata, QStringLiteral(R"(SELECT "システム番号", "休暇名", "通常", "休出" FROM "kyutype"
        ORDER BY "システム番号", rowid)"));
    while (st.next()) {
        HolidayKind k;
        k.code = st.value(0).toInteger();
        k.name = trimBlanks(st.value(1).toText());
        k.standard = st.value(2).toInteger();
        k.dayOff = st.value(3).toInteger();
        kinds.push_back(std::move(k));
    }
    return kinds;
}

std::vector<HolidayKind> count_column_order(std::vector<HolidayKind> kinds)
{
    // stable_sort keeps the incoming order among equal keys. Example: (code 1, standard 1, dayOff
    // 0), (5, 2, 1), (6, 0, 1) sort to 5, 6, 1, because both dayOff 1 kinds come first and 5 has
    // the higher standard.
    std::stable_sort(kinds.begin(), kinds.end(), [](const HolidayKind& a, const HolidayKind& b) {
        if (a.dayOff != b.dayOff)
            return a.dayOff > b.dayOff;
        if (a.standard != b.standard)
            return a.standard > b.standard;
        return a.code < b.code;
    });
    return kinds;
}

DefaultKinds default_kinds(const std::vector<HolidayKind>& kinds)
{
    // Ascending codes: a later kind overwrites, so the highest code wins.
    std::vector<const HolidayKind*> ordered;
    // Pointers into kinds are used only within this call, so the vector is not copied.
    for (const HolidayKind& k : kinds)
        ordered.push_back(&k);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const HolidayKind* a, const HolidayKind* b) { return a->code < b->code; });
    DefaultKinds d;
    for (const HolidayKind* k : ordered) {
        // The master stores 1 for a standard leave kind and 2 for a standard
        // attendance kind; any value other than 0 is standard.
        if (k->code == 0 || k->standard == 0)
            continue;
        // dayOff 0 marks the leave default; any other value marks the attendance default.
        if (k->dayOff == 0) {
            d.leaveCode = QString::number(k->code);
            d.leaveName = k->name;
        } else {
            d.attendCode = QString::number(k->code);
            d.attendName = k->name;
        }
    }
    return d;
}

namespace {

const QString kNoneName = QString(10, QChar(0x3000));

// Pads with half-width spaces on the left, or keeps the last width characters: "123" at width 10
// becomes seven spaces plus "123"; a 12-character text loses its first two.
QString rightAligned(const QString& text, int width)
{
    return text.size() >= width ? text.right(width) : QString(width - text.size(), u' ') + text;
}

} // namespace

std::vector<KyucomItem> kyucom_items(const std::vector<HolidayKind>& kinds)
{
    // Code-0 kinds are left out because the none item already carries code "0".
    std::vector<const HolidayKind*> ordered;
    for (const HolidayKind& k : kinds)
        if (k.code != 0)
            ordered.push_back(&k);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const HolidayKind* a, const HolidayKind* b) { return a->code < b->code; });
    std::vector<KyucomItem> items{{kNoneName + QStringLiteral("0"), {QStringLiteral("0"), kNoneName, QString()}}};
    for (const HolidayKind* k : ordered) {
        const DayKind kind{QString::number(k->code), k->name, QString::number(k->dayOff)};
        // name and code fill the first 20 characters and dayOff the last 10, the layout
        // kyucom_choice reads back by position.
        items.push_back({coded_item::make(kind.name, kind.code, 10, 10) + rightAligned(kind.dayOff, 10), kind});
    }
    return items;
}

KyucomChoice kyucom_choice(const QString& item)
{
    // Reads characters 10 to 19 as code, 0 to 9 as name and 20 to 29 as dayOff. For the
    // 11-character none item, mid(10, 10) gives "0" and mid(20, 10) gives "".
    return {trimBlanks(item.mid(10, 10)), trimBlanks(item.left(10)), trimBlanks(item.mid(20, 10))};
}

void add_kind_columns(Sheet& sheet, const WorkType& type, const std::vector<HolidayKind>& countOrder)
{
    TextGrid& day = sheet.hyou_day;
    // Holiday kinds fill hyou_day from column 2, so setCols reserves two columns for the layout's
    // own; kind columns then grow the grid one at a time below.
    int d = 2;
    day.setCols(static_cast<int>(countOrder.size()) + 2);
    for (const HolidayKind& k : countOrder) {
        day.set(daycount::Name, d, k.name);
        day.set(daycount::Code, d, k.countCode());
        ++d;
    }
    TextGrid& hyou = sheet.hyou;
    // Kind columns go after whatever hyou already holds, which is why the grids must be freshly
    // laid out.
    const int c0 = hyou.cols();
    hyou.setCols(c0 + static_cast<int>(type.kind_list.size()));
    for (size_t i = 0; i < type.kind_list.size(); ++i) {
        const KindEntry& k = type.kind_list[i];
        const QString code = QString::number(k.code);
        hyou.set(0, c0 + static_cast<int>(i), k.name);
        hyou.set(row::Codes, c0 + static_cast<int>(i), code);
        if (day.cols() <= d)
            day.setCols(d + 1);
        day.set(daycount::Name, d, k.name);
        day.set(daycount::Code, d, code);
        ++d;
    }
}

void trim_count_columns(Sheet& sheet)
{
    TextGrid& day = sheet.hyou_day;
    // Scans from the right for the last named column. With names in columns 0 to 5 and 6 and 7
    // empty, setCols(6). A name found only in column 0, or no name at all, leaves the width
    // unchanged.
    for (int c = day.cols() - 1; c >= 0; --c) {
        if (!day.text(daycount::Name, c).isEmpty()) {
            if (c >= 1)
                day.setCols(c + 1);
            return;
        }
    }
}

EmployeeWorkType read_employee_work_type(Db& syudata, long long employee)
{
    EmployeeWorkType t;
    // Employee 0 returns code 0 and hasRows false without a query.
    if (employee == 0)
        return t;
    t.code = syudata
                 .scalar(QStringLiteral(R"(SELECT "勤務タイプ" FROM "syainkinmu" WHERE "システム社員番号" = ? ORDER BY rowid LIMIT 1)"),
                         {Value(employee)})
                 .toInteger();
    // Without a syainkinmu code, kintype is not consulted and hasRows stays false.
    if (t.code == 0)
        return t;
    Stmt st(syudata, QStringLiteral(R"(SELECT "勤務タイプ名" FROM "kintype" WHERE "システム番号" = ? ORDER BY rowid LIMIT 1)"));
    st.bind(1, Value(t.code));
    // hasRows is set only when kintype holds at least one row of the code; the name comes from its
    // first row by rowid.
    if (st.next()) {
        t.hasRows = true;
        t.name = trimBlanks(st.value(0).toText());
    }
    return t;
}

WorkType load_work_type_columns(Sheet& sheet, Db& syudata, long long typeCode)
{
    if (typeCode == 0)
        return {};
    // Holiday kinds are read in code order and then reordered into count-column order before the
    // columns are added.
    WorkType type = build_work_type(read_kintype_rows(syudata, typeCode));
    add_kind_columns(sheet, type, count_column_order(read_holiday_kinds(syudata)));
    return type;
}

} // namespace attendance
