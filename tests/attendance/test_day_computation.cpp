/*
 * Tests the per-day computation 出勤集計処理, the month pass and the holiday-day count on a Sheet laid
 * out for one attendance period. Helpers build Monday work types from bands written as HHMM
 * numbers, and a sheet with kind columns 8-10 and count columns. They also flatten cells to joined
 * strings, so each case compares one string. Each call passes the row, the edited column and
 * DayRules, which points at the work type's range table, so the WorkType must outlive the call.
 */
#include "attendance/day_computation.h"
#include "attendance/period.h"

#include <QTest>

using namespace attendance;

namespace {

// One break rule of a band, both values HHMM numbers, so 700 and 100 mean 7:00 and 1:00; in the
// rows, a time above threshold takes brk as the break.
struct Rule {
    int threshold;
    int brk;
};

// kind indexes names, so it must be 0 to 3; rules fill threshold and breakTime in their listed
// order.
KintypeRow band(int slot, int start, int end, long long kind, std::vector<Rule> rules = {}, int mode = 0)
{
    static const char* const names[] = {"", "早朝", "通常", "残業"};
    KintypeRow r;
    r.weekday = 1; // Monday
    r.slot = slot;
    r.start = QString::number(start);
    r.end = QString::number(end);
    r.kind = kind;
    r.kindName = QString::fromUtf8(names[kind]);
    r.mode = mode;
    for (size_t i = 0; i < rules.size(); ++i) {
        r.threshold[i] = QString::number(rules[i].threshold);
        r.breakTime[i] = QString::number(rules[i].brk);
    }
    return r;
}

// Monday bands by name; the kinds 早朝 1, 通常 2, 残業 3 always have columns.
WorkType workType(const QString& name)
{
    std::vector<KintypeRow> rows;
    // An unknown name, such as the empty one, leaves rows empty and gives a work type with no
    // bands.
    if (name == "std" || name == "mode1")
        rows = {band(1, 0, 800, 1), band(2, 800, 1700, 2, {{700, 100}}, name == "mode1" ? 1 : 0), band(3, 1700, 2400, 3)};
    else if (name == "rules")
        rows = {band(2, 800, 1700, 2, {{600, 45}, {800, 100}})};
    else if (name == "rulesRev")
        rows = {band(2, 800, 1700, 2, {{800, 100}, {600, 45}})};
    else if (name == "zero")
        rows = {band(2, 800, 1700, 2, {{0, 100}})};
    else if (name == "split")
        rows = {band(1, 500, 800, 3), band(3, 1700, 2200, 3)};
    else if (name == "night")
        rows = {band(1, 2200, 500, 3)};
    else if (name == "twoBands")
        rows = {band(1, 800, 1200, 2, {{300, 15}}), band(2, 1300, 1800, 2, {{400, 30}})};
    else if (name == "tiny")
        rows = {band(2, 800, 1700, 2, {{30, 100}})};
    return build_work_type(rows);
}

// As the tests use it: leave code and name (1, 公休) go to an unworked day, attendance code and name
// (5, 出勤) to a worked one.
const DefaultKinds kDefaults{QStringLiteral("1"), QStringLiteral("公休"), QStringLiteral("5"), QStringLiteral("出勤")};

// May 2006 from the 1st: row 1 is a Monday; columns 8-10 早朝, 通常, 残業;
// count columns s5, k1, k3 and the three kinds.
Sheet monthSheet(bool withKinds = true, const Period& p = attendance_period(2006, 5, 1))
{
    Sheet s;
    layout_day_grid(s, p);
    layout_count_grid(s);
    if (withKinds) {
        WorkType t;
        t.kind_list = {{1, QStringLiteral("早朝")}, {2, QStringLiteral("通常")}, {3, QStringLiteral("残業")}};
        add_kind_columns(s, t,
                         {{5, QStringLiteral("出勤"), 1, 1}, {1, QStringLiteral("公休"), 1, 0}, {3, QStringLiteral("有休"), 0, 0}});
    }
    return s;
}

// Reads from column 8 to the last, so an empty 早朝 cell shows as a leading "|".
QString kinds(const Sheet& s, int r)
{
    QStringList cells;
    for (int c = 8; c < s.hyou.cols(); ++c)
        cells << s.hyou.text(r, c);
    return cells.join(u'|');
}

// Row 1 holds the count headers and row 2 their values.
QString counts(const Sheet& s)
{
    QStringList cells;
    for (int c = 0; c < s.hyou_day.cols(); ++c)
        cells << s.hyou_day.text(1, c) + u'=' + s.hyou_day.text(2, c);
    return cells.join(u' ');
}

void setTimes(Sheet& s, int r, const char* arrival, const char* departure, const char* brk = "")
{
    s.hyou.set(r, col::Arrival, QString::fromUtf8(arrival));
    s.hyou.set(r, col::Departure, QString::fromUtf8(departure));
    s.hyou.set(r, col::Break, QString::fromUtf8(brk));
}

} // namespace

