/*
 * Exercises complete_date_input, which turns a typed day, a month and day, or a full date into a
 * display date in western form (year mode 0) or era form (year mode 1), measured from a pinned
 * today. Every test starts from a fresh SharedState, the standard era table and today pinned to
 * kJune15, so nothing one test stores in the shared state reaches the next. The helper complete()
 * passes the shared server and local roots, and a date that completes with remember "1" is kept in
 * last_completed_date, which later empty entries return instead of today.
 */
#include "shell/date_completion.h"
#include "shell/shared_state.h"
#include "shell/today.h"
#include "tests/support/era_table.h"
#include "tests/support/shown_value.h"

#include <QTest>

namespace {

// The default today; in era mode it falls in era year 17, which is why the era rows expect results
// such as 17/6/15.
const QDate kJune15(2005, 6, 15);

// The report screen's call: remember, complete empty entries.
Value complete(const Value& typed, int yearMode, const QString& remember = QStringLiteral("1"), int blankMode = 0)
{
    // remember is passed as the text "1" or "0", and blankMode 0 fills an empty entry rather than
    // leaving it blank.
    return complete_date_input(typed, shared().server_root, yearMode, shared().local_root, remember, blankMode);
}

} // namespace

class TestDateCompletion : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Reassigning the whole state also clears forward_days, any era_offset edit and the
        // remembered date.
        shared() = SharedState();
        pinStandardEras();
        pinToday(kJune15);
    }
    // A null date undoes the pin set in init once every test is done.
    void cleanupTestCase() { pinToday(QDate()); }

    void western_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Value>("forwardDays");
        QTest::addColumn<Value>("entry");
        QTest::addColumn<Value>("expected");
        const auto row = [](const char* name, QDate today, Value fd, Value entry, Value expected) {
            QTest::newRow(name) << today << fd << entry << expected;
        };
        row("day before today", kJune15, 0, "5", "2005/6/5");
        row("today", kJune15, 0, "15", "2005/6/15");
        // With no reach, a day after today's 15th falls back to the previous month: 16 becomes May
        // 16.
        row("day after today", kJune15, 0, "16", "2005/5/16");
        // A reach of 5 moves the limit from the 15th to the 20th, so 20 stays in June and 21 goes
        // back to May.
        row("within reach", kJune15, 5, "20", "2005/6/20");
        row("beyond reach", kJune15, 5, "21", "2005/5/21");
        row("previous year", QDate(2005, 1, 5), 0, "20", "2004/12/20");
        // From January 28 a reach of 10 ends on February 7, so 7 lands in February and 8 in
        // January.
        row("reach into next month", QDate(2005, 1, 28), 10, "7", "2005/2/7");
        row("past the reach", QDate(2005, 1, 28), 10, "8", "2005/1/8");
        row("reach into next year", QDate(2004, 12, 25), 10, "3", "2005/1/3");
        row("month end", QDate(2005, 3, 31), 0, "31", "2005/3/31");
        // From March 27 with no reach, 28 lies after today and so goes to February, which has a
        // 28th in 2005.
        row("into a short month", QDate(2005, 3, 27), 0, "28", "2005/2/28");
        row("day the month lacks", QDate(2005, 3, 27), 0, "29", "");
        row("previous month too short", QDate(2005, 3, 29), 0, "30", "2005/3/30");
        // A reach of 100 gives the same February 7 limit as a reach of 10.
        row("reach 100 acts as 10", QDate(2005, 1, 28), 100, "7", "2005/2/7");
        row("reach 100 acts as 10, beyond", QDate(2005, 1, 28), 100, "8", "2005/1/8");
        row("negative reach", kJune15, -5, "20", "2005/6/20");
        row("reach as text", kJune15, "5日", "20", "2005/6/20");
        // Three or four digits read as month and day in today's year; 1231 stays in 2005 although
        // it lies after today.
        row("month and day", kJune15, 0, "0401", "2005/4/1");
        row("month and day, three digits", kJune15, 0, "401", "2005/4/1");
        row("month and day, later month", kJune15, 0, "1231", "2005/12/31");
        row("no such month", kJune15, 0, "1301", "");
        row("full date", kJune15, 0, "20050401", "2005/4/1");
        row("full date as number", kJune15, 0, 20050401, "2005/4/1");
        row("no such day", kJune15, 0, "99", "");
        row("zero", kJune15, 0, "0", "");
        // In western mode six digits give empty text; the era rows read the same entry as an era
        // date.
        row("six digits", kJune15, 0, "170401", "");
        row("nine digits", kJune15, 0, "123456789", "");
        row("not digits", kJune15, 0, "ab", "");
        row("empty", kJune15, 0, Value(), "2005/6/15");
    }
    void western()
    {
        QFETCH(QDate, today);
        QFETCH(Value, forwardDays);
        QFETCH(Value, entry);
        QFETCH(Value, expected);
        pinToday(today);
        shared().forward_days = forwardDays;
        // remember "0" keeps every row from storing a date.
        QCOMPARE(shown(complete(entry, 0, "0")), shown(expected));
    }

    void era_data()
    {
        QTest::addColumn<Value>("entry");
        QTest::addColumn<Value>("expected");
        QTest::newRow("six digits") << Value("170401") << Value("17/4/1");
        // Five digits read as a one-digit era year, then month and day.
        QTest::newRow("five digits") << Value("50401") << Value("5/4/1");
        // Four digits take today's era year; a lone day number takes today's month as well.
        QTest::newRow("month and day") << Value("0401") << Value("17/4/1");
        QTest::newRow("day") << Value("5") << Value("17/6/5");
        QTest::newRow("empty") << Value("") << Value("17/6/15");
        QTest::newRow("eight digits") << Value("20050401") << Value("");
        QTest::newRow("year of another era") << Value("640107") << Value("64/1/7"); // 2052 in today's era
    }
    void era()
    {
        QFETCH(Value, entry);
        QFETCH(Value, expected);
        QCOMPARE(shown(complete(entry, 1, "0")), shown(expected));
    }

    void remembersTheLastDate()
    {
        // The full date is stored as the number 20050401, not as display text.
        QCOMPARE(complete("20050401", 0).toText(), QString("2005/4/1"));
        QCOMPARE(shared().last_completed_date.toNumber(), 20050401.0);
        // The empty entry now returns the remembered date instead of today, and in era mode shows
        // it as era year 17.
        QCOMPARE(complete("", 0).toText(), QString("2005/4/1"));
        QCOMPARE(complete("", 1).toText(), QString("17/4/1"));
        // A failed completion and one not to be remembered keep it.
        QCOMPARE(complete("1301", 0).toText(), QString());
        QCOMPARE(complete("0501", 0, "0").toText(), QString("2005/5/1"));
        QCOMPARE(complete("", 0).toText(), QString("2005/4/1"));
        // Remembered from an era entry as a western date.
        QCOMPARE(complete("10108", 1).toText(), QString("1/1/8"));
        QCOMPARE(shared().last_completed_date.toNumber(), 19890108.0);
        QCOMPARE(complete("", 0).toText(), QString("1989/1/8"));
    }

    void blankMode_data()
    {
        QTest::addColumn<Value>("entry");
        QTest::addColumn<int>("blankMode");
        QTest::addColumn<Value>("expected");
        QTest::newRow("empty, blank mode 1") << Value() << 1 << Value("");
        QTest::newRow("zero, blank mode 1") << Value("0") << 1 << Value("");
        QTest::newRow("00, blank mode 1") << Value("00") << 1 << Value("");
        QTest::newRow("day, blank mode 1") << Value("5") << 1 << Value("2005/6/5");
        QTest::newRow("empty, blank mode 0") << Value() << 0 << Value("2005/6/15");
    }
    void blankMode()
    {
        QFETCH(Value, entry);
        QFETCH(int, blankMode);
        QFETCH(Value, expected);
        QCOMPARE(shown(complete(entry, 0, "1", blankMode)), shown(expected));
        // A date is remembered exactly when the result is non-empty: blank mode 1 leaves an empty
        // entry, 0 and 00 blank and stores nothing.
        QCOMPARE(shared().last_completed_date.isEmpty(), expected.toText().isEmpty());
    }

    // An era year difference read from the shared table may be any number.
    void eraOffsetPastWholeNumbers_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<Value>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("30 digits") << 1e30 << Value("170401") << QString();
        QTest::newRow("30 digits, negative") << -1e30 << Value("170401") << QStringLiteral("17/4/1");
    }
    void eraOffsetPastWholeNumbers()
    {
        QFETCH(double, offset);
        QFETCH(Value, entry);
        QFETCH(QString, expected);
        // The value replaces the stored difference for era 1; the positive row expects empty text,
        // the negative row an unchanged 17/4/1.
        shared().era_offset[1] = Value(offset); // today's era
        QCOMPARE(complete(entry, 1).toText(), expected);
        // A 30-digit western entry is also expected to give empty text.
        QCOMPARE(complete(QString(30, u'9'), 0).toText(), QString());
    }

    void noEraOrMode()
    {
        pinToday(QDate(1800, 1, 1));
        // With today in 1800 no era contains today, and even a western full date gives a null
        // Value rather than empty text.
        QCOMPARE(shown(complete("20050401", 0)), shown(Value()));
        QCOMPARE(shown(complete("", 0, "1", 1)), shown(Value(""))); // blank mode goes first
        pinToday(kJune15);
        // Year mode 2 is neither western nor era; it yields a null Value and stores nothing.
        QCOMPARE(shown(complete("5", 2)), shown(Value()));
        QVERIFY(shared().last_completed_date.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDateCompletion)
#include "test_date_completion.moc"
