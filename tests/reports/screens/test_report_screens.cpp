/*
 * Exercises the report menu and the report screen through Harness. Each test builds a fresh
 * fixture tree and main window, opens a report by clicking its menu button, and then drives the
 * screen with QTest keys and clicks. The checks cover which criteria boxes show, focus moves and
 * look-ups in the employee and date boxes, extraction into the grid, printing through a recording
 * backend, CSV output, input while busy, and database errors. Tests that replace a report's
 * procedures restore them through ProceduresBack, and tests that pin today's date reset the pin at
 * their end.
 */
#include "tests/reports/screens/report_screen_harness.h"
#include "reports/screens/screens.h"
#include "reports/screens/syu_00.h"
#include "reports/screens/syu_01.h"

#include "install/pictures.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/mainform.h"
#include "shell/screens/master_search.h"
#include "shell/shared_state.h"
#include "shell/today.h"
#include "tests/reports/print/recording_printer.h"
#include "tests/support/browser_stub.h"
#include "tests/support/era_table.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestReportScreens : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the report number whose menu button is clicked, the title expected in
    // midasi[0], and whether the employee range boxes show.
    void menuOpensTheReport_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("employeeRange");
        QTest::newRow("1") << 1 << QStringLiteral("社員一覧表") << true;
        QTest::newRow("2") << 2 << QStringLiteral("勤務種類一覧表") << false;
        QTest::newRow("3") << 3 << QStringLiteral("勤務タイプ一覧表") << false;
        QTest::newRow("6, under 3 in the menu") << 6 << QStringLiteral("休暇出勤一覧表") << false;
    }
    void menuOpensTheReport()
    {
        QFETCH(int, report);
        QFETCH(QString, title);
        QFETCH(bool, employeeRange);
        Harness h;
        syu_01* s = h.report(report);
        QVERIFY(s);
        // Choosing a report unloads the menu, and the chosen number is kept in shared state.
        QVERIFY(!screens().isLoaded(QStringLiteral("syu_00")));
        QCOMPARE(shared().chosen_report_no, report);
        QCOMPARE(s->chouno->text(), QString::number(report));
        QCOMPARE(s->midasi[0]->text(), title);
        QCOMPARE(s->pic_tantou->isVisibleTo(s), employeeRange);
        QVERIFY(!s->pic_ymd_t1->isVisibleTo(s));
        QVERIFY(!s->pic_msg->isVisibleTo(s));
        // Waits for the focus to reach the first box instead of checking it at once.
        if (employeeRange)
            WQ_WAIT_COMPARE(QApplication::focusWidget(), s->tancd[0], QStringLiteral("the focus in the first box"));
    }

    void closingGoesBackAndOn()
    {
        Harness h;
        syu_01* s = h.report(2);
        // botan[0] closes the report and brings the menu back; no menu button may still look
        // pressed.
        click(s->botan[0]);
        QVERIFY(!screens().isLoaded(QStringLiteral("syu_01")));
        auto* menu = screens().formAs<syu_00>(QStringLiteral("syu_00"));
        QVERIFY(menu);
        shoot(menu, QStringLiteral("syu_00"));
        for (int n = 1; n <= 6; ++n)
            QVERIFY(!menu->botan[n]->showsPressed());
        // endbotan closes the menu, and the info screen is loaded after it.
        click(menu->endbotan);
        QVERIFY(!screens().isLoaded(QStringLiteral("syu_00")));
        QVERIFY(screens().isLoaded(QStringLiteral("info")));
    }

    void employeeBoxes()
    {
        Harness h;
        syu_01* s = h.report(1);
        WQ_WAIT_COMPARE(QApplication::focusWidget(), s->tancd[0], QStringLiteral("the focus in the first box"));
        // A number nobody has empties the box when it is left.
        QTest::keyClicks(s->tancd[0], QStringLiteral("999"));
        QTest::keyClick(s->tancd[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->tancd[1]);
        QCOMPARE(s->tancd[0]->text(), QString());
        QVERIFY(s->ntancd[0]->isVisibleTo(s));
        // A known one shows the name over the box.
        s->tancd[0]->setFocus();
        QTest::keyClicks(s->tancd[0], QStringLiteral("102"));
        QTest::keyClick(s->tancd[0], Qt::Key_Tab);
        // The look-up fills the system number (2 for employee 102) as well as the name.
        QCOMPARE(s->systancd[0]->text(), QStringLiteral("2"));
        QCOMPARE(s->ntancd[0]->text(), QStringLiteral("佐藤花子"));
        QVERIFY(s->ntancd[0]->isVisibleTo(s));
        // Clicking the name gives the number back, selected.
        QTest::mouseClick(s->ntancd[0], Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), s->tancd[0]);
        QVERIFY(!s->ntancd[0]->isVisibleTo(s));
        QCOMPARE(s->tancd[0]->selectedText(), QStringLiteral("102"));
        // Left in the end box goes back; in the start box (no dates shown) it moves the caret.
        s->tancd[1]->setFocus();
        QTest::keyClick(s->tancd[1], Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), s->tancd[0]);
        // With the caret at 2 in "102" and no date boxes to go back to, Left moves the caret to 1
        // and the focus stays.
        s->tancd[0]->setCursorPosition(2);
        QTest::keyClick(s->tancd[0], Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), s->tancd[0]);
        QCOMPARE(s->tancd[0]->cursorPosition(), 1);
    }

    void f1SearchCancelled()
    {
        Harness h;
        syu_01* s = h.report(1);
        s->tancd[1]->setFocus();
        QTest::keyClicks(s->tancd[1], QStringLiteral("101"));
        // Queued before F1, it runs once events are processed and closes whichever search dialog
        // is visible, as a user cancelling would.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<ken_mst*>(w); d && d->isVisible())
                    d->close();
        });
        QTest::keyClick(s->tancd[1], Qt::Key_F1);
        h.settle();
        // Cancelling the search clears both the typed number and its system number.
        QCOMPARE(s->tancd[1]->text(), QString());
        QCOMPARE(s->systancd[1]->text(), QString());
    }

    void extractAndPrintReportOne()
    {
        Harness h;
        auto backend = std::make_shared<RecordingBackend>();
        set_print_backend(backend);
        // Stores the printer setting the report reads directly in the losys database.
        h.t.losys().execScript(QStringLiteral(R"(INSERT INTO "losystem" VALUES ('プリンター１', 'Office A4'))"));
        syu_01* s = h.report(1);
        s->tancd[0]->setFocus();
        QTest::keyClicks(s->tancd[0], QStringLiteral("102"));
        // The extract button takes the box's value first: the look-up runs,
        // and the open start reads as 0.
        click(s->botan[1]);
        QCOMPARE(gridRows(s->hyou), (QStringList{"1|101|山田太郎|", "2|102|佐藤花子|"}));
        QCOMPARE(s->midasi[2]->text(), QStringLiteral("【佐藤花子～】"));
        QCOMPARE(QApplication::focusWidget(), s->tancd[0]);
        QVERIFY(!QApplication::overrideCursor());
        shoot(s, QStringLiteral("syu_01_report1"));

        click(s->botan[2]);
        QCOMPARE(int(backend->rec.jobs.size()), 1);
        // Each text is found once in the recording: the name from the grid row and the criteria
        // heading as the screen shows it.
        QCOMPARE(int(backend->rec.find(QStringLiteral("佐藤花子")).size()), 1);
        QCOMPARE(int(backend->rec.find(QStringLiteral("【佐藤花子～】")).size()), 1);
        QVERIFY(!QApplication::overrideCursor());
        set_print_backend(nullptr);
    }

    void enterInTheFocusStopExtracts()
    {
        Harness h;
        syu_01* s = h.report(2);
        // With the focus on this stop the extract button is drawn pressed, and Return here runs
        // the extract.
        s->toubotan->setFocus();
        h.settle();
        QVERIFY(s->botan[1]->showsPressed());
        QTest::keyClick(s->toubotan, Qt::Key_Return);
        h.settle();
        QCOMPARE(gridRows(s->hyou), (QStringList{"1|早朝", "2|通常", "3|残業"}));
        // After the extract the focus moves on to karibotan, and the extract button is drawn
        // released.
        QCOMPARE(QApplication::focusWidget(), s->karibotan);
        QVERIFY(!s->botan[1]->showsPressed());
    }

    void inputWhileBusyIsDropped()
    {
        Harness h;
        // Restores report 6's procedures when the test returns, including after a failed check.
        ProceduresBack back(6);
        int extracts = 0;
        syu_01* s = h.report(6);
        syu_01::Procedures p = syu_01::procedures(6);
        const auto extract = p.extract;
        // The wrapper captures the counter and the saved extract by reference; both live until the
        // test returns.
        p.extract = [&](syu_01& screen) {
            ++extracts;
            // Clicks and keys while the extract runs.
            QTest::mouseClick(screen.botan[1], Qt::LeftButton, {}, QPoint(3, 3));
            QTest::mouseClick(screen.botan[0], Qt::LeftButton, {}, QPoint(3, 3));
            QTest::keyClick(screen.botabox, Qt::Key_Return);
            // A click still queued when the extract ends.
            const QPointF at(3, 3);
            const QPointF global = screen.botan[0]->mapToGlobal(at);
            // postEvent takes ownership of each event and queues it, so the press and the release
            // are delivered later from the event loop.
            QCoreApplication::postEvent(screen.botan[0], new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                                         Qt::LeftButton, Qt::LeftButton, {}));
            QCoreApplication::postEvent(screen.botan[0], new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                         Qt::LeftButton, Qt::NoButton, {}));
            extract(screen);
        };
        syu_01::setProcedures(6, p);
        click(s->botan[1]);
        // One extract only, and the screen is still open: the nested extract click and both close
        // clicks, the direct one and the queued one, were dropped.
        QCOMPARE(extracts, 1);
        QVERIFY(screens().isLoaded(QStringLiteral("syu_01")));
        QCOMPARE(gridRows(s->hyou), (QStringList{"日曜出勤|出勤|", "公休|休暇|標準"}));
        QVERIFY(!s->busy());
        shoot(s, QStringLiteral("syu_01_report6"));
        // Input works again afterwards.
        click(s->botan[1]);
        // A click after the busy time runs the wrapped extract again.
        QCOMPARE(extracts, 2);
    }

    void databaseErrorKeepsTheGrid()
    {
        Harness h;
        syu_01* s = h.report(2);
        // A good first extract gives the three kind rows to compare against.
        click(s->botan[1]);
        const QStringList before = gridRows(s->hyou);
        QCOMPARE(before.size(), 3);
        // Dropping the table makes the next extract fail on syudata.
        h.t.syudata().execScript(QStringLiteral(R"(DROP TABLE "kinsyu")"));
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("syudata.mdb"));
        click(s->botan[1]);
        // After the failure the grid, the title and the cursor are as before, and the screen stays
        // open.
        QCOMPARE(gridRows(s->hyou), before);
        QCOMPARE(s->midasi[0]->text(), QStringLiteral("勤務種類一覧表"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(screens().isLoaded(QStringLiteral("syu_01")));
    }

    void headingClicks()
    {
        Harness h;
        syu_01* s = h.report(3);
        // Ten clicks on the heading picture leave pic_msg hidden; the eleventh shows it and leaves
        // the title as it was.
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(s->Image1, Qt::LeftButton);
        QVERIFY(!s->pic_msg->isVisibleTo(s));
        QTest::mouseClick(s->Image1, Qt::LeftButton);
        QVERIFY(s->pic_msg->isVisibleTo(s));
        QCOMPARE(s->midasi[0]->text(), QStringLiteral("勤務タイプ一覧表"));
        shoot(s, QStringLiteral("syu_01_report3_titles"));
    }

    void csvFileOfTheShownGrid()
    {
        Harness h;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r2.csv"));
        ScriptedPrompt p;
        // The save dialog is scripted to answer with the temporary path, and it is cleared again
        // after the export.
        ScriptedPrompt::saveDialog() = [&](const SaveRequest&) { return path; };
        syu_01* s = h.report(2);
        click(s->botan[1]);
        click(s->csvex);
        ScriptedPrompt::saveDialog() = {};
        // jyoulab reports that the export has ended.
        QCOMPARE(s->jyoulab->text(), QStringLiteral("出力終了"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file is written in CP932, so the expected text is encoded the same way before
        // searching the bytes; "3,残業" is the third kind row.
        QVERIFY(bytes.contains(to_cp932(QStringLiteral("勤務種類一覧表"))));
        QVERIFY(bytes.contains(to_cp932(QStringLiteral("3,残業"))));
    }

    // The date boxes (report 5): this month by default, digits while
    // edited, completed again when left.
    void dateRange()
    {
        // 10 February 2026 makes the default range that month, 1 to 28 February, since 2026 is not
        // a leap year.
        pinToday(QDate(2026, 2, 10));
        Harness h;
        syu_01* s = h.report(5);
        WQ_WAIT_COMPARE(QApplication::focusWidget(), s->ymd[0], QStringLiteral("the focus in the first box"));
        // The focused box shows bare digits and the other shows the slash form; moving the focus
        // swaps the two.
        QCOMPARE(s->ymd[0]->text(), QStringLiteral("20260201"));
        QCOMPARE(s->ymd[1]->text(), QStringLiteral("2026/2/28"));
        s->ymd[1]->setFocus();
        QCOMPARE(s->ymd[0]->text(), QStringLiteral("2026/2/1"));
        QCOMPARE(s->ymd[1]->text(), QStringLiteral("20260228"));
        // Non-digits are dropped as they are typed, leaving 315. On Return this completes to
        // 2026/3/15, and the focus moves to the start employee box.
        QTest::keyClicks(s->ymd[1], QStringLiteral("3x1-5"));
        QCOMPARE(s->ymd[1]->text(), QStringLiteral("315")); // digits only
        QTest::keyClick(s->ymd[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->tancd[0]);
        QCOMPARE(s->ymd[1]->text(), QStringLiteral("2026/3/15"));
        // Left in the start employee box goes to the end date while dates show.
        QTest::keyClick(s->tancd[0], Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), s->ymd[1]);
        pinToday(QDate());
    }

    // The year and month boxes (report 4) rebuild the report's sheet when
    // their value changes; a month outside 1 to 12 takes the focus back.
    void yearAndMonth()
    {
        // With 20 May 2026 the year list starts at 2023 with 7 entries, so it runs to 2029, and
        // the month defaults to 5.
        pinToday(QDate(2026, 5, 20));
        ProceduresBack back(4);
        int layouts = 0;
        // Only the layout procedure is replaced, and it counts each sheet rebuild; the other two
        // are left empty. ReportFourChecks is what makes print_flg show.
        syu_01::setProcedures(4, {[&](syu_01& s) {
                                      ++layouts;
                                      s.showCriteria(syu_01::YearMonth | syu_01::EmployeeRange |
                                                     syu_01::ReportFourChecks);
                                  },
                                  {}, {}});
        Harness h;
        syu_01* s = h.report(4);
        QCOMPARE(layouts, 1);
        QCOMPARE(s->yyyymm[0]->count(), 7);
        QCOMPARE(s->yyyymm[0]->itemText(0), QStringLiteral("2023"));
        QCOMPARE(s->yyyymm[0]->currentText(), QStringLiteral("2026"));
        QCOMPARE(s->yyyymm[1]->currentText(), QStringLiteral("5"));
        WQ_WAIT_COMPARE(QApplication::focusWidget(), s->yyyymm[0], QStringLiteral("the focus in the first box"));
        QVERIFY(s->print_flg->isVisibleTo(s));

        // Leaving with the same values rebuilds nothing.
        QTest::keyClick(s->yyyymm[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->yyyymm[1]);
        QTest::keyClick(s->yyyymm[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->tancd[0]);
        QCOMPARE(layouts, 1);

        // Another month rebuilds; 13 goes back to the month box.
        s->yyyymm[1]->setFocus();
        s->yyyymm[1]->lineEdit()->selectAll();
        QTest::keyClicks(s->yyyymm[1]->lineEdit(), QStringLiteral("7"));
        QTest::keyClick(s->yyyymm[1], Qt::Key_Return);
        QCOMPARE(layouts, 2);
        s->yyyymm[1]->setFocus();
        s->yyyymm[1]->lineEdit()->selectAll();
        // The letter is dropped, leaving 13, which is outside 1 to 12.
        QTest::keyClicks(s->yyyymm[1]->lineEdit(), QStringLiteral("1a3"));
        QCOMPARE(s->yyyymm[1]->currentText(), QStringLiteral("13"));
        s->tancd[0]->setFocus();
        // Leaving for the employee box is refused and the focus comes back, with no rebuild.
        QCOMPARE(QApplication::focusWidget(), s->yyyymm[1]);
        QCOMPARE(layouts, 2);

        // A month typed again after the box took the focus back rebuilds.
        s->yyyymm[1]->setEditText(QStringLiteral("7"));
        s->yyyymm[0]->setFocus();
        QCOMPARE(layouts, 3);
        h.settle();

        // Choosing a year from the list rebuilds at once.
        s->yyyymm[0]->setCurrentIndex(0);
        // setCurrentIndex alone doesn't emit activated, which Qt sends only for a user's choice,
        // so the test emits it to act as a pick from the list.
        emit s->yyyymm[0]->activated(0);
        QCOMPARE(layouts, 4);
        // yyyymmAccepted keeps the value the last rebuild was made for.
        QCOMPARE(s->yyyymmAccepted[0], QStringLiteral("2023"));
        pinToday(QDate());
    }

    void helpOpensTheReportsPage()
    {
        Harness h;
        BrowserStub browser;
        syu_01* s = h.report(6);
        // The stub records opened links; exactly one is opened, ending with the reports' help page
        // name.
        click(s->imghelp);
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY(browser.opened[0].toString().endsWith(QStringLiteral("003-1-04.htm")));
    }
};

QTEST_MAIN(TestReportScreens)
#include "test_report_screens.moc"