class TestDayComputation : public QObject {
    Q_OBJECT
private slots:
    void day_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("net");
        QTest::addColumn<QString>("in"); // arrival|departure|break as typed
        QTest::addColumn<QString>("out"); // arrival|departure|break|work
        QTest::addColumn<QString>("kindCells");

        auto add = [](const char* name, const char* type, int edit, bool net, const char* in, const char* out,
                      const char* kindCells) {
            QTest::newRow(name) << QString::fromUtf8(type) << edit << net << QString::fromUtf8(in)
                                << QString::fromUtf8(out) << QString::fromUtf8(kindCells);
        };
        // Worked examples.
        add("8:00-19:30", "std", 3, false, "8:00|19:30|", "8:00|19:30|1:00|10:30", "|9:00|2:30");
        // std: the normal band counts 9:00, past its 7:00 threshold, so the break is 1:00 and work
        // is 11:30 - 1:00 = 10:30, with 残業 2:30. In net mode, 通常 loses the break: 9:00 - 1:00 =
        // 8:00.
        add("8:00-19:30 net", "std", 3, true, "8:00|19:30|", "8:00|19:30|1:00|10:30", "|8:00|2:30");
        // Departure before arrival runs into the next day: an 18:00 span less the 1:00 break is
        // 17:00, and the kind cells 1:00 + 9:00 + 7:00 also sum to 17:00.
        add("7:00-1:00 next day", "std", 2, false, "7:00|1:00|", "7:00|1:00|1:00|17:00", "1:00|9:00|7:00");
        // With mode 1, an arrival before the normal band's start leaves that band and its break
        // uncounted: only 早朝 1:00, work 5:00.
        add("mode 1, arrival before the band", "mode1", 3, false, "7:00|12:00|", "7:00|12:00||5:00", "1:00||");
        add("mode 1, arrival on the band's start", "mode1", 3, false, "8:00|17:00|", "8:00|17:00|1:00|8:00", "|9:00|");
        add("mode 1, arrival on the band's end", "mode1", 3, false, "17:00|18:00|", "17:00|18:00||1:00", "||1:00");
        // Clock check on the whole value.
        add("arrival 25:00 cleared", "std", 2, false, "25:00|10:00|", "|10:00||10:00", "8:00|2:00|");
        // Editing column 2 checks the arrival's clock value. A rejected one is cleared and then
        // counts from 0:00, as the previous row shows with 早朝 8:00 and 通常 2:00 up to 10:00.
        add("arrival 123:45 cleared", "std", 2, false, "123:45|10:00|", "|10:00||10:00", "8:00|2:00|");
        // A rejected or empty departure counts as 24:00: 9:00-24:00 is 15:00, less the 1:00 break,
        // 14:00.
        add("departure 100:00 cleared", "std", 3, false, "9:00|100:00|", "9:00||1:00|14:00", "|8:00|7:00");
        add("departure 24:00 cleared", "std", 3, false, "9:00|24:00|", "9:00||1:00|14:00", "|8:00|7:00");
        add("minutes 75 cleared", "std", 3, false, "9:00|17:75|", "9:00||1:00|14:00", "|8:00|7:00");
        // Edit column 4 runs no clock check, so 25:00 stays.
        add("no check from the break", "std", 4, false, "25:00|10:00|0:30", "25:00|10:00|0:30|8:30", "||");
        add("arrival equals departure", "std", 3, false, "17:00|17:00|", "17:00|17:00||", "||");
        add("only an arrival: to 24:00", "std", 2, false, "9:00||", "9:00||1:00|14:00", "|8:00|7:00");
        // Breaks.
        add("typed break, gross kinds", "std", 4, true, "8:00|17:00|0:30", "8:00|17:00|0:30|8:30", "|9:00|");
        // Rules 6:00 gives 0:45 and 8:00 gives 1:00: 8:30 passes both and takes 1:00, 7:00 passes
        // only the first and takes 0:45.
        add("rules, W 8:30 -> 1:00", "rules", 3, false, "8:00|16:30|", "8:00|16:30|1:00|7:30", "|8:30|");
        add("rules, W 7:00 -> 0:45", "rules", 3, false, "8:00|15:00|", "8:00|15:00|0:45|6:15", "|7:00|");
        // The same rules in reverse order: the later listed rule the time passes wins, so 8:30
        // gives 0:45.
        add("rules, later rule wins", "rulesRev", 3, false, "8:00|16:30|", "8:00|16:30|0:45|7:45", "|8:30|");
        add("threshold 0 never applies", "zero", 3, false, "8:00|16:00|", "8:00|16:00||8:00", "|8:00|");
        // Two 残業 bands, 5:00-8:00 and 17:00-22:00, add 2:00 + 3:00 = 5:00 into one cell.
        add("bands of one kind are summed", "split", 3, false, "6:00|20:00|", "6:00|20:00||14:00", "||5:00");
        // Band 22:00-5:00 wraps midnight: 22:00-6:00 puts 7:00 in 残業.
        add("band across midnight", "night", 3, false, "22:00|6:00|", "22:00|6:00||8:00", "||7:00");
        // Both bands are kind 2 and their sum, 4:00 + 5:00 = 9:00, passes both thresholds, so the
        // break is 0:15 + 0:30 = 0:45; work is 10:00 - 0:45 = 9:15 and net 通常 is 8:15.
        add("each band's break, judged on the sum", "twoBands", 3, true, "8:00|18:00|", "8:00|18:00|0:45|9:15", "|8:15|");
        // 0:40 passes the 0:30 threshold, so the break is 1:00; work would be negative and is left
        // blank, while net 通常 floors at 0:00.
        add("net time and work never below 0", "tiny", 3, true, "8:00|8:40|", "8:00|8:40|1:00|", "|0:00|");
        add("no bands: break kept", "", 3, false, "8:00|17:00|1:00", "8:00|17:00|1:00|9:00", "||");
    }
    void day()
    {
        QFETCH(QString, type);
        QFETCH(int, edit);
        QFETCH(bool, net);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, kindCells);
        Sheet s = monthSheet();
        const QStringList typed = in.split(u'|');
        // Columns 2, 3 and 4 hold arrival, departure and break; column 5 holds work.
        s.hyou.set(1, 2, typed[0]);
        s.hyou.set(1, 3, typed[1]);
        s.hyou.set(1, 4, typed[2]);
        const WorkType t = workType(type);
        // edit is the changed column index; it decides whether the clock check runs.
        出勤集計処理(s, 1, edit, DayRules{&t.range_table, kDefaults, net});
        QCOMPARE(QStringList({s.hyou.text(1, 2), s.hyou.text(1, 3), s.hyou.text(1, 4), s.hyou.text(1, 5)}).join(u'|'), out);
        QCOMPARE(kinds(s, 1), kindCells);
    }

    void gateAndRowsOutsideThePeriod()
    {
        Sheet s = monthSheet();
        const WorkType t = workType("std");
        setTimes(s, 1, "25:00", "10:00");
        // Edits to column 5 and beyond neither check the clock nor start the month pass.
        for (int edit : {5, 6, 7, 8}) {
            出勤集計処理(s, 1, edit, DayRules{&t.range_table, kDefaults, false});
            QCOMPARE(s.hyou.text(1, 2), QStringLiteral("25:00"));
            QCOMPARE(s.hyou_day.text(2, 1), QString()); // no month pass
        }
        // A row without a day: the clock check only.
        Sheet april = monthSheet(true, attendance_period(2006, 4, 1));
        // April has 30 days, so row 31 is no day: its arrival is still cleared, but no work or
        // counts are written.
        setTimes(april, 31, "25:00", "10:00");
        出勤集計処理(april, 31, 2, DayRules{&t.range_table, kDefaults, false});
        QCOMPARE(april.hyou.text(31, 2), QString());
        QCOMPARE(april.hyou.text(31, 5), QString());
        QCOMPARE(april.hyou_day.text(2, 1), QString());
    }

    // The holiday kind that goes with a worked, a cleared and a reworked day.
    void kindOfTheDay()
    {
        Sheet s = monthSheet();
        const WorkType t = workType("std");
        const DayRules rules{&t.range_table, kDefaults, false};
        s.hyou_system.set(2, sys::Code, QStringLiteral("6"));
        s.hyou_system.set(2, sys::Name, QStringLiteral("日曜出勤"));
        s.hyou_system.set(2, sys::DayOff, QStringLiteral("1"));
        // A leave kind gives way to the standard attendance kind.
        s.hyou_system.set(1, sys::Code, QStringLiteral("3"));
        s.hyou_system.set(1, sys::Name, QStringLiteral("有休"));
        s.hyou_system.set(1, sys::DayOff, QStringLiteral("0"));
        setTimes(s, 1, "8:00", "17:00");
        出勤集計処理(s, 1, col::Departure, rules);
        QCOMPARE(s.hyou.text(1, col::Kind), QStringLiteral("出勤"));
        // Work turns the leave kind into code 5, with Flag and DayOff both 1.
        QCOMPARE(QStringList({s.hyou_system.text(1, sys::Code), s.hyou_system.text(1, sys::Flag),
                              s.hyou_system.text(1, sys::DayOff)})
                     .join(u','),
                 QStringLiteral("5,1,1"));
        // A 休出 kind stays.
        setTimes(s, 2, "8:00", "12:00");
        出勤集計処理(s, 2, col::Departure, rules);
        QCOMPARE(s.hyou.text(2, col::Kind), QString()); // not written
        QCOMPARE(s.hyou_system.text(2, sys::Code), QStringLiteral("6"));
        // Cleared: the month pass gives the leave kind, counted under k1.
        setTimes(s, 1, "", "");
        出勤集計処理(s, 1, col::Arrival, rules);
        QCOMPARE(s.hyou.text(1, col::Kind), QStringLiteral("公休"));
        QCOMPARE(QStringList({s.hyou_system.text(1, sys::Code), s.hyou_system.text(1, sys::Flag),
                              s.hyou_system.text(1, sys::DayOff)})
                     .join(u','),
                 QStringLiteral("1,1,0"));
        // Worked again: the leave kind gives way once more.
        setTimes(s, 1, "9:00", "10:00");
        出勤集計処理(s, 1, col::Departure, rules);
        QCOMPARE(s.hyou.text(1, col::Kind), QStringLiteral("出勤"));
        QCOMPARE(s.hyou_system.text(1, sys::Code), QStringLiteral("5"));
        // Rows 1 and 2 worked; May's other 29 days fall under -2 and k1, and only row 1 carries
        // code 5.
        QCOMPARE(counts(s), QStringLiteral("-1=2 -2=29 s5=1 k1=29 k3= 1= 2=1 3="));
    }

    void monthPass30Days()
    {
        Sheet s = monthSheet(true, attendance_period(2006, 4, 1));
        const WorkType t = workType("std");
        const DayRules rules{&t.range_table, kDefaults, true};
        // April 3 2006 is a Monday (row 3); net mode 通常 "0:00" counts.
        s.hyou.set(3, 2, QStringLiteral("8:00"));
        s.hyou.set(3, 3, QStringLiteral("17:00"));
        // Row 5, a 休出 code 6 with 通常 0:00 and 0:10 of work, still counts as worked.
        s.hyou.set(5, 9, QStringLiteral("0:00"));
        s.hyou.set(5, 5, QStringLiteral("0:10"));
        s.hyou_system.set(5, 0, QStringLiteral("6"));
        s.hyou_system.set(5, 3, QStringLiteral("1"));
        s.hyou_system.set(7, 3, QStringLiteral("1")); // 休出 without a code: given leave
        s.hyou.set(31, 9, QStringLiteral("1:00"));    // beyond the period: summed
        出勤集計処理(s, 3, 3, rules);
        // -1 holds rows 3 and 5, leaving 28 leave days; 2=3 counts the 通常 cells of rows 3, 5 and
        // 31.
        QCOMPARE(counts(s), QStringLiteral("-1=2 -2=28 s5=1 k1=28 k3= 1= 2=3 3="));
        // 通常 total 8:00 + 0:00 + 1:00 = 9:00; work 8:00 + 0:10 = 8:10; only row 3 has a break.
        QCOMPARE(s.hyou.text(32, 9), QStringLiteral("9:00"));
        QCOMPARE(s.hyou.text(32, 5), QStringLiteral("8:10"));
        QCOMPARE(s.hyou.text(32, 4), QStringLiteral("1:00"));
        QCOMPARE(s.hyou.text(32, 8), QString());
        QCOMPARE(s.hyou.text(32, 2), QString());
        // Row 7 gets the leave kind and its DayOff becomes 0; row 30, April's last day, gets the
        // leave kind and row 31 none.
        QCOMPARE(s.hyou.text(7, 7), QStringLiteral("公休"));
        QCOMPARE(s.hyou_system.text(7, 3), QStringLiteral("0"));
        QCOMPARE(s.hyou.text(30, 7), QStringLiteral("公休"));
        QCOMPARE(s.hyou_system.text(30, 2), QStringLiteral("1"));
        QCOMPARE(s.hyou_system.text(31, 2), QString());
        QCOMPARE(s.hyou.text(31, 7), QString());
    }

    void noStandardLeaveKind()
    {
        Sheet s = monthSheet(true, attendance_period(2006, 2, 1));
        // With empty default kinds no leave kind is written, yet -2 counts February's 28 days and
        // their Flag is still set.
        month_pass(s, DefaultKinds{});
        QCOMPARE(counts(s), QStringLiteral("-1= -2=28 s5= k1= k3= 1= 2= 3="));
        QCOMPARE(s.hyou_system.text(28, 2), QStringLiteral("1"));
        QCOMPARE(s.hyou_system.text(28, 0), QString());
        QCOMPARE(s.hyou_system.text(29, 2), QString());
    }

    void totalsOf100HoursAndMore()
    {
        Sheet s = monthSheet();
        for (int d = 1; d <= 20; ++d)
            s.hyou.set(d, 5, QStringLiteral("8:00"));
        // 20 × 8:00 = 160:00 and 99:30 + 1:15 = 100:45: totals keep three-digit hours.
        s.hyou.set(1, 9, QStringLiteral("99:30"));
        s.hyou.set(2, 9, QStringLiteral("1:15"));
        month_pass(s, kDefaults);
        QCOMPARE(s.hyou.text(32, 5), QStringLiteral("160:00"));
        QCOMPARE(s.hyou.text(32, 9), QStringLiteral("100:45"));
        // A recompute reads the shown totals back as whole values.
        QCOMPARE(cell_minutes(QStringLiteral("160:00")), 9600);
        QCOMPARE(minutes_text(6045), QStringLiteral("100:45"));
    }

    // A month of 999:59 a day sums past 9,999 hours as hours and minutes.
    void totalsPast9999Hours()
    {
        Sheet s = monthSheet();
        for (int d = 1; d <= 30; ++d)
            s.hyou.set(d, 9, QStringLiteral("999:59"));
        month_pass(s, kDefaults);
        // 30 × 59999 = 1,799,970 minutes, which is 29999 hours 30 minutes; row 31 is left empty.
        QCOMPARE(s.hyou.text(32, 9), QStringLiteral("29999:30"));
        QCOMPARE(cell_minutes(QStringLiteral("29999:30")), 30 * 59999);
    }

    void holidayCounts()
    {
        Sheet s = monthSheet();
        // Rows 1 and 2 carry leave code 3 with DayOff 0; row 3 carries attendance code 5 with
        // DayOff 1.
        for (int d : {1, 2})
            s.hyou_system.set(d, 0, QStringLiteral("3")), s.hyou_system.set(d, 3, QStringLiteral("0"));
        s.hyou_system.set(3, 0, QStringLiteral("5"));
        s.hyou_system.set(3, 3, QStringLiteral("1"));
        s.hyou_day.set(2, 2, QStringLiteral("7")); // a typed count
        // Given row 3, the typed s5 of 7 goes to 8; given row 0, the next call recounts every row
        // and replaces it with 1.
        休暇出勤日計算処理(s, 3);
        QCOMPARE(s.hyou_day.text(2, 2), QStringLiteral("8"));
        休暇出勤日計算処理(s, 0);
        QCOMPARE(counts(s), QStringLiteral("-1= -2= s5=1 k1= k3=2 1= 2= 3="));
    }
};

QTEST_GUILESS_MAIN(TestDayComputation)
#include "test_day_computation.moc"
