// The attendance screen on a tree of 300 employees with twelve stored months
// each: choosing an employee of a 31-day month until the grids are filled,
// and one typed day's recompute shown, beside a raw read of the same rows on
// an open connection.
#include "attendance/screens/ent_ridavi.h"
#include "bench/median_time.h"
#include "install/layout.h"
#include "platform/deployment.h"
#include "platform/tree_files.h"
#include "platform/widgets/flex_grid.h"
#include "shell/shared_state.h"
#include "shell/today.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kEmployees = 300;

// Every employee works 8:00 to 19:00 on every day of 2025, with its kinds,
// totals, counts and a holiday every seventh day.
void seed(Db& db)
{
    // One transaction wraps the whole script.
    Tx tx(db);
    // Recursive CTEs produce weekdays 0 to 6 with three bands each, employees 1 to 300, and a
    // temporary table d of every 2025 date plus day 32 of each month, February taken as 28 days.
    // Holidays fall where the day modulo 7 is 0: days 7, 14, 21 and 28, never 32. DISTINCT over
    // d's dates divided by 100 gives one kinnisu row per month, employee and code -1, -2 and 2.
    db.execScript(QStringLiteral(R"(
        INSERT INTO "kinsyu" VALUES (1,'早朝'),(2,'通常'),(3,'残業');
        INSERT INTO "kyutype" VALUES (1,'公休',1,0),(2,'有休',0,0),(5,'通常',1,1),(6,'休出',0,1);
        WITH RECURSIVE w(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM w WHERE n < 6)
        INSERT INTO "kintype" SELECT 1,'通常勤務',1,n,0,800,1,0,0,0,0,0,0,0 FROM w
          UNION ALL SELECT 1,'通常勤務',2,n,800,1700,2,0,700,100,0,0,0,0 FROM w
          UNION ALL SELECT 1,'通常勤務',3,n,1700,2400,3,0,0,0,0,0,0,0 FROM w;
        WITH RECURSIVE e(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM e WHERE n < 300)
        INSERT INTO "syain" ("システム番号","社員番号","社員名") SELECT n, 1000 + n, '社員' || n FROM e;
        INSERT INTO "syainkinmu" SELECT "システム番号", 1 FROM "syain";
        CREATE TEMP TABLE "d" ("日" INTEGER);
        WITH RECURSIVE m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12),
                       dd(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM dd WHERE n < 32)
        INSERT INTO "d" SELECT 20250000 + m.n * 100 + dd.n FROM m, dd
          WHERE dd.n = 32 OR dd.n <= CASE WHEN m.n = 2 THEN 28 WHEN m.n IN (4,6,9,11) THEN 30 ELSE 31 END;
        INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間","休憩時間","勤務時間","備考")
          SELECT s."システム番号", d."日", 800, 1900, 100, 1000, '' FROM "syain" s, "d" d;
        INSERT INTO "kinjisyu" ("年月日","社員システム番号","勤務種類","時間")
          SELECT d."日", s."システム番号", k."システム番号", 300 FROM "syain" s, "d" d, "kinsyu" k;
        INSERT INTO "kyumei" SELECT d."日", s."システム番号", 1, '公休', 0 FROM "syain" s, "d" d
          WHERE d."日" % 100 % 7 = 0;
        INSERT INTO "kinnisu" ("年月","社員システム番号","システム番号","休暇残業","日数１","日数２","日数３")
          SELECT DISTINCT d."日" / 100, s."システム番号", c.code, 0, 20, 0, 0
          FROM "syain" s, "d" d, (SELECT -1 AS code UNION ALL SELECT -2 UNION ALL SELECT 2) c;
    )"));
    tx.commit();
}

