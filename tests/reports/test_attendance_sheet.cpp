/*
 * Tests the attendance sheet logic without widgets. attendance_period picks the days of a period,
 * lay_out_attendance_sheet writes the empty StyledGrid, and fill_attendance_sheet writes one
 * employee's rows as read by read_period_rows. run_attendance_sheet chains these over a range of
 * employees and hands each sheet to a print callback. The helpers insert into the FixtureTree
 * database with bound parameters: dates are yyyymmdd integers, with day 32 holding the month
 * totals, and times are hhmm integers, such as 2530 for 25:30. Standard eras and a fixed today are
 * pinned for the whole case, and the run() rows share one lazily built database.
 */
#include "reports/attendance_sheet.h"

#include "shell/today.h"
#include "tests/support/era_table.h"
#include "tests/support/fixture_tree.h"

#include <QtTest>

#include <memory>

using namespace reports;

namespace {

void addEmployee(Db& db, long long systemNumber, const QString& number, const QString& name)
{
    db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (?,?,?))"),
            {Value(systemNumber), Value(number), Value(name)});
}

// One attendance record. A date on day 32 stores the month totals rather than a day, and the
// remark defaults to empty.
void addDay(Db& db, long long e, int date, int arrival, int departure, int brk, int work, const QString& remark = {})
{
    db.exec(QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間","休憩時間","勤務時間","備考")
                              VALUES (?,?,?,?,?,?,?))"),
            {Value(e), Value(date), Value(arrival), Value(departure), Value(brk), Value(work), Value(remark)});
}

// Time worked under one work kind. A kind missing from kinsyu gets no column on the sheet.
void addKindTime(Db& db, long long e, int date, int kind, int time)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kinjisyu" ("社員システム番号","年月日","勤務種類","時間") VALUES (?,?,?,?))"),
            {Value(e), Value(date), Value(kind), Value(time)});
}

void addHoliday(Db& db, long long e, int date, int code, const QString& name)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kyumei" ("社員システム番号","年月日","システム番号","休暇名") VALUES (?,?,?,?))"),
            {Value(e), Value(date), Value(code), Value(name)});
}

// flag goes to 休暇残業 and sets the code of the day-count column, as fill shows: 0 gives the plain
// code, 1 a k prefix, 2 an s prefix. Codes -1 and -2 are the first two fixed columns.
void addCount(Db& db, long long e, int yearMonth, int code, int flag, int count)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kinnisu" ("社員システム番号","年月","システム番号","休暇残業","日数１") VALUES (?,?,?,?,?))"),
            {Value(e), Value(yearMonth), Value(code), Value(flag), Value(count)});
}

// Empties the three master tables, so each test decides which employees, work kinds and holiday
// types exist.
void clearMasters(Db& db)
{
    db.execScript(QStringLiteral(R"(DELETE FROM "syain"; DELETE FROM "kinsyu"; DELETE FROM "kyutype";)"));
}

QStringList column(const StyledGrid& g, int col, int fromRow, int toRow)
{
    QStringList out;
    for (int r = fromRow; r <= toRow; ++r)
        out << g.text(r, col);
    return out;
}

QStringList row(const StyledGrid& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.cols(); ++c)
        out << g.text(r, c);
    return out;
}

} // namespace

class TestAttendanceSheet : public QObject {
    Q_OBJECT
    std::unique_ptr<FixtureTree> runTree_; // shared by the rows of run()

private slots:
    void initTestCase()
    {
        // Pinned once for every test. The 平成 row of period expects 2019 in era years because today
        // lies in 令和.
        pinStandardEras();
        pinToday(QDate(2026, 12, 14));
    }
    void cleanupTestCase()
    {
        // Releases the database shared by the run() rows.
        runTree_.reset();
        pinToday(QDate());
    }

    void period_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("era");
        QTest::addColumn<int>("lastRow");  // last day row filled
        QTest::addColumn<QString>("row1"); // day numbers of rows 1, lastRow
        QTest::addColumn<QString>("rowLast");
        QTest::addColumn<int>("last");     // last date of the period
        // Date of the totals record: day 32 of the starting month, even when the period ends in
        // the next month.
        QTest::addColumn<int>("totals");
        QTest::addColumn<QString>("heading");

