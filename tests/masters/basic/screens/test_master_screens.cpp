/*
 * Drives the basic master screens inside a harness that holds a fresh fixture tree and the main
 * window. The screens are the mst_00 menu, mst_syain for employees, mst_kihon for settings and
 * mst_kyuka for holiday kinds. Each case clicks picture buttons, grid rows and keys as a user
 * would. It then compares what the screen shows with rows read straight from comsys.mdb,
 * syudata.mdb and losys.mdb. Harness::setting and store read and write the key/value rows behind
 * the settings. click, clickRow, gridRows and syainRows turn clicks and contents into steps and
 * strings the checks can compare. ScriptedPrompt records the messages the screens tell, and
 * BrowserStub records the help links they open.
 */
#include "masters/basic/screens/mst_00.h"
#include "masters/basic/screens/mst_kihon.h"
#include "masters/basic/screens/mst_kyuka.h"
#include "masters/basic/screens/mst_syain.h"
#include "masters/basic/screens/screens.h"
#include "platform/widgets/flex_grid.h"
#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/browser_stub.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/scripted_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

namespace {

// A fresh tree, the main window, and the screens registered; syudata.mdb is
// in the suite registry.
struct Harness : MainWindowHarness {
    // The second argument runs against the fixture tree and inserts the single allsystem row,
    // which names syudata.mdb.
    Harness()
        : MainWindowHarness(registerBasicMasterScreens, [](FixtureTree& t) {
            t.allsystem().exec(QStringLiteral(R"(INSERT INTO "allsystem" ("個別dataファイル") VALUES ('syudata.mdb'))"));
        })
    {
    }

    // The kihon table is read from comsys, and any other table name is read from losys. The table
    // name goes through quoteIdent because only values can be bound. A key with no row reads back
    // as empty text, and some cases compare it with QString().
    QString setting(const QString& table, const QString& key) const
    {
        Db db = table == QStringLiteral("kihon") ? t.comsys() : t.losys();
        return db.scalar(QStringLiteral(R"(SELECT "データ" FROM %1 WHERE "項目名"=?)").arg(quoteIdent(table)), {key})
            .toText();
    }
    // Appends one row of exactly two values, key then value, to kihon in comsys or to the named
    // table in losys.
    void store(const QString& table, const QString& key, const QString& value) const
    {
        Db db = table == QStringLiteral("kihon") ? t.comsys() : t.losys();
        db.exec(QStringLiteral(R"(INSERT INTO %1 VALUES (?,?))").arg(quoteIdent(table)), {key, value});
    }
};

// Clicks three pixels in from the button's corner and then settles, so screens the click opens or
// closes show in screens().loaded() at the next check.
void click(PictureButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(3, 3));
    Harness::settle();
}

void clickRow(FlexGrid* grid, int row)
{
    // The point clicked is the centre of the row's first cell, moved by the table's top-left
    // inside the grid, and it is sent to the table's viewport.
    QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {},
                      grid->cellRect(row, 0).center() - grid->table()->geometry().topLeft());
}

// The rows of a grid below its heading, columns joined by "|".
QStringList gridRows(FlexGrid* grid, int cols)
{
    QStringList out;
    // Starts at fixedRows, so heading rows are left out. For example, a grid with one fixed row
    // and two data rows yields two strings.
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << grid->textMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

QStringList syainRows(Db db)
{
    // ORDER BY rowid keeps insertion order, and each of the four values goes through toText, so
    // numbers and text join alike into strings such as 1|007|山田|ヤマダ.
    Stmt st(db, QStringLiteral(R"(SELECT "システム番号","社員番号","社員名","フリガナ" FROM "syain" ORDER BY rowid)"));
    QStringList out;
    while (st.next())
        out << QStringLiteral("%1|%2|%3|%4").arg(st.value(0).toText(), st.value(1).toText(), st.value(2).toText(),
                                                  st.value(3).toText());
    return out;
}

} // namespace

