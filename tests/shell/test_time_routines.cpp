/*
 * Qt data-driven tests for the shell's time routines: hhmm numbers to minutes and back, hhmm to
 * "h:mm" text and back, range checks against clock limits, and a day's index within a month-based
 * period. Each slot has a _data partner that adds named rows, and QtTest runs the slot once per
 * row, fetching each column by name. Most results are compared through shown(), so empty Values
 * compare by their shown form. init resets the shared state before each row; periodDayIndex
 * depends on this because it writes month_start_day.
 */
#include "shell/shared_state.h"
#include "shell/time_routines.h"
#include "tests/support/shown_value.h"

#include <QTest>

#include <limits>

namespace {

// Adds the two columns used by most _data slots; their names must match the QFETCH names in the
// test slots.
void addColumns()
{
    QTest::addColumn<Value>("arg");
    QTest::addColumn<Value>("expected");
}

// The int and text literals passed here become Value at the call, so rows can mix numbers and
// texts.
void row(const char* name, const Value& arg, const Value& expected)
{
    QTest::newRow(name) << arg << expected;
}

} // namespace

class TestTimeRoutines : public QObject {
    Q_OBJECT
private slots:
    // Gives each row a default SharedState, so a month_start_day set by one periodDayIndex row
    // does not carry into the next.
    void init() { shared() = SharedState(); }

    void hhmmToMinutes_data()
    {
        addColumns();
        // Hours are 8 and minutes are 30, so the result is 8*60+30 = 510.
        row("830", 830, 510);
        row("0830", "0830", 510);
        row("5", 5, 5);
        row("0", 0, 0);
        row("2400", 2400, 1440);
        row("2530", 2530, 1530);
        // A minute part above 59 is not rejected: 8*60+75 = 555.
        row("875 not normalised", 875, 555);
        // The sign stays with the hour part and the minutes are added: -1*60+30 = -30. For -30,
        // the only character before the last two is the sign, so the result is 30.
        row("-130", -130, -30);
        row("-30", -30, 30);
        row("8:30", "8:30", 510);
        row("empty", Value(), Value());
        row("empty text", "", Value());
        // Hours from every character before the last two.
        row("10030", 10030, 6030);
        row("10030 text", "10030", 6030);
        row("16030", 16030, 9630);
        // 1234*60+56 = 74096.
        row("123456", 123456, 74096);
        row("12:30", "12:30", 750);
    }
    void hhmmToMinutes()
    {
        QFETCH(Value, arg);
        QFETCH(Value, expected);
        QCOMPARE(shown(hhmm_to_minutes(arg)), shown(expected));
    }

    void minutesToHhmm_data()
    {
        addColumns();
        row("510", 510, 830);
        row("59", 59, 59);
        row("1439", 1439, 2359);
        row("1440", 1440, 2400);
        row("1500", 1500, 2500);
        row("6030", 6030, 10030);
        row("0", 0, 0);
        // -90 minutes is -1 hour 30, which gives -130.
        row("-90", -90, -130);
        row("-30", -30, -30);
        // Only the 8 before the colon is read, so the result is 8.
        row("8:30", "8:30", 8);
        row("text", "90", 130);
        row("empty", Value(), Value());
    }
    void minutesToHhmm()
    {
        QFETCH(Value, arg);
        QFETCH(Value, expected);
        QCOMPARE(shown(minutes_to_hhmm(arg)), shown(expected));
    }

    void nextDay_data()
    {
        addColumns();
        // 300 minutes plus 1440 for the following day gives 1740.
        row("500", 500, 1740);
        row("0", 0, 1440);
        // "8:30" reads as 8 minutes, and 8+1440 = 1448.
        row("8:30 loses the colon part", "8:30", 1448);
        row("empty", Value(), Value());
    }
    void nextDay()
    {
        QFETCH(Value, arg);
        QFETCH(Value, expected);
        QCOMPARE(shown(hhmm_to_minutes_next_day(arg)), shown(expected));
    }

    void endMinutes_data()
    {
        QTest::addColumn<Value>("start");
        QTest::addColumn<Value>("end");
        QTest::addColumn<Value>("expected");
        QTest::newRow("same day") << Value(830) << Value(1730) << Value(1050);
        // Only an end strictly before the start rolls over. Equal times stay on the same day and
        // give 510.
        QTest::newRow("equal") << Value(830) << Value(830) << Value(510);
        // The end is before the start, so it counts on the next day: 5*60+1440 = 1740.
        QTest::newRow("past midnight") << Value(2200) << Value("0500") << Value(1740);
        QTest::newRow("zero") << Value(0) << Value(0) << Value(0);
        // An end of 0 after a later start becomes 1440, while 0 to 0 stays 0.
        QTest::newRow("midnight end") << Value(1700) << Value(0) << Value(1440);
        QTest::newRow("empty start") << Value() << Value(830) << Value(510);
        QTest::newRow("empty end") << Value(830) << Value() << Value();
        QTest::newRow("both empty") << Value() << Value() << Value();
    }
    void endMinutes()
    {
        QFETCH(Value, start);
        QFETCH(Value, end);
        QFETCH(Value, expected);
        QCOMPARE(shown(end_minutes(start, end)), shown(expected));
    }

