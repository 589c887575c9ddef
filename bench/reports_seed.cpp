// Fills the tree at the default root with report data: 300 employees (in
// comsys.mdb and syudata.mdb), 5 work kinds, 10 work types of 3 bands a day,
// each employee's work type, 8 holiday kinds and one month of attendance.
//   wq-bench-reports-seed [yyyymm]     (default: this month)
// Existing rows of those tables are replaced.
#include "platform/db.h"
#include "platform/tree_files.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

namespace {

constexpr int kEmployees = 300;
constexpr int kTypes = 10;
const char* const kKinds[] = {"早朝", "通常", "残業", "深夜", "休日"};
// employeeName takes the family name from i % 10 and the given name from (i / 10) % 10, giving 100
// names that repeat three times over 300 employees; e.g. i = 23 gives kFamily[3] + kGiven[2].
const char* const kFamily[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤"};
const char* const kGiven[] = {"太郎", "花子", "一郎", "美咲", "健太", "陽子", "大輔", "由美", "翔太", "直子"};

// Deletes every row of each named table; the caller wraps it in its transaction.
void clear(Db& db, std::initializer_list<const char*> tables)
{
    for (const char* t : tables)
        db.execScript(QStringLiteral("DELETE FROM %1").arg(quoteIdent(QString::fromUtf8(t))));
}

QString employeeName(int i)
{
    return QString::fromUtf8(kFamily[i % 10]) + QString::fromUtf8(kGiven[(i / 10) % 10]);
}

void seedEmployees(Db& db)
{
    // 社員番号 is 1000 + (i × 37) mod 300; because 37 and 300 share no factor, the 300 numbers are
    // distinct but shuffled, e.g. i = 1 gives 1037, i = 8 gives 1296, i = 9 gives 1033.
    Stmt add(db, QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (?,?,?,?))"));
    for (int i = 1; i <= kEmployees; ++i) {
        // Every employee gets the same フリガナ.
        add.bindAll({i, QString::number(1000 + (i * 37) % kEmployees), employeeName(i), QStringLiteral("ﾔﾏﾀﾞ")});
        add.run();
        add.reset();
    }
}

void seedMasters(Db& db)
{
    // Five work kinds, numbered 1 to 5 in kKinds order.
    Stmt kind(db, QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (?,?))"));
    for (int k = 0; k < 5; ++k) {
        kind.bindAll({k + 1, QString::fromUtf8(kKinds[k])});
        kind.run();
        kind.reset();
    }
    // Fourteen values per band; 10 types × 7 weekdays (0 to 6) × 3 bands = 210 rows.
    Stmt band(db, QStringLiteral(R"(INSERT INTO "kintype" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?))"));
    for (int t = 1; t <= kTypes; ++t)
        for (int day = 0; day < 7; ++day) {
            // Each band is start, end and time kind; the second band, 900 to 1800 as kind 2, is
            // the only one with nonzero break columns (600 and 45, then 800 and 60).
            const int bands[3][3] = {{500, 900, 1}, {900, 1800, 2}, {1800, 2200, 3}};
            for (int r = 0; r < 3; ++r) {
                band.bindAll({t, QStringLiteral("勤務タイプ%1").arg(t), r + 1, day, bands[r][0], bands[r][1],
                              bands[r][2], 0, r == 1 ? 600 : 0, r == 1 ? 45 : 0, r == 1 ? 800 : 0, r == 1 ? 60 : 0, 0,
                              0});
                band.run();
                band.reset();
            }
        }
    Stmt type(db, QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (?,?))"));
    for (int i = 1; i <= kEmployees; ++i) {
        // Employee i gets type 1 + i % 10, so each of the 10 types has 30 employees.
        type.bindAll({i, 1 + i % kTypes});
        type.run();
        type.reset();
    }
    // Eight holiday kinds in one script; the weekend rows written by seedMonth use kind 1.
    db.execScript(QStringLiteral(R"(INSERT INTO "kyutype" VALUES
        (1, '公休', 1, 0), (2, '有休', 0, 0), (3, '病欠', 0, 0), (4, '振替休', 0, 0), (5, '特別休暇', 0, 0),
        (6, '慶弔', 0, 0), (7, '通常', 1, 1), (8, '日曜出勤', 0, 1))"));
}

// Weekdays worked 9:00 to 18:00 with an hour's break, some with overtime;
// weekends the standard holiday kind.
void seedMonth(Db& db, const QDate& first)
{
    // yyyymm from the first day, e.g. 2026-03-01 gives 202603.
    const int yyyymm = first.year() * 100 + first.month();
    const QString stamp = QStringLiteral("%1010900000000").arg(yyyymm);
    // Fifteen columns: 51, 0 and the 0 in the eighth place are fixed, the other twelve are bound
    // per row.
    Stmt day(db, QStringLiteral(R"(INSERT INTO "syumei" VALUES (51,0,?,?,?,?,?,0,?,?,?,?,?,?,?))"));
    Stmt kindTime(db, QStringLiteral(R"(INSERT INTO "kinjisyu" VALUES (?,?,?,?,?))"));
    Stmt holiday(db, QStringLiteral(R"(INSERT INTO "kyumei" VALUES (?,?,1,'公休',0))"));
    Stmt count(db, QStringLiteral(R"(INSERT INTO "kinnisu" VALUES (?,?,?,?,?,0,0))"));
    for (int i = 1; i <= kEmployees; ++i) {
        const QString number = QString::number(1000 + (i * 37) % kEmployees);
        const QString name = employeeName(i);
        int worked = 0, off = 0, breakSum = 0, workSum = 0;
        int kindSum[3] = {0, 0, 0};
        // Visits each date of the month and stops once addDays crosses into the next month.
        for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
            const int date = yyyymm * 100 + d.day();
            // Qt's dayOfWeek gives 6 for Saturday and 7 for Sunday; those days get only a holiday
            // row.
            if (d.dayOfWeek() >= 6) {
                holiday.bindAll({date, i});
                holiday.run();
                holiday.reset();
                ++off;
                continue;
            }
            // Two hours (200 in hhmm) of overtime when (i + day) % 5 == 0, e.g. employee 3 on the
            // 2nd.
            const int overtime = (i + d.day()) % 5 == 0 ? 200 : 0;
            // Times are hhmm: in at 900, out at 1800 plus overtime, a break of 100 and 800 plus
            // overtime worked.
            day.bindAll({stamp, stamp, number, i, name, date, 900, date, 1800 + overtime, 100, 800 + overtime,
                         overtime ? QStringLiteral("残業") : QString()});
            day.run();
            day.reset();
            // Per-day times for work kinds 1 to 3 in hhmm: none, 800, and the overtime.
            const int times[3] = {0, 800, overtime};
            for (int k = 0; k < 3; ++k) {
                kindTime.bindAll({date, i, k + 1, times[k], k + 9});
                kindTime.run();
                kindTime.reset();
                // hhmm to minutes for summing: 800 becomes 8 × 60 + 0 = 480.
                kindSum[k] += times[k] / 100 * 60 + times[k] % 100;
            }
            ++worked;
            breakSum += 60;
            // 480 minutes plus the overtime hours in minutes, 120 for an overtime day.
            workSum += 480 + overtime / 100 * 60;
        }
        // Day 32 holds the month's totals, written in the same tables as the days.
        const int totals = yyyymm * 100 + 32;
        // Minutes back to hhmm, e.g. 22 weekdays × 480 = 10560 minutes becomes 17600.
        auto hhmm = [](int minutes) { return minutes / 60 * 100 + minutes % 60; };
        day.bindAll({stamp, stamp, number, i, name, totals, 0, totals, 0, hhmm(breakSum), hhmm(workSum), QString()});
        day.run();
        day.reset();
        for (int k = 0; k < 3; ++k) {
            kindTime.bindAll({totals, i, k + 1, hhmm(kindSum[k]), k + 9});
            kindTime.run();
            kindTime.reset();
        }
        // Three kinnisu rows per employee with codes -1, -2 and 1: the worked days, zero, and the
        // weekend days.
        const int counts[3][3] = {{-1, 0, worked}, {-2, 0, 0}, {1, 1, off}};
        for (const auto& c : counts) {
            count.bindAll({yyyymm, i, c[0], c[1], c[2]});
            count.run();
            count.reset();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // Without an argument the month is the current one, taken from its first day.
    QDate first = QDate::currentDate();
    first = QDate(first.year(), first.month(), 1);
    if (argc > 1) {
        const QString arg = QString::fromLocal8Bit(argv[1]);
        // The size check runs after parsing, so any argument that is not exactly six characters is
        // still refused.
        first = QDate(arg.left(4).toInt(), arg.mid(4, 2).toInt(), 1);
        if (arg.size() != 6 || !first.isValid()) {
            err << "wq-bench-reports-seed: the month is yyyymm\n";
            return 2;
        }
    }
    try {
        const TreeFiles tree = TreeFiles::atDefaultRoot();
        Db comsys = tree.comsys();
        {
            // comsys.mdb gets only the employees, in a transaction of its own.
            Tx tx(comsys);
            clear(comsys, {"syain"});
            seedEmployees(comsys);
            tx.commit();
        }
        Db syudata = tree.syudata();
        // All nine syudata tables are cleared and refilled in one transaction.
        Tx tx(syudata);
        clear(syudata, {"syain", "kinsyu", "kintype", "syainkinmu", "kyutype", "syumei", "kinjisyu", "kinnisu",
                        "kyumei"});
        seedEmployees(syudata);
        seedMasters(syudata);
        seedMonth(syudata, first);
        tx.commit();
    } catch (const DbError& e) {
        err << "wq-bench-reports-seed: " << e.file() << ": " << e.message() << "\n";
        return 1;
    }
    return 0;
}