class TestMasterScreens : public QObject {
    Q_OBJECT
private slots:
    void menuOpensOneMasterAndCloses_data()
    {
        QTest::addColumn<int>("index");
        // The index picks a menu button, and -1 stands for the end button, which leaves info as
        // the one loaded screen. Button 1 has no screen yet, so clicking it leaves nothing loaded.
        QTest::addColumn<QString>("shown"); // "" when that screen is not there yet
        QTest::newRow("employees") << 0 << "mst_syain";
        QTest::newRow("work kinds, not there yet") << 1 << "";
        QTest::newRow("settings") << 4 << "mst_kihon";
        QTest::newRow("holiday kinds") << 5 << "mst_kyuka";
        QTest::newRow("end button") << -1 << "info";
    }
    void menuOpensOneMasterAndCloses()
    {
        QFETCH(int, index);
        QFETCH(QString, shown);
        Harness h;
        auto* menu = h.open<mst_00>(QStringLiteral("mst_00"));
        QVERIFY(menu);
        QCOMPARE(menu->windowTitle(), QStringLiteral("マスター設定"));
        click(index < 0 ? menu->endbotan : menu->botan[index]);
        // The menu is no longer loaded once it has opened a master, so loaded() lists only that
        // master.
        QCOMPARE(screens().loaded(), shown.isEmpty() ? QStringList() : QStringList{shown});
        // Every master goes back to the menu.
        if (index >= 0 && !shown.isEmpty()) {
            // Each master has a pic_bota bar whose botan_0 button closes the master and brings
            // back the menu.
            auto* bar = screens().form(shown)->findChild<QWidget*>(QStringLiteral("pic_bota"));
            click(bar->findChild<PictureButton*>(QStringLiteral("botan_0")));
            QCOMPARE(screens().loaded(), QStringList{QStringLiteral("mst_00")});
        }
    }

    void reachedFromTheMainWindowsMasterButton()
    {
        Harness h;
        auto masterButton = [&] {
            QTest::mouseClick(h.main->findChild<PictureButton*>(QStringLiteral("midasi_3")), Qt::LeftButton);
            Harness::settle();
        };
        masterButton();
        QCOMPARE(screens().loaded(), QStringList{QStringLiteral("mst_00")});
        click(screens().formAs<mst_00>(QStringLiteral("mst_00"))->botan[5]);
        QCOMPARE(screens().loaded(), QStringList{QStringLiteral("mst_kyuka")});
        masterButton(); // the holiday kinds stay open
        QCOMPARE(screens().loaded(), QStringList({"mst_00", "mst_kyuka"}));
    }

    // For captions in the same column, the wrapped text height from heightForWidth plus one line
    // of the font must fit above the next caption. The gap therefore still holds when a caption
    // wraps.
    void menuCaptionsLeaveAGapAboveTheNextRow()
    {
        Harness h;
        auto* menu = h.open<mst_00>(QStringLiteral("mst_00"));
        for (int i : {0, 1, 3, 4}) { // each caption with another below it
            const QLabel* above = menu->lab[i];
            const QLabel* below = menu->lab[i + 1];
            QCOMPARE(above->x(), below->x());
            const int textBottom = above->y() + above->heightForWidth(above->width());
            QVERIFY2(textBottom + above->fontMetrics().height() <= below->y(),
                     qPrintable(QStringLiteral("lab_%1 ends at %2, lab_%3 starts at %4")
                                    .arg(i).arg(textBottom).arg(i + 1).arg(below->y())));
        }
    }

