/*
 * Tests attendance_period, which turns a year, month and start day into a run of 28 to 31 dates.
 * It also tests the row numbering between yyyymmdd numbers and sheet rows, the day-grid and
 * count-grid layout, and year_items. Dates are compared as yyyymmdd integers. Row 32 is the totals
 * row, dated as day 32 of the chosen month.
 */
#include "attendance/period.h"

#include <QTest>

using namespace attendance;

namespace {

// 2006-05-01 gives 20060501, the form the Period accessors return.
int number(const QDate& d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

} // namespace

class TestPeriod : public QObject {
    Q_OBJECT
private slots:
    void bounds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("1 Feb 2006") << 1 << 2006 << 2 << 20060201 << 20060228;
        QTest::newRow("1 Feb 2008 leap") << 1 << 2008 << 2 << 20080201 << 20080229;
        QTest::newRow("1 Apr") << 1 << 2006 << 4 << 20060401 << 20060430;
        QTest::newRow("1 Dec") << 1 << 2006 << 12 << 20061201 << 20061231;
        // A later start day runs to the day before it in the next month: 16 Apr to 15 May.
        QTest::newRow("16 Apr") << 16 << 2006 << 4 << 20060416 << 20060515;
        QTest::newRow("16 Mar") << 16 << 2006 << 3 << 20060316 << 20060415;
        QTest::newRow("16 Dec to Jan") << 16 << 2006 << 12 << 20061216 << 20070115;
        QTest::newRow("21 Dec to Jan") << 21 << 2006 << 12 << 20061221 << 20070120;
        QTest::newRow("29 Jan, Feb short") << 29 << 2006 << 1 << 20060129 << 20060228;
        QTest::newRow("29 Jan, Feb leap") << 29 << 2008 << 1 << 20080129 << 20080228;
        // A start day missing from the chosen month moves the start to the 1st of the next: 29 Feb
        // 2006 runs from 1 Mar to 28 Mar.
        QTest::newRow("29 Feb short: from Mar 1") << 29 << 2006 << 2 << 20060301 << 20060328;
        QTest::newRow("29 Feb leap") << 29 << 2008 << 2 << 20080229 << 20080328;
        // February has no 29th in 2006, so the period ends on February's last day, 28 in 2006; the
        // leap row ends on the 29th.
        QTest::newRow("30 Jan") << 30 << 2006 << 1 << 20060130 << 20060228;
        QTest::newRow("30 Jan leap") << 30 << 2008 << 1 << 20080130 << 20080229;
        QTest::newRow("30 Feb: from Mar 1") << 30 << 2008 << 2 << 20080301 << 20080329;
        QTest::newRow("31 Jan") << 31 << 2006 << 1 << 20060131 << 20060228;
        QTest::newRow("31 Mar, Apr short") << 31 << 2006 << 3 << 20060331 << 20060430;
        QTest::newRow("31 Apr: from May 1") << 31 << 2006 << 4 << 20060501 << 20060530;
        QTest::newRow("31 Dec to Jan") << 31 << 2006 << 12 << 20061231 << 20070130;
        QTest::newRow("31 Nov: from Dec 1") << 31 << 2006 << 11 << 20061201 << 20061230;
    }
    void bounds()
    {
        QFETCH(int, start);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, first);
        QFETCH(int, last);
        const Period p = attendance_period(year, month, start);
        QVERIFY(p.isValid());
        QCOMPARE(p.firstDate(), first);
        QCOMPARE(p.lastDate(), last);
        // Totals and year-month stay those of the chosen month.
        QCOMPARE(p.yearMonth(), year * 100 + month);
        // The totals date stays in the chosen month even when the period begins in the next month,
        // as with 31 Apr.
        QCOMPARE(p.totalsDate(), (year * 100 + month) * 100 + 32);
        QVERIFY(p.days() >= 28 && p.days() <= 31);
    }

    // Consecutive periods neither overlap nor leave a day out.
    void periodsTileTheCalendar()
    {
        // Chains 26 months from Dec 2007 for every start day, crossing a leap and a common
        // February.
        for (int start = 1; start <= 31; ++start) {
            Period previous = attendance_period(2007, 12, start);
            for (int i = 0; i < 26; ++i) {
                const int y = 2008 + i / 12, m = i % 12 + 1;
                const Period p = attendance_period(y, m, start);
                QVERIFY2(p.isValid(), qPrintable(QStringLiteral("start %1 %2/%3").arg(start).arg(y).arg(m)));
                QVERIFY2(previous.last.addDays(1) == p.first,
                         qPrintable(QStringLiteral("start %1 %2/%3: %4 then %5")
                                        .arg(start).arg(y).arg(m).arg(previous.lastDate()).arg(p.firstDate())));
                QVERIFY2(p.days() >= 28 && p.days() <= 31, qPrintable(QString::number(p.days())));
                previous = p;
            }
        }
    }

    void invalidChoices()
    {
        QVERIFY(!attendance_period(2006, 0, 1).isValid());
        QVERIFY(!attendance_period(2006, 13, 1).isValid());
        QVERIFY(!attendance_period(2006, 4, 0).isValid());
        QVERIFY(!attendance_period(2006, 4, 32).isValid());
        QVERIFY(!attendance_period(0, 4, 1).isValid());
        QCOMPARE(attendance_period(0, 4, 1).days(), 0);
    }

    void rowsAndDates()
    {
        const Period p = attendance_period(2006, 4, 16);
        // Rows count from 1 at the first date: 16 Apr is row 1, 1 May row 16, 15 May row 30.
        QCOMPARE(p.rowOfDate(20060416), 1);
        QCOMPARE(p.rowOfDate(20060430), 15);
        QCOMPARE(p.rowOfDate(20060501), 16);
        QCOMPARE(p.rowOfDate(20060515), 30);
        // Day 32 of the chosen month gives the totals row; another month's day 32 or an impossible
        // date gives 0.
        QCOMPARE(p.rowOfDate(20060432), 32);
        QCOMPARE(p.rowOfDate(20060415), 0);
        QCOMPARE(p.rowOfDate(20060516), 0);
        QCOMPARE(p.rowOfDate(20060532), 0); // another period's totals
        QCOMPARE(p.rowOfDate(20060431), 0); // no calendar date
        QCOMPARE(number(p.dateOfRow(16)), 20060501);
        // The period has 30 days, so rows 31 and 0 give an invalid QDate.
        QVERIFY(!p.dateOfRow(31).isValid());
        QVERIFY(!p.dateOfRow(0).isValid());

        // A month without the start day: rows from the 1st of the next month.
        const Period feb = attendance_period(2006, 2, 30);
        // This period runs from 1 to 29 Mar, yet its totals keep the February number 20060232.
        QCOMPARE(feb.rowOfDate(20060301), 1);
        QCOMPARE(feb.rowOfDate(20060329), 29);
        QCOMPARE(feb.rowOfDate(20060228), 0);
        QCOMPARE(feb.rowOfDate(20060232), 32);
    }

    void dayGridLayout()
    {
        Sheet s;
        // The pre-sized system grid is marked so the test can see that the layout empties row 5.
        s.hyou_system = TextGrid(41, 4);
        s.hyou_system.set(5, 2, QStringLiteral("1"));
        layout_day_grid(s, attendance_period(2006, 12, 16));
        // Header in row 0, day rows from 1, totals in row 32, 勤務TypeCD in row 40.
        QCOMPARE(s.hyou.rows(), 41);
        QCOMPARE(s.hyou.cols(), 8);
        QCOMPARE(s.hyou.text(0, 2), QStringLiteral("出社時間"));
        QCOMPARE(s.hyou.text(0, 7), QStringLiteral("出勤・休暇"));
        QCOMPARE(s.hyou.text(32, 0), QStringLiteral("合計"));
        QCOMPARE(s.hyou.text(40, 0), QStringLiteral("勤務TypeCD"));
        // Dec 16 2006 was a Saturday; Jan 1 2007 a Monday in row 17.
        QCOMPARE(s.hyou.text(1, 0), QStringLiteral("16"));
        QCOMPARE(s.hyou.text(1, 1), QStringLiteral("土"));
        QCOMPARE(s.hyou.text(17, 0), QStringLiteral("1"));
        QCOMPARE(s.hyou.text(17, 1), QStringLiteral("月"));
        QCOMPARE(s.hyou.text(31, 0), QStringLiteral("15"));
        QCOMPARE(s.hyou_system.text(5, 2), QString());
        QVERIFY(s.isDayRow(31));

        // Laying out February blanks rows left from the 31-day period: row 29 gets no date and is
        // no day row.
        layout_day_grid(s, attendance_period(2006, 2, 1));
        QCOMPARE(s.hyou.text(28, 0), QStringLiteral("28"));
        QCOMPARE(s.hyou.text(29, 0), QString());
        QVERIFY(!s.isDayRow(29));
        QVERIFY(!s.isDayRow(32));

        layout_count_grid(s);
        // Without kind columns the count grid has 10 columns, with headers such as -2 in row 1.
        QCOMPARE(s.hyou_day.cols(), 10);
        QCOMPARE(s.hyou_day.text(0, 0), QStringLiteral("出勤"));
        QCOMPARE(s.hyou_day.text(1, 1), QStringLiteral("-2"));
    }

    void yearItems()
    {
        // Each Era reads first date, last date and an offset that mode 1 subtracts from the
        // western year.
        const std::vector<Era> eras{{19890108, 20190430, 1988}, {20190501, 99991231, 2018}};
        auto shown = [](const std::vector<YearItem>& items) {
            QStringList s;
            for (const YearItem& i : items)
                s << i.shown + QLatin1Char('=') + QString::number(i.western);
            return s.join(u' ');
        };
        // From 2026, offsets -1 and 3 give 2025 to 2029; mode 0 shows the western years.
        QCOMPARE(shown(year_items(QDate(2026, 12, 14), -1, 3, 0, eras)),
                 QStringLiteral("2025=2025 2026=2026 2027=2027 2028=2028 2029=2029"));
        // 2025 - 2018 = 7. In the next check, 2017 and 2018 show 29 and 30 under 1988, 2020 shows
        // 2 under 2018, and 2019 shows 31.
        QCOMPARE(shown(year_items(QDate(2026, 12, 14), -1, 3, 1, eras)), QStringLiteral("7=2025 8=2026 9=2027 10=2028 11=2029"));
        // Across an era change each item keeps its own western year.
        QCOMPARE(shown(year_items(QDate(2018, 3, 1), -1, 3, 1, eras)), QStringLiteral("29=2017 30=2018 31=2019 2=2020 3=2021"));
    }
};

QTEST_GUILESS_MAIN(TestPeriod)
#include "test_period.moc"
