// Time to fill the report grid of the list reports on the tree at the default
// root, beside the raw query of the same rows in the same run.
//   wq-bench-reports [runs]      (default 30; medians in microseconds)
#include "bench/median_time.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/widgets/flex_grid.h"
#include "reports/list_reports.h"
#include "reports/screens/syu_01.h"
#include "shell/shared_state.h"

#include <QApplication>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The rows each list report shows, read straight from the database.
const char* rawQuery(int report)
{
    // Report 6, like any number but 1 to 3, falls through to the holiday-kind query.
    switch (report) {
    case 1:
        // The subquery collapses kintype to one row per システム番号, so an employee is not repeated
        // once for each band of the type; employees with an empty 社員番号 are left out.
        return R"(SELECT s."システム番号", s."社員番号", s."社員名", t."勤務タイプ名"
FROM "syain" s
LEFT JOIN "syainkinmu" k ON k."システム社員番号" = s."システム番号"
LEFT JOIN (SELECT "システム番号", "勤務タイプ名" FROM "kintype" GROUP BY "システム番号") t ON t."システム番号" = k."勤務タイプ"
WHERE s."社員番号" <> '' ORDER BY s."システム番号")";
    case 2:
        return R"(SELECT "種類名" FROM "kinsyu" ORDER BY "システム番号")";
    case 3:
        return R"(SELECT t."勤務タイプ名", t."曜日", s."種類名", t."開始時間", t."終了時間", t."時間計算",
  t."休憩勤務時間1", t."休憩時間1", t."休憩勤務時間2", t."休憩時間2", t."休憩勤務時間3", t."休憩時間3"
FROM "kintype" t INNER JOIN "kinsyu" s ON s."システム番号" = t."時間種類"
ORDER BY t."システム番号", t."曜日", t."連番")";
    default:
        return R"(SELECT "休暇名","休出","通常" FROM "kyutype" ORDER BY "休出" DESC, "通常" DESC, "システム番号")";
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // A zero or non-numeric argument becomes a single run; without one, 30 runs.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
    // Both roots point at the default tree, so the screen and the raw query read the same
    // syudata.mdb.
    shared().server_root = shared().local_root = tree::defaultRoot();
    try {
        Db raw(tree::syudataDb(shared().server_root), deployment().databasePassword);
        out << "report  rows  raw query µs  fill grid µs  ratio\n";
        for (int report : {1, 2, 3, 6}) {
            shared().chosen_report_no = report;
            syu_01 screen;
            const syu_01::Procedures p = syu_01::procedures(report);
            // Times the whole extract procedure; with WQ_BENCH_PARTS set, layout, read and fill
            // are also timed one by one below.
            const double grid = median_us(runs, [&] { p.extract(screen); });
            if (qEnvironmentVariableIsSet("WQ_BENCH_PARTS")) {
                const reports::GridLayout l = reports::list_report_layout(report);
                out << "  layout " << median_us(runs, [&] { screen.applyLayout(l); }) << "\n";
                reports::GridRows rows;
                out << "  read " << median_us(runs, [&] {
                    rows = report == 1 ? reports::employee_list(screen.syudata(), syain_order::Order::Registration, {}, {})
                         : report == 2 ? reports::work_kind_list(screen.syudata())
                         : report == 3 ? reports::work_type_list(screen.syudata())
                                       : reports::holiday_kind_list(screen.syudata());
                }) << "\n";
                out << "  fill " << median_us(runs, [&] { screen.fillRows(rows); }) << "\n";
            }
            // rows is reset inside each run, so after median_us it holds the count from the last
            // run.
            int rows = 0;
            const double query = median_us(runs, [&] {
                Stmt st(raw, QString::fromUtf8(rawQuery(report)));
                rows = 0;
                while (st.next()) {
                    for (int c = 0; c < st.columnCount(); ++c)
                        st.value(c).toText();
                    ++rows;
                }
            });
            out << QStringLiteral("%1  %2  %3  %4  %5\n")
                       .arg(report, 6)
                       .arg(screen.rowCount() - 1, 4)
                       .arg(query, 12, 'f', 0)
                       .arg(grid, 12, 'f', 0)
                       .arg(grid / query, 5, 'f', 2);
            // Printed only on a mismatch, so a ratio taken over different row sets shows up.
            if (rows != screen.rowCount() - 1)
                out << "        (the raw query read " << rows << " rows)\n";
        }
    } catch (const DbError& e) {
        // Any DbError ends the program with exit code 1, naming the database file.
        QTextStream(stderr) << "wq-bench-reports: " << e.file() << ": " << e.message() << "\n";
        return 1;
    }
    return 0;
}
