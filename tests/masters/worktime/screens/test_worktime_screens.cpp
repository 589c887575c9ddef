/*
 * Tests three work-time master screens through the main window. These are the work-kind list, the
 * work-time table editor with its weekday tabs, and the employee work-type chooser. Harness opens
 * screens by name on a fresh tree and reads syudata.mdb back as "a|b" row strings. type, click and
 * clickCell send input the way a user would and then let the event queue settle. The tests check
 * menu navigation, help pages, editing and storing rows, editor movement by keys, weekday range
 * copies, and that a failed database write keeps both the stored rows and the screen state.
 */
#include "masters/basic/screens/mst_00.h"
#include "masters/basic/screens/screens.h"
#include "masters/worktime/first_start_seed.h"
#include "masters/worktime/screens/mst_kinjikan.h"
#include "masters/worktime/screens/mst_kinsyu.h"
#include "masters/worktime/screens/mst_kintype.h"
#include "masters/worktime/screens/screens.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/browser_stub.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/list_pick.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/query_rows.h"
#include "tests/support/scripted_prompt.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// A fresh tree, the main window, and the master screens registered.
struct Harness : MainWindowHarness {
    // Both the basic and the work-time screens are registered, since the menu mst_00 belongs to
    // the basic set.
    Harness()
        : MainWindowHarness([](ScreenRegistry& r) {
            registerBasicMasterScreens(r);
            registerWorktimeScreens(r);
        })
    {
    }

    // Each call opens syudata.mdb again, so the rows seen are what was committed.
    QStringList rows(const QString& sql) const
    {
        Db db = t.syudata();
        return queryRows(db, sql);
    }
    QStringList kintype() const { return rows(QStringLiteral(R"(SELECT * FROM "kintype" ORDER BY rowid)")); }
    // execScript lets one string carry several statements, such as a trigger body.
    void exec(const QString& sql) const { t.syudata().execScript(sql); }
};

// Japanese text arrives through the input method.
void type(QWidget* w, const QString& text)
{
    // Japanese text is sent as an input-method commit because QTest::keyClicks cannot type it.
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}

void click(PictureButton* b)
{
    // A point just inside the corner is clicked so the picture's own hit area receives the click.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, 3));
    Harness::settle();
}

void clickCell(FlexGrid* grid, int row, int col)
{
    // The cell is scrolled into view first so its rectangle lies inside the viewport.
    grid->ensureVisible(row, col);
    // cellRect is given in grid coordinates; subtracting the table's top-left gives the point in
    // viewport coordinates.
    QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {},
                      grid->cellRect(row, col).center() - grid->table()->geometry().topLeft());
    Harness::settle();
}

// The type "早番" (number 5): Monday band 1 9:00-18:00 of kind 1, Tuesday band 3.
void addEarlyShift(const Harness& h)
{
    // The kintype rows are listed as number, name, band, weekday, start, end and kind, with the
    // remaining fields zero.
    h.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1, '通常');
        INSERT INTO "kintype" VALUES (5,'早番',1,1,900,1800,1,0,0,0,0,0,0,0);
        INSERT INTO "kintype" VALUES (5,'早番',3,2,1000,1500,1,1,0,0,0,0,0,0))"));
}

} // namespace

