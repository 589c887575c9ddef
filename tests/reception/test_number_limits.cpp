// Numbers at the ends of what an int, a long long and a double hold, typed
// into the attendance sheet or queued, carried through the day computation,
// the month pass, the save records and the import. In the sanitizer build an
// undefined conversion on the way stops the run.
#include "attendance/day_computation.h"
#include "attendance/period.h"
#include "attendance/reception_records.h"
#include "reception/cleaner.h"
#include "reception/import.h"
#include "tests/reception/reception_tree.h"

#include <QTest>

#include <limits>
#include <memory>

using namespace attendance;

namespace {

// "1" and zeros to n digits, the last characters replaced by tail.
QString digits(int n, const QString& tail = QString())
{
    QString t = u'1' + QString(n - 1, u'0');
    return t.left(n - tail.size()) + tail;
}

const QString kMaxLL = QString::number(std::numeric_limits<long long>::max());
const QString kMinLL = QString::number(std::numeric_limits<long long>::min());
const QString kMaxDouble = numberText(std::numeric_limits<double>::max());

const Employee kEmployee{QStringLiteral("E7"), 7, QStringLiteral("社員7")};

// May 2006 from the 1st (row 1 a Monday), one work kind, no bands.
Sheet monthSheet()
{
    Sheet s;
    layout_day_grid(s, attendance_period(2006, 5, 1));
    layout_count_grid(s);
    WorkType t;
    t.kind_list = {{2, QStringLiteral("通常")}};
    add_kind_columns(s, t, {});
    return s;
}

const DefaultKinds kDefaults{QStringLiteral("1"), QStringLiteral("公休"), QStringLiteral("5"), QStringLiteral("出勤")};

// A day as typed: arrival, departure and break, recomputed from `edit`.
void typeDay(Sheet& s, int row, const QString& arrival, const QString& departure, const QString& brk, int edit)
{
    s.hyou.set(row, col::Arrival, arrival);
    s.hyou.set(row, col::Departure, departure);
    s.hyou.set(row, col::Break, brk);
    s.hyou_system.set(row, sys::Flag, QStringLiteral("2"));
    出勤集計処理(s, row, edit, DayRules{nullptr, kDefaults, false});
}

// The "51" record of a row among the records of a save.
QueueRecord recordOfRow(const std::vector<QueueRecord>& records, int date)
{
    for (const QueueRecord& r : records)
        if (r.kind() == QLatin1String("51") && r.field(9) == QString::number(date))
            return r;
    return {};
}

} // namespace

class TestNumberLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<ReceptionTree> tree_;

    // The one table of limit values, with what each path makes of them.
    static void limitValues()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("breakTotal");   // queued totals break of two days with this break
        QTest::addColumn<bool>("clockKept");       // the text passes the clock check as an arrival
        QTest::addColumn<QString>("arrivalField"); // queued arrival of a day with this arrival
        QTest::addColumn<QString>("countField");   // queued "53" count of this count cell
        QTest::addColumn<QString>("stored");       // 時間 imported from a "52" record with this field
        QTest::addColumn<QString>("importError");

        auto add = [](const char* name, const QString& text, const QString& breakTotal, bool clockKept,
                      const QString& arrival, const QString& count, const QString& stored, const char* error) {
            QTest::newRow(name) << text << breakTotal << clockKept << arrival << count << stored
                                << QString::fromUtf8(error);
        };
        const char* const range = "record 1, kind 52: field 5 is out of range";
        const char* const notNumber = "record 1, kind 52: field 5 is not a number";
        // Two breaks of 20,000,000 hours each pass the int's end together.
        add("10 digits", QStringLiteral("2000000000"), "4000000000", false, "2000000000", "2000000000",
            "2000000000", "");
        add("10 digits, no 00", QStringLiteral("2000000059"), "4000000158", false, "2000000059", "2000000059",
            "2000000059", "");
        add("11 digits", digits(11), "20000000000", false, "10000000000", "10000000000", "10000000000", "");
        // 6e18 minutes a day: the month's sum passes 64 bits and is held there.
        add("19 digits", QString(17, u'9') + QStringLiteral("00"), kMaxLL, false, kMaxLL, kMaxLL,
            "10000000000000000000", "");
        add("19 digits, no 00", QString(19, u'9'), kMaxLL, false, kMaxLL, kMaxLL, "10000000000000000000", "");
        add("27 digits", digits(27), kMaxLL, false, kMaxLL, kMaxLL, numberText(1e26), "");
        add("310 digits", digits(310), kMaxLL, false, kMaxLL, kMaxLL, kMaxDouble, range);
        add("310 digits, no 00", digits(310, "59"), kMaxLL, false, kMaxLL, kMaxLL, kMaxDouble, range);
        add("400 digits", digits(400), kMaxLL, false, kMaxLL, kMaxLL, kMaxDouble, range);
        add("400 digits, no 00", digits(400, "59"), kMaxLL, false, kMaxLL, kMaxLL, kMaxDouble, range);
        add("negative 11 digits", u'-' + digits(11), "-20000000000", false, "-10000000000", "-10000000000",
            "-10000000000", "");
        add("negative 400 digits", u'-' + digits(400), kMinLL, false, kMinLL, kMinLL, u'-' + kMaxDouble, range);
        add("nan", QStringLiteral("nan"), "0", true, "0", "0", "0", notNumber);
        add("inf", QStringLiteral("inf"), "0", true, "0", "0", "0", notNumber);
        add("-inf", QStringLiteral("-inf"), "0", true, "0", "0", "0", notNumber);
        add("1e999", QStringLiteral("1e999"), "518", false, "1", "1", kMaxDouble, range);
    }

