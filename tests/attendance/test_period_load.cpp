/*
 * Tests load_period, which fills a Sheet from an employee's stored rows in the tables syumei,
 * kinjisyu, kinnisu and kyumei, and stored_fingerprint, which reads the same rows without a sheet.
 * The day times and remarks go to the day grid (hyou), the holiday codes to the system grid
 * (hyou_system), and the month counts to row 2 of the count grid (hyou_day). The helpers insert
 * single rows, laidOut lays a sheet out before each load, and rowText reads one row back. The
 * tests check how the stored values are shown, which rows are filtered by employee and period, the
 * totals row, the year boundary, a start day that the month does not have, the fingerprint, and a
 * DbError when a table is missing.
 */
#include "attendance/period.h"
#include "attendance/period_load.h"
#include "attendance/work_type.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

using namespace attendance;

namespace {

// Times are stored as HHMM integers, as the expectations show: 800 reads "8:00" and 830 reads
// "8:30". Arrival and departure are Values so that a test can store null, as on 1 May.
void syumei(Db& db, long long emp, int date, const Value& arrival, const Value& departure, int brk, int work,
            const QString& remark = QString())
{
    db.exec(QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間","休憩時間","勤務時間","備考")
        VALUES (?,?,?,?,?,?,?))"),
            {emp, date, arrival, departure, brk, work, remark});
}

// A work time for one kind on one date, in the same HHMM form as the syumei times.
void kinjisyu(Db& db, long long emp, int date, int kind, int time)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kinjisyu" ("年月日","社員システム番号","勤務種類","時間") VALUES (?,?,?,?))"),
            {date, emp, kind, time});
}

// A month's count for a code; kind is the column 休暇残業, and count may be fractional.
void kinnisu(Db& db, long long emp, int ym, int code, int kind, double count)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kinnisu" ("年月","社員システム番号","システム番号","休暇残業","日数１") VALUES (?,?,?,?,?))"),
            {ym, emp, code, kind, count});
}

// The code, name and dayOff land in hyou_system columns 0, 1 and 3, and the name also appears in
// hyou column 7.
void kyumei(Db& db, long long emp, int date, int code, const QString& name, int dayOff)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kyumei" ("年月日","社員システム番号","システム番号","休暇名","休出") VALUES (?,?,?,?,?))"),
            {date, emp, code, name, dayOff});
}

// A sheet laid out for the period with kinds 2 and 3 and holiday kinds k3, s5.
Sheet laidOut(const Period& p)
{
    Sheet s;
    layout_day_grid(s, p);
    layout_count_grid(s);
    WorkType t;
    t.kind_list = {{2, QStringLiteral("通常")}, {3, QStringLiteral("残業")}};
    // The resulting count columns are -1, -2, s5, k3, 2, 3. hyou has 10 columns, so rowText
    // returns eight cells: columns 2 to 6 are times and remark, 7 is the holiday name, and 8 and 9
    // are kinds 2 and 3.
    add_kind_columns(s, t, {{5, QStringLiteral("休出"), 1, 1}, {3, QStringLiteral("有休"), 0, 0}});
    return s;
}

// Skips columns 0 and 1. An empty row therefore reads as seven bars.
QString rowText(const Sheet& s, int r)
{
    QStringList cells;
    for (int c = 2; c < s.hyou.cols(); ++c)
        cells << s.hyou.text(r, c);
    return cells.join(u'|');
}

} // namespace

