/*
 * Checks what the attendance screen ent_ridavi shows when it opens and when an employee, month or
 * year is chosen. Each slot builds its own AttendanceHarness, sometimes writes syumei, kinjisyu,
 * kinnisu or kyumei rows first, then drives the screen with chooseEmployee, the ym choosers, keys
 * or clicks. Results are read back cell by cell from the grids hyou, hyou_day and hyou_syain. The
 * holiday chooser's drawing, the stored list order setting, the help and close buttons and a table
 * that cannot be read are covered as well.
 */
#include "tests/attendance/screens/attendance_fixture.h"
#include "platform/widgets/picture_button.h"
#include "attendance/work_type.h"
#include "tests/support/browser_stub.h"
#include "tests/support/drawn_texts.h"
#include "tests/support/scripted_prompt.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

class TestEntRidaviLoad : public QObject {
    Q_OBJECT

private slots:
    void menuButtonOpensTheEmptyCurrentMonth()
    {
        AttendanceHarness h;
        ent_ridavi* s = h.open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("出勤時間入力"));
        // The year chooser holds five years starting at 2025, with 2026 current.
        QCOMPARE(s->ym[0]->count(), 5);
        QCOMPARE(s->ym[0]->currentText(), QStringLiteral("2026"));
        QCOMPARE(s->ym[0]->itemText(0), QStringLiteral("2025"));
        QCOMPARE(s->ym[1]->currentText(), QStringLiteral("4"));
        QVERIFY(s->syainsyscd->text().isEmpty());
        QVERIFY(s->syalab[0]->text().isEmpty());
        // April 2026 without data: 30 days, row 31 empty, totals and codes rows.
        QCOMPARE(gridRow(s->hyou, 1, 0, 2), QStringLiteral("1|水|"));
        QCOMPARE(gridRow(s->hyou, 30, 0, 1), QStringLiteral("30|木"));
        QCOMPARE(gridRow(s->hyou, 31, 0, 1), QStringLiteral("|"));
        QCOMPARE(s->hyou->textMatrix(32, 0), QStringLiteral("合計"));
        QCOMPARE(s->hyou->textMatrix(40, 0), QStringLiteral("勤務TypeCD"));
        // The work type code row exists but is hidden by a zero height.
        QCOMPARE(s->hyou->rowHeight(40), 0);
        QCOMPARE(s->hyou->cols(), 8);
        QCOMPARE(s->hyou->cellForeground(5, 1), QColor(255, 0, 0)); // Sunday the 5th
        QCOMPARE(s->hyou->cellForeground(4, 1), QColor(0, 0, 255)); // Saturday the 4th
        QCOMPARE(s->hyou->cellBackground(32, 7), QColor(255, 200, 200));
        // The chooser: the none item, then the kinds by code; the defaults.
        QCOMPARE(s->kyucom->count(), 5);
        // The none item is ten ideographic spaces (U+3000) followed by the digit 0.
        QCOMPARE(s->kyucom->itemText(0), QString(10, QChar(0x3000)) + u'0');
        QCOMPARE(s->kyucom->itemText(1).size(), 30);
        QVERIFY(s->kyucom->itemText(2).startsWith(QStringLiteral("病欠")));
        QCOMPARE(s->defaultKinds().leaveName, QStringLiteral("公休"));
        QCOMPARE(s->defaultKinds().attendCode, QStringLiteral("5"));
        // The employee without a number is not listed; registration order.
        QCOMPARE(s->hyou_syain->rows(), 4);
        QCOMPARE(gridRow(s->hyou_syain, 1, 0, 2), QStringLiteral("10|山田 太郎|1"));
        QCOMPARE(gridRow(s->hyou_syain, 3, 0, 2), QStringLiteral("1|鈴木 一郎|10"));
    }

    // The holiday chooser's list keeps its item texts but shows their parts in
    // columns: every item's code ends at one place, right of every name.
    void holidayListLinesUpItsCodes()
    {
        AttendanceHarness h;
        ent_ridavi* s = h.open();
        QAbstractItemView* view = s->kyucom->view();
        QList<double> codeEnds;
        double nameEnd = 0;
        for (int r = 0; r < s->kyucom->count(); ++r) {
            // kyucom_choice splits an item's text into the name and the code that the delegate
            // draws apart.
            const attendance::KyucomChoice parts = attendance::kyucom_choice(s->kyucom->itemText(r));
            DrawnTexts device;
            {
                QPainter p(&device);
                QStyleOptionViewItem o;
                o.initFrom(view);
                o.widget = view;
                // A 400 by 24 rectangle stands in for one row of the open list.
                o.rect = QRect(0, 0, 400, 24);
                view->itemDelegate()->paint(&p, o, s->kyucom->model()->index(r, 0));
            }
            const auto code = std::find_if(device.runs.begin(), device.runs.end(),
                                           [&](const DrawnTexts::Run& run) { return run.text == parts.code; });
            QVERIFY2(code != device.runs.end(), qPrintable(s->kyucom->itemText(r)));
            codeEnds << code->right();
            for (const DrawnTexts::Run& run : std::as_const(device.runs))
                if (run.text == parts.name)
                    nameEnd = std::max(nameEnd, run.right());
        }
        // At least one name must have been found, or the last check would only compare against 0.
        QVERIFY(nameEnd > 0);
        for (double end : std::as_const(codeEnds))
            QCOMPARE(end, codeEnds[0]);
        QVERIFY(codeEnds[0] > nameEnd);
    }

    void listOrderFollowsAndStoresItsSetting()
    {
        AttendanceHarness h(1, QStringLiteral("1"));
        ent_ridavi* s = h.open();
        QVERIFY(s->sortlist[1]->isChecked());
        // With the stored setting the list is in number order: 1, 2, then 10.
        QCOMPARE(gridRow(s->hyou_syain, 1, 0, 0) + gridRow(s->hyou_syain, 2, 0, 0) + gridRow(s->hyou_syain, 3, 0, 0),
                 QStringLiteral("1210"));
        chooseEmployee(s, QStringLiteral("10"));
        // Clicking the other order stores 0 in losystem at once; back in registration order, row 3
        // is again the employee numbered 1, while the chosen employee stays 10.
        QTest::mouseClick(s->sortlist[0], Qt::LeftButton);
        QCOMPARE(h.t.losys().scalar(QStringLiteral(R"(SELECT "データ" FROM "losystem" WHERE "項目名"='社員MLソート')")).toText(),
                 QStringLiteral("0"));
        QCOMPARE(s->hyou_syain->textMatrix(3, 2), QStringLiteral("10"));
        QCOMPARE(s->syalab[0]->text(), QStringLiteral("10:山田 太郎"));
        QCOMPARE(s->syainsyscd->text(), QStringLiteral("1"));
    }

    void choosingAnEmployeeLoadsThePeriod()
    {
        AttendanceHarness h(16);
        // April 16 to May 15, 2026.
        h.syumei(1, 20260416, 800, 1930, 100, 1030, QStringLiteral(" 早退 "));
        h.syumei(1, 20260501, 2200, 3000, 0, 800);
        h.syumei(1, 20260515, 0, 0, 0, 0);
        // Day 32 carries the stored totals, shown in grid row 32 as read: 160:30 there although
        // the shown days add up to only 18:30.
        h.syumei(1, 20260432, 0, 0, 200, 16030);
        h.syumei(1, 20260415, 900, 1800, 100, 800);  // before the period
        h.syumei(1, 20260516, 900, 1800, 100, 800);  // after it
        h.syumei(2, 20260417, 900, 1800, 100, 800);  // another employee
        Db db = h.t.syudata();
        // Times are hours times 100 plus minutes: code 2's 900 shows as 9:00 and code 3's 230 as
        // 2:30. Code 1's 0 shows blank, and code 4 has no column among the three work kinds.
        db.exec(QStringLiteral(R"(INSERT INTO "kinjisyu" VALUES (20260416,1,2,900,9), (20260416,1,3,230,10),
                                   (20260416,1,1,0,8), (20260432,1,2,16030,9), (20260416,1,4,100,0))"));
        // Only month 202604 counts: 出勤 shows 20 from code -1, s5 shows 2 and k1 shows 3. k2's 0
        // shows blank, and the 202605 row never reaches 休暇.
        db.exec(QStringLiteral(R"(INSERT INTO "kinnisu" VALUES (202604,1,-1,0,20,0,0), (202604,1,1,1,3,0,0),
                                   (202604,1,5,2,2,0,0), (202604,1,2,1,0,0,0), (202605,1,-2,0,9,0,0))"));
        // The padded kind on April 18, grid row 3, shows trimmed; April 14 falls before the
        // period.
        db.exec(QStringLiteral(R"(INSERT INTO "kyumei" VALUES (20260418,1,1,' 公休 ',0), (20260414,1,2,'病欠',0))"));

        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        QCOMPARE(s->syalab[0]->text(), QStringLiteral("10:山田 太郎"));
        QCOMPARE(s->lab[2]->text(), QStringLiteral("通常勤務"));
        QCOMPARE(s->kintypecd->text(), QStringLiteral("7"));
        QCOMPARE(s->msglab->text(), QStringLiteral("抽出終了"));
        QCOMPARE(gridRow(s->hyou, 0, 8, 10), QStringLiteral("早朝|通常|残業"));
        QCOMPARE(gridRow(s->hyou, 40, 8, 10), QStringLiteral("1|2|3"));
        QCOMPARE(gridRow(s->hyou, 1, 0, 10), QStringLiteral("16|木|8:00|19:30|1:00|10:30|早退|||9:00|2:30"));
        // Grid row 16 is May 1; a departure of 3000 shows as 6:00, 24 hours less.
        QCOMPARE(gridRow(s->hyou, 16, 0, 5), QStringLiteral("1|金|22:00|6:00||8:00"));
        QCOMPARE(gridRow(s->hyou, 30, 0, 5), QStringLiteral("15|金||||"));
        QCOMPARE(gridRow(s->hyou, 32, 2, 9), QStringLiteral("||2:00|160:30||||160:30"));
        QCOMPARE(gridRow(s->hyou, 3, 2, 7), QStringLiteral("|||||公休"));
        QCOMPARE(gridRow(s->hyou, 2, 2, 5), QStringLiteral("|||")); // employee 2's day
        QCOMPARE(s->sheet().hyou_system.text(3, 0), QStringLiteral("1"));
        QCOMPARE(s->sheet().hyou_system.text(3, 3), QStringLiteral("0"));
        // Column 2 holds the per-day flags a save looks at; loading alone flags no day.
        for (int r = 1; r <= 31; ++r)
            QVERIFY(s->sheet().hyou_system.text(r, 2).isEmpty());
        // Counts: columns 出勤, 休暇, s5 通常, s6 日曜出勤, k1 公休, k2 病欠, then the work kinds.
        QCOMPARE(s->hyou_day->cols(), 9);
        QCOMPARE(gridRow(s->hyou_day, 0, 0, 8), QStringLiteral("出勤|休暇|通常|日曜出勤|公休|病欠|早朝|通常|残業"));
        QCOMPARE(gridRow(s->hyou_day, 1, 0, 8), QStringLiteral("-1|-2|s5|s6|k1|k2|1|2|3"));
        QCOMPARE(gridRow(s->hyou_day, 2, 0, 8), QStringLiteral("20||2||3||||"));
        QCOMPARE(s->hyou_day->cellBackground(0, 2), QColor(200, 200, 255));
        QCOMPARE(s->hyou_day->cellBackground(0, 4), QColor(255, 200, 200));
        QCOMPARE(s->edit_cell, (std::array<int, 2>{2, 1}));
        grabIfAsked(s, QStringLiteral("loaded"));
    }

    void employeeWithoutAWorkType_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<int>("countCols");
        // Without a type not even the holiday kinds get columns.
        QTest::newRow("no syainkinmu row") << QStringLiteral("2") << QString() << 2;
        // A type code with no rows still gets 4 count columns on top of 出勤 and 休暇.
        QTest::newRow("type without rows") << QStringLiteral("1") << QStringLiteral("99") << 6;
    }
    void employeeWithoutAWorkType()
    {
        QFETCH(QString, number);
        QFETCH(QString, typeCode);
        QFETCH(int, countCols);
        AttendanceHarness h;
        ent_ridavi* s = h.open();
        chooseEmployee(s, number);
        QCOMPARE(s->lab[2]->text(), QStringLiteral("設定なし"));
        QCOMPARE(s->kintypecd->text(), typeCode);
        // hyou keeps its 8 base columns because no work kind columns are added.
        QCOMPARE(s->hyou->cols(), 8);
        QCOMPARE(s->hyou_day->cols(), countCols);
    }

    void monthChoiceReloadsOnlyWithAnEmployee()
    {
        AttendanceHarness h;
        h.syumei(1, 20260210, 900, 1800, 100, 800);
        ent_ridavi* s = h.open();
        s->ym[1]->setCurrentIndex(1); // February, nobody chosen
        // With nobody chosen the month change does not reload: row 30 still reads 30 although
        // February has 28 days.
        QCOMPARE(s->hyou->textMatrix(30, 0), QStringLiteral("30"));
        chooseEmployee(s, QStringLiteral("10"));
        // Leaving February and coming back makes the screen reload it now that an employee is
        // chosen.
        s->ym[1]->setCurrentIndex(0);
        s->ym[1]->setCurrentIndex(1);
        QCOMPARE(s->hyou->textMatrix(28, 0), QStringLiteral("28"));
        QVERIFY(s->hyou->textMatrix(29, 0).isEmpty());
        QCOMPARE(gridRow(s->hyou, 10, 2, 5), QStringLiteral("9:00|18:00|1:00|8:00"));
        // Another year of the list: the western year it carries.
        s->ym[0]->setCurrentIndex(0);
        QCOMPARE(s->period().first, QDate(2025, 2, 1));
        QVERIFY(s->hyou->textMatrix(10, 2).isEmpty());
    }

    void eraYearsGiveTheSamePeriod()
    {
        AttendanceHarness h;
        // Set before open() so that the year chooser lists era years, while the period is still
        // worked out as 2026.
        shared().era_display = 1;
        ent_ridavi* s = h.open();
        QCOMPARE(s->ym[0]->currentText(), QStringLiteral("8")); // 令和8
        QCOMPARE(s->period().first, QDate(2026, 4, 1));
    }

    void listKeysAndButtons()
    {
        AttendanceHarness h;
        ent_ridavi* s = h.open();
        QVERIFY(s->ym[0]->hasFocus()); // the screen's activation
        QTest::keyClick(s->ym[0], Qt::Key_A);
        QCOMPARE(s->ym[0]->currentIndex(), 1);
        // Return moves the focus on from ym[0] to ym[1], then to toubotan.
        QTest::keyClick(s->ym[0], Qt::Key_Return);
        QVERIFY(s->ym[1]->hasFocus());
        QTest::keyClick(s->ym[1], Qt::Key_Return);
        QVERIFY(s->toubotan->hasFocus());

        // BrowserStub collects the URLs opened, so the help link can be checked without a browser.
        BrowserStub browser;
        QTest::mouseClick(s->imghelp, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY(browser.opened.first().path().endsWith(QStringLiteral("/help/002-0.htm")));

        QTest::mouseClick(s->botan[0], Qt::LeftButton, {}, QPoint(3, 3));
        // settle lets the close of this screen and the load of info run before the checks.
        AttendanceHarness::settle();
        QVERIFY(!screens().isLoaded(QStringLiteral("ent_ridavi")));
        QVERIFY(screens().isLoaded(QStringLiteral("info")));
    }

    void unreadableDatabaseLeavesNothingChosen()
    {
        AttendanceHarness h;
        ent_ridavi* s = h.open();
        // kinnisu is dropped after the screen has opened, so only the employee choice hits the
        // failing read.
        h.t.syudata().execScript(QStringLiteral(R"(DROP TABLE "kinnisu")"));
        ScriptedPrompt p;
        // The box is expected to name the database file that could not be read.
        p.expectTell(QStringLiteral("syudata.mdb"));
        chooseEmployee(s, QStringLiteral("10"));
        QVERIFY(p.done());
        QVERIFY(s->syainsyscd->text().isEmpty());
        QVERIFY(s->syalab[0]->text().isEmpty());
        QCOMPARE(s->hyou->cols(), 8);
        QCOMPARE(s->hyou_day->cols(), 10);
        QVERIFY(s->hyou->textMatrix(1, 2).isEmpty());
        // Nothing can be edited now.
        p.expectTell(QStringLiteral("社員を選択してから入力してください"));
        // With nobody chosen, clicking a day cell only tells the user to choose an employee first.
        clickCell(s->hyou, 1, 2);
        QVERIFY(p.done());
    }
};

QTEST_MAIN(TestEntRidaviLoad)
#include "test_ent_ridavi_load.moc"
