/*
 * Tests the number and text rules of value.h. leadingNumber and readLeadingNumber read the number
 * at a text's start; they skip blanks, stop at the first character that cannot continue it, clamp
 * out-of-range results to the largest double of the sign, and read an exponent only with
 * Exponent::Read. Other cases check Value's text for a double, wholeOf's saturating conversion to
 * integer types, and how a typed number is bound in SQLite through Db. The last cases check that
 * compareGeneric is a total order and how an empty Value behaves.
 */
#include "platform/db.h"
#include "platform/value.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// A double's text with every digit it needs: QCOMPARE on doubles lets a
// last-bit difference pass.
QString exactly(double d)
{
    // Seventeen significant digits tell any two distinct doubles apart, so the texts differ
    // whenever the numbers do.
    return QString::number(d, 'g', 17);
}

} // namespace

class TestValue : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "830" << 830.0;
        QTest::newRow("hours colon") << "8:" << 8.0;
        QTest::newRow("colon first") << ":30" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        // Blanks are skipped inside the number as well as before it.
        QTest::newRow("blanks skipped") << "  1 2" << 12.0;
        QTest::newRow("negative") << "-3.5x" << -3.5;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("decimal only") << ".5" << 0.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("sign alone") << "-" << 0.0;
        // Only ASCII digits count; full-width ones end the number before it starts.
        QTest::newRow("full-width digits are not digits") << "１２" << 0.0;
        // A colon ends the number like any letter does.
        QTest::newRow("time text") << "12:30" << 12.0;
        // Beyond a double's range: the largest double of the sign, never 0.
        constexpr double maxD = std::numeric_limits<double>::max();
        // 1 followed by 399 zeros is 10^399, far past the largest double (about 1.8e308); the
        // result is that largest value, not infinity.
        QTest::newRow("400 digits") << u'1' + QString(399, u'0') << maxD;
        QTest::newRow("400 digits, negative") << u'-' + QString(400, u'9') << -maxD;
        // 2 followed by 308 zeros is 2e308, just over the largest double; the ".5x" after it does
        // not change the clamp.
        QTest::newRow("just past the largest double") << u'2' + QString(308, u'0') + QStringLiteral(".5x") << maxD;
        // 10^-401 lies below the smallest subnormal double (about 4.9e-324), so it reads as 0.
        QTest::newRow("too small a fraction") << QStringLiteral("0.") + QString(400, u'0') + u'1' << 0.0;
        // Past 768 significant digits the rest still decides the rounding:
        // 2^53 + 1 lies halfway between two doubles.
        const QString halfway = QStringLiteral("9007199254740993.");
        // 9007199254740993 is 2^53 + 1; doubles there are 2 apart, so it sits between ...992 and
        // ...994; with only zeros after it, the tie goes to ...992.
        QTest::newRow("halfway, then zeros") << halfway + QString(800, u'0') << 9007199254740992.0;
        // A single 1 after 800 zeros makes the value just above halfway, so it must round up to
        // ...994; the digits far past the point still count.
        QTest::newRow("halfway, then a 1 after 800 zeros") << halfway + QString(800, u'0') + u'1' << 9007199254740994.0;
        // 800 ones after the point must round to the same double as 1.0 / 9.0.
        QTest::newRow("800-digit fraction") << QStringLiteral("0.") + QString(800, u'1') << 1.0 / 9.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(exactly(::leadingNumber(text)), exactly(number));
        // Value::toNumber must read a text exactly as the free leadingNumber does.
        QCOMPARE(exactly(Value(text).toNumber()), exactly(number));
    }

    // The exponent is read only when asked for; an "e" without a digit
    // after it ends the number.
    void exponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("withExponent");
        // end is the index just past the last character taken into the number.
        QTest::addColumn<qsizetype>("end"); // with the exponent read
        QTest::addColumn<bool>("outOfRange");
        QTest::addColumn<double>("without");
        constexpr double maxD = std::numeric_limits<double>::max();
        QTest::newRow("e") << "1e5" << 1e5 << qsizetype(3) << false << 1.0;
        QTest::newRow("E and sign") << "2.5E+2" << 250.0 << qsizetype(6) << false << 2.5;
        QTest::newRow("negative exponent") << "-125e-2" << -1.25 << qsizetype(7) << false << -125.0;
        // The whole of " 1 e 3 " is read, including the blank after the 3, so end is its length,
        // 7.
        QTest::newRow("blanks inside and after") << " 1 e 3 " << 1000.0 << qsizetype(7) << false << 1.0;
        QTest::newRow("then letters") << "5e3x" << 5000.0 << qsizetype(3) << false << 5.0;
        // An "e" with no digit after it is not consumed: end stays at 1, just after the "1".
        QTest::newRow("e without digits") << "1e" << 1.0 << qsizetype(1) << false << 1.0;
        QTest::newRow("e and sign without digits") << "1e+" << 1.0 << qsizetype(1) << false << 1.0;
        QTest::newRow("no number") << "e5" << 0.0 << qsizetype(0) << false << 0.0;
        // A too-large exponent clamps to minus the largest double and sets outOfRange.
        QTest::newRow("too large") << "-1e999" << -maxD << qsizetype(6) << true << -1.0;
        // Underflow to 0 is not flagged as out of range.
        QTest::newRow("too small") << "1e-400" << 0.0 << qsizetype(6) << false << 1.0;
        // An exponent too long for any integer type is still read to its end, 22 characters, and
        // clamps.
        QTest::newRow("exponent far out") << "1e99999999999999999999" << maxD << qsizetype(22) << true << 1.0;
        // 10^799 times 10^-789 is 10^10; end is 1 + 799 + 5 = 805; read without the exponent,
        // 10^799 alone clamps to the largest double.
        QTest::newRow("800 digits brought back") << u'1' + QString(799, u'0') + QStringLiteral("e-789") << 1e10
                                                 << qsizetype(805) << false << maxD;
    }
    void exponent()
    {
        QFETCH(QString, text);
        QFETCH(double, withExponent);
        QFETCH(qsizetype, end);
        QFETCH(bool, outOfRange);
        QFETCH(double, without);
        const NumberRead read = readLeadingNumber(text, Exponent::Read);
        QCOMPARE(exactly(read.value), exactly(withExponent));
        QCOMPARE(read.end, end);
        QCOMPARE(read.outOfRange, outOfRange);
        // leadingNumber does not read the exponent, so it stops at the "e" and gives the "without"
        // column.
        QCOMPARE(exactly(::leadingNumber(text)), exactly(without));
    }

    void texts_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero is written without a minus sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("fraction") << 0.5 << "0.5";
        QTest::newRow("negative") << -830.0 << "-830";
        // Large whole numbers are written in full, never in exponent form.
        QTest::newRow("large") << 1e20 << "100000000000000000000";
        QTest::newRow("date") << 20261214.0 << "20261214";
        QTest::newRow("tenth") << 0.1 << "0.1";
    }
    void texts()
    {
        QFETCH(double, number);
        QFETCH(QString, text);
        QCOMPARE(Value(number).toText(), text);
    }

    // Long typed numbers reach whole-number fields: no conversion may
    // overflow, and one that does not fit keeps its sign.
    void wholeOf_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<qlonglong>("asLongLong");
        QTest::addColumn<int>("asInt");
        constexpr qlonglong maxLL = std::numeric_limits<qlonglong>::max();
        constexpr qlonglong minLL = std::numeric_limits<qlonglong>::min();
        constexpr int maxI = std::numeric_limits<int>::max();
        constexpr int minI = std::numeric_limits<int>::min();
        // The fraction is cut toward zero, so -7.9 becomes -7, not -8.
        QTest::newRow("fraction cut toward zero") << -7.9 << -7LL << -7;
        // 30 nines read as about 1e30, past both types, and saturate to each type's maximum.
        QTest::newRow("30 digits") << ::leadingNumber(QString(30, u'9')) << maxLL << maxI;
        QTest::newRow("30 digits, negative") << ::leadingNumber(u'-' + QString(30, u'9')) << minLL << minI;
        // 2^63 is one past the largest long long, so it saturates rather than wrapping; -2^63 is
        // exactly the smallest one.
        QTest::newRow("2^63") << 9223372036854775808.0 << maxLL << maxI;
        QTest::newRow("-2^63") << -9223372036854775808.0 << minLL << minI;
        // The largest double below 2^63 fits a long long exactly but saturates as an int.
        QTest::newRow("just below 2^63") << 9223372036854774784.0 << 9223372036854774784LL << maxI;
        QTest::newRow("int's end") << 2147483647.5 << 2147483647LL << maxI;
        QTest::newRow("past int's end") << 2147483648.0 << 2147483648LL << maxI;
        // NaN converts to 0 in both types.
        QTest::newRow("not a number") << std::nan("") << 0LL << 0;
        QTest::newRow("infinity") << HUGE_VAL << maxLL << maxI;
    }
    void wholeOf()
    {
        QFETCH(double, number);
        QFETCH(qlonglong, asLongLong);
        QFETCH(int, asInt);
        QCOMPARE(::wholeOf<long long>(number), asLongLong);
        QCOMPARE(::wholeOf<int>(number), asInt);
    }

    // A whole number beyond 64 bits is stored as the real it is.
    void longNumberIsBoundAsItIs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // typeof and value as SQLite gives them
        QTest::newRow("30 digits") << QString(30, u'9') << QStringLiteral("real|1.0e+30");
        QTest::newRow("30 digits, negative") << u'-' + QString(30, u'9') << QStringLiteral("real|-1.0e+30");
        // 2^63 does not fit a 64-bit integer, so it is bound as a real; SQLite writes a real with
        // 15 significant digits.
        QTest::newRow("2^63") << QStringLiteral("9223372036854775808") << QStringLiteral("real|9.22337203685478e+18");
        // -2^63 fits in 64 bits, so it is bound as an integer.
        QTest::newRow("-2^63") << QStringLiteral("-9223372036854775808") << QStringLiteral("integer|-9223372036854775808");
        QTest::newRow("whole") << QStringLiteral("12") << QStringLiteral("integer|12");
        QTest::newRow("fraction") << QStringLiteral("1.5") << QStringLiteral("real|1.5");
    }
    void longNumberIsBoundAsItIs()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        Db db(dir.path() + QStringLiteral("/t.db"), "k", Db::Open::CreateIfMissing);
        // typeof(?1) and ?1 are joined with "|" so one scalar shows both the stored type and the
        // stored value.
        QCOMPARE(db.scalar(QStringLiteral("SELECT typeof(?1) || '|' || ?1"), {Value(::leadingNumber(typed))}).toText(), stored);
        // toInteger must match rounding the read number to nearest and then saturating with
        // wholeOf.
        QCOMPARE(Value(typed).toInteger(), ::wholeOf<long long>(std::round(::leadingNumber(typed))));
    }

    void genericOrderIsTotal()
    {
        // Antisymmetric and transitive over a mix, so every sort by it ends
        // the same whatever order the rows start in.
        const QStringList mix = {"", " ", "0", "00", "-0", "1", "1.0", "01", "10", "9", "a", "A", "1a",
                                 "a1", ".", "-", "+", "2.", ".2", "１", "社員", " 3 ", "3"};
        for (const QString& a : mix) {
            // Every text compares equal to itself.
            QCOMPARE(compareGeneric(a, a), 0);
            for (const QString& b : mix) {
                const int ab = compareGeneric(a, b);
                // Antisymmetry: a sorts after b exactly when b sorts before a.
                QCOMPARE(ab > 0, compareGeneric(b, a) < 0);
                // Distinct texts never compare equal, even when they have the same value, as "1"
                // and "1.0" do; this is what makes a sort end the same from any start.
                if (a != b)
                    QVERIFY2(ab != 0, qPrintable(a + u'|' + b));
                // Transitivity is checked for every triple: 23 texts give 12167 checks.
                for (const QString& c : mix)
                    if (ab < 0 && compareGeneric(b, c) < 0)
                        QVERIFY2(compareGeneric(a, c) < 0, qPrintable(a + u'|' + b + u'|' + c));
            }
        }
    }

    void emptyValue()
    {
        const Value v;
        QVERIFY(v.isEmpty());
        QCOMPARE(v.toText(), QString());
        QCOMPARE(v.toNumber(), 0.0);
        // An empty Value reads as empty text and 0, yet equals neither Value(QString()) nor
        // Value(0).
        QVERIFY(!(v == Value(QString())));
        QVERIFY(!(v == Value(0)));
    }
};

QTEST_GUILESS_MAIN(TestValue)
#include "test_value.moc"
