// Loading an employee's 31-day month on a tree of 300 employees with twelve
// stored months each, and one edit's recompute, beside a raw read of the
// same rows on the same open connection.
#include "attendance/day_computation.h"
#include "attendance/period.h"
#include "attendance/period_load.h"
#include "attendance/work_type.h"
#include "bench/median_time.h"
#include "install/layout.h"
#include "platform/paths.h"
#include "platform/tree_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace attendance;

namespace {

// Employee numbers run 1 to kEmployees, and each employee is assigned the single work type kType.
constexpr int kEmployees = 300;
constexpr int kYear = 2025;
constexpr long long kType = 1;

void fill(Db& db)
{
    // One transaction wraps every insert. Each employee gets, per month, one syumei row and three
    // kinjisyu rows for each day and for a totals day 32, plus six kinnisu rows.
    Tx tx(db);
    db.execScript(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1,'早朝'),(2,'通常'),(3,'残業');
        INSERT INTO "kyutype" VALUES (1,'公休',1,0),(2,'有休',0,0),(3,'欠勤',0,0),(4,'特休',0,0),(5,'通常',2,1),(6,'休出',0,1))"));
    for (int w = 0; w < 7; ++w) {
        // Bands as hhmm: 0 to 800 of kind 1, 800 to 1700 of kind 2, 1700 to 2400 of kind 3. Only
        // the middle band gets the nonzero pair 700 and 100.
        const int bands[3][3] = {{0, 800, 1}, {800, 1700, 2}, {1700, 2400, 3}};
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral(R"(INSERT INTO "kintype" VALUES (?,'通常勤務',?,?,?,?,?,0,?,?,0,0,0,0))"),
                    {kType, i + 1, w, bands[i][0], bands[i][1], bands[i][2], i == 1 ? 700 : 0, i == 1 ? 100 : 0});
    }
    // Statements are prepared once and rebound for every row.
    Stmt syain(db, QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (?,?,?))"));
    Stmt assign(db, QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (?,?))"));
    Stmt day(db, QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間","休憩時間","勤務時間","備考")
        VALUES (?,?,?,?,?,?,?))"));
    Stmt kind(db, QStringLiteral(R"(INSERT INTO "kinjisyu" ("年月日","社員システム番号","勤務種類","時間") VALUES (?,?,?,?))"));
    Stmt count(db, QStringLiteral(R"(INSERT INTO "kinnisu" ("年月","社員システム番号","システム番号","休暇残業","日数１") VALUES (?,?,?,?,?))"));
    Stmt holiday(db, QStringLiteral(R"(INSERT INTO "kyumei" VALUES (?,?,?,?,?))"));
    auto run = [](Stmt& st, const std::vector<Value>& v) {
        // reset comes before bindAll so a statement already stepped can be bound and run again.
        st.reset();
        st.bindAll(v);
        st.run();
    };
    for (int e = 1; e <= kEmployees; ++e) {
        run(syain, {e, QString::number(1000 + e), QStringLiteral("社員%1").arg(e)});
        run(assign, {e, kType});
        for (int m = 1; m <= 12; ++m) {
            const int ym = kYear * 100 + m;
            const int days = QDate(kYear, m, 1).daysInMonth();
            // d runs one past the last day; that extra pass writes the month's totals row with
            // zero times and the 2200 and 22000 values.
            for (int d = 1; d <= days + 1; ++d) {
                // For July 2025, 31 days: d = 31 gives 20250731 and d = 32 gives 20250732.
                const int date = ym * 100 + (d > days ? 32 : d);
                const bool totals = d > days;
                run(day, {e, date, totals ? 0 : 800, totals ? 0 : 1900, totals ? 2200 : 100, totals ? 22000 : 1000,
                          QString()});
                for (int k = 1; k <= 3; ++k)
                    run(kind, {date, e, k, k == 2 ? 900 : 100});
                // Holidays land on days 7, 14, 21 and 28, never on the totals row.
                if (!totals && d % 7 == 0)
                    run(holiday, {date, e, 1, QStringLiteral("公休"), 0});
            }
            for (int c : {-1, -2})
                run(count, {ym, e, c, 0, c == -1 ? 22 : 9});
            for (int k = 1; k <= 3; ++k)
                run(count, {ym, e, k, 0, 22});
            // A sixth count row for code 1 with 休暇残業 set to 1, beside the code 1 row written with
            // 0.
            run(count, {ym, e, 1, 1, 4});
        }
    }
    tx.commit();
}