class TestWorktimeScreens : public QObject {
    Q_OBJECT
private slots:
    void menuOpensTheScreenAndItClosesBack_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        // index selects the mst_00 menu button that opens each screen.
        QTest::newRow("work kinds") << 1 << "mst_kinsyu" << "勤務種類マスター";
        QTest::newRow("work-time tables") << 2 << "mst_kinjikan" << "勤務時間設定";
        QTest::newRow("employee work types") << 3 << "mst_kintype" << "社員勤務タイプ設定";
    }
    void menuOpensTheScreenAndItClosesBack()
    {
        QFETCH(int, index);
        QFETCH(QString, form);
        QFETCH(QString, title);
        Harness h;
        // The menu screen is replaced by the chosen screen, so only that one stays loaded.
        click(h.open<mst_00>(QStringLiteral("mst_00"))->botan[index]);
        QCOMPARE(screens().loaded(), QStringList{form});
        QCOMPARE(screens().form(form)->windowTitle(), title);
        // botan_0 closes the screen and returns to the menu.
        click(screens().form(form)->findChild<PictureButton*>(QStringLiteral("botan_0")));
        QCOMPARE(screens().loaded(), QStringList{QStringLiteral("mst_00")});
    }

    void helpPictureOpensTheScreensPage_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("page");
        QTest::newRow("work kinds") << "mst_kinsyu" << "001-3-02.htm";
        QTest::newRow("work-time tables") << "mst_kinjikan" << "001-3-03.htm";
        QTest::newRow("employee work types") << "mst_kintype" << "001-3-04.htm";
    }
    void helpPictureOpensTheScreensPage()
    {
        QFETCH(QString, form);
        QFETCH(QString, page);
        Harness h;
        BrowserStub browser;
        click(h.open<QWidget>(form)->findChild<PictureButton*>(QStringLiteral("imghelp")));
        // BrowserStub records the requested URL, which must end in the help folder and that
        // screen's page.
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY2(browser.opened.first().toString().endsWith(QStringLiteral("/help/") + page),
                 qPrintable(browser.opened.first().toString()));
    }

    // Typing, Enter, a click elsewhere, delete and close, as a user goes.
    void workKindsMainPath()
    {
        Harness h;
        auto* s = h.open<mst_kinsyu>(QStringLiteral("mst_kinsyu"));
        // The grid shows a header row and one empty row to type in.
        QCOMPARE(s->hyou->rows(), 2);
        QVERIFY(s->atai->hasFocus()); // out of sight, editing row 1
        type(s->atai, QStringLiteral("早朝"));
        QCOMPARE(s->hyou->textMatrix(1, 1), QStringLiteral("早朝"));
        // Typing into the last row adds a new empty row below it.
        QCOMPARE(s->hyou->rows(), 3);
        QTest::keyClick(s->atai, Qt::Key_Return);
        // Enter stores the row, and the first kind gets number 1.
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT * FROM "kinsyu")")), QStringList{"1|早朝"});
        type(s->atai, QStringLiteral("通常"));
        // Clicking another cell stores the row being left and loads the clicked row's text into
        // the editor.
        clickCell(s->hyou, 1, 1); // leaving row 2 stores it
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT * FROM "kinsyu" ORDER BY rowid)")), QStringList({"1|早朝", "2|通常"}));
        QCOMPARE(s->atai->text(), QStringLiteral("早朝"));
        s->atai->selectAll();
        type(s->atai, QStringLiteral("深夜"));
        {
            ScriptedPrompt p;
            clickCell(s->hyou, 2, 1);
            p.expectAsk(QStringLiteral("『通常』を削除します"), true);
            // The typed change to row 1 is stored before row 2 is deleted, after confirming with
            // the kind's name.
            click(s->botan[2]); // row 1 is stored first, then row 2 deleted
        }
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT * FROM "kinsyu" ORDER BY rowid)")), QStringList{"1|深夜"});
        QCOMPARE(s->hyou->rows(), 3);
        {
            ScriptedPrompt p; // the empty last row: no question
            clickCell(s->hyou, 2, 1);
            // Deleting the empty last row asks nothing.
            click(s->botan[2]);
        }
        clickCell(s->hyou, 2, 1);
        type(s->atai, QStringLiteral("残業"));
        click(s->botan[0]); // stored before the screen closes
        // The new kind gets number 3, not the deleted 2, and botan[0] stores it before closing the
        // screen.
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT * FROM "kinsyu" ORDER BY rowid)")), QStringList({"1|深夜", "3|残業"}));
        QCOMPARE(screens().loaded(), QStringList{QStringLiteral("mst_00")});
    }

    void aKindThatCannotBeStoredStaysFlagged()
    {
        Harness h;
        // Every insert into kinsyu now fails.
        h.exec(QStringLiteral(R"(CREATE TRIGGER "full" BEFORE INSERT ON "kinsyu" BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        auto* s = h.open<mst_kinsyu>(QStringLiteral("mst_kinsyu"));
        type(s->atai, QStringLiteral("早朝"));
        {
            ScriptedPrompt p;
            // The failed write is reported with a message naming syudata.mdb.
            p.expectTell(QStringLiteral("syudata.mdb"));
            QTest::keyClick(s->atai, Qt::Key_Return);
        }
        // The row keeps its number 1 and the flag "1" in column 2, so it is still waiting to be
        // stored.
        QCOMPARE(s->hyou->textMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(s->hyou->textMatrix(1, 2), QStringLiteral("1"));
        h.exec(QStringLiteral(R"(DROP TRIGGER "full")"));
        clickCell(s->hyou, 1, 1);
        // Leaving the row with Down stores it once the trigger is gone, under the same number.
        QTest::keyClick(s->atai, Qt::Key_Down);
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT * FROM "kinsyu")")), QStringList{"1|早朝"}); // the same number
    }

    // A time typed without Enter reaches the cell it was typed in before the
    // clicked control acts.
    void typedTimeLandsInItsCell_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("火") << "火";
        QTest::newRow("register") << "register";
        QTest::newRow("a list row") << "list";
    }
    void typedTimeLandsInItsCell()
    {
        QFETCH(QString, then);
        Harness h;
        addEarlyShift(h);
        auto* s = h.open<mst_kinjikan>(QStringLiteral("mst_kinjikan"));
        QCOMPARE(s->hyoulist->textMatrix(1, 0), QStringLiteral("早番"));
        s->kinjikanmei->setText(QStringLiteral("遅番"));
        clickCell(s->hyou, 2, 1);
        // edit_cell()[0] is the editor's column and [1] its row.
        QCOMPARE(s->edit_cell()[0], 1);
        // The editor keeps only digits, so "8a:30" becomes "830".
        QTest::keyClicks(s->atai, QStringLiteral("8a:30"));
        QCOMPARE(s->atai->text(), QStringLiteral("830"));
        if (then == QStringLiteral("火")) {
            clickCell(s->hyou_youbi, 0, 2);
            // Switching to Tuesday first stores 830 in Monday's buffer and sets the weekday tag to
            // 2; Tuesday's grid does not show it.
            QCOMPARE(s->weekBuffer().cell(1, 2, 1).toNumber(), 830.0);
            QCOMPARE(s->hyou_youbi->tag(), QStringLiteral("2"));
            QCOMPARE(s->hyou->textMatrix(2, 1), QString());
            clickCell(s->hyou_youbi, 0, 1);
            QCOMPARE(s->hyou->textMatrix(2, 1), QStringLiteral("8:30"));
        } else if (then == QStringLiteral("register")) {
            ScriptedPrompt p;
            // The question names the type typed in the name box.
            p.expectAsk(QStringLiteral("遅番を登録します"), true);
            click(s->botan[1]);
            // The row the time was typed in is saved as band 2 of Monday with the raw 830, and the
            // new type gets number 1.
            QCOMPARE(h.rows(QStringLiteral(R"(SELECT "システム番号","勤務タイプ名","曜日","連番","開始時間" FROM "kintype"
                WHERE "勤務タイプ名" = '遅番')")),
                     QStringList{"1|遅番|1|2|830"});
            QCOMPARE(s->kinjino->text(), QStringLiteral("1"));
            QCOMPARE(s->msglab->text(), QStringLiteral("保存処理終了"));
            // The list is filled again with the header, 早番 and the new 遅番.
            QCOMPARE(s->hyoulist->rows(), 3); // the list is refilled
            QCOMPARE(s->hyou->textMatrix(2, 1), QStringLiteral("8:30"));
        } else {
            clickCell(s->hyoulist, 1, 0);
            QCOMPARE(s->kinjikanmei->text(), QStringLiteral("早番"));
            QCOMPARE(s->hyou->textMatrix(1, 1), QStringLiteral("9:00"));
            // Loading another type from the list drops the typed time instead of writing it into
            // that type.
            QCOMPARE(s->hyou->textMatrix(2, 1), QString()); // not into the loaded type
        }
        // Each path ends with the editor closed.
        QCOMPARE(s->edit_cell()[0], 0);
        QCOMPARE(s->edit_cell()[1], 0);
    }

    void keysMoveTheEditorAndCommit()
    {
        Harness h;
        auto* s = h.open<mst_kinjikan>(QStringLiteral("mst_kinjikan"));
        clickCell(s->hyou, 1, 1);
        QTest::keyClicks(s->atai, QStringLiteral("900"));
        QTest::keyClick(s->atai, Qt::Key_Return);
        // Return stores 9:00 and moves the editor from start to end.
        QCOMPARE(s->hyou->textMatrix(1, 1), QStringLiteral("9:00"));
        QCOMPARE(s->edit_cell()[0], 2);
        QTest::keyClicks(s->atai, QStringLiteral("2400"));
        QTest::keyClick(s->atai, Qt::Key_Right);
        QCOMPARE(s->hyou->textMatrix(1, 2), QStringLiteral("24:00"));
        // Right from the end column skips columns 3 to 6, which are edited with choosers, and
        // lands on break column 7.
        QCOMPARE(s->edit_cell()[0], 7);
        QTest::keyClicks(s->atai, QStringLiteral("2400"));
        QTest::keyClick(s->atai, Qt::Key_Left);
        // A break of 2400 is not kept; the cell is left empty.
        QCOMPARE(s->hyou->textMatrix(1, 7), QString()); // a break of 24:00 is emptied
        QCOMPARE(s->atai->text(), QStringLiteral("2400")); // the end, selected
        QVERIFY(s->atai->hasSelectedText());
        QTest::keyClick(s->atai, Qt::Key_Up); // none: not even a commit
        // Up on the first row neither moves nor stores.
        QCOMPARE(s->edit_cell()[1], 1);
        QTest::keyClicks(s->atai, QStringLiteral("10030"));
        QTest::keyClick(s->atai, Qt::Key_Down);
        // 10030 is not kept as an end time, and Down moves the editor to row 2.
        QCOMPARE(s->hyou->textMatrix(1, 2), QString());
        QCOMPARE(s->edit_cell()[1], 2);
    }

    void choosers()
    {
        Harness h;
        // The 42-character name tests that the cell keeps only the first 40 characters.
        const QString longName = QString(38, QChar(u'長')) + QStringLiteral("勤務種類");
        h.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (4, '%1'), (6, '残業'))").arg(longName));
        auto* s = h.open<mst_kinjikan>(QStringLiteral("mst_kinjikan"));
        QComboBox* kind = s->atai_com[0];
        QComboBox* mode = s->atai_com[1];
        // The kind chooser lists the two kinsyu rows.
        QCOMPARE(kind->count(), 2);
        clickCell(s->hyou, 3, 3);
        QVERIFY(kind->isVisible());
        QVERIFY(kind->hasFocus());
        QCOMPARE(kind->currentIndex(), -1);
        QCOMPARE(s->edit_cell()[0], 3);
        QTest::keyClick(kind, Qt::Key_Down);
        // Picking a kind writes its name into column 3 and its number into column 4 of the current
        // row only.
        QCOMPARE(s->hyou->textMatrix(3, 3), longName.left(40));
        QCOMPARE(s->hyou->textMatrix(3, 4), QStringLiteral("4"));
        QTest::keyClick(kind, Qt::Key_Down);
        QCOMPARE(s->hyou->textMatrix(3, 3), QStringLiteral("残業"));
        QCOMPARE(s->hyou->textMatrix(3, 4), QStringLiteral("6"));
        QCOMPARE(s->hyou->textMatrix(2, 4), QString()); // only the current row
        // Backspace clears both the name and the number and leaves the chooser with no pick.
        QTest::keyClick(kind, Qt::Key_Backspace);
        QCOMPARE(s->hyou->textMatrix(3, 3), QString());
        QCOMPARE(s->hyou->textMatrix(3, 4), QString());
        QCOMPARE(kind->currentIndex(), -1);

        // 時間計算 of an empty row opens on 通常 and writes only when picked.
        clickCell(s->hyou, 3, 5);
        QVERIFY(kind->isHidden());
        QCOMPARE(s->edit_cell()[0], 5);
        // The mode chooser opens on index 0 but writes nothing until an item is activated.
        QCOMPARE(mode->currentIndex(), 0);
        QCOMPARE(s->hyou->textMatrix(3, 5), QString());
        emit mode->activated(0);
        QCOMPARE(s->hyou->textMatrix(3, 5), QStringLiteral("通常"));
        // Column 6 holds the mode's code, 0 for 通常.
        QCOMPARE(s->hyou->textMatrix(3, 6), QStringLiteral("0"));
        s->hyou->setTextMatrix(4, 6, QStringLiteral("1"));
        clickCell(s->hyou, 4, 5);
        // With code 1 in column 6, the mode chooser opens on its second item.
        QCOMPARE(mode->currentIndex(), 1);
        QCOMPARE(s->hyou->textMatrix(4, 5), QStringLiteral("この時間が勤務開始"));
        clickCell(s->hyou, 4, 1);
        QVERIFY(mode->isHidden());
        QCOMPARE(s->edit_cell()[0], 1);
    }

    void seededTypeRegisteredUnchangedStaysTheSame()
    {
        Harness h;
        first_start::Choices c;
        // The three bands passed to the seeder: start, end, then two more times per band, with the
        // middle band's last value 100.
        c.bands = {{{"0", "800", "", ""}, {"800", "1700", "700", "100"}, {"1700", "2400", "", ""}}};
        c.monthStart = QStringLiteral("1");
        first_start::seed(c, h.t.root(), h.t.root(), FixtureTree::key());
        const QStringList before = h.kintype();
        auto* s = h.open<mst_kinjikan>(QStringLiteral("mst_kinjikan"));
        clickCell(s->hyoulist, 1, 0);
        // The seeded type shows its third band ending at 24:00 and a break of 1:00 in column 8.
        QCOMPARE(s->hyou->textMatrix(3, 2), QStringLiteral("24:00"));
        QCOMPARE(s->hyou->textMatrix(3, 3), QStringLiteral("残業"));
        QCOMPARE(s->hyou->textMatrix(2, 8), QStringLiteral("1:00"));
        // Visiting and leaving cells and switching tabs with no edits must not change any stored
        // value.
        clickCell(s->hyou, 3, 2); // visiting 24:00 keeps it
        clickCell(s->hyou, 1, 1);
        clickCell(s->hyou, 2, 5);
        clickCell(s->hyou_youbi, 0, 0);
        ScriptedPrompt p;
        p.expectAsk(QStringLiteral("通常勤務を登録します"), true);
        click(s->botan[1]);
        // Registering after those visits leaves kintype exactly as seeded.
        QCOMPARE(h.kintype(), before);
    }

    void rangeCopyThenDeleteTheType()
    {
        Harness h;
        addEarlyShift(h);
        auto* s = h.open<mst_kinjikan>(QStringLiteral("mst_kinjikan"));
        clickCell(s->hyoulist, 1, 0);
        // Column 9 of the weekday tabs is the Monday-to-Friday range, and it shows Monday's rows
        // as the template.
        clickCell(s->hyou_youbi, 0, 9); // 月-金 shows Monday as the template
        clickCell(s->hyou, 1, 8);
        QTest::keyClicks(s->atai, QStringLiteral("100"));
        {
            ScriptedPrompt p;
            // A range first asks whether to copy across Monday to Friday, then asks to register.
            p.expectAsk(QStringLiteral("月曜～金曜まで、この設定で変更しますか？"), true);
            p.expectAsk(QStringLiteral("早番を登録します"), true);
            click(s->botan[1]);
        }
        // The break 100 set on band 1 now appears on each of the five weekdays.
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT group_concat("曜日" || ':' || "休憩時間1") FROM "kintype"
            WHERE "連番" = 1 ORDER BY "曜日")")),
                 QStringList{"1:100,2:100,3:100,4:100,5:100"});
        // Each day of the range takes the template whole: Tuesday's band 3 is gone.
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT count(*) FROM "kintype" WHERE "曜日" = 2 AND "連番" = 3)")),
                 QStringList{"0"});
        {
            ScriptedPrompt p;
            // Declining the range question still lets the delete go ahead, and it removes every
            // row of the type.
            p.expectAsk(QStringLiteral("月曜～金曜まで、この設定で変更しますか？"), false);
            p.expectAsk(QStringLiteral("早番を削除します"), true);
            click(s->botan[2]);
        }
        QVERIFY(h.kintype().isEmpty());
        QCOMPARE(s->msglab->text(), QStringLiteral("削除処理終了"));
        // Only the header row is left in the list.
        QCOMPARE(s->hyoulist->rows(), 1);
        QCOMPARE(s->kinjikanmei->text(), QStringLiteral("早番")); // the boxes stay
    }

    void aFailedRegisterKeepsTheOldRowsAndTheDrawnNumber()
    {
        Harness h;
        addEarlyShift(h);
        // The trigger allows inserts only while the table has fewer than 3 rows; with 2 rows
        // already there, the second new band fails.
        h.exec(QStringLiteral(R"(CREATE TRIGGER "full" BEFORE INSERT ON "kintype"
            WHEN (SELECT count(*) FROM "kintype") >= 3 BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        const QStringList before = h.kintype();
        auto* s = h.open<mst_kinjikan>(QStringLiteral("mst_kinjikan"));
        s->kinjikanmei->setText(QStringLiteral("新型"));
        clickCell(s->hyou, 1, 1);
        QTest::keyClicks(s->atai, QStringLiteral("700"));
        clickCell(s->hyou, 2, 1);
        QTest::keyClicks(s->atai, QStringLiteral("800"));
        {
            ScriptedPrompt p;
            p.expectAsk(QStringLiteral("新型を登録します"), true);
            // The question is confirmed, then the failure is reported naming syudata.mdb.
            p.expectTell(QStringLiteral("syudata.mdb"));
            click(s->botan[1]);
        }
        // The one band that was inserted is rolled back, and the old rows stay as they were.
        QCOMPARE(h.kintype(), before);
        QVERIFY(!s->msglab->text().endsWith(QStringLiteral("終了")));
        // The number shown for the new type stays 1 and the typed 8:00 stays on screen.
        QCOMPARE(s->kinjino->text(), QStringLiteral("1"));
        QCOMPARE(s->hyou->textMatrix(2, 1), QStringLiteral("8:00"));
        h.exec(QStringLiteral(R"(DROP TRIGGER "full")"));
        {
            ScriptedPrompt p;
            p.expectAsk(QStringLiteral("新型を登録します"), true);
            click(s->botan[1]);
        }
        // The retry reuses number 1, so the type is stored under a single number.
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT DISTINCT "システム番号" FROM "kintype" WHERE "勤務タイプ名" = '新型')")),
                 QStringList{"1"});
        QCOMPARE(s->msglab->text(), QStringLiteral("保存処理終了"));
    }

    void employeeTypePickReplacesTheRows()
    {
        Harness h;
        addEarlyShift(h);
        // Employee 21 has two types (5 and 9) and employee 22 has type 5.
        h.exec(QStringLiteral(R"(INSERT INTO "kintype" VALUES (9,'遅番',1,1,1300,2200,1,0,0,0,0,0,0,0);
            INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (21,'002','鈴木',''), (22,'001','佐藤','');
            INSERT INTO "syainkinmu" VALUES (21,5), (22,5), (21,9))"));
        auto* s = h.open<mst_kintype>(QStringLiteral("mst_kintype"));
        // Rows are ordered by employee number, so 佐藤 with 001 comes first.
        QCOMPARE(s->hyou->textMatrix(1, 1), QStringLiteral("佐藤"));
        QCOMPARE(s->hyou->textMatrix(2, 2), QStringLiteral("遅番"));
        QCOMPARE(s->atai_com->count(), 2);
        clickCell(s->hyou, 2, 2);
        QVERIFY(s->atai_com->isVisible());
        // Opening the chooser shows the row's type without writing anything.
        QCOMPARE(s->atai_com->currentIndex(), 1); // the row's type, nothing stored for it
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT * FROM "syainkinmu" ORDER BY rowid)")),
                 QStringList({"21|5", "22|5", "21|9"}));
        QTest::keyClick(s->atai_com, Qt::Key_Up);
        QCOMPARE(s->hyou->textMatrix(2, 2), QStringLiteral("早番"));
        // Picking 早番 replaces all of employee 21's rows with one new row, which goes to the end of
        // the table.
        QCOMPARE(h.rows(QStringLiteral(R"(SELECT * FROM "syainkinmu" ORDER BY rowid)")), QStringList({"22|5", "21|5"}));
        // Another row's cell: the chooser moves there with that row's type.
        s->hyou->setTextMatrix(1, 4, QStringLiteral("9"));
        clickCell(s->hyou, 1, 2);
        QVERIFY(s->atai_com->isVisible());
        // The chooser is placed at the height of the clicked cell.
        QCOMPARE(s->atai_com->y(), s->hyou->y() + s->hyou->cellRect(1, 2).y());
        QCOMPARE(s->atai_com->currentIndex(), 1);
        clickCell(s->hyou, 1, 0);
        // Clicking a column without a chooser hides it.
        QVERIFY(s->atai_com->isHidden());
    }

    // On a real display the list that pops up takes the focus from the
    // chooser (the first time with an ordinary focus reason): the chooser
    // stays, and the item picked from the list is written.
    void chooserStaysWhileItsListIsOpen_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("codeCol");
        // For each screen, the chooser's column and the column that takes the picked item's code.
        QTest::newRow("employee work type") << "mst_kintype" << 2 << 4;
        QTest::newRow("work-time kind") << "mst_kinjikan" << 3 << 4;
    }
    void chooserStaysWhileItsListIsOpen()
    {
        QFETCH(QString, form);
        QFETCH(int, col);
        QFETCH(int, codeCol);
        Harness h;
        addEarlyShift(h);
        h.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (6, '残業');
            INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (21,'001','鈴木',''))"));
        QWidget* s = h.open<QWidget>(form);
        auto* grid = s->findChild<FlexGrid*>(QStringLiteral("hyou"));
        clickCell(grid, 1, col);
        QComboBox* box = nullptr;
        // The visible combo box is the chooser opened by the click.
        for (QComboBox* b : s->findChildren<QComboBox*>())
            if (b->isVisible())
                box = b;
        QVERIFY(box);
        QVERIFY(box->hasFocus());
        // pickFromList opens the list and picks item 1.
        pickFromList(box, 1);
        QVERIFY(box->isVisible());
        // The picked item's data is written to the code column while the chooser stays shown.
        QCOMPARE(grid->textMatrix(1, codeCol), box->itemData(1).toString());
    }

    void aFailedPickPutsTheCellBack()
    {
        Harness h;
        addEarlyShift(h);
        h.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (21,'001','鈴木','');
            CREATE TRIGGER "full" BEFORE INSERT ON "syainkinmu" BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        auto* s = h.open<mst_kintype>(QStringLiteral("mst_kintype"));
        clickCell(s->hyou, 1, 2);
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("syudata.mdb"));
        // Down picks a type; the write fails and the failure is reported naming syudata.mdb.
        QTest::keyClick(s->atai_com, Qt::Key_Down);
        // Both the name cell and the code cell go back to the empty values they had before the
        // pick.
        QCOMPARE(s->hyou->textMatrix(1, 2), QString());
        QCOMPARE(s->hyou->textMatrix(1, 4), QString());
    }
};

QTEST_MAIN(TestWorktimeScreens)
#include "test_worktime_screens.moc"
