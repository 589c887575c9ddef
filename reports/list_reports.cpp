/*
 * Builds the empty layouts and the rows of list reports 1, 2, 3 and 6 from an open database.
 * list_report_layout picks a title and column set by report number, and each row builder runs its
 * own queries and turns every result row into grid texts. employee_list first loads two lookup
 * hashes, employee to work type and type to name, then filters the employees it is given by
 * system-number range. work_type_list reads one joined query and renders its times through a
 * TimeTexts cache that lives for that one call. Numbered lists take each row's number from the row
 * count at push time, so numbers follow the final order.
 */
#include "reports/list_reports.h"

#include "platform/db.h"
#include "platform/value.h"
#include "shell/time_routines.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace reports {

// Any report number other than 1, 2, 3 or 6 reaches the default branch and returns l with its
// default title and columns.
GridLayout list_report_layout(int reportNo)
{
    GridLayout l;
    switch (reportNo) {
    case 1:
        l.title = QStringLiteral("社員一覧表");
        // Each entry is heading, width and alignment; the first column has no heading and holds
        // the running number.
        l.columns = {{QString(), 600, AlignCentre},
                     {QStringLiteral("社員番号"), 1500, AlignLeft},
                     {QStringLiteral("社　員　名"), 2000, AlignLeft},
                     {QStringLiteral("勤務タイプ"), 4000, AlignLeft}};
        break;
    case 2:
        l.title = QStringLiteral("勤務種類一覧表");
        l.columns = {{QString(), 600, AlignCentre}, {QStringLiteral("勤務種類名"), 3000, AlignLeft}};
        break;
    case 3:
        l.title = QStringLiteral("勤務タイプ一覧表");
        l.columns = {{QString(), 400, AlignCentre},
                     {QStringLiteral("勤務タイプ名"), 1900, AlignLeft},
                     {QStringLiteral("曜"), 400, AlignCentre},
                     {QStringLiteral("勤務種類名"), 1300, AlignLeft},
                     {QStringLiteral("始時間"), 800, AlignCentre},
                     {QStringLiteral("終時間"), 800, AlignCentre},
                     {QStringLiteral("時間計算"), 900, AlignLeft},
                     {QStringLiteral("対象休1"), 800, AlignCentre},
                     {QStringLiteral("加算休1"), 800, AlignCentre},
                     {QStringLiteral("対象休2"), 800, AlignCentre},
                     {QStringLiteral("加算休2"), 800, AlignCentre},
                     {QStringLiteral("対象休3"), 800, AlignCentre},
                     {QStringLiteral("加算休3"), 800, AlignCentre}};
        break;
    case 6:
        l.title = QStringLiteral("休暇出勤一覧表");
        // Report 6 has no number column, so it alone sets fixedCols to 0 while the other layouts
        // keep GridLayout's default.
        l.fixedCols = 0;
        l.columns = {{QStringLiteral("名　称"), 2500, AlignLeft},
                     {QStringLiteral("休暇・出勤"), 1500, AlignCentre},
                     {QStringLiteral("標準"), 1500, AlignCentre}};
        break;
    default:
        break;
    }
    return l;
}

GridRows employee_list(Db& syudata, syain_order::Order order, const QString& fromSystemNumber,
                       const QString& toSystemNumber)
{
    // An empty or non-numeric box gives 0. For example, from "120" and to "45" become low 45 and
    // high 120 after the swap.
    double low = leadingNumber(fromSystemNumber);
    double high = leadingNumber(toSystemNumber);
    if (low > high)
        std::swap(low, high);
    // Only both ends 0 turns the filter off; from empty and to "50" still filters, keeping system
    // numbers 0 to 50.
    const bool ranged = low != 0 || high != 0;

    // Work types: both tables read once, first row of each key in table order.
    QHash<long long, long long> typeOf;
    {
        // ORDER BY rowid together with the contains check keeps each employee's first row; later
        // rows for the same employee are ignored.
        Stmt st(syudata, QStringLiteral(R"(SELECT "システム社員番号","勤務タイプ" FROM "syainkinmu" ORDER BY rowid)"));
        while (st.next()) {
            const long long s = st.value(0).toInteger();
            if (!typeOf.contains(s))
                typeOf.insert(s, st.value(1).toInteger());
        }
    }
    QHash<long long, QString> typeName;
    {
        Stmt st(syudata, QStringLiteral(R"(SELECT "システム番号","勤務タイプ名" FROM "kintype" ORDER BY rowid)"));
        while (st.next()) {
            const long long t = st.value(0).toInteger();
            if (!typeName.contains(t))
                typeName.insert(t, trimBlanks(st.value(1).toText()));
        }
    }

    GridRows rows;
    for (const syain_order::Row& e : syain_order::listed(syudata, order)) {
        // The comparison is done in double because the range ends were read as doubles.
        const double s = static_cast<double>(e.systemNumber);
        if (ranged && (s < low || s > high))
            continue;
        QString type;
        // System number 0, a missing syainkinmu row or a type without a kintype row each leave the
        // type text empty.
        if (e.systemNumber != 0) {
            const auto t = typeOf.constFind(e.systemNumber);
            if (t != typeOf.constEnd())
                type = typeName.value(*t);
        }
        // The number is taken before the push, so the kept employees are numbered 1..n in the
        // listed order after filtering.
        rows.push_back({QString::number(rows.size() + 1), e.number, e.name, type});
    }
    return rows;
}