// The same rows read and dropped: the floor of any load.
int rawRead(Db& db, long long employee, const Period& p)
{
    // Counts non-empty cells, so every read has a result the caller can see.
    int cells = 0;
    auto drain = [&](const QString& sql, const std::vector<Value>& v) {
        Stmt st(db, sql);
        st.bindAll(v);
        while (st.next())
            for (int i = 0; i < st.columnCount(); ++i)
                cells += st.value(i).toText().size() > 0;
    };
    // syumei and kinjisyu take the period's days plus its totals date; kyumei only the days.
    const std::vector<Value> range{employee, p.firstDate(), p.lastDate(), p.totalsDate()};
    drain(QStringLiteral(R"(SELECT "出社日","出社時間","退社時間","休憩時間","勤務時間","備考" FROM "syumei"
        WHERE "社員システム番号" = ? AND (("出社日" >= ? AND "出社日" <= ?) OR "出社日" = ?))"), range);
    drain(QStringLiteral(R"(SELECT "年月日","勤務種類","時間" FROM "kinjisyu"
        WHERE "社員システム番号" = ? AND (("年月日" >= ? AND "年月日" <= ?) OR "年月日" = ?))"), range);
    drain(QStringLiteral(R"(SELECT "システム番号","休暇残業","日数１" FROM "kinnisu" WHERE "年月" = ? AND "社員システム番号" = ?)"),
          {p.yearMonth(), employee});
    drain(QStringLiteral(R"(SELECT "年月日","システム番号","休暇名","休出" FROM "kyumei"
        WHERE "社員システム番号" = ? AND "年月日" >= ? AND "年月日" <= ?)"), {employee, p.firstDate(), p.lastDate()});
    return cells;
}

struct Loaded {
    Sheet sheet;
    WorkType type;
    DefaultKinds defaults;
};

Loaded fullLoad(Db& db, long long employee, const Period& p)
{
    Loaded l;
    // Both grids are laid out before add_kind_columns appends to them, and load_period runs only
    // after the columns exist; trimming comes last.
    layout_day_grid(l.sheet, p);
    layout_count_grid(l.sheet);
    const EmployeeWorkType w = read_employee_work_type(db, employee);
    l.type = load_work_type_columns(l.sheet, db, w.code);
    load_period(l.sheet, db, employee, p);
    trim_count_columns(l.sheet);
    return l;
}

void measure(Db& db, const char* label)
{
    const Period p = attendance_period(kYear, 7, 1); // 31 days
    const int runs = 200;
    // Employee 1 + (i * 37) % 300. Since 37 and 300 share no factor, the 200 runs hit 200 distinct
    // employees: i = 0 gives 1, i = 1 gives 38, i = 9 gives 34.
    const double raw = median_us_indexed(runs, [&](int i) { rawRead(db, 1 + (i * 37) % kEmployees, p); });
    const double load = median_us_indexed(runs, [&](int i) { fullLoad(db, 1 + (i * 37) % kEmployees, p); });
    std::printf("%s\n  raw read of the period's rows   %9.1f us\n  load into the grids (work type,\n"
                "  columns, four tables)           %9.1f us  = %.2f x raw\n",
                label, raw, load, load / raw);

    Loaded l = fullLoad(db, 42, p);
    l.defaults = default_kinds(read_holiday_kinds(db));
    // rules points into l.type.range_table, so l must outlive every use of rules.
    const DayRules rules{&l.type.range_table, l.defaults, false};
    const double edit = median_us_indexed(2000, [&](int i) {
        // Departure alternates between 19:30 and 18:00 on row 10, so every run changes the value
        // being recomputed.
        l.sheet.hyou.set(10, col::Departure, i % 2 ? QStringLiteral("19:30") : QStringLiteral("18:00"));
        出勤集計処理(l.sheet, 10, col::Departure, rules);
    });
    std::printf("  one edit's recompute (day and\n  month pass, three kinds)        %9.1f us  = %.3f x raw\n", edit,
                edit / raw);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The same key lays out the tree and opens it through TreeFiles.
    const QString root = dir.path() + QStringLiteral("/wq");
    const QByteArray key = QByteArrayLiteral("bench-key");
    install::layOutTree(root, key);
    TreeFiles files(root, root, key);
    Db db = files.syudata();
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(db);
    std::printf("tree: %d employees x 12 months, filled in %lld ms\n", kEmployees, fillTimer.elapsed());
    // The first run is labelled by whether syumei has any index; without one, four indexes are
    // added and the run repeats on the same filled data.
    const bool indexed = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'syumei')"))
                             .toInteger() > 0;
    measure(db, indexed ? "schema as installed (with key indexes)" : "schema as installed (no indexes)");
    if (!indexed) {
        db.execScript(QStringLiteral(R"(CREATE INDEX "b_syumei" ON "syumei" ("社員システム番号","出社日");
            CREATE INDEX "b_kinjisyu" ON "kinjisyu" ("社員システム番号","年月日","勤務種類");
            CREATE INDEX "b_kinnisu" ON "kinnisu" ("社員システム番号","年月","システム番号","休暇残業");
            CREATE INDEX "b_kyumei" ON "kyumei" ("社員システム番号","年月日"))"));
        measure(db, "with key indexes on the attendance tables");
    }
    return 0;
}
