/*
 * Exercises the date helpers: era_of finds the era index for an eight-digit date,
 * era_date_to_western turns era, slashed or western input into eight-digit western text,
 * format_date_short and format_date_long render a date for a year mode, and date_text_to_digits
 * strips slashes. Each test resets SharedState, loads the standard era table into the shared era
 * fields with pinStandardEras and pins today to kHeisei17, so era input is read in today's era
 * unless a row pins another day. Indexes count from the newest era: 0 for 令和, 1 for 平成, 2 for 昭和,
 * 4 for 明治, and -1 for no era.
 */
#include "shell/date_routines.h"
#include "shell/shared_state.h"
#include "shell/today.h"
#include "tests/support/era_table.h"
#include "tests/support/shown_value.h"

#include <QTest>

namespace {

// 2005 is 平成 17, so six-digit era input such as 170401 maps back to 2005.
const QDate kHeisei17(2005, 6, 15);

} // namespace

class TestDateRoutines : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        shared() = SharedState();
        pinStandardEras();
        pinToday(kHeisei17);
    }
    void cleanupTestCase() { pinToday(QDate()); }

    void eraOf_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("era");
        // Both ends of an era count as inside it: 1989-01-07 is still era 2 and 1989-01-08 already
        // era 1.
        QTest::newRow("last day of 昭和") << 19890107 << 2;
        QTest::newRow("first day of 平成") << 19890108 << 1;
        QTest::newRow("last day of 平成") << 20190430 << 1;
        QTest::newRow("first day of 令和") << 20190501 << 0;
        QTest::newRow("first day of 明治") << 18680125 << 4;
        // The day before the first 明治 date, and zero, fall outside every era.
        QTest::newRow("before every era") << 18680124 << -1;
        QTest::newRow("zero") << 0 << -1;
    }
    void eraOf()
    {
        QFETCH(int, date);
        QFETCH(int, era);
        QCOMPARE(era_of(date), era);
    }

    void overlappingErasNewestWins()
    {
        // Stretching era 1's end to 2019-06-01 makes 2019-05-15 fall in eras 0 and 1; the newer
        // index 0 wins.
        shared().era_end[1] = Value(20190601); // 平成 reaching into 令和
        QCOMPARE(era_of(20190515), 0);
        shared().era_start[0] = Value(); // an entry without a start matches nothing
        QCOMPARE(era_of(20190515), 1);
        // 2019-07-01 lies past era 1's new end and era 0 has no start, so nothing matches.
        QCOMPARE(era_of(20190701), -1);
    }

    void eraDateToWestern_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Value>("date");
        QTest::addColumn<Value>("expected");
        // Two era-year digits count from the era's base year: 平成 17 is 1988 + 17 = 2005.
        QTest::newRow("six digits") << kHeisei17 << Value(170401) << Value("20050401");
        QTest::newRow("six digits as text") << kHeisei17 << Value("170401") << Value("20050401");
        QTest::newRow("five digits") << kHeisei17 << Value(10401) << Value("19890401");
        // Four digits give era year 0, the year before the era's first, so 0401 becomes
        // 1988-04-01.
        QTest::newRow("four digits") << kHeisei17 << Value("0401") << Value("19880401");
        QTest::newRow("western stays") << kHeisei17 << Value(20050401) << Value("20050401");
        // Seven characters match no form and come back unchanged.
        QTest::newRow("seven characters stay") << kHeisei17 << Value("1234567") << Value("1234567");
        QTest::newRow("slash") << kHeisei17 << Value("17/4/1") << Value("20050401");
        QTest::newRow("slash, first day") << kHeisei17 << Value("1/1/8") << Value("19890108");
        QTest::newRow("slash, western") << kHeisei17 << Value("2005/4/1") << Value("20050401");
        QTest::newRow("slash, padded") << kHeisei17 << Value("17/04/01") << Value("20050401");
        // The slashed year is read in today's era, not in the era that ended in its year 64,
        // giving 1988 + 64 = 2052.
        QTest::newRow("year read in today's era") << kHeisei17 << Value("64/1/7") << Value("20520107");
        // Pinned to 2020, today's era is 令和, and 2020 has a February 29.
        QTest::newRow("today in 令和") << QDate(2020, 1, 1) << Value("2/2/29") << Value("20200229");
        QTest::newRow("no such day") << kHeisei17 << Value("17/2/29") << Value();
        // 令和 year 1 is 2019, which has no February 29, so the result is null.
        QTest::newRow("leap day of the era year") << QDate(2019, 6, 1) << Value("1/2/29") << Value();
        QTest::newRow("two parts") << kHeisei17 << Value("17/4") << Value();
        QTest::newRow("too short") << kHeisei17 << Value("401") << Value();
        QTest::newRow("empty") << kHeisei17 << Value() << Value();
        QTest::newRow("empty text") << kHeisei17 << Value("") << Value();
        QTest::newRow("zero") << kHeisei17 << Value(0) << Value();
        // With today before every era there is no base year, so even western input gives a null
        // Value.
        QTest::newRow("today before every era") << QDate(1800, 1, 1) << Value("20050401") << Value();
    }
    void eraDateToWestern()
    {
        QFETCH(QDate, today);
        QFETCH(Value, date);
        QFETCH(Value, expected);
        pinToday(today);
        QCOMPARE(shown(era_date_to_western(date)), shown(expected));
    }

    void formatDates_data()
    {
        QTest::addColumn<Value>("date");
        QTest::addColumn<int>("mode");
        QTest::addColumn<Value>("shortForm");
        QTest::addColumn<Value>("longForm");
        QTest::newRow("western") << Value(20050401) << 0 << Value("2005/4/1") << Value("2005年 4月 1日");
        QTest::newRow("western slash") << Value("2005/4/1") << 0 << Value("2005/4/1") << Value("2005年 4月 1日");
        QTest::newRow("western text") << Value("20051231") << 0 << Value("2005/12/31") << Value("2005年 12月 31日");
        // The era short form pads the day to two digits but not the month: 17/4/01.
        QTest::newRow("era") << Value(20050401) << 1 << Value("17/4/01") << Value("平成 17年 4月 1日");
        QTest::newRow("era slash") << Value("2005/04/01") << 1 << Value("17/4/01") << Value("平成 17年 4月 1日");
        QTest::newRow("era end of year") << Value(20051231) << 1 << Value("17/12/31") << Value("平成 17年 12月 31日");
        QTest::newRow("first day of an era") << Value(19890108) << 1 << Value("1/1/08") << Value("平成 1年 1月 8日");
        // The era comes from the date itself, not from today, so 1989-01-07 shows as 昭和 64.
        QTest::newRow("last day of an era") << Value(19890107) << 1 << Value("64/1/07") << Value("昭和 64年 1月 7日");
        QTest::newRow("the date's own era") << Value(19120730) << 1 << Value("1/7/30") << Value("大正 1年 7月 30日");
        QTest::newRow("before every era") << Value(18000101) << 1 << Value() << Value();
        // Zero and empty input give empty short text but a null long form.
        QTest::newRow("zero, era") << Value(0) << 1 << Value("") << Value();
        QTest::newRow("empty") << Value() << 0 << Value("") << Value();
        QTest::newRow("empty text, era") << Value("") << 1 << Value("") << Value();
        // Year mode 2 has no format, so both forms are null.
        QTest::newRow("other mode") << Value(20050401) << 2 << Value() << Value();
        QTest::newRow("slash, no such day") << Value("2005/2/30") << 0 << Value() << Value();
    }
    void formatDates()
    {
        QFETCH(Value, date);
        QFETCH(int, mode);
        QFETCH(Value, shortForm);
        QFETCH(Value, longForm);
        QCOMPARE(shown(format_date_short(date, mode)), shown(shortForm));
        QCOMPARE(shown(format_date_long(date, mode)), shown(longForm));
    }

    void dateTextToDigits_data()
    {
        QTest::addColumn<Value>("text");
        QTest::addColumn<Value>("mode");
        QTest::addColumn<Value>("expected");
        QTest::newRow("western") << Value("2005/4/1") << Value(0) << Value("20050401");
        QTest::newRow("era") << Value("17/4/1") << Value(1) << Value("170401");
        // Era mode keeps two year digits and pads month and day: era year 1, January 8 becomes
        // 010108.
        QTest::newRow("era, first year") << Value("1/1/8") << Value(1) << Value("010108");
        // A four-digit year is cut to its last two digits.
        QTest::newRow("era keeps two year digits") << Value("2005/4/1") << Value(1) << Value("050401");
        // The mode given as the text "0" yields the eight-digit western form, padding year 17 to
        // 0017.
        QTest::newRow("mode as text") << Value("17/4/1") << Value("0") << Value("00170401");
        QTest::newRow("digits unchanged") << Value("20050401") << Value(0) << Value("20050401");
        QTest::newRow("number unchanged as text") << Value(20050401) << Value(0) << Value("20050401");
        QTest::newRow("empty") << Value() << Value(0) << Value("");
        // Only two parts make no date, so the result is a null Value.
        QTest::newRow("one slash") << Value("2005/4") << Value(0) << Value();
    }
    void dateTextToDigits()
    {
        QFETCH(Value, text);
        QFETCH(Value, mode);
        QFETCH(Value, expected);
        QCOMPARE(shown(date_text_to_digits(text, mode)), shown(expected));
    }
};

QTEST_GUILESS_MAIN(TestDateRoutines)
#include "test_date_routines.moc"
