/*
 * Checks the work-time list report: its empty layout, its rows and totals over date ranges, its
 * employee ranges and orders, and sums far past 9,999 hours. initTestCase pins the era table and
 * today and seeds one database, which the range tests share. cleanupTestCase releases that
 * database before the fixture tree it came from, then unpins today. Each list is read back from
 * its StyledGrid: header on row 0, kind codes on hidden row 1, totals on row 2 and employee lines
 * from row 3. Kind columns start at column 10, and the heading texts sit in midasi.
 */
#include "reports/worktime_list.h"

#include "shell/today.h"
#include "tests/support/era_table.h"
#include "tests/support/fixture_tree.h"

#include <QtTest>

#include <memory>

using namespace reports;

namespace {

// Texts of row r from column from to the last one, so a whole line or its tail compares at once.
QStringList row(const StyledGrid& g, int r, int from = 0)
{
    QStringList out;
    for (int c = from; c < g.cols(); ++c)
        out << g.text(r, c);
    return out;
}

// Employees 1 "10" 甲, 2 "9" 乙, 3 "11" 丙 work 20 days of 8 hours (1 hour
// break) from 16 April 2024, with kind 1 "通常" 8:00 and kind 2 "深夜" 0 a
// day; 4 has work-kind times only; 0 is the row numbered 0.
void seed(Db& db)
{
    // Kind 2 is stored with blanks and before kind 1; only employee 4 uses kind 5.
    db.execScript(QStringLiteral(R"(DELETE FROM "syain"; DELETE FROM "kinsyu";
        INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (0,'0','零'),(1,'10','甲'),(2,'9','乙'),(3,'11','丙'),(4,'12','丁');
        INSERT INTO "kinsyu" VALUES (2,' 深夜 '),(1,'通常'),(5,'特別');)"));
    Tx tx(db);
    Stmt day(db, QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","社員番号","社員名","出社日","出社時間","退社時間","休憩時間","勤務時間","備考")
                                   VALUES (?,?,?,?,?,?,?,?,?))"));
    Stmt kind(db, QStringLiteral(R"(INSERT INTO "kinjisyu" ("社員システム番号","年月日","勤務種類","時間") VALUES (?,?,?,?))"));
    const QStringList numbers = {"0", "10", "9", "11"};
    const QStringList names = {"零", "甲", "乙", "丙"};
    // Employees 0 to 3 each get 20 days, from 16 April to 5 May, each stored as yyyymmdd: 5 May is
    // 2024*10000 + 5*100 + 5 = 20240505.
    for (int e = 0; e <= 3; ++e) {
        QDate d(2024, 4, 16);
        for (int i = 0; i < 20; ++i, d = d.addDays(1)) {
            const int date = d.year() * 10000 + d.month() * 100 + d.day();
            // Arrival and departure of the first day differ per employee.
            const int arrival = i == 0 ? QList<int>{800, 0, 0, 830}[e] : 900;
            // Employee 2 stores 0 for both times, employee 1 arrives at 0, and employee 3 leaves
            // at 2530, past midnight.
            const int departure = i == 0 ? QList<int>{1700, 1730, 0, 2530}[e] : 1800;
            const QString remark = i == 0 && e == 3 ? QStringLiteral("早退") : QString();
            // A later day may name the employee differently: the first day's name counts.
            const QString name = i == 19 ? QStringLiteral("改名") : names[e];
            day.bindAll({Value(e), Value(numbers[e]), Value(name), Value(date), Value(arrival), Value(departure),
                         Value(100), Value(800), Value(remark)});
            // Each statement is reset after it runs so that it can be bound again for the next
            // day.
            day.run();
            day.reset();
            // Kind 1 gets 8:00 and kind 2 gets zero every day, so kind 2's column sums to 0 and
            // shows blank.
            for (const auto& [k, t] : {std::pair{1, 800}, std::pair{2, 0}}) {
                kind.bindAll({Value(e), Value(date), Value(k), Value(t)});
                kind.run();
                kind.reset();
            }
        }
        // The stored totals of April's period: never counted.
        day.bindAll({Value(e), Value(numbers[e]), Value(names[e]), Value(20240432), Value(0), Value(0), Value(2000),
                     Value(16000), Value()});
        day.run();
        day.reset();
        kind.bindAll({Value(e), Value(20240432), Value(1), Value(16000)});
        kind.run();
        kind.reset();
    }
    // Employee 4 has kind time but no attendance row, and no expected list shows it.
    kind.bindAll({Value(4), Value(20240420), Value(5), Value(300)});
    kind.run();
    tx.commit();
    // Employee 1 has holidays on 20 and 25 April. Employee 2's holiday falls in June, where it has
    // no attendance, and still makes no line there.
    db.execScript(QStringLiteral(R"(INSERT INTO "kyumei" ("社員システム番号","年月日","システム番号","休暇名") VALUES
        (1,20240425,2,' 特休 '),(1,20240420,1,'有給'),(2,20240601,1,'範囲外');)"));
}

} // namespace

class TestWorktimeList : public QObject {
    Q_OBJECT
    std::unique_ptr<FixtureTree> tree_;
    std::unique_ptr<Db> db_;

    // Only the two date boxes are set; every other field keeps WorktimeRequest's default.
    WorktimeRequest request(const QString& from, const QString& to) const
    {
        WorktimeRequest r;
        r.fromDate = from;
        r.toDate = to;
        return r;
    }

private slots:
    void initTestCase()
    {
        pinStandardEras();
        pinToday(QDate(2026, 12, 14));
        tree_ = std::make_unique<FixtureTree>();
        // The database is opened from the tree, so the tree must outlive it; cleanupTestCase
        // releases them in that order.
        db_ = std::make_unique<Db>(tree_->syudata());
        seed(*db_);
    }
    void cleanupTestCase()
    {
        db_.reset();
        tree_.reset();
        pinToday(QDate());
    }

    void layout()
    {
        WorktimeList l;
        lay_out_worktime_list(l);
        // An empty list still holds one line after the totals row, as the no-attendance cases
        // below expect.
        QCOMPARE(l.hyou.rows(), 4);
        QCOMPARE(row(l.hyou, 0), QStringList({"", "", "社員番号", "社員名", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇"}));
        QCOMPARE(l.hyou.text(2, 3), QStringLiteral("合　　計"));
        QVERIFY(l.hyou.rowHidden(1));
        QCOMPARE(l.hyou.colWidth(1), 0);
        QCOMPARE(l.hyou.colWidth(9), -1);
        QCOMPARE(l.hyou.look(2, 9).background, kTotalsColour);
        QCOMPARE(l.midasi[0], QStringLiteral("勤務時間一覧表"));
    }

    // 16 April to 15 May: 20 days each, the totals of day 32 left out.
    void monthCrossingRange()
    {
        // Three employees × 20 days give breaks of 20 × 1:00 = 20:00 and work of 20 × 8:00 =
        // 160:00 each, so the totals are 60:00 and 480:00. Employees 0 and 4 get no line.
        const WorktimeList l = build_worktime_list(*db_, request("2024/4/16", "2024/5/15"));
        const StyledGrid& g = l.hyou;
        QCOMPARE(g.rows(), 6);
        QCOMPARE(g.cols(), 12);
        // Kind columns follow code order and use trimmed names. Kind 5, used only by employee 4,
        // gets no column.
        QCOMPARE(row(g, 0, 10), QStringList({"通常", "深夜"}));
        QCOMPARE(row(g, 1, 10), QStringList({"1", "2"}));
        QCOMPARE(g.look(2, 11).background, kTotalsColour);
        QCOMPARE(row(g, 2, 3), QStringList({"合　　計", "", "", "60:00", "480:00", "", "", "480:00", ""}));
        // The line keeps the first day's name rather than 改名. Arrival and departure stay blank
        // over several days, and the holiday column shows only the trimmed 特休.
        QCOMPARE(row(g, 3), QStringList({"1", "1", "10", "甲", "", "", "20:00", "160:00", "", "特休", "160:00", ""}));
        QCOMPARE(row(g, 4), QStringList({"2", "2", "9", "乙", "", "", "20:00", "160:00", "", "", "160:00", ""}));
        QCOMPARE(row(g, 5).mid(0, 4), QStringList({"3", "3", "11", "丙"}));
        QCOMPARE(l.midasi[1], QStringLiteral("【2024年 4月 16日～2024年 5月 15日】"));
        QCOMPARE(l.midasi[2], QStringLiteral("全部"));
        QCOMPARE(l.status, QStringLiteral("全部"));
    }

    void oneDay()
    {
        WorktimeRequest r = request("2024/4/16", "2024/4/16");
        r.eraDisplay = 1;
        const WorktimeList l = build_worktime_list(*db_, r);
        const StyledGrid& g = l.hyou;
        // For a single day the times show. An arrival of 0 with a departure shows 0:00, employee
        // 2's two zeros show blank, and 2530 shows as 25:30.
        QCOMPARE(row(g, 3, 4), QStringList({"0:00", "17:30", "1:00", "8:00", "", "", "8:00", ""}));
        QCOMPARE(row(g, 4, 4), QStringList({"", "", "1:00", "8:00", "", "", "8:00", ""}));
        QCOMPARE(row(g, 5, 4), QStringList({"8:30", "25:30", "1:00", "8:00", "早退", "", "8:00", ""}));
        // Totals are 3 × 1:00 = 3:00 of break and 3 × 8:00 = 24:00 of work.
        QCOMPARE(row(g, 2, 6), QStringList({"3:00", "24:00", "", "", "24:00", ""}));
        QCOMPARE(l.midasi[1], QStringLiteral("【令和 6年 4月 16日～令和 6年 4月 16日】"));
    }

    void employeeRange_data()
    {
        QTest::addColumn<QString>("fromSys");
        QTest::addColumn<QString>("toSys");
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("lines"); // line number and 社員番号
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dates");

        // Registration order follows system numbers 1, 2, 3, so numbers read 10, 9, 11.
        QTest::newRow("registration order") << "" << "" << "2024/4/16" << "2024/4/17" << 0
                                            << QStringList({"1 10", "2 9", "3 11"}) << "全部"
                                            << "【2024年 4月 16日～2024年 4月 17日】";
        QTest::newRow("number order") << "" << "" << "2024/4/16" << "2024/4/17" << 1
                                      << QStringList({"2 9", "1 10", "3 11"}) << "全部"
                                      << "【2024年 4月 16日～2024年 4月 17日】";
        // Both box pairs are swapped, to 2 to 3 and 16 to 17 April, but the title keeps the names
        // in box order; line numbers restart at 1.
        QTest::newRow("reversed boxes and dates") << "3" << "2" << "2024/4/17" << "2024/4/16" << 0
                                                  << QStringList({"1 9", "2 11"}) << "【丙～乙】"
                                                  << "【2024年 4月 16日～2024年 4月 17日】";
        // The empty end counts 0, so the row numbered 0 is in the range.
        QTest::newRow("start box only") << "2" << "" << "2024/4/16" << "2024/4/16" << 0
                                        << QStringList({"1 0", "2 10", "3 9"}) << "【乙～】"
                                        << "【2024年 4月 16日～2024年 4月 16日】";
        // With no attendance, one line with a blank number and line number remains.
        QTest::newRow("no attendance") << "" << "" << "2024/6/1" << "2024/6/30" << 0 << QStringList({" "})
                                       << "全部" << "【2024年 6月 1日～2024年 6月 30日】";
        // An unreadable date gives no headings and the same single blank line.
        QTest::newRow("date not readable") << "" << "" << "" << "2024/6/30" << 0 << QStringList({" "}) << ""
                                           << "";
    }

    void employeeRange()
    {
        QFETCH(QString, fromSys);
        QFETCH(QString, toSys);
        QFETCH(QString, fromDate);
        QFETCH(QString, toDate);
        QFETCH(int, order);
        const QStringList names = {"", "甲", "乙", "丙"};
        WorktimeRequest r = request(fromDate, toDate);
        r.fromSystemNumber = fromSys;
        r.toSystemNumber = toSys;
        // A placeholder number marks each filled side so the title shows it, and the side's name
        // fills the title.
        r.fromNumber = fromSys.isEmpty() ? QString() : QStringLiteral("x");
        r.toNumber = toSys.isEmpty() ? QString() : QStringLiteral("x");
        r.fromName = fromSys.isEmpty() ? QString() : names[fromSys.toInt()];
        r.toName = toSys.isEmpty() ? QString() : names[toSys.toInt()];
        r.order = order ? syain_order::Order::Number : syain_order::Order::Registration;
        const WorktimeList l = build_worktime_list(*db_, r);
        QStringList lines;
        for (int i = 3; i < l.hyou.rows(); ++i)
            lines << l.hyou.text(i, 0) + u' ' + l.hyou.text(i, 2);
        QTEST(lines, "lines");
        QTEST(l.midasi[2], "title");
        QTEST(l.midasi[1], "dates");
        // The totals label stays in place whatever the result.
        QCOMPARE(l.hyou.text(2, 3), QStringLiteral("合　　計"));
    }

    // Sums past 9,999 hours show as hours and minutes on every line and in
    // the totals row: employees x 30 days of a day's work and kind time.
    void sumsOfAnySize_data()
    {
        QTest::addColumn<int>("employees");
        QTest::addColumn<int>("dayTime");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("total");
        // 1000 a day over 30 days is 300:00 per line, and 40 × 300 gives 12000:00 in total. 75000
        // a day gives 22500:00 per line and 900000:00 in total.
        QTest::newRow("12,000 hours") << 40 << 1000 << "300:00" << "12000:00";
        QTest::newRow("900,000 hours") << 40 << 75000 << "22500:00" << "900000:00";
    }
    void sumsOfAnySize()
    {
        QFETCH(int, employees);
        QFETCH(int, dayTime);
        FixtureTree tree;
        Db db = tree.syudata();
        db.execScript(QStringLiteral(R"(DELETE FROM "syain"; DELETE FROM "kinsyu"; INSERT INTO "kinsyu" VALUES (1,'通常');)"));
        // Only system numbers 1 and the last are registered in syain, yet the test expects a line
        // for each employee with attendance.
        db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号") VALUES (1),(?))"), {Value(employees)});
        {
            Tx tx(db);
            Stmt day(db, QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","社員番号","社員名","出社日","出社時間","退社時間","休憩時間","勤務時間")
                                           VALUES (?,?,'x',?,900,1900,100,?))"));
            Stmt kind(db, QStringLiteral(R"(INSERT INTO "kinjisyu" ("社員システム番号","年月日","勤務種類","時間") VALUES (?,?,1,?))"));
            for (int e = 1; e <= employees; ++e) {
                for (int d = 1; d <= 30; ++d) {
                    // Each day stores a 1:00 break, so each line's break is 30:00 and the totals
                    // are 30 × employees hours.
                    day.bindAll({Value(e), Value(QString::number(e)), Value(20240400 + d), Value(dayTime)});
                    day.run();
                    day.reset();
                    kind.bindAll({Value(e), Value(20240400 + d), Value(dayTime)});
                    kind.run();
                    kind.reset();
                }
            }
            tx.commit();
        }
        const WorktimeList l = build_worktime_list(db, request("2024/4/1", "2024/4/30"));
        QFETCH(QString, line);
        QFETCH(QString, total);
        QCOMPARE(l.hyou.rows(), worktime::FirstLine + employees);
        QCOMPARE(row(l.hyou, worktime::FirstLine, 6), QStringList({"30:00", line, "", "", line}));
        QCOMPARE(row(l.hyou, worktime::TotalsRow, 6),
                 QStringList({QString::number(employees * 30) + QStringLiteral(":00"), total, "", "", total}));
    }
};

QTEST_GUILESS_MAIN(TestWorktimeList)
#include "test_worktime_list.moc"