    void timeText_data()
    {
        addColumns();
        // The last two digits are the minutes and the rest is the hour. Values are padded so the
        // hour is at least 0.
        row("0", 0, "0:00");
        row("5", 5, "0:05");
        row("830", 830, "8:30");
        row("0830", "0830", "8:30");
        row("2400", 2400, "24:00");
        row("2530", 2530, "25:30");
        row("875", 875, "8:75");
        row("10030", 10030, "100:30");
        row("01230", "01230", "12:30");
        row("16000", 16000, "160:00");
        row("123456", 123456, "1234:56");
        // Six digits still split, as in 1234:56, but seven are returned as they are.
        row("7 digits unchanged", 1234567, "1234567");
        row("colon unchanged", "8:30", "8:30");
        row("-130", -130, "-1:30");
        row("-30", -30, "0:30");
        row("fraction", 830.5, "830:.5");
        row("empty", Value(), Value());
    }
    void timeText()
    {
        QFETCH(Value, arg);
        QFETCH(Value, expected);
        QCOMPARE(shown(hhmm_to_time_text(arg)), shown(expected));
    }

    // Sums have no length rule: a text of any length reads by position.
    void sumText_data()
    {
        addColumns();
        row("830", 830, "8:30");
        row("0", 0, "0:00");
        // Unlike timeText, which leaves seven digits unsplit, this accepts any length.
        row("9999 h 59", 999959, "9999:59");
        row("12,000 h", 1200000, "12000:00");
        row("900,000 h", 90000000, "900000:00");
        row("19 digits", "1000000000000000000", "10000000000000000:00");
        row("colon unchanged", "12000:00", "12000:00");
        row("-130", -130, "-1:30");
        row("empty", Value(), Value());
    }
    void sumText()
    {
        QFETCH(Value, arg);
        QFETCH(Value, expected);
        QCOMPARE(shown(hhmm_sum_text(arg)), shown(expected));
    }

    void textToHhmm_data()
    {
        addColumns();
        row("8:30", "8:30", 830);
        row("0:00", "0:00", 0);
        row("25:10", "25:10", 2510);
        row("100:30", "100:30", 10030);
        row("8:75", "8:75", 875);
        row("8:", "8:", 800);
        row(":30", ":30", 30);
        // Only the first two colon parts are used: hour 1 and minute 2 give 1*100+2 = 102.
        row("1:2:3", "1:2:3", 102);
        // The minute part is added to the signed hour: -1*100+30 = -70.
        row("-1:30", "-1:30", -70);
        row("no colon stays text", "830", "830");
        row("number stays as its text", 830, "830");
        row("letters", "abc", "abc");
        row("empty", Value(), Value());
    }
    void textToHhmm()
    {
        QFETCH(Value, arg);
        QFETCH(Value, expected);
        QCOMPARE(shown(time_text_to_hhmm(arg)), shown(expected));
    }