        QTest::newRow("1, February 2024") << 1 << 2024 << 2 << 0 << 29 << "1" << "29" << 20240229 << 20240232
                                          << "2024年 2月 ";
        // Starting on the 21st, the period runs from 21 April to 20 May: 30 rows, row 30 showing
        // 20, with the totals still keyed to April.
        QTest::newRow("21, April 2024") << 21 << 2024 << 4 << 0 << 30 << "21" << "20" << 20240520 << 20240432
                                        << "2024年 4月 ";
        // February has no 30th: the next period starts on 1 March.
        QTest::newRow("30, January 2023") << 30 << 2023 << 1 << 0 << 30 << "30" << "28" << 20230228 << 20230132
                                          << "2023年 1月 ";
        // A year of the previous era, shown in era years while today is in 令和.
        QTest::newRow("平成 31, April") << 1 << 2019 << 4 << 1 << 30 << "1" << "30" << 20190430 << 20190432
                                       << "平成 31年 4月 ";
        // From 31 December to 30 January is 1 + 30 = 31 rows, the most the sheet holds.
        QTest::newRow("31, December 2024") << 31 << 2024 << 12 << 0 << 31 << "31" << "30" << 20250130 << 20241232
                                           << "2024年 12月 ";
    }

    void period()
    {
        QFETCH(int, start);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, era);
        QFETCH(int, lastRow);
        // The period comes from year, month and start day alone, and the sheet is laid out from it
        // with no database.
        const attendance::Period p = attendance::attendance_period(year, month, start);
        AttendanceSheet s;
        lay_out_attendance_sheet(s, p);
        const StyledGrid& g = s.hyou;
        QCOMPARE(g.rows(), 34);
        QCOMPARE(g.cols(), 8);
        QFETCH(QString, row1);
        QFETCH(QString, rowLast);
        QCOMPARE(g.text(1, 0), row1);
        QCOMPARE(g.text(lastRow, 0), rowLast);
        // Rows after the period's last day, up to row 31, keep both the day and weekday cells
        // empty.
        for (int r = lastRow + 1; r <= 31; ++r)
            QVERIFY2(g.text(r, 0).isEmpty() && g.text(r, 1).isEmpty(), qPrintable(QString::number(r)));
        QTEST(p.lastDate(), "last");
        QTEST(p.totalsDate(), "totals");
        QTEST(sheet_month_heading(year, month, era), "heading");

        // Only the weekday cell of Sundays and Saturdays is coloured.
        for (int r = 1; r <= lastRow; ++r) {
            const QDate d = p.dateOfRow(r);
            QCOMPARE(g.text(r, 0), QString::number(d.day()));
            // dayOfWeek 7 is Sunday and 6 is Saturday; every other day has foreground 0.
            const Argb expected = d.dayOfWeek() == 7 ? kSundayColour : d.dayOfWeek() == 6 ? kSaturdayColour : 0;
            QCOMPARE(g.look(r, 1).foreground, expected);
            QCOMPARE(g.look(r, 0).foreground, Argb(0));
        }
    }

    void layoutSkeleton()
    {
        AttendanceSheet s;
        // Month 13 gives no day numbers, leaving the skeleton: headings, the totals label and
        // colours.
        lay_out_attendance_sheet(s, attendance::attendance_period(2024, 13, 1));
        const StyledGrid& g = s.hyou;
        QCOMPARE(row(g, 0), QStringList({"日", "曜", "出勤時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇"}));
        QCOMPARE(g.text(32, 0), QStringLiteral("合計"));
        QCOMPARE(column(g, 0, 1, 31), QStringList(31, QString()));
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(g.look(32, c).background, kTotalsColour);
            QCOMPARE(g.look(0, c).align, kAlignCentre);
        }
        // Row 33 is hidden; in fill it carries the work-kind codes.
        QVERIFY(g.rowHidden(33));
        QCOMPARE(g.colWidth(6), 1500);
        QCOMPARE(g.colWidth(7), -1);
        QCOMPARE(s.midasi[0], QStringLiteral("出勤明細一覧表"));

        // The day-count grid starts with 10 columns. Its row 1 holds the codes -1 and -2 of its
        // first two columns and is hidden.
        const StyledGrid& d = s.hyou_day;
        QCOMPARE(d.cols(), 10);
        QCOMPARE(d.fixedCols, 0);
        QCOMPARE(row(d, 0).mid(0, 2), QStringList({"出勤", "休暇"}));
        QCOMPARE(row(d, 1).mid(0, 2), QStringList({"-1", "-2"}));
        QVERIFY(d.rowHidden(1));
    }

    // One employee, April 2024 from the 21st: every cell rule of the fill.
    void fill()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        clearMasters(db);
        // The trailing space in the name must survive into the title.
        addEmployee(db, 7, QStringLiteral("0007"), QStringLiteral("山田　太郎 "));
        addEmployee(db, 8, QStringLiteral("0008"), QStringLiteral("他人"));
        // ' 残業 ' is stored with spaces, and its heading comes out trimmed.
        db.execScript(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1,'早朝'),(3,' 残業 ');
            INSERT INTO "kyutype" ("システム番号","休暇名","通常","休出") VALUES (1,'有給',1,0),(2,'休日出勤',0,1);)"));
        addDay(db, 7, 20240421, 0, 800, 0, 800, QStringLiteral(" 備考 "));
        addDay(db, 7, 20240422, 0, 0, 0, 0); // a holiday only
        addHoliday(db, 7, 20240422, 1, QStringLiteral("  有給 "));
        addDay(db, 7, 20240505, 900, 2530, 100, 1530);
        addDay(db, 7, 20240432, 0, 0, 100, 2330, QStringLiteral("月計"));
        addDay(db, 7, 20240420, 800, 1700, 100, 800, QStringLiteral("前の期間"));
        addDay(db, 7, 20240521, 800, 1700, 100, 800, QStringLiteral("次の期間"));
        addDay(db, 8, 20240423, 800, 1700, 100, 800, QStringLiteral("他人"));
        // Kinds are stored out of order, plus a kind 9 absent from kinsyu. The columns come out as
        // 1 then 3, and kind 9 gets none.
        addKindTime(db, 7, 20240505, 3, 130); // kind 3 stored before kind 1
        addKindTime(db, 7, 20240505, 1, 1400);
        addKindTime(db, 7, 20240421, 3, 0);
        addKindTime(db, 7, 20240421, 1, 800);
        addKindTime(db, 7, 20240432, 1, 2200);
        addKindTime(db, 7, 20240432, 3, 130);
        addKindTime(db, 7, 20240423, 9, 500); // no such kind
        addCount(db, 7, 202404, -1, 0, 3);
        addCount(db, 7, 202404, -2, 0, 1);
        addCount(db, 7, 202404, 1, 1, 1);   // k1
        addCount(db, 7, 202404, 2, 2, 0);   // s2, a count of 0
        addCount(db, 7, 202404, 1, 0, 2);   // days of work kind 1
        addCount(db, 7, 202404, 99, 1, 4);  // no column
        addCount(db, 7, 202405, -1, 0, 9);  // another month

        const attendance::Period p = attendance::attendance_period(2024, 4, 21);
        // Reads employees 7 to 8 for the period; the sheet is filled from employee 7's share
        // alone.
        const PeriodRows rows = read_period_rows(db, 7, 8, p);
        AttendanceSheet s;
        lay_out_attendance_sheet(s, p);
        s.midasi[1] = QStringLiteral("【0007】山田　太郎");
        // Returns true because employee 7 has rows in the period. The title becomes number:name,
        // with the name untrimmed.
        const bool data = fill_attendance_sheet(s, p, {7, QStringLiteral("0007"), QStringLiteral("山田　太郎 ")},
                                                rows.byEmployee.at(7), rows);
        QVERIFY(data);
        QCOMPARE(s.midasi[1], QStringLiteral("0007:山田　太郎 "));

        const StyledGrid& g = s.hyou;
        // Eight fixed columns plus kinds 1 and 3, whose codes go into hidden row 33.
        QCOMPARE(g.cols(), 10);
        QCOMPARE(row(g, 0).mid(8), QStringList({"早朝", "残業"}));
        QCOMPARE(row(g, 33).mid(8), QStringList({"1", "3"}));
        QCOMPARE(g.look(32, 9).background, kTotalsColour);
        QCOMPARE(g.colAlign(9), kAlignCentre);
        // 21 April: arrival 0 beside a departure.
        QCOMPARE(row(g, 1).mid(2), QStringList({"0:00", "8:00", "", "8:00", " 備考 ", "", "8:00", ""}));
        // 22 April: a holiday only.
        QCOMPARE(row(g, 2).mid(2), QStringList({"", "", "", "", "", "有給", "", ""}));
        // 5 May is the 15th day of the period.
        QCOMPARE(row(g, 15).mid(0, 6), QStringList({"5", "日", "9:00", "25:30", "1:00", "15:30"}));
        // Kind times of 5 May: 1400 shows as 14:00 and 130 as 1:30, though kind 3 was stored
        // first.
        QCOMPARE(row(g, 15).mid(8), QStringList({"14:00", "1:30"}));
        // The totals row takes the day 32 record. Its arrival and departure of 0 show empty, its
        // break is 1:00 and its work 23:30, and the kind times are 2200 and 130.
        QCOMPARE(row(g, 32).mid(2), QStringList({"", "", "1:00", "23:30", "月計", "", "22:00", "1:30"}));
        // Nothing of the neighbouring periods or of the other employee.
        for (int r = 1; r <= 31; ++r) {
            // The records of 20 April and 21 May, outside the period, and employee 8's record must
            // not reach any remark cell.
            QVERIFY(!g.text(r, 6).contains(QStringLiteral("期間")));
            QVERIFY(g.text(r, 6) != QStringLiteral("他人"));
        }
        // Row 30 is 20 May, which has no record, and row 31 lies past the 30-day period.
        QCOMPARE(column(g, 2, 30, 31), QStringList({"", ""}));

        const StyledGrid& d = s.hyou_day;
        // Refilled with six columns: -1, -2, the holiday types s2 and k1, then work kinds 1 and 3.
        QCOMPARE(d.cols(), 6);
        QCOMPARE(row(d, 0), QStringList({"出勤", "休暇", "休日出勤", "有給", "早朝", "残業"}));
        QCOMPARE(row(d, 1), QStringList({"-1", "-2", "s2", "k1", "1", "3"}));
        // A count of 0 shows empty, and kind 3 has no count. Code 99 found no column, and the May
        // count is ignored.
        QCOMPARE(row(d, 2), QStringList({"3", "1", "", "1", "2", ""}));
    }

    void fillWithoutRows()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        clearMasters(db);
        const attendance::Period p = attendance::attendance_period(2024, 2, 1);
        AttendanceSheet s;
        lay_out_attendance_sheet(s, p);
        s.midasi[1] = QStringLiteral("【1】甲");
        EmployeeAttendance onlyCounts;
        onlyCounts.counts.push_back({-1, 0, Value(4)});
        // Day counts alone are not data: fill returns false and leaves the title and both grids'
        // column counts as laid out, yet it still writes the count 4 to its cell.
        QVERIFY(!fill_attendance_sheet(s, p, {1, "1", "甲"}, onlyCounts, {}));
        QCOMPARE(s.midasi[1], QStringLiteral("【1】甲"));
        QCOMPARE(s.hyou.cols(), 8);
        QCOMPARE(s.hyou_day.cols(), 10);
        QCOMPARE(s.hyou_day.text(2, 0), QStringLiteral("4"));
    }

    // The stored month totals show as hours and minutes at any size; a day
    // keeps the time routine's form.
    void totalsOfAnySize()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        clearMasters(db);
        addEmployee(db, 1, QStringLiteral("E1"), QStringLiteral("甲"));
        db.execScript(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1,'通常');)"));
        addDay(db, 1, 20240403, 900, 1800, 100, 800);
        addDay(db, 1, 20240432, 0, 0, 1200000, 90000000);
        addKindTime(db, 1, 20240403, 1, 800);
        addKindTime(db, 1, 20240432, 1, 1234567);
        SheetRequest request;
        request.year = 2024;
        request.month = 4;
        request.monthStartDay = 1;
        AttendanceSheet sheet;
        QString status;
        // One employee is built. With no callback, nothing prints.
        QCOMPARE(run_attendance_sheet(db, request, sheet, status, {}), 1);
        // The totals take their hours from all but the last two digits, so 1200000 shows as
        // 12000:00 and 90000000 as 900000:00, far beyond a day.
        QCOMPARE(row(sheet.hyou, sheet::TotalsRow).mid(2),
                 QStringList({"", "", "12000:00", "900000:00", "", "", "12345:67"}));
        // Row 3, 3 April, keeps the plain h:mm form.
        QCOMPARE(row(sheet.hyou, 3).mid(2), QStringList({"9:00", "18:00", "1:00", "8:00", "", "", "8:00"}));
    }

    void run_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("shown");
        // The value run_attendance_sheet returns: the number of sheets built in the run.
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("failingPrint"); // the print that cannot print its sheet, 0 none

        // Employees 1 and 5 have attendance, 2 none, 3 only day counts; 4 is not registered.
        const QStringList none;
        // Not continuous and without boxes: the four employees 1, 2, 3 and 5 are built and the
        // last is shown. Employee 0, despite its day record, is never printed in any row.
        QTest::newRow("off, no boxes") << false << false << "" << "" << none << "【E5】戊" << 4 << 0;
        QTest::newRow("off, no boxes, zero") << false << true << "" << "" << none << "【E5】戊" << 4 << 0;
        // Not continuous with both boxes, only the first employee of the range is built, and a
        // reversed range gives the same.
        QTest::newRow("off, both") << false << false << "1" << "3" << none << "【E1】甲" << 1 << 0;
        QTest::newRow("off, reversed") << false << false << "3" << "1" << none << "【E1】甲" << 1 << 0;
        // An end on its own is ignored when not continuous, yet it bounds the run when continuous.
        QTest::newRow("off, end only") << false << false << "" << "3" << none << "【E5】戊" << 4 << 0;
        // Continuous without zero prints only employees with day or holiday rows, 1 and 5.
        // Employee 3's counts alone do not qualify.
        QTest::newRow("on, no boxes") << true << false << "" << "" << QStringList({"【E1】甲", "【E5】戊"}) << "【E5】戊" << 4 << 0;
        QTest::newRow("on, no boxes, zero") << true << true << "" << ""
                                            << QStringList({"【E1】甲", "【E2】乙", "【E3】丙", "【E5】戊"}) << "【E5】戊" << 4 << 0;
        QTest::newRow("on, both") << true << false << "1" << "3" << QStringList({"【E1】甲"}) << "【E3】丙" << 3 << 0;
        QTest::newRow("on, reversed, zero") << true << true << "3" << "1"
                                            << QStringList({"【E1】甲", "【E2】乙", "【E3】丙"}) << "【E3】丙" << 3 << 0;
        QTest::newRow("on, end only") << true << false << "" << "3" << QStringList({"【E1】甲"}) << "【E3】丙" << 3 << 0;
        // A start on its own is ignored, so every employee is built.
        QTest::newRow("on, start only, zero") << true << true << "5" << ""
                                              << QStringList({"【E1】甲", "【E2】乙", "【E3】丙", "【E5】戊"}) << "【E5】戊" << 4 << 0;
        // Employee 2 has no data, so nothing prints, yet its sheet is built and shown.
        QTest::newRow("on, one employee") << true << false << "2" << "2" << none << "【E2】乙" << 1 << 0;
        // A sheet that cannot be printed ends the run there.
        QTest::newRow("on, zero, first print fails") << true << true << "" << "" << QStringList({"【E1】甲"}) << "【E1】甲" << 1 << 1;
        QTest::newRow("on, zero, second print fails") << true << true << "" << ""
                                                     << QStringList({"【E1】甲", "【E2】乙"}) << "【E2】乙" << 2 << 2;
    }

    void run()
    {
        QFETCH(bool, continuous);
        QFETCH(bool, zero);
        // Built by the first row and kept for all later rows until cleanupTestCase.
        if (!runTree_) {
            runTree_ = std::make_unique<FixtureTree>();
            Db db = runTree_->syudata();
            clearMasters(db);
            addEmployee(db, 0, QStringLiteral("E0"), QStringLiteral("零"));
            addEmployee(db, 1, QStringLiteral("E1"), QStringLiteral("甲"));
            addEmployee(db, 2, QStringLiteral("E2"), QStringLiteral("乙"));
            addEmployee(db, 3, QStringLiteral("E3"), QStringLiteral("丙"));
            addEmployee(db, 5, QStringLiteral("E5"), QStringLiteral("戊"));
            addDay(db, 0, 20240403, 900, 1800, 100, 800);
            addDay(db, 1, 20240403, 900, 1800, 100, 800);
            addHoliday(db, 5, 20240410, 1, QStringLiteral("有給"));
            addCount(db, 3, 202404, -1, 0, 2);
        }
        Db db = runTree_->syudata();

        SheetRequest request;
        QFETCH(QString, from);
        QFETCH(QString, to);
        request.fromSystemNumber = from;
        request.toSystemNumber = to;
        request.year = 2024;
        request.month = 4;
        request.monthStartDay = 1;
        request.continuous = continuous;
        request.printZero = zero;

        QStringList printed;
        AttendanceSheet sheet;
        QString status;
        QFETCH(int, failingPrint);
        QStringList titles;
        const int built = run_attendance_sheet(db, request, sheet, status, [&](const AttendanceSheet& s) {
            printed << s.midasi[1];
            titles << s.midasi[0];
            // The failingPrint-th call fails. With 0 that count is never reached, so every print
            // succeeds.
            return printed.size() != failingPrint;
        });
        // Every printed sheet carries the month heading.
        for (const QString& title : titles)
            QCOMPARE(title, QStringLiteral("出勤明細一覧表  2024年 4月 "));
        QTEST(printed, "printed");
        // The status and the sheet's title end on the same employee.
        QTEST(status, "shown");
        QTEST(built, "built");
        QTEST(sheet.midasi[1], "shown");
    }

    void runWithoutEmployees()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        clearMasters(db);
        addEmployee(db, 0, QStringLiteral("E0"), QStringLiteral("零"));
        AttendanceSheet sheet;
        // A previous sheet and status, which a run with nobody to build must leave alone.
        sheet.midasi[1] = QStringLiteral("前の表");
        sheet.hyou.resize(34, 9);
        QString status = QStringLiteral("前");
        SheetRequest request;
        request.year = 2024;
        request.month = 4;
        request.continuous = true;
        int prints = 0;
        // Employee 0 is the only one registered and is not built, so the result is 0 and the
        // callback never runs.
        QCOMPARE(run_attendance_sheet(db, request, sheet, status, [&](const AttendanceSheet&) { return ++prints > 0; }), 0);
        QCOMPARE(prints, 0);
        QCOMPARE(sheet.hyou.cols(), 9); // the previous sheet stays
        QCOMPARE(status, QStringLiteral("前"));

        // A month outside 1-12: the skeleton, nobody aggregated.
        addEmployee(db, 1, QStringLiteral("E1"), QStringLiteral("甲"));
        // Month 13 with employee 1 registered: the sheet is reset to the 8-column skeleton, but
        // nobody is aggregated or printed.
        request.month = 13;
        QCOMPARE(run_attendance_sheet(db, request, sheet, status, [&](const AttendanceSheet&) { return ++prints > 0; }), 0);
        QCOMPARE(prints, 0);
        QCOMPARE(sheet.hyou.cols(), 8);
        QCOMPARE(sheet.hyou.text(1, 0), QString());
        QCOMPARE(sheet.hyou.text(32, 0), QStringLiteral("合計"));
    }
};

// No widgets are used, so no GUI application is created.
QTEST_GUILESS_MAIN(TestAttendanceSheet)
#include "test_attendance_sheet.moc"