class TestPeriodLoad : public QObject {
    Q_OBJECT
private slots:
    void storedRowsAsShown()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        const Period p = attendance_period(2006, 4, 16);
        // The remark is trimmed at both ends, and its inner space is kept.
        syumei(db, 7, 20060416, 800, 1730, 100, 830, QStringLiteral("  午前 半休 "));
        // A departure past 24:00 wraps: 2530 shows as "1:30". A zero break shows as an empty cell.
        syumei(db, 7, 20060417, 2200, 2530, 0, 330);
        // Exactly 2400 stays "24:00", so only values above it wrap.
        syumei(db, 7, 20060418, 900, 2400, 100, 1400);
        // All zeros give a wholly empty row.
        syumei(db, 7, 20060419, 0, 0, 0, 0);
        // With an arrival set, a zero departure shows as "0:00" rather than empty.
        syumei(db, 7, 20060420, 800, 0, 0, 0);
        // 1 May is row 16 of a period starting 16 April, because 16 to 30 April take rows 1 to 15.
        syumei(db, 7, 20060501, Value(), Value(), 45, 0);
        // 15 May is row 30, the last day of this period.
        syumei(db, 7, 20060515, 800, 1700, 100, 800);
        // Day 32 is the month's totals and fills row 32: 2000 gives "20:00", 16030 gives "160:30",
        // and the kinjisyu 10030 gives "100:30".
        syumei(db, 7, 20060432, 0, 0, 2000, 16030);
        // Not this employee, not this period.
        syumei(db, 8, 20060417, 600, 700, 0, 100);
        // The day before the period starts. This row, the next and the following May totals must
        // all leave rows 31 and 32 untouched.
        syumei(db, 7, 20060415, 600, 700, 0, 100);
        syumei(db, 7, 20060516, 600, 700, 0, 100);
        syumei(db, 7, 20060532, 0, 0, 0, 999);
        kinjisyu(db, 7, 20060416, 2, 800);
        // A zero time leaves the kind 3 cell on row 1 empty.
        kinjisyu(db, 7, 20060416, 3, 0);
        kinjisyu(db, 7, 20060416, 9, 500); // no column
        // A work time alone still fills its row: 2 May is row 17, with "2:00" in the kind 3
        // column.
        kinjisyu(db, 7, 20060502, 3, 200); // a day without syumei
        kinjisyu(db, 7, 20060432, 2, 10030);
        kinjisyu(db, 8, 20060416, 3, 100);
        kinnisu(db, 7, 200604, -1, 0, 20);
        kinnisu(db, 7, 200604, -2, 0, 10);
        kinnisu(db, 7, 200604, 3, 1, 2);
        kinnisu(db, 7, 200604, 5, 2, 0); // 0: not written
        // 19.6 shows as "20".
        kinnisu(db, 7, 200604, 2, 0, 19.6);
        // A count of the following month is not read, even though May days are in the period.
        kinnisu(db, 7, 200605, 3, 2, 9);
        kinnisu(db, 8, 200604, -1, 0, 5);
        kyumei(db, 7, 20060421, 3, QStringLiteral(" 有休 "), 0);
        // 14 May is row 29, with dayOff 1 in system column 3. 16 May falls outside the period.
        kyumei(db, 7, 20060514, 5, QStringLiteral("休出"), 1);
        kyumei(db, 7, 20060516, 5, QStringLiteral("休出"), 1);

