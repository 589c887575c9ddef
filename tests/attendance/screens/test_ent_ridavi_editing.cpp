/*
 * Drives the attendance entry screen through simulated clicks and keys on the fixture tree of
 * AttendanceHarness, and checks what the visible grid hyou, the hidden sheet hyou_system and the
 * count grid hyou_day hold afterwards. Most slots build an Editing, which opens the screen on 山田,
 * then place the single text editor atai or the holiday chooser kyucom over a cell and type into
 * it. Data-driven slots pair a _data slot that adds columns and rows with a slot of the same name
 * that fetches them. edit_cell is always compared as {column, row}.
 */
#include "tests/attendance/screens/attendance_fixture.h"
#include "tests/support/list_pick.h"
#include "tests/support/scripted_prompt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>

namespace {

// The screen with 山田 (type 7) chosen on April 2026, nothing stored.
struct Editing {
    // Declared before s, so the harness and its window exist before the constructor opens the
    // screen.
    AttendanceHarness h;
    ent_ridavi* s = nullptr;

    Editing()
    {
        s = h.open();
        // 社員番号 "10" is 山田, system number 1, whose type 7 splits each day into 早朝, 通常 and 残業 bands;
        // the period is April 2026 because today is pinned there.
        chooseEmployee(s, QStringLiteral("10"));
    }

    // Column 2 of hyou_system marks a day's state: these tests expect "2" after a time is typed
    // but not yet computed, and "1" once the day is computed or another column changed.
    QString flag(int row) const { return s->sheet().hyou_system.text(row, 2); }
    QString cell(int row, int col) const { return s->hyou->textMatrix(row, col); }

    // Places the editor by a click and types the keys.
    void type(int row, int col, const QString& keys)
    {
        clickCell(s->hyou, row, col);
        // Checked first so that a click that failed to open the editor fails here, rather than
        // sending the keys elsewhere.
        QVERIFY(s->atai->hasFocus());
        QTest::keyClicks(s->atai, keys);
    }
    void key(Qt::Key k) { QTest::keyClick(s->atai, k); }
};

} // namespace