    // The hour and minute of a typed time against each caller's limits:
    // lastHour -1 for any hour.
    void within_data()
    {
        QTest::addColumn<Value>("time");
        QTest::addColumn<int>("lastHour");
        QTest::addColumn<bool>("upTo2400");
        QTest::addColumn<bool>("within");
        // The columns are the typed time, the last allowed hour, whether exactly 2400 is accepted
        // (the end-time case), and the expected verdict.
        QTest::newRow("830") << Value(830) << 23 << false << true;
        QTest::newRow("2359") << Value("2359") << 23 << false << true;
        // Short input is padded to four characters, so "7" reads as hour 00, minute 07.
        QTest::newRow("7, padded to 0007") << Value("7") << 23 << false << true;
        QTest::newRow("empty passes") << Value() << 23 << false << true;
        QTest::newRow("860, minute 60") << Value("860") << 23 << false << false;
        QTest::newRow("2400 as a start") << Value("2400") << 23 << false << false;
        // 2400 passes only when upTo2400 is set, and 2401 fails even then.
        QTest::newRow("2400 as an end") << Value("2400") << 23 << true << true;
        QTest::newRow("2401 as an end") << Value("2401") << 23 << true << false;
        QTest::newRow("12400, hour 124") << Value("12400") << 23 << true << false;
        QTest::newRow("12345, hour 123") << Value("12345") << 23 << false << false;
        QTest::newRow("-830, hour -8") << Value("-830") << 23 << false << false;
        QTest::newRow("8-30, hour 8") << Value("8-30") << 23 << false << true;
        QTest::newRow("stored 23.559, hour 23.5") << Value("23.559") << 23 << false << true;
        QTest::newRow("any hour: 12345") << Value("12345") << -1 << false << true;
        QTest::newRow("any hour: 2500") << Value("2500") << -1 << false << true;
        QTest::newRow("any hour: minute 75") << Value("875") << -1 << false << false;
        // Even with no hour limit, the minute is checked, and 67 fails.
        QTest::newRow("any hour: 7 characters, minute 67") << Value("1234567") << -1 << false << false;
    }
    void within()
    {
        QFETCH(Value, time);
        QFETCH(int, lastHour);
        QFETCH(bool, upTo2400);
        QFETCH(bool, within);
        // A negative lastHour becomes nullopt, meaning no hour limit.
        const ClockLimits limits{lastHour < 0 ? std::nullopt : std::optional<int>(lastHour), upTo2400};
        QCOMPARE(hhmm_within(time, limits), within);
    }

    // Minutes, up to a sum of 1000 hours, and the text they show: to hhmm and
    // to text, then from the text back to the same hhmm and minutes.
    void sumsRoundTrip_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0:00";
        QTest::newRow("59") << 59 << "0:59";
        QTest::newRow("100 h 30") << 6030 << "100:30";
        QTest::newRow("160 h 30") << 9630 << "160:30";
        QTest::newRow("999 h 59") << 59999 << "999:59";
        QTest::newRow("1000 h") << 60000 << "1000:00";
    }
    void sumsRoundTrip()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        // minutes becomes hhmm, which becomes text. Parsing the text back must give the same hhmm
        // and the original minutes.
        const Value hhmm = minutes_to_hhmm(minutes);
        QCOMPARE(hhmm_to_time_text(hhmm).toText(), text);
        const Value back = time_text_to_hhmm(text);
        QCOMPARE(back.toNumber(), hhmm.toNumber());
        QCOMPARE(hhmm_to_minutes(back).toNumber(), double(minutes));
    }

    void periodDayIndex_data()
    {
        QTest::addColumn<int>("startDay");
        QTest::addColumn<int>("day");
        QTest::addColumn<Value>("daysOfFirstMonth");
        QTest::addColumn<int>("expected");
        for (int day : {1, 15, 31, 32})
            QTest::addRow("start 1, day %d", day) << 1 << day << Value(30) << day;
        QTest::newRow("start 21, first day") << 21 << 21 << Value(30) << 1;
        // A day on or after the start counts from it: 30-21+1 = 10.
        QTest::newRow("start 21, day 30") << 21 << 30 << Value(30) << 10;
        // A day before the start is in the next month, counted after the first month's remaining
        // days: (30-21+1)+1 = 11.
        QTest::newRow("start 21, next month 1") << 21 << 1 << Value(30) << 11;
        QTest::newRow("start 21, next month 20") << 21 << 20 << Value(30) << 30;
        // Day 32 is returned as 32, outside the month arithmetic.
        QTest::newRow("start 21, totals") << 21 << 32 << Value(30) << 32;
        QTest::newRow("start 16, day 31") << 16 << 31 << Value(31) << 16;
        QTest::newRow("start 16, next month 1") << 16 << 1 << Value(31) << 17;
        QTest::newRow("start 16, next month 15") << 16 << 15 << Value(31) << 31;
        // The first month's days may be text: (28-16+1)+1 = 14.
        QTest::newRow("start 16, days as text") << 16 << 1 << Value("28") << 14;
        // A day count too large for int clamps the result to the int maximum, and the negative one
        // clamps to the minimum.
        QTest::newRow("start 16, 30-digit days") << 16 << 1 << Value(QString(30, u'9')) << std::numeric_limits<int>::max();
        QTest::newRow("start 16, 30-digit days, negative") << 16 << 1 << Value(u'-' + QString(30, u'9'))
                                                          << std::numeric_limits<int>::min();
    }
    void periodDayIndex()
    {
        QFETCH(int, startDay);
        QFETCH(int, day);
        QFETCH(Value, daysOfFirstMonth);
        QFETCH(int, expected);
        shared().month_start_day = startDay;
        QCOMPARE(period_day_index(day, daysOfFirstMonth), expected);
    }
};

// Runs the tests without a GUI application. The .moc include after it is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTimeRoutines)
#include "test_time_routines.moc"