QString employee_range_title(const QString& fromNumber, const QString& toNumber, const QString& fromName,
                             const QString& toName)
{
    if (fromNumber.isEmpty() && toNumber.isEmpty())
        return QString();
    return QStringLiteral("【") + fromName + QStringLiteral("～") + toName + QStringLiteral("】");
}

GridRows work_kind_list(Db& syudata)
{
    GridRows rows;
    // rowid breaks ties between equal システム番号, so the numbering does not change between runs.
    Stmt st(syudata, QStringLiteral(R"(SELECT "種類名" FROM "kinsyu" ORDER BY "システム番号", rowid)"));
    while (st.next())
        rows.push_back({QString::number(rows.size() + 1), st.value(0).toText()});
    return rows;
}

namespace {

// Time texts of one list: the same few values recur on every band.
class TimeTexts {
public:
    // Non-numeric values are converted on every call. Numeric ones are converted once per distinct
    // value and then served from known_.
    QString operator()(const Value& v)
    {
        if (!v.isNumber())
            return hhmm_to_time_text(v).toText();
        const double n = v.toNumber();
        auto it = known_.constFind(n);
        if (it == known_.constEnd())
            it = known_.insert(n, hhmm_to_time_text(v).toText());
        return *it;
    }
    // A break time: zero shows nothing.
    QString breakText(const Value& v)
    {
        const QString t = (*this)(v);
        // The test is on the rendered text, so any value that renders as 0:00 prints blank.
        return t == QLatin1String("0:00") ? QString() : t;
    }

private:
    QHash<double, QString> known_;
};

} // namespace

GridRows work_type_list(Db& syudata)
{
    // Index 0 is 日, running through 6, which is 土.
    static const QString weekdays = QStringLiteral("日月火水木金土");
    TimeTexts time;
    GridRows rows;
    // The INNER JOIN drops bands whose 時間種類 has no kinsyu row. The trailing rowids keep bands with
    // equal type, weekday and 連番 in table order.
    Stmt st(syudata, QStringLiteral(R"(SELECT t."勤務タイプ名", t."曜日", s."種類名", t."開始時間", t."終了時間", t."時間計算",
  t."休憩勤務時間1", t."休憩時間1", t."休憩勤務時間2", t."休憩時間2", t."休憩勤務時間3", t."休憩時間3"
FROM "kintype" t INNER JOIN "kinsyu" s ON s."システム番号" = t."時間種類"
ORDER BY t."システム番号", t."曜日", t."連番", t.rowid, s.rowid)"));
    while (st.next()) {
        const double day = st.value(1).toNumber();
        // Only a whole day from 0 to 6 gets a letter. For example, 2 gives 火, while 2.5 or 7 give
        // an empty cell.
        const QString dayText =
            day >= 0 && day < weekdays.size() && day == wholeOf<int>(day) ? weekdays.mid(wholeOf<int>(day), 1)
                                                                              : QString();
        const double calc = st.value(5).toNumber();
        // Any 時間計算 other than 0 or 1 prints empty.
        const QString calcText = calc == 0   ? QStringLiteral("通常")
                                 : calc == 1 ? QStringLiteral("範囲内対象")
                                             : QString();
        rows.push_back({QString::number(rows.size() + 1), st.value(0).toText(), dayText, st.value(2).toText(),
                        time(st.value(3)), time(st.value(4)), calcText, time.breakText(st.value(6)),
                        time.breakText(st.value(7)), time.breakText(st.value(8)), time.breakText(st.value(9)),
                        time.breakText(st.value(10)), time.breakText(st.value(11))});
    }
    return rows;
}

GridRows holiday_kind_list(Db& syudata)
{
    GridRows rows;
    // 休出 DESC puts the kinds with the larger 休出, such as 1, ahead of those with 0.
    Stmt st(syudata, QStringLiteral(R"(SELECT "休暇名","休出","通常" FROM "kyutype"
ORDER BY "休出" DESC, "通常" DESC, "システム番号", rowid)"));
    while (st.next()) {
        // Only 休出 exactly 1 shows 出勤; 0, 2 or any other value shows 休暇. Any non-zero 通常 shows 標準.
        rows.push_back({st.value(0).toText(),
                        st.value(1).toNumber() == 1 ? QStringLiteral("出勤") : QStringLiteral("休暇"),
                        st.value(2).toNumber() != 0 ? QStringLiteral("標準") : QString()});
    }
    return rows;
}

} // namespace reports