        Sheet s = laidOut(p);
        load_period(s, db, 7, p);
        QCOMPARE(rowText(s, 1), QStringLiteral("8:00|17:30|1:00|8:30|午前 半休||8:00|"));
        QCOMPARE(rowText(s, 2), QStringLiteral("22:00|1:30||3:30||||"));
        QCOMPARE(rowText(s, 3), QStringLiteral("9:00|24:00|1:00|14:00||||"));
        QCOMPARE(rowText(s, 4), QStringLiteral("|||||||"));
        QCOMPARE(rowText(s, 5), QStringLiteral("8:00|0:00||||||"));
        QCOMPARE(rowText(s, 16), QStringLiteral("||0:45|||||"));
        QCOMPARE(rowText(s, 17), QStringLiteral("|||||||2:00"));
        QCOMPARE(rowText(s, 30), QStringLiteral("8:00|17:00|1:00|8:00||||"));
        QCOMPARE(rowText(s, 32), QStringLiteral("||20:00|160:30|||100:30|"));
        // A 30-day period has no row 31.
        QCOMPARE(rowText(s, 31), QStringLiteral("|||||||"));
        // Holiday kinds, and no day marked as changed.
        QCOMPARE(s.hyou_system.text(6, 0), QStringLiteral("3"));
        QCOMPARE(s.hyou_system.text(6, 1), QStringLiteral("有休"));
        QCOMPARE(s.hyou_system.text(6, 3), QStringLiteral("0"));
        QCOMPARE(s.hyou.text(6, 7), QStringLiteral("有休"));
        QCOMPARE(s.hyou.text(29, 7), QStringLiteral("休出"));
        QCOMPARE(s.hyou_system.text(29, 3), QStringLiteral("1"));
        // hyou_system column 2 stays empty on every checked row, so a load marks no day.
        for (int r = 0; r < 41; ++r)
            QCOMPARE(s.hyou_system.text(r, 2), QString());
        // Counts as stored: -1, -2, s5, k3, 2, 3.
        QStringList counts;
        for (int c = 0; c < s.hyou_day.cols(); ++c)
            counts << s.hyou_day.text(2, c);
        QCOMPARE(counts.join(u'|'), QStringLiteral("20|10||2|20|"));
    }

    // Stored month totals show as hours and minutes at any size.
    void totalsOfAnySize()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        // A totals row shows hundreds as hours with no upper limit.
        syumei(db, 7, 20060432, 0, 0, 1200000, 90000000);
        kinjisyu(db, 7, 20060432, 2, 1234567);
        const Period p = attendance_period(2006, 4, 16);
        Sheet s = laidOut(p);
        load_period(s, db, 7, p);
        // The last two digits are shown as they are: 1234567 reads "12345:67", not normalised.
        QCOMPARE(rowText(s, 32), QStringLiteral("||12000:00|900000:00|||12345:67|"));
    }

    // December periods reach into January; totals and counts keep December.
    void acrossTheYear()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        syumei(db, 7, 20061216, 800, 1700, 0, 900);
        syumei(db, 7, 20070115, 900, 1000, 0, 100);
        syumei(db, 7, 20070116, 900, 1000, 0, 100);
        syumei(db, 7, 20061232, 0, 0, 0, 1000);
        syumei(db, 7, 20070132, 0, 0, 0, 5000);
        kinnisu(db, 7, 200612, -1, 0, 2);
        kinnisu(db, 7, 200701, -1, 0, 9);
        // This period runs from 16 December to 15 January, so 15 January is row 31 and 16 January
        // falls outside it.
        const Period p = attendance_period(2006, 12, 16);
        Sheet s = laidOut(p);
        load_period(s, db, 7, p);
        QCOMPARE(s.hyou.text(1, 5), QStringLiteral("9:00"));
        QCOMPARE(s.hyou.text(31, 5), QStringLiteral("1:00"));
        // The totals come from 20061232 ("10:00"), not from 20070132, and the counts from 200612.
        QCOMPARE(s.hyou.text(32, 5), QStringLiteral("10:00"));
        QCOMPARE(s.hyou_day.text(2, 0), QStringLiteral("2"));
    }

    // A chosen month without the start day: rows by date from the 1st of the
    // next month, none below row 1.
    void monthWithoutTheStartDay()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        syumei(db, 7, 20060228, 800, 900, 0, 100);
        syumei(db, 7, 20060301, 800, 1000, 0, 200);
        syumei(db, 7, 20060329, 800, 1100, 0, 300);
        syumei(db, 7, 20060330, 800, 1200, 0, 400);
        // February has no 30th, so the period starts on 1 March. Row 29 is 29 March, and 30 March
        // is not shown.
        const Period p = attendance_period(2006, 2, 30);
        Sheet s = laidOut(p);
        load_period(s, db, 7, p);
        QCOMPARE(s.hyou.text(1, 5), QStringLiteral("2:00"));
        QCOMPARE(s.hyou.text(29, 5), QStringLiteral("3:00"));
        QCOMPARE(s.hyou.text(30, 5), QString());
        QCOMPARE(s.hyou.text(31, 5), QString());
    }

    // The fingerprint of a load changes with any stored row the load reads,
    // and with nothing else; a read without a sheet gives the same.
    void fingerprintOfWhatTheLoadReads_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changes");
        QTest::newRow("a day's times") << R"(UPDATE "syumei" SET "退社時間" = 1800 WHERE "出社日" = 20060417)" << true;
        QTest::newRow("a day's remark") << R"(UPDATE "syumei" SET "備考" = 'x' WHERE "出社日" = 20060417)" << true;
        // A row holding only the employee and the date still counts as a change.
        QTest::newRow("a day added") << R"(INSERT INTO "syumei" ("社員システム番号","出社日") VALUES (7, 20060430))" << true;
        QTest::newRow("a day removed") << R"(DELETE FROM "syumei" WHERE "出社日" = 20060417)" << true;
        QTest::newRow("the totals") << R"(UPDATE "syumei" SET "勤務時間" = 1 WHERE "出社日" = 20060432)" << true;
        QTest::newRow("a work time") << R"(UPDATE "kinjisyu" SET "時間" = 1 WHERE "年月日" = 20060417)" << true;
        QTest::newRow("a day count") << R"(UPDATE "kinnisu" SET "日数１" = 3 WHERE "年月" = 200604)" << true;
        QTest::newRow("a holiday") << R"(UPDATE "kyumei" SET "システム番号" = 2 WHERE "年月日" = 20060421)" << true;
        QTest::newRow("another employee") << R"(UPDATE "syumei" SET "退社時間" = 1 WHERE "社員システム番号" = 8)" << false;
        QTest::newRow("another month") << R"(UPDATE "syumei" SET "退社時間" = 1 WHERE "出社日" = 20060516)" << false;
        QTest::newRow("another month's counts") << R"(UPDATE "kinnisu" SET "日数１" = 1 WHERE "年月" = 200605)" << false;
        QTest::newRow("a column the load does not read") << R"(UPDATE "syumei" SET "社員名" = 'x')" << false;
        // Rewriting equal values leaves the fingerprint unchanged, so it follows the values read
        // and not the writes.
        QTest::newRow("the same values again") << R"(UPDATE "syumei" SET "退社時間" = "退社時間")" << false;
    }
    void fingerprintOfWhatTheLoadReads()
    {
        QFETCH(QString, change);
        QFETCH(bool, changes);
        FixtureTree tree;
        Db db = tree.syudata();
        const Period p = attendance_period(2006, 4, 16);
        syumei(db, 7, 20060417, 2200, 2530, 0, 330);
        syumei(db, 7, 20060432, 0, 0, 0, 330);
        syumei(db, 8, 20060417, 600, 700, 0, 100);
        syumei(db, 7, 20060516, 600, 700, 0, 100);
        kinjisyu(db, 7, 20060417, 2, 330);
        kinnisu(db, 7, 200604, -1, 0, 1);
        kinnisu(db, 7, 200605, -1, 0, 1);
        kyumei(db, 7, 20060421, 3, QStringLiteral("有休"), 0);

        Sheet s = laidOut(p);
        const PeriodFingerprint loaded = load_period(s, db, 7, p);
        QVERIFY(!loaded.isNull());
        // A fingerprint read without a sheet must equal the one the load returned, before any
        // change is made.
        QCOMPARE(stored_fingerprint(db, 7, p), loaded);
        db.execScript(change);
        QCOMPARE(stored_fingerprint(db, 7, p) != loaded, changes);
    }

    void unreadableDatabase()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        // A missing table makes the load throw DbError.
        db.execScript(QStringLiteral(R"(DROP TABLE "kinjisyu")"));
        const Period p = attendance_period(2006, 4, 1);
        Sheet s = laidOut(p);
        QVERIFY_THROWS_EXCEPTION(DbError, load_period(s, db, 7, p));
    }
};

QTEST_GUILESS_MAIN(TestPeriodLoad)
#include "test_period_load.moc"
