/*
 * Tests how a laid-out Sheet becomes queue records for saving, and how those records are written.
 * day_list picks the flagged rows with their dates. attendance_record, worktime_records,
 * daycount_records and holiday_record turn a row into QueueRecords whose first field is 51, 52, 53
 * or 54. build_save_records puts them into order, and write_records inserts them into the table
 * "jyusin", stamping them from the clock it is given and leaving the table unchanged if any insert
 * fails.
 */
#include "attendance/period.h"
#include "attendance/reception_records.h"
#include "attendance/work_type.h"
#include "tables/schema.h"
#include "platform/paths.h"
#include "platform/tree_files.h"
#include "tests/support/fixture_tree.h"

#include <QDir>
#include <QTest>

using namespace attendance;

namespace {

// Fields 5 to 7 of every attendance record come from these three values.
const Employee kEmployee{QStringLiteral("A:12"), 7, QStringLiteral("山田 花子")};

// Columns 8 and 9 for the kinds 2 and 3; count columns k3, s6 and the kinds.
Sheet sheetFor(const Period& p)
{
    Sheet s;
    layout_day_grid(s, p);
    layout_count_grid(s);
    WorkType t;
    t.kind_list = {{2, QStringLiteral("通常")}, {3, QStringLiteral("残業")}};
    // The count columns come out as -1, -2, s6, k3, 2, 3, which is the order in which
    // daycount_records returns them.
    add_kind_columns(s, t, {{6, QStringLiteral("休出"), 0, 1}, {3, QStringLiteral("有休"), 0, 0}});
    return s;
}

// Joins fields from and to, both included, starting at field 1, which holds the record kind.
QString fieldsOf(const QueueRecord& r, int from, int to)
{
    QStringList f;
    for (int n = from; n <= to; ++n)
        f << r.field(n);
    return f.join(u'|');
}

} // namespace