private slots:
    void initTestCase() { tree_ = std::make_unique<ReceptionTree>(); }

    // The break of two days through the day computation and the month
    // pass: the totals are summed in 64 bits and never wrap.
    void breaksOfTwoDays_data() { limitValues(); }
    void breaksOfTwoDays()
    {
        QFETCH(QString, text);
        QFETCH(QString, breakTotal);
        Sheet s = monthSheet();
        for (int row : {1, 2})
            typeDay(s, row, QStringLiteral("8:00"), QStringLiteral("17:00"), text, col::Break);
        const std::vector<QueueRecord> records = build_save_records(s, attendance_period(2006, 5, 1), kEmployee);
        const QueueRecord totals = recordOfRow(records, 20060532);
        QCOMPARE(totals.field(13), breakTotal);
        for (int date : {20060501, 20060502, 20060532})
            QVERIFY(!recordOfRow(records, date).field(14).startsWith(u'-'));
    }

    // An arrival through the clock check and, typed before a break, around
    // it: the work time and the queued arrival are checked conversions.
    void arrival_data() { limitValues(); }
    void arrival()
    {
        QFETCH(QString, text);
        QFETCH(bool, clockKept);
        QFETCH(QString, arrivalField);
        Sheet s = monthSheet();
        typeDay(s, 1, text, QStringLiteral("17:00"), QString(), col::Arrival);
        QCOMPARE(s.hyou.text(1, col::Arrival), clockKept ? text : QString());
        typeDay(s, 2, text, QStringLiteral("17:00"), QStringLiteral("1:00"), col::Break);
        QCOMPARE(s.hyou.text(2, col::Arrival), text);
        const std::vector<QueueRecord> records = build_save_records(s, attendance_period(2006, 5, 1), kEmployee);
        QCOMPARE(recordOfRow(records, 20060502).field(10), arrivalField);
        QVERIFY(!recordOfRow(records, 20060502).field(14).startsWith(u'-'));
    }

    // A count cell as the "53" record sends it.
    void count_data() { limitValues(); }
    void count()
    {
        QFETCH(QString, text);
        QFETCH(QString, countField);
        Sheet s = monthSheet();
        s.hyou_day.set(daycount::Count, 0, text);
        const std::vector<QueueRecord> records = daycount_records(s, 200605, 7);
        QCOMPARE(records.front().field(6), countField);
    }

    // A queued number field: beyond a double's range it is stored as the
    // largest double of its sign and reported.
    void import_data() { limitValues(); }
    void import()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, importError);
        ReceptionTree& t = *tree_;
        t.reset();
        QStringList record = worktimeRecord(20260401, 7, 3, 100, 8);
        record[4] = text;
        t.queueRecords({record});
        const reception::ProgramEnd end = reception::run_import();
        QCOMPARE(end.exitCode, 0);
        QCOMPARE(end.errors.join(u'\n'), importError);
        QCOMPARE(t.rows("kinjisyu"), QStringList{"20260401|7|3|" + stored + "|8"});
    }

    // The cleaner's watermark at the end of the record numbers: records
    // numbered 1 and 2^63-1 are queued.
    void cleanerWatermark_data()
    {
        QTest::addColumn<QString>("watermark");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("left"); // the record numbers still queued
        const QString top = QStringLiteral("9223372036854775807");
        QTest::newRow("2^63-1") << top << 0 << QStringList{};
        QTest::newRow("2^63-2") << QStringLiteral("9223372036854775806") << 0 << QStringList{top};
        QTest::newRow("19 digits with leading zeros") << QStringLiteral("0000000000000000001") << 0 << QStringList{top};
        QTest::newRow("2^63") << QStringLiteral("9223372036854775808") << 1 << QStringList{"1", top};
        QTest::newRow("20 digits") << QStringLiteral("99999999999999999999") << 1 << QStringList{"1", top};
        QTest::newRow("empty") << QString() << 1 << QStringList{"1", top};
        QTest::newRow("sign") << QStringLiteral("+1") << 1 << QStringList{"1", top};
        QTest::newRow("decimal") << QStringLiteral("1.0") << 1 << QStringList{"1", top};
        QTest::newRow("blank") << QStringLiteral(" 1") << 1 << QStringList{"1", top};
        QTest::newRow("full-width digit") << QStringLiteral("１") << 1 << QStringList{"1", top};
    }
    void cleanerWatermark()
    {
        QFETCH(QString, watermark);
        QFETCH(int, exitCode);
        QFETCH(QStringList, left);
        ReceptionTree& t = *tree_;
        t.reset();
        t.registerImport();
        t.queueRecords({worktimeRecord(20260401, 7, 3, 100, 8)});
        t.queue().exec(QStringLiteral(R"(INSERT INTO "jyusin" (rowid,"1") VALUES (9223372036854775807,'52'))"));
        const reception::ProgramEnd end = reception::run_cleaner({"01", watermark});
        QCOMPARE(end.exitCode, exitCode);
        QCOMPARE(end.errors, exitCode == 0 ? QStringList{} : QStringList{"not a record number: " + watermark});
        QCOMPARE(t.queue().scalar(QStringLiteral(R"(SELECT ifnull(group_concat(CAST(rowid AS TEXT)),'') FROM "jyusin")"))
                     .toText(),
                 left.join(u','));
    }
};

QTEST_GUILESS_MAIN(TestNumberLimits)
#include "test_number_limits.moc"