class TestEntRidaviEditing : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a column, the keys typed and the text the cell shows after Down commits: the
    // last two digits are minutes, so "5" becomes 0:05 and "1775" is refused as 75 minutes; break
    // and work-kind columns go past 24 hours; column 5 keeps seven digits as typed.
    void leavingTheEditorWritesTheCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::newRow("arrival 830") << 2 << "830" << "8:30";
        QTest::newRow("minutes only") << 2 << "5" << "0:05";
        QTest::newRow("75 minutes") << 2 << "1775" << "";
        QTest::newRow("12:59") << 3 << "1259" << "12:59";
        QTest::newRow("break over 24 hours") << 4 << "2530" << "25:30";
        QTest::newRow("work kind 100 hours") << 9 << "12345" << "123:45";
        QTest::newRow("seven digits") << 5 << "1234512" << "1234512";
        QTest::newRow("letters refused") << 2 << "8a30" << "8:30";
        // The remark column keeps colons and drops the blanks at both ends.
        QTest::newRow("remark keeps colons") << 6 << "  a:b c " << "a:b c";
    }
    void leavingTheEditorWritesTheCell()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        Editing e;
        e.type(7, col, typed);
        e.key(Qt::Key_Down);
        QCOMPARE(e.cell(7, col), cell);
        // Down moved the editor one day down in the same column.
        QCOMPARE(e.s->edit_cell, (std::array<int, 2>{col, 8}));
        // The editor shows a time without its colon and writes it back.
        if (col != 6 && !cell.isEmpty()) {
            e.key(Qt::Key_Up);
            // Reopened on day 7, the editor holds the cell's digits without the colon, all
            // selected so the next key replaces them.
            QCOMPARE(e.s->atai->text(), numberTextOf(QString(cell).remove(u':')));
            QCOMPARE(e.s->atai->selectedText(), e.s->atai->text());
            e.key(Qt::Key_Down);
            QCOMPARE(e.cell(7, col), cell);
        }
    }

    // Enter walks arrival, departure, break, then the next day's arrival; Left and Right skip
    // holiday column 7; at an edge, or before dateless row 31, the key is refused.
    void keyMoves_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        QTest::newRow("Enter arrival") << 3 << 2 << int(Qt::Key_Return) << 3 << 3;
        QTest::newRow("Enter departure") << 3 << 3 << int(Qt::Key_Return) << 3 << 4;
        QTest::newRow("Enter break") << 3 << 4 << int(Qt::Key_Return) << 4 << 2;
        QTest::newRow("Right over the holiday column") << 3 << 6 << int(Qt::Key_Right) << 3 << 8;
        QTest::newRow("Left over the holiday column") << 3 << 8 << int(Qt::Key_Left) << 3 << 6;
        QTest::newRow("Left in column 2") << 3 << 2 << int(Qt::Key_Left) << 3 << 2;
        QTest::newRow("Right in the last column") << 3 << 10 << int(Qt::Key_Right) << 3 << 10;
        QTest::newRow("Up in row 1") << 1 << 5 << int(Qt::Key_Up) << 1 << 5;
        // April has 30 days: row 31 has no date and takes no editor.
        QTest::newRow("Down into the dateless row") << 30 << 5 << int(Qt::Key_Down) << 30 << 5;
        QTest::newRow("Enter into the dateless row") << 30 << 4 << int(Qt::Key_Return) << 30 << 4;
    }
    void keyMoves()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, key);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        Editing e;
        // A "7" is typed first, so a committed move can be told from a refused key by where the
        // text ends up.
        e.type(row, col, QStringLiteral("7"));
        e.key(Qt::Key(key));
        QCOMPARE(e.s->edit_cell, (std::array<int, 2>{toCol, toRow}));
        const bool moved = toRow != row || toCol != col;
        // A move commits the old cell; a refused key leaves the editor with its text.
        QCOMPARE(e.s->atai->text().isEmpty(), moved && e.cell(toRow, toCol).isEmpty());
        // The start cell stays empty exactly when the editor did not move, since its text is still
        // in the editor.
        QCOMPARE(e.cell(row, col).isEmpty(), !moved);
    }

    // Row 31 has no April date and row 32 holds the sums, as compared elsewhere; clicks there open
    // neither editor and mark no day.
    void noEditorOffTheDays()
    {
        Editing e;
        for (const auto& [row, col] : {std::pair{31, 2}, std::pair{32, 5}, std::pair{31, 7}}) {
            clickCell(e.s->hyou, row, col);
            QVERIFY(!e.s->atai->isVisible());
            QVERIFY(!e.s->kyucom->isVisible());
            QVERIFY(e.flag(row).isEmpty());
        }
    }

    void typedDayIsRecomputedWhenTheEditorMovesOn()
    {
        Editing e;
        e.type(1, 2, QStringLiteral("800"));
        // The arrival alone only marks the day pending; nothing is computed until the departure is
        // left.
        QCOMPARE(e.flag(1), QStringLiteral("2"));
        e.key(Qt::Key_Return);
        QTest::keyClicks(e.s->atai, QStringLiteral("1930"));
        e.key(Qt::Key_Return); // leaves the departure: the day is computed
        QCOMPARE(e.flag(1), QStringLiteral("1"));
        // Worked: 8:00 to 19:30 is 11:30, less the 1:00 break is 10:30; the 8:00–17:00 band gives
        // 通常 9:00, the 17:00–24:00 band gives 残業 2:30, 早朝 stays empty and the holiday kind becomes
        // 通常.
        QCOMPARE(gridRow(e.s->hyou, 1, 2, 10), QStringLiteral("8:00|19:30|1:00|10:30||通常||9:00|2:30"));
        // Only day 1 has times, so the sums in row 32 equal that day's figures.
        QCOMPARE(gridRow(e.s->hyou, 32, 4, 10), QStringLiteral("1:00|10:30||||9:00|2:30"));
        // Every other day of the period got the standard leave kind.
        QCOMPARE(e.cell(2, 7), QStringLiteral("公休"));
        QCOMPARE(e.flag(30), QStringLiteral("1"));
        QVERIFY(e.flag(31).isEmpty());
        // These counts follow from one 通常 day and twenty-nine 公休 days.
        QCOMPARE(gridRow(e.s->hyou_day, 2, 0, 8), QStringLiteral("1|29|1||29|||1|1"));
        // Net of breaks: the next computed day takes the break off 通常.
        QTest::mouseClick(e.s->kyuflg[1], Qt::LeftButton);
        e.type(2, 2, QStringLiteral("800"));
        e.key(Qt::Key_Return);
        QTest::keyClicks(e.s->atai, QStringLiteral("1930"));
        e.key(Qt::Key_Return);
        // "45" stays uncommitted in the open break editor, so the row still shows the 1:00
        // computed when the departure was left.
        QTest::keyClicks(e.s->atai, QStringLiteral("45"));
        grabIfAsked(e.s, QStringLiteral("editing"));
        QCOMPARE(gridRow(e.s->hyou, 2, 4, 10), QStringLiteral("1:00|10:30||通常||8:00|2:30"));
        QCOMPARE(h_setting(e, QStringLiteral("休憩時間処理")), QStringLiteral("1"));
        // Day 1 keeps its 9:00: changing the setting recomputes no day already computed.
        QCOMPARE(gridRow(e.s->hyou, 1, 9, 10), QStringLiteral("9:00|2:30")); // not recomputed
    }

    void everyChangeOfTheTextMarksTheDay_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("flag");
        QTest::newRow("arrival") << 2 << "2";
        QTest::newRow("break") << 4 << "2";
        QTest::newRow("work") << 5 << "1";
        QTest::newRow("remark") << 6 << "1";
        QTest::newRow("work kind") << 8 << "1";
    }
    // Day 5 is loaded from the database, then the whole text of one column is deleted: arrival and
    // break mark the day "2", the other columns "1".
    void everyChangeOfTheTextMarksTheDay()
    {
        QFETCH(int, col);
        QFETCH(QString, flag);
        AttendanceHarness h;
        h.syumei(1, 20260405, 900, 1800, 100, 800, QStringLiteral("x"));
        // A stored work-kind row for the same day, so column 8 has text to delete.
        h.t.syudata().exec(QStringLiteral(R"(INSERT INTO "kinjisyu" VALUES (20260405,1,1,100,8))"));
        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        clickCell(s->hyou, 5, col);
        // Loading a stored day leaves it unmarked.
        QVERIFY(s->sheet().hyou_system.text(5, 2).isEmpty());
        QTest::keyClick(s->atai, Qt::Key_Delete); // the whole text is selected
        QCOMPARE(s->sheet().hyou_system.text(5, 2), flag);
        QTest::keyClick(s->atai, Qt::Key_Down);
        // A "1" column stays empty after Down; a "2" column is recomputed on leaving, so its cell
        // may be filled again.
        QVERIFY(s->hyou->textMatrix(5, col).isEmpty() || flag == QLatin1String("2"));
    }

    // Clicking the holiday column while a departure is still uncommitted commits and computes the
    // day before kyucom opens.
    void chooserRunsThePendingRecomputeFirst()
    {
        Editing e;
        e.type(3, 2, QStringLiteral("900"));
        e.key(Qt::Key_Return);
        QTest::keyClicks(e.s->atai, QStringLiteral("1800"));
        // Straight to the holiday column: the day is computed before the chooser opens.
        clickCell(e.s->hyou, 3, 7);
        QCOMPARE(e.s->edit_cell, (std::array<int, 2>{7, 3}));
        QVERIFY(e.s->kyucom->isVisible());
        QCOMPARE(gridRow(e.s->hyou, 3, 2, 7), QStringLiteral("9:00|18:00|1:00|8:00||通常"));
        // The list starts with the none item, then kyutype codes 1, 2, 5 and 6 in order, so 通常 is
        // at index 3.
        QCOMPARE(e.s->kyucom->currentIndex(), 3); // 通常, code 5
        grabIfAsked(e.s, QStringLiteral("chooser"));
        // Choosing 病欠 writes the whole name and recounts the holiday kinds.
        e.s->kyucom->setCurrentIndex(2);
        QCOMPARE(e.cell(3, 7), QStringLiteral("病欠"));
        QCOMPARE(e.s->sheet().hyou_system.text(3, 0), QStringLiteral("2"));
        QCOMPARE(e.s->sheet().hyou_system.text(3, 3), QStringLiteral("0"));
        QCOMPARE(e.flag(3), QStringLiteral("1"));
        QCOMPARE(gridRow(e.s->hyou_day, 2, 2, 5), QStringLiteral("||29|1"));
        // The none item: code 0, ten ideographic spaces, no 休出.
        e.s->kyucom->setCurrentIndex(0);
        QCOMPARE(e.s->sheet().hyou_system.text(3, 0), QStringLiteral("0"));
        QCOMPARE(e.cell(3, 7), QString(10, QChar(0x3000)));
        QVERIFY(e.s->sheet().hyou_system.text(3, 3).isEmpty());
    }

    // Picking the item the chooser already shows writes it as well: a stored
    // kind missing from the master (the chooser opens on the item picked
    // last), and the none item on a day without a kind.
    void pickOfTheShownItemWrites()
    {
        AttendanceHarness h;
        h.t.syudata().exec(QStringLiteral(R"(INSERT INTO "kyumei" VALUES (20260403,1,9,'旧休暇',1))"));
        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        // Joins hyou_system columns 0–3 of a day; day 3 holds code 9, absent from kyutype.
        const auto system = [s](int row) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << s->sheet().hyou_system.text(row, c);
            return cells.join(u'|');
        };
        QCOMPARE(system(3), QStringLiteral("9|旧休暇||1"));
        // Picking 病欠 on day 5 first makes it the last pick, so the chooser opens on day 3 already
        // at index 2.
        clickCell(s->hyou, 5, 7);
        s->kyucom->setCurrentIndex(2); // 病欠
        clickCell(s->hyou, 3, 7);
        QCOMPARE(s->kyucom->currentIndex(), 2);
        // The shown item is picked again, which changes no index, so the write must come from the
        // pick itself.
        pickFromList(s->kyucom, 2);
        QCOMPARE(system(3), QStringLiteral("2|病欠|1|0"));
        QCOMPARE(s->hyou->textMatrix(3, 7), QStringLiteral("病欠"));

        QCOMPARE(system(6), QStringLiteral("|||"));
        clickCell(s->hyou, 6, 7);
        QCOMPARE(s->kyucom->currentIndex(), 0);
        pickFromList(s->kyucom, 0);
        // Day 6 had no kind: the none item writes code 0, ten U+3000 spaces, flag "1" and an empty
        // 休出.
        QCOMPARE(system(6), QStringLiteral("0|") + QString(10, QChar(0x3000)) + QStringLiteral("|1|"));
        QCOMPARE(s->hyou->textMatrix(6, 7), QString(10, QChar(0x3000)));
    }

    void wholeHolidayNameIsWritten()
    {
        AttendanceHarness h;
        // A name longer than the ten characters compared on the chooser below; the cell must still
        // receive it whole.
        h.t.syudata().exec(QStringLiteral(R"(INSERT INTO "kyutype" VALUES (9,'とても長い名前の特別休暇です',0,0))"));
        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        clickCell(s->hyou, 4, 7);
        s->kyucom->setCurrentIndex(s->kyucom->count() - 1);
        QCOMPARE(s->kyucom->currentText().left(10), QStringLiteral("とても長い名前の特別"));
        QCOMPARE(s->hyou->textMatrix(4, 7), QStringLiteral("とても長い名前の特別休暇です"));
    }

    // With no employee chosen, each click into a time or holiday cell shows the 社員未選択 box,
    // expected once per column, and opens no editor.
    void nothingIsEditedWithoutAnEmployee()
    {
        AttendanceHarness h;
        ent_ridavi* s = h.open();
        ScriptedPrompt p;
        for (int col : {2, 7}) {
            p.expectTell(QStringLiteral("社員を選択してから入力してください"));
            clickCell(s->hyou, 1, col);
        }
        QVERIFY(p.done());
        QCOMPARE(p.shown().first(), QStringLiteral("社員未選択|社員を選択してから入力してください"));
        QVERIFY(!s->atai->isVisible());
        QVERIFY(!s->kyucom->isVisible());
    }

    // Keys go straight to hyou_day's table: digits are grouped by commas, a minus is taken only
    // first, Delete clears, and the sheet keeps the same text.
    void countKeys()
    {
        Editing e;
        FlexGrid* d = e.s->hyou_day;
        clickCell(d, 2, 1);
        d->setFocus();
        auto keys = [&](const QString& text) {
            for (QChar ch : text)
                QTest::keyClick(d->table(), ch.toLatin1());
            return d->textMatrix(2, 1);
        };
        QCOMPARE(keys(QStringLiteral("1234")), QStringLiteral("1,234"));
        QTest::keyClick(d->table(), Qt::Key_Backspace);
        QCOMPARE(d->textMatrix(2, 1), QStringLiteral("123"));
        // A minus after digits is refused and leaves the count unchanged.
        QCOMPARE(keys(QStringLiteral("-")), QStringLiteral("123"));
        QTest::keyClick(d->table(), Qt::Key_Delete);
        QVERIFY(d->textMatrix(2, 1).isEmpty());
        QCOMPARE(keys(QStringLiteral("-5")), QStringLiteral("-5"));
        QTest::keyClick(d->table(), Qt::Key_Delete);
        QCOMPARE(keys(QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(e.s->sheet().hyou_day.text(2, 1), QStringLiteral("0"));
        // A count holds nine digits: further digits are refused.
        QTest::keyClick(d->table(), Qt::Key_Delete);
        QCOMPARE(keys(QStringLiteral("12345678901234567890")), QStringLiteral("123,456,789"));
        QTest::keyClick(d->table(), Qt::Key_Delete);
        QCOMPARE(keys(QStringLiteral("-99999999999999999999")), QStringLiteral("-999,999,999"));
        QCOMPARE(e.s->sheet().hyou_day.text(2, 1), QStringLiteral("-999,999,999"));
    }

    // A pasted remark: one line, and at the length limit cut before a
    // character that does not fit whole.
    void pastedRemark_data()
    {
        QTest::addColumn<QString>("before"); // typed first
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("cell");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"); // one character, four units
        // The limit is 255 UTF-16 units and no character is split: 254 + 2 = 256 drops the emoji,
        // 253 + 2 = 255 keeps it, 252 + 4 = 256 drops the flag.
        const QString a254(254, u'a');
        QTest::newRow("line breaks become blanks") << "x" << "a\nb\r\nc\rd" << "xa b c d";
        QTest::newRow("emoji past the limit") << a254 << emoji << a254;
        QTest::newRow("emoji at the limit") << QString(253, u'a') << emoji << QString(253, u'a') + emoji;
        QTest::newRow("flag past the limit") << QString(252, u'a') << flag << QString(252, u'a');
        QTest::newRow("long paste cut") << QString() << QString(300, u'b') << QString(255, u'b');
    }
    void pastedRemark()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, cell);
        Editing e;
        e.type(7, 6, before);
        QGuiApplication::clipboard()->setText(pasted);
        // The paste lands after the typed text in the open remark editor; Down commits it.
        e.s->atai->paste();
        e.key(Qt::Key_Down);
        QCOMPARE(e.cell(7, 6), cell);
    }

    // The editor sits over its cell's position in the grid, leaves the screen's rect when the cell
    // scrolls out, and keeps its text.
    void editorsFollowTheGrid()
    {
        Editing e;
        FlexGrid* g = e.s->hyou;
        e.type(3, 9, QStringLiteral("1"));
        const QPoint over = e.s->atai->pos();
        QCOMPARE(over, g->pos() + g->cellRect(3, 9).topLeft());
        g->setTopRow(10);
        QVERIFY(!e.s->rect().intersects(e.s->atai->geometry()));
        g->setTopRow(1);
        // The click scrolled column 9 fully into view, which put column 3 at the left.
        QCOMPARE(g->leftCol(), 3); // the click scrolled column 9 into view
        g->setLeftCol(2); // column 9 cut at the right
        QVERIFY(!e.s->rect().intersects(e.s->atai->geometry()));
        g->setLeftCol(4);
        QCOMPARE(e.s->atai->pos(), g->pos() + g->cellRect(3, 9).topLeft());
        // With column 4 at the left, the editor's cell and the editor itself sit further left than
        // at first.
        QVERIFY(e.s->atai->x() < over.x());
        QCOMPARE(e.s->atai->text(), QStringLiteral("1")); // scrolling keeps the text
        clickCell(g, 3, 7);
        QVERIFY(e.s->kyucom->isVisible());
        g->setTopRow(5);
        // Row 3 above top row 5 hides the chooser.
        QVERIFY(!e.s->kyucom->isVisible());
    }

    // The text editor stays over its day while the grid scrolls, as long as
    // the day shows whole; 鈴木's type has no work kinds, so no scroll bar
    // across takes a row.
    void editorStaysOverItsDayWhileItShows_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<int>("top");
        QTest::newRow("27 rows fit") << "1" << 4;
        QTest::newRow("26 rows fit") << "10" << 5;
    }
    void editorStaysOverItsDayWhileItShows()
    {
        QFETCH(QString, employee);
        QFETCH(int, top);
        AttendanceHarness h;
        ent_ridavi* s = h.open();
        chooseEmployee(s, employee);
        FlexGrid* g = s->hyou;
        clickCell(g, 30, 6);
        QTest::keyClicks(s->atai, QStringLiteral("x"));
        // Day 30 is the last whole row: top 4 shows rows 4–30, 27 rows, for 鈴木; top 5 shows 26
        // rows when a scroll bar takes one.
        QCOMPARE(g->topRow(), top); // day 30 is the last row that fits
        const auto over = [&] {
            return s->atai->isVisible() && s->atai->hasFocus() &&
                   s->atai->pos() == g->pos() + g->cellRect(30, 6).topLeft();
        };
        QVERIFY(over());
        g->setTopRow(top + 1);
        QVERIFY(over());
        g->setTopRow(top);
        QVERIFY(over());
        // One row up cuts day 30 at the bottom: the editor leaves the screen but keeps focus.
        g->setTopRow(top - 1); // cut at the bottom
        QVERIFY(!s->rect().intersects(s->atai->geometry()));
        QVERIFY(s->atai->hasFocus());
        g->setTopRow(top);
        QVERIFY(over());
        QTest::keyClicks(s->atai, QStringLiteral("y"));
        QTest::keyClick(s->atai, Qt::Key_Up);
        // Both keys reach the cell, so scrolling neither committed nor cleared the text.
        QCOMPARE(g->textMatrix(30, 6), QStringLiteral("xy"));
    }

    void commitEntryWritesTheOpenCellAndComputes()
    {
        Editing e;
        e.type(6, 2, QStringLiteral("900"));
        e.key(Qt::Key_Return);
        QTest::keyClicks(e.s->atai, QStringLiteral("1800"));
        // Writes the open departure and computes as leaving it would: 9:00 to 18:00 less the 1:00
        // break gives 8:00.
        e.s->commitEditing();
        QCOMPARE(gridRow(e.s->hyou, 6, 2, 5), QStringLiteral("9:00|18:00|1:00|8:00"));
        QCOMPARE(e.flag(6), QStringLiteral("1"));
        e.s->commitEditing(); // nothing open: nothing written
        QCOMPARE(e.cell(6, 3), QStringLiteral("18:00"));
    }

private:
    // Reads one losystem setting by its 項目名 from the harness tree.
    static QString h_setting(Editing& e, const QString& key)
    {
        return e.h.t.losys()
            .scalar(QStringLiteral(R"(SELECT "データ" FROM "losystem" WHERE "項目名"=?)"), {key})
            .toText();
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed because
// this Q_OBJECT class is declared in the .cpp.
QTEST_MAIN(TestEntRidaviEditing)
#include "test_ent_ridavi_editing.moc"
