/*
 * Tests the sheet's keyboard-entry rules against a fresh April 2006 sheet built for each case by
 * aprilSheet, so no case sees another's edits. The cases cover count keys typed into hyou_day,
 * editor text committed into and read back from day cells, where the editor moves next, and the
 * flags and day kinds written to hyou_system. Flags pass from one step to the next: a typed time
 * leaves "2", and run_pending_recompute turns that "2" into "1" once the day is recomputed.
 */
#include "attendance/day_computation.h"
#include "attendance/period.h"
#include "attendance/sheet_entry.h"

#include <QTest>

using namespace attendance;

namespace {

// April 2006 from the 1st: 30 day rows, row 1 a Saturday.
Sheet aprilSheet()
{
    Sheet s;
    // Starting the period on the 1st makes rows 1 to 30 the days of April; row 31 lies outside the
    // month, and markTyped relies on that.
    layout_day_grid(s, attendance_period(2006, 4, 1));
    layout_count_grid(s);
    return s;
}

// Its fields run leave code, leave name, attendance code, attendance name, the same order
// default_kinds fills. pendingRecompute expects 公休 when both times are emptied and 出勤 when times
// are typed.
const DefaultKinds kDefaults{QStringLiteral("1"), QStringLiteral("公休"), QStringLiteral("5"), QStringLiteral("出勤")};

} // namespace

