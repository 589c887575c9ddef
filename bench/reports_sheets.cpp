// Reports 4 and 5 on the tree at the default root (seeded by
// wq-bench-reports-seed): the attendance sheet of every employee in turn and
// the work-hours list of the month, each beside the raw SQL aggregate of the
// same rows in the same run.
//   wq-bench-reports-sheets [runs] [yyyymm]   (default 10 runs, this month;
//   medians in milliseconds)
#include "bench/median_time.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "platform/tree_files.h"
#include "reports/attendance_sheet.h"
#include "reports/worktime_list.h"
#include "reports/screens/syu_01.h"
#include "shell/shared_state.h"
#include "shell/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// median_us reports microseconds; dividing by 1000 gives milliseconds.
double medianMs(int runs, const std::function<void()>& f)
{
    return median_us(runs, f) / 1000;
}

// Runs a query to its end, reading every value.
int drain(Db& db, const QString& sql, const std::vector<Value>& params)
{
    Stmt st(db, sql);
    st.bindAll(params);
    int rows = 0;
    while (st.next()) {
        for (int c = 0; c < st.columnCount(); ++c)
            st.value(c).toNumber();
        ++rows;
    }
    return rows;
}

// Report 4's rows of every employee, summed in SQL.
void rawSheets(Db& db, const attendance::Period& p)
{
    // ?1 and ?2 cover system numbers 1 to 1000000, ?3 and ?4 the period's first and last dates, ?5
    // its totals date.
    const std::vector<Value> range = {Value(1), Value(1000000), Value(p.firstDate()), Value(p.lastDate()),
                                      Value(p.totalsDate())};
    // The OR with ?5 adds each employee's totals row to the period's days.
    drain(db, QStringLiteral(R"(SELECT "社員システム番号", COUNT(*), SUM("出社時間"), SUM("退社時間"), SUM("休憩時間"), SUM("勤務時間")
        FROM "syumei" WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND ("出社日" BETWEEN ?3 AND ?4 OR "出社日" = ?5)
        GROUP BY "社員システム番号")"), range);
    drain(db, QStringLiteral(R"(SELECT j."社員システム番号", k."システム番号", SUM(j."時間")
        FROM "kinjisyu" j JOIN "kinsyu" k ON j."勤務種類" = k."システム番号"
        WHERE j."社員システム番号" BETWEEN ?1 AND ?2 AND (j."年月日" BETWEEN ?3 AND ?4 OR j."年月日" = ?5)
        GROUP BY 1, 2)"), range);
    // Only the first four values are bound, since this query has no totals date.
    drain(db, QStringLiteral(R"(SELECT "社員システム番号", COUNT(*) FROM "kyumei"
        WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "年月日" BETWEEN ?3 AND ?4 GROUP BY 1)"),
          {range[0], range[1], range[2], range[3]});
    // kinnisu rows are picked by the period's year and month alone.
    drain(db, QStringLiteral(R"(SELECT "社員システム番号", SUM("日数１") FROM "kinnisu" WHERE "年月" = ?1 GROUP BY 1)"),
          {Value(p.yearMonth())});
}

// Report 5's rows of the month, summed in SQL.
void rawList(Db& db, const attendance::Period& p)
{
    // Unlike report 4, no totals date; the queries below drop totals rows by their day number 32
    // instead.
    const std::vector<Value> range = {Value(1), Value(1000000), Value(p.firstDate()), Value(p.lastDate())};
    drain(db, QStringLiteral(R"(SELECT "社員システム番号", MIN("社員番号"), MIN("社員名"), SUM("休憩時間"), SUM("勤務時間")
        FROM "syumei" WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "出社日" BETWEEN ?3 AND ?4 AND "出社日" % 100 <> 32
        GROUP BY 1)"), range);
    drain(db, QStringLiteral(R"(SELECT j."社員システム番号", k."システム番号", SUM(j."時間")
        FROM "kinjisyu" j JOIN "kinsyu" k ON j."勤務種類" = k."システム番号"
        WHERE j."社員システム番号" BETWEEN ?1 AND ?2 AND j."年月日" BETWEEN ?3 AND ?4 AND j."年月日" % 100 <> 32
        GROUP BY 1, 2)"), range);
    drain(db, QStringLiteral(R"(SELECT "社員システム番号", MAX("休暇名") FROM "kyumei"
        WHERE "社員システム番号" BETWEEN ?1 AND ?2 AND "年月日" BETWEEN ?3 AND ?4 GROUP BY 1)"), range);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // A zero or non-numeric run count becomes 1; without one, 10 runs.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QDate month = QDate::currentDate();
    if (argc > 2) {
        const QString arg = QString::fromLocal8Bit(argv[2]);
        // Only the year and month are taken; without a second argument month keeps today's date.
        month = QDate(arg.left(4).toInt(), arg.mid(4, 2).toInt(), 1);
    }
    SharedState& s = shared();
    s.server_root = s.local_root = tree::defaultRoot();
    // Month start day 1, the same start passed to attendance_period below.
    s.month_start_day = 1;
    try {
        const TreeFiles files = TreeFiles::atDefaultRoot();
        Db comsys = files.comsys();
        load_era_arrays(comsys);
        Db raw = files.syudata();
        const attendance::Period period = attendance::attendance_period(month.year(), month.month(), 1);

        out << "report  what                            raw SQL ms  report ms  ratio\n";
        const auto line = [&](int report, const QString& what, double rawMs, double reportMs) {
            out << QStringLiteral("%1  %2  %3  %4  %5\n")
                       .arg(report, 6)
                       .arg(what, -30)
                       .arg(rawMs, 10, 'f', 2)
                       .arg(reportMs, 9, 'f', 2)
                       .arg(reportMs / rawMs, 5, 'f', 2);
        };

        // Raw aggregate of report 4 for every employee, as the baseline of the first two report 4
        // lines.
        const double raw4 = medianMs(runs, [&] { rawSheets(raw, period); });
        // The run alone, on the rows it reads.
        reports::SheetRequest request;
        request.year = month.year();
        request.month = month.month();
        int sheets = 0;
        // sheets holds the count returned by the last run.
        const double run4 = medianMs(runs, [&] {
            reports::AttendanceSheet sheet;
            QString status;
            sheets = reports::run_attendance_sheet(raw, request, sheet, status, {});
        });
        line(4, QStringLiteral("%1 sheets, built").arg(sheets), raw4, run4);
        if (qEnvironmentVariableIsSet("WQ_BENCH_PARTS"))
            out << "  rows read " << medianMs(runs, [&] { reports::read_period_rows(raw, 1, 300, period); }) << "\n";
        // The extract button, the last sheet shown on the screen.
        s.chosen_report_no = 4;
        {
            syu_01 screen;
            // The year entry is found by its item data, the month entry by index, month minus one.
            screen.yyyymm[0]->setCurrentIndex(screen.yyyymm[0]->findData(month.year()));
            screen.yyyymm[1]->setCurrentIndex(month.month() - 1);
            const syu_01::Procedures p = syu_01::procedures(4);
            line(4, QStringLiteral("%1 sheets, on the screen").arg(sheets), raw4,
                 medianMs(runs, [&] { p.extract(screen); }));
        }

        s.chosen_report_no = 5;
        {
            syu_01 screen;
            // Dates as year/month/day without padding, e.g. 2026/3/1.
            const auto shown = [](const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()); };
            screen.ymd[0]->setText(shown(period.first));
            screen.ymd[1]->setText(shown(period.last));
            const syu_01::Procedures p = syu_01::procedures(5);
            const double raw5 = medianMs(runs, [&] { rawList(raw, period); });
            const double list5 = medianMs(runs, [&] { p.extract(screen); });
            if (qEnvironmentVariableIsSet("WQ_BENCH_PARTS")) {
                reports::WorktimeRequest r;
                r.fromDate = screen.ymd[0]->text();
                r.toDate = screen.ymd[1]->text();
                out << "  list built " << medianMs(runs, [&] { reports::build_worktime_list(raw, r); }) << "\n";
            }
            // Three of the screen's rows are not counted as lines.
            line(5, QStringLiteral("%1 lines, on the screen").arg(screen.rowCount() - 3), raw5, list5);
        }
    } catch (const DbError& e) {
        // Any DbError ends the program with exit code 1, naming the database file.
        QTextStream(stderr) << "wq-bench-reports-sheets: " << e.file() << ": " << e.message() << "\n";
        return 1;
    }
    return 0;
}