    void helpPictureOpensTheScreensPage_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("page");
        QTest::newRow("employees") << "mst_syain" << "001-3-01.htm";
        QTest::newRow("settings") << "mst_kihon" << "001-3-06.htm";
        QTest::newRow("holiday kinds") << "mst_kyuka" << "001-3-05.htm";
    }
    void helpPictureOpensTheScreensPage()
    {
        QFETCH(QString, form);
        QFETCH(QString, page);
        Harness h;
        BrowserStub browser;
        QWidget* screen = screens().show(form);
        // BrowserStub records the URL instead of opening a browser. Exactly one link must open,
        // and it must end in the screen's own page under help.
        click(screen->findChild<PictureButton*>(QStringLiteral("imghelp")));
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY2(browser.opened.first().toString().endsWith(QStringLiteral("/help/") + page),
                 qPrintable(browser.opened.first().toString()));
    }

    // 和西暦表示 and 月初日付 as stored, shown and stored again.
    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("era");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("eraShown");
        QTest::addColumn<QString>("monthShown");
        QTest::addColumn<QString>("eraStored");
        QTest::addColumn<QString>("monthStored");
        QTest::newRow("era 2, month 0") << "2" << "0" << true << "1" << "1" << "1";
        QTest::newRow("month 45") << "0" << "45" << false << "45" << "0" << "1";
        QTest::newRow("month 015") << "1" << "015" << true << "15" << "1" << "15";
        QTest::newRow("nothing stored") << QString() << QString() << false << "1" << "0" << "1";
    }
    // Traced through the data rows: any stored era other than "0" checks the second era button,
    // and saving then stores "1". A month of 0 shows as 1 and is stored as 1. A month of 45 shows
    // as 45 but is stored as 1. A month of 015 shows as 15 and is stored as 15. With nothing
    // stored, the form shows the first era button and a month of 1.
    void settingsRoundTrip()
    {
        QFETCH(QString, era);
        QFETCH(QString, month);
        QFETCH(bool, eraShown);
        QFETCH(QString, monthShown);
        QFETCH(QString, eraStored);
        QFETCH(QString, monthStored);
        Harness h;
        if (!era.isNull()) {
            h.store("kihon", "和西暦表示", era);
            h.store("kihon", "月初日付", month);
        }
        // The constructor takes the printer names to offer. No stored printer is among them, so no
        // printer is selected.
        mst_kihon form(QStringList{"プリンタA", "プリンタB"});
        QCOMPARE(form.waseireki[1]->isChecked(), eraShown);
        QCOMPARE(form.waseireki[0]->isChecked(), !eraShown);
        QCOMPARE(form.atai[6]->text(), monthShown);
        QCOMPARE(form.prconb_0->currentIndex(), -1);
        QVERIFY(form.msglab->text().isEmpty());

        // era_display is set to the opposite of what saving should leave, so the compare after the
        // click proves the save writes it: 1 when the second era button is checked, 0 otherwise.
        shared().era_display = eraShown ? 0 : 1;
        click(form.botan[1]);
        QCOMPARE(h.setting("kihon", "和西暦表示"), eraStored);
        QCOMPARE(h.setting("kihon", "月初日付"), monthStored);
        QCOMPARE(shared().era_display, eraShown ? 1 : 0);
        QCOMPARE(form.msglab->text(), QStringLiteral("登録終了"));
        QCOMPARE(shared().month_start_day, 1); // applies at the next start
    }

    void settingsPrinterAdjustmentAndNews()
    {
        Harness h;
        h.store("losystem", "プリンター１", "B");
        h.store("losystem", "プリンター１Ｙ", "3");
        h.store("losystem", "ネット情報", "1");
        mst_kihon form(QStringList{"B", "A", "B"});
        QCOMPARE(form.prconb_0->currentIndex(), 2); // the last of equal names
        QVERIFY(form.ck->isChecked());
        QCOMPARE(form.atai[3]->text(), QStringLiteral("3"));

        // Letters and signs other than the minus are discarded.
        form.atai[4]->clear();
        // Typing x-1.5b keeps only the digits and the minus sign, so the box reads -15.
        QTest::keyClicks(form.atai[4], QStringLiteral("x-1.5b"));
        QCOMPARE(form.atai[4]->text(), QStringLiteral("-15"));
        form.atai[3]->clear();
        form.prconb_0->setCurrentIndex(1);
        form.ck->setChecked(false);
        click(form.botan[1]);
        QCOMPARE(h.setting("losystem", "プリンター１"), QStringLiteral("A"));
        // The emptied Y-adjustment box reads back as empty, not as 0, while the unchecked news box
        // is stored as 0.
        QCOMPARE(h.setting("losystem", "プリンター１Ｙ"), QString());
        QCOMPARE(h.setting("losystem", "プリンター１Ｘ"), QStringLiteral("-15"));
        QCOMPARE(h.setting("losystem", "ネット情報"), QStringLiteral("0"));
    }

    // The stored printer name gone is not among the names offered, so nothing is selected.
    // losystem is dropped after the form has loaded, so the save fails. That failure must show its
    // message, leave era_display at 0, show no 登録終了, and keep the user's choice.
    void settingsNotSavedShowNoSuccess()
    {
        Harness h;
        h.store("losystem", "プリンター１", "gone");
        mst_kihon form(QStringList{"A"});
        QCOMPARE(form.prconb_0->currentIndex(), -1);
        form.waseireki[1]->setChecked(true);
        h.t.losys().execScript(QStringLiteral(R"(DROP TABLE "losystem")"));
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("基本情報を登録できませんでした。"));
        click(form.botan[1]);
        QCOMPARE(shared().era_display, 0);
        QVERIFY(form.msglab->text().isEmpty());
        QVERIFY(form.waseireki[1]->isChecked());
    }

    // With losystem dropped before the form is built, loading fails and the register button is
    // disabled; even a click on it writes no 月初日付 to kihon.
    void settingsThatCannotBeReadAreNotSaved()
    {
        Harness h;
        h.t.losys().execScript(QStringLiteral(R"(DROP TABLE "losystem")"));
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("基本情報を読めませんでした。"));
        mst_kihon form(QStringList{"A"});
        QVERIFY(!form.botan[1]->isEnabled());
        click(form.botan[1]);
        QCOMPARE(h.setting("kihon", "月初日付"), QString());
    }

    void employeeRegisteredByEnterEverywhere()
    {
        Harness h;
        auto* form = h.open<mst_syain>(QStringLiteral("mst_syain"));
        // The screen opens with focus in the employee-number box.
        QVERIFY(form->atai[1]->hasFocus());
        QCOMPARE(gridRows(form->hyou, 3), QStringList());

        form->atai[1]->setText(QStringLiteral("007"));
        form->atai[2]->setText(QStringLiteral(" 山田 "));
        form->atai[3]->setText(QStringLiteral("ヤマダ"));
        form->atai[3]->setFocus();
        // Return in the last box moves focus to toubotan and shows the register button pressed;
        // Return there then registers the employee.
        QTest::keyClick(form->atai[3], Qt::Key_Return);
        QVERIFY(form->toubotan->hasFocus());
        QVERIFY(form->botan[1]->showsPressed());
        QTest::keyClick(form->toubotan, Qt::Key_Return);

        // In a fresh tree the employee gets system number 1, with the spaces around the name
        // trimmed, and the same row is written to both comsys and syudata. The grid shows number,
        // name and system number.
        const QStringList row{QStringLiteral("1|007|山田|ヤマダ")};
        QCOMPARE(syainRows(h.t.comsys()), row);
        QCOMPARE(syainRows(h.t.syudata()), row);
        QCOMPARE(gridRows(form->hyou, 3), QStringList{QStringLiteral("007|山田|1")});
        for (QLineEdit* box : form->atai)
            QVERIFY(box->text().isEmpty());
        // After registering, every box is empty and focus is back in the number box, ready for the
        // next employee.
        QVERIFY(form->atai[1]->hasFocus());
        QVERIFY(!form->botan[1]->showsPressed());
    }

    void employeeShownChangedAndDeleted()
    {
        Harness h;
        // Both copies get the same two rows, so they start in step, as the screen expects.
        for (const QString& path : {tree::comsysDb(h.t.root()), tree::syudataDb(h.t.root())}) {
            Db db = h.t.open(path);
            db.execScript(QStringLiteral(R"(INSERT INTO "syain" VALUES (3,'10','田中','タナカ'), (4,'9','佐藤','サトウ'))"));
        }
        auto* form = h.open<mst_syain>(QStringLiteral("mst_syain"));
        QCOMPARE(gridRows(form->hyou, 3), QStringList({"10|田中|3", "9|佐藤|4"}));
        // Grid row 0 is the heading, so row 2 is the second employee, 佐藤, with system number 4.
        clickRow(form->hyou, 2);
        QCOMPARE(form->atai[0]->text(), QStringLiteral("4"));
        QCOMPARE(form->atai[2]->text(), QStringLiteral("佐藤"));
        QVERIFY(form->atai[1]->hasFocus());

        form->atai[2]->setText(QStringLiteral("佐藤一郎"));
        // Saving while a system number is shown updates that employee in both copies instead of
        // adding one, and it clears the number box.
        click(form->botan[1]);
        QCOMPARE(syainRows(h.t.comsys()), QStringList({"3|10|田中|タナカ", "4|9|佐藤一郎|サトウ"}));
        QCOMPARE(syainRows(h.t.syudata()), syainRows(h.t.comsys()));
        QVERIFY(form->atai[0]->text().isEmpty());

        clickRow(form->hyou, 1);
        click(form->botan[2]); // no question
        // The delete removes system number 3 from both copies and from the grid.
        QCOMPARE(syainRows(h.t.comsys()), QStringList{"4|9|佐藤一郎|サトウ"});
        QCOMPARE(syainRows(h.t.syudata()), QStringList{"4|9|佐藤一郎|サトウ"});
        QCOMPARE(gridRows(form->hyou, 3), QStringList{"9|佐藤一郎|4"});
    }

    // A name made only of spaces counts as no name. The save is refused with the 未入力 message, the
    // input and focus stay, and bangou gets no row.
    void employeeWithoutNameIsRefused()
    {
        Harness h;
        auto* form = h.open<mst_syain>(QStringLiteral("mst_syain"));
        form->atai[1]->setText(QStringLiteral("5"));
        form->atai[2]->setText(QStringLiteral("  "));
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("項目を入力してださい"));
        click(form->botan[1]);
        QCOMPARE(p.shown(), QStringList{QStringLiteral("未入力|項目を入力してださい")});
        QCOMPARE(form->atai[1]->text(), QStringLiteral("5"));
        QVERIFY(form->atai[1]->hasFocus());
        QCOMPARE(h.t.comsys().scalar(QStringLiteral(R"(SELECT count(*) FROM "bangou")")).toNumber(), 0.0);
    }

    void employeeNotWrittenKeepsTheInput_data()
    {
        QTest::addColumn<bool>("locked"); // else the copy refuses the row
        QTest::newRow("copy refuses the row") << false;
        QTest::newRow("copy write-locked by another connection") << true;
    }
    // In each data row the syudata copy cannot take the insert: either a trigger aborts it, or
    // another connection holds the write lock. The message must name syudata.mdb, and comsys must
    // not get the employee either. The screen keeps system number 1 and the name, so a second
    // click writes the same employee to both copies.
    void employeeNotWrittenKeepsTheInput()
    {
        QFETCH(bool, locked);
        Harness h;
        std::optional<Db> holder;
        if (locked) {
            holder.emplace(h.t.syudata());
            // BEGIN IMMEDIATE takes the write lock, and the holder keeps it until it is reset.
            holder->execScript(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            h.t.syudata().execScript(QStringLiteral(
                R"(CREATE TRIGGER "full" BEFORE INSERT ON "syain" BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        }
        auto* form = h.open<mst_syain>(QStringLiteral("mst_syain"));
        form->atai[2]->setText(QStringLiteral("山田"));
        {
            ScriptedPrompt p;
            p.expectTell(QStringLiteral("社員を登録できませんでした。"));
            click(form->botan[1]);
            QVERIFY(p.shown().first().contains(tree::syudataDb(h.t.root())));
        }
        // Resetting the optional destroys the Db that held the lock.
        holder.reset();
        QCOMPARE(syainRows(h.t.comsys()), QStringList()); // no copy has the employee
        QCOMPARE(syainRows(h.t.syudata()), QStringList());
        QCOMPARE(form->atai[0]->text(), QStringLiteral("1"));
        QCOMPARE(form->atai[2]->text(), QStringLiteral("山田"));
        // Once the copy takes rows again, the same employee is written.
        if (!locked)
            h.t.syudata().execScript(QStringLiteral(R"(DROP TRIGGER "full")"));
        click(form->botan[1]);
        QCOMPARE(syainRows(h.t.comsys()), QStringList{"1||山田|"});
        QCOMPARE(syainRows(h.t.syudata()), QStringList{"1||山田|"});
    }

    // A stored 社員MLソート of 2 checks the second sort option and lists 9 before 10. Clicking the
    // first option stores 0 at once, but the grid keeps its order until Command1 reloads it with
    // 10 first. The row with an empty number never appears in the grid.
    void employeeOrderStoredAtOnceShownOnReload()
    {
        Harness h;
        h.store("losystem", "社員MLソート", "2");
        h.t.syudata().execScript(
            QStringLiteral(R"(INSERT INTO "syain" VALUES (1,'10','a',''), (2,'9','b',''), (3,'','c',''))"));
        auto* form = h.open<mst_syain>(QStringLiteral("mst_syain"));
        QVERIFY(form->sortlist[1]->isChecked());
        QCOMPARE(gridRows(form->hyou, 1), QStringList({"9", "10"}));
        QTest::mouseClick(form->sortlist[0], Qt::LeftButton);
        QCOMPARE(h.setting("losystem", "社員MLソート"), QStringLiteral("0"));
        QCOMPARE(gridRows(form->hyou, 1), QStringList({"9", "10"}));
        // The heading row stays current: a click on it shows nothing.
        clickRow(form->hyou, 0);
        QVERIFY(form->atai[0]->text().isEmpty());
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCOMPARE(gridRows(form->hyou, 1), QStringList({"10", "9"}));
    }

    void holidayKindsTypedChangedAndDeleted()
    {
        Harness h;
        h.t.syudata().execScript(QStringLiteral(R"(INSERT INTO "kyutype" VALUES (1,'公休',1,0), (2,'通常',1,1))"));
        // The bangou counter for 休暇種類 stands at 2, so the new kind takes system number 3.
        h.t.comsys().execScript(QStringLiteral(R"(INSERT INTO "bangou" VALUES ('休暇種類', 2))"));
        auto* form = h.open<mst_kyuka>(QStringLiteral("mst_kyuka"));
        // The columns are name, a 通常 label, 出勤 or 休暇, and system number, with the highest system
        // number listed first.
        QCOMPARE(gridRows(form->hyou, 4), QStringList({"通常|通常|出勤|2", "公休|通常|休暇|1"}));
        QVERIFY(form->Op_kyusyu[0]->isChecked());

        // A new standard work kind: name, Enter, Enter.
        form->Op_kyusyu[1]->setChecked(true);
        form->ch_hyou->setChecked(true);
        form->atai[1]->setText(QStringLiteral(" 日曜出勤 "));
        form->atai[1]->setFocus();
        QTest::keyClick(form->atai[1], Qt::Key_Return);
        QVERIFY(form->toubotan->hasFocus());
        QVERIFY(form->botan[1]->showsPressed());
        QTest::keyClick(form->toubotan, Qt::Key_Return);
        QCOMPARE(gridRows(form->hyou, 4),
                 QStringList({"日曜出勤|通常|出勤|3", "通常|通常|出勤|2", "公休|通常|休暇|1"}));
        QVERIFY(form->atai[0]->text().isEmpty());
        QVERIFY(!form->ch_hyou->isChecked());
        QVERIFY(form->Op_kyusyu[1]->isChecked()); // kept for the next kind
        QVERIFY(form->atai[1]->hasFocus());

        // The seeded standard work kind is saved back as 2.
        clickRow(form->hyou, 2);
        QCOMPARE(form->atai[1]->text(), QStringLiteral("通常"));
        QVERIFY(form->ch_hyou->isChecked());
        form->atai[1]->setText(QStringLiteral("通常出勤"));
        click(form->botan[1]);
        // Saving a checked ch_hyou stores 通常 as 2, whatever it held before, while 休出 keeps its
        // seeded 1.
        const QString saved = h.t.syudata()
                                  .scalar(QStringLiteral(R"(SELECT "休暇名"||'|'||"通常"||'|'||"休出" FROM "kyutype"
                                                            WHERE "システム番号"=2)"))
                                  .toText();
        QCOMPARE(saved, QStringLiteral("通常出勤|2|1"));

        // Delete at once; a second delete does nothing.
        clickRow(form->hyou, 3);
        QCOMPARE(form->atai[1]->text(), QStringLiteral("公休"));
        QVERIFY(form->Op_kyusyu[0]->isChecked());
        click(form->botan[2]);
        click(form->botan[2]);
        // Two kinds remain, the highest system number first.
        QCOMPARE(gridRows(form->hyou, 1), QStringList({"通常出勤", "日曜出勤"}));
    }

    // Hidden number columns may hold numbers past 64 bits (shared tables).
    void longNumbersInHiddenColumns()
    {
        // 1e30 and -1e30 are stored as real numbers outside the 64-bit range. Clicking the
        // employee row leaves the number box empty, while the holiday kind's box shows the
        // smallest 64-bit value.
        Harness h;
        h.t.syudata().execScript(QStringLiteral(R"(INSERT INTO "syain" VALUES (1e30,'10','長','');
                                                   INSERT INTO "kyutype" VALUES (-1e30,'長休',0,0))"));
        auto* syain = h.open<mst_syain>(QStringLiteral("mst_syain"));
        clickRow(syain->hyou, 1);
        QCOMPARE(syain->atai[0]->text(), QString()); // no row of the nearest 64-bit number
        // The employee screen is unloaded, and the loop settled, before the holiday screen opens.
        screens().unload(QStringLiteral("mst_syain"));
        Harness::settle();

        auto* kyuka = h.open<mst_kyuka>(QStringLiteral("mst_kyuka"));
        clickRow(kyuka->hyou, 1);
        QCOMPARE(kyuka->atai[0]->text(), QString::number(std::numeric_limits<long long>::min()));
    }

    void holidayKindNeedsAName()
    {
        Harness h;
        auto* form = h.open<mst_kyuka>(QStringLiteral("mst_kyuka"));
        // Spaces alone count as no name: the 休暇名未入力 message is shown, the grid stays empty, and
        // bangou gets no row.
        form->atai[1]->setText(QStringLiteral("   "));
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("休暇名を入力してください"));
        click(form->botan[1]);
        QCOMPARE(p.shown(), QStringList{QStringLiteral("休暇名未入力|休暇名を入力してください")});
        QCOMPARE(gridRows(form->hyou, 1), QStringList());
        QCOMPARE(h.t.comsys().scalar(QStringLiteral(R"(SELECT count(*) FROM "bangou")")).toNumber(), 0.0);
    }
};

QTEST_MAIN(TestMasterScreens)
#include "test_master_screens.moc"