class TestReceptionRecords : public QObject {
    Q_OBJECT
private slots:
    void dayList_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("dates");
        // With no day flagged the list is empty, even though row 32 carries a flag.
        QTest::newRow("nothing changed") << 1 << 2006 << 4 << QList<int>{} << QString();
        // Row 20 of a period starting 16 April is 5 May. The totals entry, 32 with day 32 of the
        // start month, comes last.
        QTest::newRow("16 April") << 16 << 2006 << 4 << QList<int>{1, 15, 20}
                                  << QStringLiteral("1:20060416 15:20060430 20:20060505 32:20060432");
        // Row 16 is 31 December and row 17 is 1 January. The totals keep December's month.
        QTest::newRow("16 December into January") << 16 << 2006 << 12 << QList<int>{16, 17, 31}
                                                  << QStringLiteral("16:20061231 17:20070101 31:20070115 32:20061232");
        // Row 31 has no date in a 30-day period, so it is dropped, and with no day left no totals
        // entry is made.
        QTest::newRow("row without a date") << 1 << 2006 << 4 << QList<int>{31} << QString();
        // A period starting on a day that February lacks begins on 1 March, yet its totals date
        // keeps February (20060232).
        QTest::newRow("30 Feb from March 1") << 30 << 2006 << 2 << QList<int>{1, 29}
                                             << QStringLiteral("1:20060301 29:20060329 32:20060232");
    }
    void dayList()
    {
        QFETCH(int, start);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QList<int>, rows);
        QFETCH(QString, dates);
        const Period p = attendance_period(year, month, start);
        Sheet s = sheetFor(p);
        for (int r : rows)
            s.hyou_system.set(r, sys::Flag, QStringLiteral("1"));
        // The totals row is listed only after at least one flagged day.
        s.hyou_system.set(32, sys::Flag, QStringLiteral("1")); // never a day
        QStringList got;
        for (const DayEntry& e : day_list(s, p))
            got << QStringLiteral("%1:%2").arg(e.row).arg(e.date);
        QCOMPARE(got.join(u' '), dates);
    }

    void attendanceFields_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cells"); // arrival|departure|break|work|remark
        QTest::addColumn<QString>("fields"); // 9 to 15
        // Fields 9 to 15 are date, arrival, date, departure, break, work and remark: "8:30"
        // becomes 830, and the remark is trimmed.
        QTest::newRow("day") << 1 << QStringLiteral("8:30|17:45|1:00|8:15| 早退 ") << QStringLiteral("20061216|830|20061216|1745|100|815|早退");
        // Empty cells become 0, and the remark stays empty.
        QTest::newRow("no times") << 1 << QStringLiteral("||||") << QStringLiteral("20061216|0|20061216|0|0|0|");
        // An arrival without a departure writes 2400 as the departure.
        QTest::newRow("no departure") << 1 << QStringLiteral("8:30||||") << QStringLiteral("20061216|830|20061216|2400|0|0|");
        // A departure earlier than the arrival gets 24 hours added: 6:00 becomes 3000. Both date
        // fields keep the row's own date.
        QTest::newRow("night") << 17 << QStringLiteral("22:00|6:00||8:00|") << QStringLiteral("20070101|2200|20070101|3000|0|800|");
        // Equal times are not wrapped.
        QTest::newRow("equal") << 1 << QStringLiteral("9:00|9:00|||") << QStringLiteral("20061216|900|20061216|900|0|0|");
        // On the totals row the arrival and departure are written as 0 whatever the cells hold:
        // "20:30" becomes 2030 and "160:30" becomes 16030.
        QTest::newRow("totals") << 32 << QStringLiteral("8:00|17:00|20:30|160:30|")
                                << QStringLiteral("20061232|0|20061232|0|2030|16030|");
    }
    void attendanceFields()
    {
        QFETCH(int, row);
        QFETCH(QString, cells);
        QFETCH(QString, fields);
        const Period p = attendance_period(2006, 12, 16);
        Sheet s = sheetFor(p);
        const QStringList c = cells.split(u'|');
        for (int i = 0; i < 5; ++i)
            s.hyou.set(row, 2 + i, c[i]);
        const QueueRecord r = attendance_record(s, {row, row == 32 ? p.totalsDate() : p.dateOfRow(row).toString("yyyyMMdd").toInt()}, kEmployee);
        QCOMPARE(r.fields.size(), 15);
        // Fields 1 to 8 are the same for any row: kind 51, 0, two empty fields, the employee's
        // values, then 0.
        QCOMPARE(fieldsOf(r, 1, 8), QStringLiteral("51|0|||A:12|7|山田 花子|0"));
        QCOMPARE(fieldsOf(r, 9, 15), fields);
    }

    void otherKinds()
    {
        const Period p = attendance_period(2006, 12, 16);
        Sheet s = sheetFor(p);
        s.hyou.set(17, 8, QStringLiteral("8:00"));
        s.hyou.set(32, 9, QStringLiteral("100:30"));
        const std::vector<QueueRecord> day = worktime_records(s, {17, 20070101}, 7);
        QCOMPARE(day.size(), size_t(2));
        // The fields are kind, time in HHMM and the sheet column (8 or 9). An empty cell gives
        // time 0.
        QCOMPARE(fieldsOf(day[0], 1, 6), QStringLiteral("52|20070101|7|2|800|8"));
        QCOMPARE(fieldsOf(day[1], 1, 6), QStringLiteral("52|20070101|7|3|0|9"));
        // The totals row gives one record per kind as well, with "100:30" written as 10030.
        QCOMPARE(fieldsOf(worktime_records(s, {32, 20061232}, 7)[1], 1, 6), QStringLiteral("52|20061232|7|3|10030|9"));

        // Every count column with a code, a count of 0 or none included.
        s.hyou_day.set(2, 0, QStringLiteral("20"));
        s.hyou_day.set(2, 1, QStringLiteral("0"));
        // The separator is dropped and the count is written as 1234. Empty or "0" cells give a
        // count of 0.
        s.hyou_day.set(2, 2, QStringLiteral("1,234")); // typed with separators
        s.hyou_day.set(2, 4, QStringLiteral("3"));
        // The seventh column has no code and yields no record, so there are still six.
        s.hyou_day.setCols(7);
        QStringList counts;
        for (const QueueRecord& r : daycount_records(s, 200612, 7))
            counts << fieldsOf(r, 1, 8);
        QCOMPARE(counts, QStringList({QStringLiteral("53|200612|7|-1|0|20|0|0"), QStringLiteral("53|200612|7|-2|0|0|0|0"),
                                      QStringLiteral("53|200612|7|6|2|1234|0|0"), QStringLiteral("53|200612|7|3|1|0|0|0"),
                                      QStringLiteral("53|200612|7|2|0|3|0|0"), QStringLiteral("53|200612|7|3|0|0|0|0")}));

        // A row with no holiday gives code 0 and empty name and dayOff fields.
        QCOMPARE(fieldsOf(holiday_record(s, {17, 20070101}, 7), 1, 6), QStringLiteral("54|20070101|7|0||"));
        s.hyou_system.set(17, 0, QStringLiteral("6"));
        s.hyou_system.set(17, 1, QStringLiteral(" 休出 "));
        s.hyou_system.set(17, 3, QStringLiteral("1"));
        QCOMPARE(fieldsOf(holiday_record(s, {17, 20070101}, 7), 1, 6), QStringLiteral("54|20070101|7|6|休出|1"));
    }

    void saveOrder()
    {
        const Period p = attendance_period(2006, 4, 1);
        Sheet s = sheetFor(p);
        // A sheet with no flagged row gives no records at all.
        QVERIFY(build_save_records(s, p, kEmployee).empty());
        // A flag of "2" selects the row just as "1" does.
        s.hyou_system.set(3, sys::Flag, QStringLiteral("2"));
        s.hyou_system.set(5, sys::Flag, QStringLiteral("1"));
        QStringList kinds;
        for (const QueueRecord& r : build_save_records(s, p, kEmployee))
            kinds << r.kind() + u':' + r.field(2);
        // 51 x 3, 52 x 3 x 2, 53 x 6, 54 x 2 (the totals carry no flag).
        QCOMPARE(kinds.join(u' '),
                 QStringLiteral("51:0 51:0 51:0 52:20060403 52:20060403 52:20060405 52:20060405 52:20060432 52:20060432 "
                                "53:200604 53:200604 53:200604 53:200604 53:200604 53:200604 54:20060403 54:20060405"));
    }

    void writeAllOrNothing()
    {
        FixtureTree tree;
        QDir().mkpath(tree::receptionDir(tree.root()));
        TreeFiles files(tree.root(), tree.root(), FixtureTree::key());
        // Opens the queue database on channel 1, creating it, and creates the table "jyusin" in
        // it.
        Db db = files.reception(1, Db::Open::CreateIfMissing);
        schema::createReceptionTable(db);

        const Period p = attendance_period(2006, 4, 1);
        Sheet s = sheetFor(p);
        s.hyou_system.set(3, sys::Flag, QStringLiteral("1"));
        const std::vector<QueueRecord> records = build_save_records(s, p, kEmployee);
        // The clock adds one second before each return, so each record takes its own stamp.
        QDateTime t(QDate(2026, 12, 14), QTime(23, 59, 58));
        auto clock = [&t] {
            t = t.addSecs(1);
            return t;
        };
        write_records(db, records, clock);
        Stmt st(db, QStringLiteral(R"(SELECT "0","1","3","4","9","16" FROM "jyusin" ORDER BY rowid)"));
        QStringList rows;
        while (st.next())
            rows << QStringList({st.value(0).isEmpty() ? QStringLiteral("null") : st.value(0).toText(), st.value(1).toText(),
                                 st.value(2).toText(), st.value(3).toText(), st.value(4).toText(),
                                 st.value(5).isEmpty() ? QStringLiteral("null") : QStringLiteral("set")})
                        .join(u',');
        QCOMPARE(rows.size(), int(records.size()));
        // Fields 3 and 4, empty in an attendance record, hold the clock's time. The second
        // record's stamp rolls over into 20261215000000.
        QCOMPARE(rows[0], QStringLiteral("null,51,20261214235959,20261214235959,20060403,null"));
        QCOMPARE(rows[1], QStringLiteral("null,51,20261215000000,20261215000000,20060432,null"));
        // A 52 record keeps its own values in fields 3 and 4: employee 7 and kind 2.
        QVERIFY(rows[2].startsWith(QStringLiteral("null,52,7,2,")));

        // A failure on any record leaves the queue as it was.
        db.execScript(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "jyusin" WHEN NEW."1" = '54'
            BEGIN SELECT RAISE(ABORT, 'refused'); END)"));
        QVERIFY_THROWS_EXCEPTION(DbError, write_records(db, records, clock));
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "jyusin")")).toInteger(), static_cast<long long>(records.size()));
        // Without the table, the write throws as well.
        db.execScript(QStringLiteral(R"(DROP TABLE "jyusin")"));
        QVERIFY_THROWS_EXCEPTION(DbError, write_records(db, records, clock));
    }
};

QTEST_GUILESS_MAIN(TestReceptionRecords)
#include "test_reception_records.moc"