class TestSheetEntry : public QObject {
    Q_OBJECT
private slots:
    // Keys typed into a count of hyou_day.
    void typeCount_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("after");
        QTest::newRow("first digit") << "" << int(Qt::Key_1) << "1" << true << "1";
        // The digits 1234 plus 5 give 12345, which is shown again with separators as 12,345.
        QTest::newRow("thousands separators") << "1,234" << int(Qt::Key_5) << "5" << true << "12,345";
        QTest::newRow("minus kept") << "-12" << int(Qt::Key_3) << "3" << true << "-123";
        QTest::newRow("digit after a lone minus") << "-" << int(Qt::Key_4) << "4" << true << "-4";
        // Eight digits plus one make nine digits, 999,999,999, which is still accepted.
        QTest::newRow("up to the cap") << "99,999,999" << int(Qt::Key_9) << "9" << true << "999,999,999";
        // A tenth digit is refused, but the key still counts as taken, so the grid never sees it
        // and the text stays as it was.
        QTest::newRow("past the cap refused") << "999,999,999" << int(Qt::Key_0) << "0" << true << "999,999,999";
        QTest::newRow("past the cap with minus refused")
            << "-999,999,999" << int(Qt::Key_0) << "0" << true << "-999,999,999";
        QTest::newRow("backspace") << "12,345" << int(Qt::Key_Backspace) << "\b" << true << "1,234";
        QTest::newRow("backspace the last digit") << "7" << int(Qt::Key_Backspace) << "\b" << true << "";
        QTest::newRow("backspace a negative") << "-1,234" << int(Qt::Key_Backspace) << "\b" << true << "-123";
        QTest::newRow("backspace a lone minus") << "-" << int(Qt::Key_Backspace) << "\b" << true << "";
        // Delete clears the whole count, sign included, while Backspace drops only the last digit.
        QTest::newRow("delete") << "-1,234" << int(Qt::Key_Delete) << "\x7f" << true << "";
        QTest::newRow("minus starts an empty count") << "" << int(Qt::Key_Minus) << "-" << true << "-";
        QTest::newRow("minus after digits refused") << "12" << int(Qt::Key_Minus) << "-" << true << "12";
        // The key code is 0 here, so only the text carries the full-width digit; type_count takes
        // only ASCII digits, so it returns false.
        QTest::newRow("full-width digit left to the grid") << "12" << 0 << "３" << false << "12";
        QTest::newRow("letter left to the grid") << "12" << int(Qt::Key_A) << "a" << false << "12";
        QTest::newRow("Return left to the grid") << "12" << int(Qt::Key_Return) << "\r" << false << "12";
    }
    void typeCount()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(QString, after);
        Sheet s = aprilSheet();
        // Column 3 is set before the key; the check on column 2 then shows the key touches no
        // other cell.
        s.hyou_day.set(daycount::Count, 3, before);
        QCOMPARE(type_count(s, 3, key, text), taken);
        QCOMPARE(s.hyou_day.text(daycount::Count, 3), after);
        QCOMPARE(s.hyou_day.text(daycount::Count, 2), QString());
    }

    void countOutsideTheColumnsIsLeft()
    {
        Sheet s = aprilSheet();
        // These are one column before the first and one past the last, so the column range is
        // checked on both sides.
        for (int c : {-1, s.hyou_day.cols()})
            QVERIFY(!type_count(s, c, Qt::Key_1, QStringLiteral("1")));
    }

    // The editor's text committed into a cell of day 1.
    void commitCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        // The last two digits are the minutes and the rest are the hours, so 830 becomes 8:30 and
        // 45 becomes 0:45.
        QTest::newRow("arrival 830") << col::Arrival << "830" << "8:30";
        QTest::newRow("departure 0") << col::Departure << "0" << "0:00";
        QTest::newRow("break 45") << col::Break << "45" << "0:45";
        // Minute 60 is out of range, so the cell is cleared rather than left at its earlier 9:00.
        QTest::newRow("minute 60 cleared") << col::Arrival << "860" << "";
        // In 10099 the minutes are 99, so the cell is cleared even though the hours are 100.
        QTest::newRow("minute 99 of a long time cleared") << col::Work << "10099" << "";
        QTest::newRow("hours past a day kept") << col::Departure << "2530" << "25:30";
        QTest::newRow("hundreds of hours kept") << col::Work << "10030" << "100:30";
        QTest::newRow("nothing typed") << col::Arrival << "" << "";
        // The line break becomes a space and the outer blanks are trimmed.
        QTest::newRow("remark one line, trimmed") << col::Remark << " 午前\n休 " << "午前 休";
        QTest::newRow("remark cut to its length") << col::Remark << QString(300, u'x') << QString(kRemarkLength, u'x');
    }
    void commitCell()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        Sheet s = aprilSheet();
        // The cell is filled first, so any case that expects an empty cell proves commit_cell
        // cleared it and did not just leave it alone.
        s.hyou.set(1, col, QStringLiteral("9:00"));
        commit_cell(s, 1, col, typed);
        QCOMPARE(s.hyou.text(1, col), cell);
    }

    // Where the text editor goes from a day cell of April (30 days, work
    // kinds in columns 8 and 9); toRow 0 for a key that is no move.
    void editorMove_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        // Enter moves right through the times; from the last work kind it goes to the next day's
        // arrival.
        QTest::newRow("Enter from arrival") << 3 << col::Arrival << int(Qt::Key_Return) << 3 << col::Departure;
        QTest::newRow("Enter from departure") << 3 << col::Departure << int(Qt::Key_Enter) << 3 << col::Break;
        QTest::newRow("Enter from a work kind") << 3 << 9 << int(Qt::Key_Return) << 4 << col::Arrival;
        // On day 30 Enter stays where it is, because there is no next row to move to.
        QTest::newRow("Enter on the last day") << 30 << col::Break << int(Qt::Key_Return) << 30 << col::Break;
        // Right from Remark goes to column 8 and skips the holiday-kind column; Left from column 8
        // skips it the same way.
        QTest::newRow("Right over the holiday kind") << 3 << col::Remark << int(Qt::Key_Right) << 3 << 8;
        QTest::newRow("Left over the holiday kind") << 3 << 8 << int(Qt::Key_Left) << 3 << col::Remark;
        QTest::newRow("Right past the last kind") << 3 << 9 << int(Qt::Key_Right) << 3 << 9;
        QTest::newRow("Left from arrival") << 3 << col::Arrival << int(Qt::Key_Left) << 3 << col::Arrival;
        QTest::newRow("Up from day 1") << 1 << col::Work << int(Qt::Key_Up) << 1 << col::Work;
        QTest::newRow("Down") << 1 << col::Work << int(Qt::Key_Down) << 2 << col::Work;
        // For Tab editor_move returns no value; toRow 0 stands for that empty result.
        QTest::newRow("Tab is no move") << 3 << col::Arrival << int(Qt::Key_Tab) << 0 << 0;
    }
    void editorMove()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, key);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        Sheet s = aprilSheet();
        // This gives two work-kind columns, 8 and 9, as the data comment says.
        s.hyou.setCols(col::FirstWorkKind + 2);
        const std::optional<EntryCell> to = editor_move(s, key, row, col);
        QCOMPARE(to.has_value(), toRow != 0);
        if (to)
            QCOMPARE(*to, (EntryCell{toRow, toCol}));
    }

    void editorText_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        // Time columns lose their colon for editing, so 8:30 becomes 830, the reverse of
        // commit_cell. A remark keeps its colon.
        QTest::newRow("time") << col::Arrival << "8:30" << "830";
        QTest::newRow("hundreds of hours") << col::FirstWorkKind << "100:30" << "10030";
        QTest::newRow("empty time") << col::Break << "" << "";
        QTest::newRow("remark with a colon") << col::Remark << "9:00 出社" << "9:00 出社";
    }
    void editorText()
    {
        QFETCH(int, col);
        QFETCH(QString, cell);
        QFETCH(QString, text);
        Sheet s = aprilSheet();
        // One work-kind column is added so that col::FirstWorkKind exists for the hours case.
        s.hyou.setCols(col::FirstWorkKind + 1);
        s.hyou.set(2, col, cell);
        QCOMPARE(editor_text(s, 2, col), text);
    }

    // The flag a keystroke leaves on the day: "2" recompute, "1" changed.
    void markTyped_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("flag");
        // Arrival, departure and break are flagged "2" so a recompute follows. Work time and
        // remark are only flagged "1".
        QTest::newRow("arrival") << 1 << col::Arrival << "2";
        QTest::newRow("departure") << 30 << col::Departure << "2";
        QTest::newRow("break") << 5 << col::Break << "2";
        QTest::newRow("work time") << 5 << col::Work << "1";
        QTest::newRow("remark") << 5 << col::Remark << "1";
        // Cells that take no entry leave the flag empty, whether the column, the row past day 30,
        // or the totals row is the reason.
        QTest::newRow("weekday: no entry cell") << 5 << col::Weekday << "";
        QTest::newRow("row 31 of a 30-day month") << 31 << col::Arrival << "";
        QTest::newRow("totals row") << row::Totals << col::Arrival << "";
        // This sheet has no kind columns, so col::Fixed is past its last column.
        QTest::newRow("past the last column") << 5 << col::Fixed << "";
    }
    void markTyped()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, flag);
        Sheet s = aprilSheet();
        mark_typed(s, row, col);
        QCOMPARE(s.hyou_system.text(row, sys::Flag), flag);
    }

    // A picked kind goes into hyou_system and the shown cell, flagged changed.
    void dayKind()
    {
        Sheet s = aprilSheet();
        // The three fields are the code, the name and the day-off mark. set_day_kind writes each
        // one to its own hyou_system column and shows the name in col::Kind.
        set_day_kind(s, 3, {QStringLiteral("7"), QStringLiteral("有休"), QStringLiteral("0")});
        QCOMPARE(s.hyou_system.text(3, sys::Code), QStringLiteral("7"));
        QCOMPARE(s.hyou_system.text(3, sys::Name), QStringLiteral("有休"));
        QCOMPARE(s.hyou_system.text(3, sys::DayOff), QStringLiteral("0"));
        QCOMPARE(s.hyou_system.text(3, sys::Flag), QStringLiteral("1"));
        QCOMPARE(s.hyou.text(3, col::Kind), QStringLiteral("有休"));
    }

    // A typed time's recompute runs when the editor moves on and leaves the
    // day flagged changed; nothing runs for a day without a typed time.
    void pendingRecompute_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("flagAfter");
        // 8:00 to 17:00 gives 9:00 of work under the default DayRules, and the attendance default
        // 出勤 becomes the kind.
        QTest::newRow("typed times") << "2" << "17:00" << true << "9:00" << "出勤" << "1";
        // With both times blank no work time is written, and the day gets the leave default 公休.
        QTest::newRow("times emptied: the standard leave") << "2" << "" << true << "" << "公休" << "1";
        // Only flag "2" starts a recompute, so a day flagged "1" keeps its empty work and kind
        // cells and its flag.
        QTest::newRow("nothing pending") << "1" << "17:00" << false << "" << "" << "1";
        QTest::newRow("unchanged day") << "" << "17:00" << false << "" << "" << "";
    }
    void pendingRecompute()
    {
        QFETCH(QString, flag);
        QFETCH(QString, departure);
        QFETCH(bool, ran);
        QFETCH(QString, work);
        QFETCH(QString, kind);
        QFETCH(QString, flagAfter);
        Sheet s = aprilSheet();
        // Arrival is filled only when departure is, so the emptied case has both times blank.
        s.hyou.set(3, col::Arrival, departure.isEmpty() ? QString() : QStringLiteral("8:00"));
        s.hyou.set(3, col::Departure, departure);
        s.hyou_system.set(3, sys::Flag, flag);
        DayRules rules;
        rules.defaults = kDefaults;
        // col::Departure is the cell the editor is leaving; the return value tells whether a
        // recompute ran.
        QCOMPARE(run_pending_recompute(s, 3, col::Departure, rules), ran);
        QCOMPARE(s.hyou.text(3, col::Work), work);
        QCOMPARE(s.hyou.text(3, col::Kind), kind);
        QCOMPARE(s.hyou_system.text(3, sys::Flag), flagAfter);
    }
};

// The key codes are plain ints, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestSheetEntry)
#include "test_sheet_entry.moc"