// The period's rows read on an open connection and dropped.
int rawRead(Db& db, long long employee)
{
    // Fixed July 2025 bounds: up to 20250732 takes in the totals row for syumei and kinjisyu;
    // kyumei stops at day 31. Counts columns per row returned.
    int n = 0;
    for (const char* sql :
         {R"(SELECT * FROM "syumei" WHERE "社員システム番号" = ?1 AND "出社日" BETWEEN 20250701 AND 20250732)",
          R"(SELECT * FROM "kinjisyu" WHERE "社員システム番号" = ?1 AND "年月日" BETWEEN 20250701 AND 20250732)",
          R"(SELECT * FROM "kinnisu" WHERE "社員システム番号" = ?1 AND "年月" = 202507)",
          R"(SELECT * FROM "kyumei" WHERE "社員システム番号" = ?1 AND "年月日" BETWEEN 20250701 AND 20250731)"}) {
        Stmt st(db, QString::fromUtf8(sql));
        st.bind(1, Value(employee));
        while (st.next())
            n += st.columnCount();
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/wq");
    const QString config = dir.path() + QStringLiteral("/wq.conf");
    Deployment d;
    d.databasePassword = QByteArrayLiteral("bench-key");
    writeDeployment(config, d);
    // Both variables are set before resetDeployment and layOutTree, so the config just written and
    // the temporary root are the ones used.
    qputenv("VELMORA_WQ_ROOT", QFile::encodeName(root));
    qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(config));
    resetDeployment();
    install::layOutTree(root, d.databasePassword);
    shared().server_root = shared().local_root = root;
    shared().month_start_day = 1;
    // The day is pinned before the screen is built, so it opens on July 2025; month_start_day 1
    // makes the period run from the 1st to the 31st.
    pinToday(QDate(2025, 7, 10)); // the screen opens on July 2025, 31 days

    // The database is seeded before the screen is constructed, so the screen finds the filled
    // tables.
    Db db = treeFiles().syudata();
    seed(db);

    ent_ridavi screen;
    screen.show();
    // Events are processed once so showing the window completes before any timing.
    QApplication::processEvents();
    auto measure = [&](const char* label) {
        FlexGrid* list = screen.hyou_syain;
        const int runs = 100;
        const double raw = median_us_indexed(runs, [&](int i) { rawRead(db, 1 + (i * 37) % kEmployees); });
        const double choose = median_us_indexed(runs, [&](int i) {
            // The same index sequence as rawRead, so both figures cover the same employees.
            list->setCurrentCell(1 + (i * 37) % kEmployees, 0);
            emit list->clicked();
        });
        // Checked after the last choice: the day grid must show 8:00 and 11 columns, the 8
        // laid-out hyou columns plus the 3 kinds. Otherwise the program exits with 1 rather than
        // printing timings of an unfilled screen.
        if (screen.hyou->textMatrix(1, 2) != QStringLiteral("8:00") || screen.hyou->cols() != 11) {
            std::fprintf(stderr, "the grids were not filled\n");
            std::exit(1);
        }
        // Every recompute runs on the same edit cell.
        screen.edit_cell = {3, 10};
        const double edit = median_us_indexed(1000, [&](int i) {
            // Indexes 0 and 1 alternate, so each run checks the other radio button.
            screen.kyuflg[i % 2]->setChecked(true); // net or gross: the kind cells change each time
            screen.出勤集計処理(10);
        });
        std::printf("attendance screen, %d employees x 12 months, %s (median of %d)\n"
                    "  raw read of the period's rows          %9.1f us\n"
                    "  choosing an employee to filled grids   %9.1f us  = %.2f x raw\n"
                    "  one typed day recomputed and shown     %9.1f us  = %.3f x raw\n",
                    kEmployees, label, runs, raw, choose, choose / raw, edit, edit / raw);
    };
    // The first run is labelled by whether syumei has any index; without one, four indexes are
    // added and the screen is measured again on the same data.
    const bool indexed =
        db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'syumei')"))
            .toInteger() > 0;
    measure(indexed ? "schema as installed (with key indexes)" : "schema as installed (no indexes)");
    if (!indexed) {
        db.execScript(QStringLiteral(R"(CREATE INDEX "s_syumei" ON "syumei" ("社員システム番号","出社日");
            CREATE INDEX "s_kinjisyu" ON "kinjisyu" ("社員システム番号","年月日");
            CREATE INDEX "s_kinnisu" ON "kinnisu" ("社員システム番号","年月");
            CREATE INDEX "s_kyumei" ON "kyumei" ("社員システム番号","年月日"))"));
        measure("with key indexes on the attendance tables");
    }
    return 0;
}
