/*
 * Drives report screens 4 and 5 of syu_01 through Harness the way a user would: picking combo
 * items, moving the focus, typing, and pressing buttons through activate. It then checks the
 * grids, the headings and the print jobs that were recorded. init pins today to 10 April 2024 and
 * installs a fresh HookedBackend for each test, and cleanup removes both, so the default year and
 * month and every job count start from the same state. The backend's onJob hook lets a test act in
 * the middle of a print, which is how re-entry during continuous printing and refused jobs are
 * exercised.
 */
#include "tests/reports/screens/report_screen_harness.h"

#include "reports/screens/sheet_reports.h"
#include "shell/settings_store.h"
#include "shell/today.h"
#include "tests/reports/print/recording_printer.h"
#include "tests/support/era_table.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

// Records the jobs and runs a step when each starts.
class HookedBackend : public RecordingBackend {
public:
    // Optional step run at the start of every job. Tests set it to lambdas that capture their
    // locals by reference, which holds because init replaces the backend before each test.
    std::function<void()> onJob;
    std::unique_ptr<PrintCanvas> startJob(const JobRequest& r) override
    {
        // The hook runs before the job reaches RecordingBackend, so a flag it sets, such as refuse
        // in continuousPrintingStopsAtTheFirstFailure, is already in place for this very job.
        if (onJob)
            onJob();
        return RecordingBackend::startJob(r);
    }
};

// Selects the item whose text matches, and fails the test naming that text when there is none.
// setCurrentIndex alone does not emit activated, so the signal is emitted by hand to reach the
// screen's handler as a user's pick would. The event loop is then settled so the rebuild is done
// before the caller checks.
void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
    Harness::settle();
}

// Texts of one column over the inclusive row range from..to. A from greater than to gives an empty
// list.
QStringList column(const FlexGrid* g, int col, int from, int to)
{
    QStringList out;
    for (int r = from; r <= to; ++r)
        out << g->textMatrix(r, col);
    return out;
}

} // namespace

class TestSheetScreens : public QObject {
    Q_OBJECT
    std::shared_ptr<HookedBackend> backend_;

private slots:
    // Pinning today fixes the defaults of the year and month boxes at April 2024, which the row
    // and heading checks below rely on.
    void init()
    {
        pinToday(QDate(2024, 4, 10));
        backend_ = std::make_shared<HookedBackend>();
        set_print_backend(backend_);
    }
    // Clears the backend and the pinned date that init set, so the next test starts with neither.
    void cleanup()
    {
        set_print_backend(nullptr);
        pinToday(QDate());
    }

    // The sheet keeps 34 rows whatever the month: header row 0, day rows 1 to 31, totals row 32,
    // and a row 33 of height 0. April has 30 days, so row 31 is empty. 7 April 2024 is a Sunday,
    // so its weekday cell is red.
    void monthBoxesRebuildTheSheet()
    {
        Harness h;
        syu_01* s = h.report(4);
        QVERIFY(s);
        QCOMPARE(s->midasi[0]->text(), QStringLiteral("出勤明細一覧表"));
        QVERIFY(!s->Pic_yyyymm->isHidden() && !s->print_flg->isHidden() && s->pic_ymd_t1->isHidden());
        QCOMPARE(s->hyou->rows(), 34);
        QCOMPARE(s->hyou->textMatrix(30, 0), QStringLiteral("30")); // April
        QCOMPARE(s->hyou->textMatrix(31, 0), QString());
        QCOMPARE(s->hyou->rowHeight(33), 0);
        QCOMPARE(s->hyou->cellForeground(7, 1), QColor(255, 0, 0)); // Sunday 7 April
        QCOMPARE(s->hyou_day->textMatrix(0, 1), QStringLiteral("休暇"));

        // 2024 is a leap year, so February fills rows 1 to 29 and clears row 30.
        choose(s->yyyymm[1], QStringLiteral("2"));
        QCOMPARE(column(s->hyou, 0, 29, 30), QStringList({"29", ""}));

        // Leaving the month box: another valid month rebuilds, 13 does not.
        s->yyyymm[1]->setFocus();
        Harness::settle();
        s->yyyymm[1]->setEditText(QStringLiteral("3"));
        s->tancd[0]->setFocus();
        Harness::settle();
        // Leaving the box with 3 rebuilds the sheet for March, whose 31st fills row 31.
        QCOMPARE(s->hyou->textMatrix(31, 0), QStringLiteral("31"));
        s->yyyymm[1]->setFocus();
        Harness::settle();
        s->yyyymm[1]->setEditText(QStringLiteral("13"));
        s->tancd[0]->setFocus();
        Harness::settle();
        // Month 13 is refused: the focus goes back to the month box, either the editable combo or
        // its line edit, and the March sheet stays.
        QVERIFY(s->yyyymm[1]->hasFocus() || s->yyyymm[1]->lineEdit()->hasFocus());
        QCOMPARE(s->hyou->textMatrix(31, 0), QStringLiteral("31"));
        shoot(s, QStringLiteral("report4-layout"));
    }

    // With era display on, the year list holds era years, and an item keeps the western year it
    // was built from instead of being re-read in today's era. Item 31 of 平成 gives 2019 even though
    // today is 令和 2.
    void yearItemsKeepTheirWesternYear()
    {
        pinToday(QDate(2020, 1, 10)); // 令和 2
        Harness h;
        pinStandardEras();
        // Set before the report opens, so the year box is filled in era years.
        shared().era_display = 1;
        syu_01* s = h.report(4);
        QCOMPARE(s->yyyymm[0]->itemText(2), QStringLiteral("31")); // 平成 31
        choose(s->yyyymm[0], QStringLiteral("31"));
        choose(s->yyyymm[1], QStringLiteral("4"));
        QCOMPARE(chosen_western_year(*s), 2019);
        // 1 April 2019 was a Monday, so row 1 showing 月 proves the sheet was built for 2019.
        QCOMPARE(s->hyou->textMatrix(1, 1), QStringLiteral("月")); // 1 April 2019
        // A typed year is read in today's era.
        s->yyyymm[0]->setEditText(QStringLiteral("5"));
        // Typed text has no item behind it, so 5 is read in 令和, the era of the pinned today, which
        // gives 2023.
        QCOMPARE(chosen_western_year(*s), 2023);
    }

    // A typed year that is not one of the list's years gives the empty
    // sheet with the focus back in the year box; a listed one aggregates.
    void typedYear_data()
    {
        // The heading column is the text expected after the fixed title. Empty means the year is
        // refused and the sheet is left unfilled.
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("heading");
        QTest::newRow("0") << "0" << "";
        QTest::newRow("99999") << "99999" << "";
        QTest::newRow("20261") << "20261" << "";
        QTest::newRow("negative") << "-2024" << "";
        QTest::newRow("not listed") << "2030" << "";
        // Four hundred nines exceed any integer type, so the year must be refused rather than
        // wrapped into a valid value.
        QTest::newRow("400 digits") << QString(400, u'9') << "";
        QTest::newRow("not a number") << "--" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("listed") << "2025" << "  2025年 4月 ";
    }
    void typedYear()
    {
        QFETCH(QString, year);
        QFETCH(QString, heading);
        Harness h;
        // One 3 April record in each of three years for employee 2. A refused year must show none
        // of them, and the listed year 2025 must show only its own, 8:00 in row 3.
        h.t.syudata().execScript(QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間","休憩時間","勤務時間")
            VALUES (2, 20180403, 900, 1800, 100, 800), (2, 20250403, 900, 1800, 100, 800), (2, 20240403, 900, 1800, 100, 800))"));
        syu_01* s = h.report(4);
        s->yyyymm[0]->setFocus();
        Harness::settle();
        s->yyyymm[0]->setEditText(year);
        // activate(1) extracts for the typed year and the pinned month, April.
        s->activate(1);
        QCOMPARE(s->midasi[0]->text(), QStringLiteral("出勤明細一覧表") + heading);
        QCOMPARE(s->hyou->textMatrix(3, 5), heading.isEmpty() ? QString() : QStringLiteral("8:00"));
        QCOMPARE(s->hyou->textMatrix(1, 0), heading.isEmpty() ? QString() : QStringLiteral("1"));
        QCOMPARE(s->chulab->text(), heading.isEmpty() ? QString() : QStringLiteral("【102】佐藤花子"));
        // Waited for in every row, listed or not: the extract must leave the focus in the year
        // box.
        WQ_WAIT_UNTIL(s->yyyymm[0]->hasFocus() || s->yyyymm[0]->lineEdit()->hasFocus(),
                      QStringLiteral("the focus back in the year box"));
        // Leaving the box with such a year sends the focus back, as with a year of 0.
        s->tancd[0]->setFocus();
        Harness::settle();
        // Only a refused year holds the focus when the user moves away; with 2025 the focus moves
        // on to tancd[0].
        QCOMPARE(s->yyyymm[0]->hasFocus() || s->yyyymm[0]->lineEdit()->hasFocus(), heading.isEmpty());
    }

    // The month box holds two characters, however many are typed or pasted.
    void monthBoxHoldsAMonth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Nines of any length are cut to the box's two characters, 99, which is not a month.
        for (int digits : {10, 11, 19, 27, 310, 400})
            QTest::addRow("%d digits", digits) << QString(digits, u'9') << "99";
        // Only the first two characters survive, so the minus sign stays and the sheet is not
        // built.
        QTest::newRow("negative") << "-12345678901" << "-1";
        QTest::newRow("12 and more") << "1234" << "12";
    }
    void monthBoxHoldsAMonth()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Harness h;
        syu_01* s = h.report(4);
        s->yyyymm[1]->setFocus();
        s->yyyymm[1]->lineEdit()->selectAll();
        // Typing is capped at 40 keys to keep the run short. The full string then goes in through
        // setEditText, the path a paste takes, and must be cut the same way.
        QTest::keyClicks(s->yyyymm[1]->lineEdit(), typed.left(40));
        QCOMPARE(s->yyyymm[1]->currentText(), kept);
        s->yyyymm[1]->setEditText(typed);
        QCOMPARE(s->yyyymm[1]->currentText(), kept);
        s->activate(1);
        // 12 is the only kept text that is a month. The others leave row 1 empty and the heading
        // without a year and month.
        const bool month = kept == QStringLiteral("12");
        QCOMPARE(s->hyou->textMatrix(1, 0), month ? QStringLiteral("1") : QString());
        QCOMPARE(s->midasi[0]->text(), month ? QStringLiteral("出勤明細一覧表  2024年 12月 ") : QStringLiteral("出勤明細一覧表"));
    }

    void extractAndContinuousPrinting()
    {
        Harness h;
        {
            Db db = h.t.syudata();
            // Day 32 of a month is the month totals record and feeds row 32. The kinnisu count
            // under code -1 feeds the first day-count cell.
            db.execScript(QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間","休憩時間","勤務時間","備考")
                VALUES (1, 20240403, 900, 1800, 100, 800, '出張'), (1, 20240432, 0, 0, 100, 800, '');
                INSERT INTO "kinjisyu" ("社員システム番号","年月日","勤務種類","時間") VALUES (1, 20240403, 2, 800);
                INSERT INTO "kinnisu" ("社員システム番号","年月","システム番号","休暇残業","日数１") VALUES (1, 202404, -1, 0, 1);)"));
        }
        // Gives the report a printer setting so jobs can start.
        // continuousPrintingStopsAtTheFirstFailure shows the message that appears without one.
        write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), QStringLiteral("Office A4"), 0);
        syu_01* s = h.report(4);

        // Without continuous printing: every employee in turn, the last one stays.
        s->activate(1);
        QCOMPARE(s->chulab->text(), QStringLiteral("【102】佐藤花子"));
        QVERIFY(backend_->rec.jobs.empty());

        // Employee 1 alone: the sheet and its counts on the screen.
        s->systancd[0]->setText(QStringLiteral("1"));
        s->systancd[1]->setText(QStringLiteral("1"));
        s->activate(1);
        QCOMPARE(s->midasi[0]->text(), QStringLiteral("出勤明細一覧表  2024年 4月 "));
        QCOMPARE(s->midasi[1]->text(), QStringLiteral("101:山田太郎"));
        QCOMPARE(s->chulab->text(), QStringLiteral("【101】山田太郎"));
        // Eight fixed columns plus one for the work kind found in the data, headed 通常.
        QCOMPARE(s->hyou->cols(), 9);
        QCOMPARE(s->hyou->textMatrix(0, 8), QStringLiteral("通常"));
        QCOMPARE(s->hyou->textMatrix(3, 2), QStringLiteral("9:00"));
        // The 8:00 comes from the totals record stored on day 32, not from adding up the day rows.
        QCOMPARE(s->hyou->textMatrix(32, 5), QStringLiteral("8:00"));
        QCOMPARE(s->hyou->cellBackground(32, 8), QColor(255, 200, 200));
        QCOMPARE(s->hyou_day->textMatrix(2, 0), QStringLiteral("1"));
        // The day-count grid is filled, with row 2 holding 1 from kinnisu, yet it stays hidden on
        // this screen.
        QVERIFY(s->hyou_day->isHidden());
        shoot(s, QStringLiteral("report4-sheet"));

        // The print button prints what the screen holds.
        s->activate(2);
        QCOMPARE(int(backend_->rec.jobs.size()), 1);
        QVERIFY(!backend_->rec.find(QStringLiteral("101:山田太郎")).empty());

        // Continuous printing over both: employee 2 has no data; a second
        // extract while a sheet prints is ignored.
        backend_->rec = Recording();
        s->systancd[1]->setText(QStringLiteral("2"));
        s->print_flg->setChecked(true);
        s->print_zero->setChecked(true);
        int attempts = 0;
        // At each job start, the hook retries the extract and clicks botan[1] while the screen is
        // busy. Both must be ignored, or more jobs and more attempts would follow.
        backend_->onJob = [&] {
            ++attempts;
            s->activate(1);
            QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
        };
        s->activate(1);
        Harness::settle();
        // Two job starts, one per employee: employee 2 has no data, but print_zero makes its sheet
        // print too.
        QCOMPARE(attempts, 2);
        QCOMPARE(int(backend_->rec.jobs.size()), 2);
        // Employee 1's sheet is found by its 101:山田太郎 title, and employee 2's, which has no data,
        // by 【102】佐藤花子.
        QCOMPARE(int(backend_->rec.find(QStringLiteral("101:山田太郎")).size()), 1);
        QCOMPARE(int(backend_->rec.find(QStringLiteral("【102】佐藤花子")).size()), 1);
        QCOMPARE(s->chulab->text(), QStringLiteral("【102】佐藤花子"));
        // The busy state ends with the run, so later extracts are accepted.
        QVERIFY(!s->busy());
    }

    // Continuous printing stops at the first sheet that cannot be printed,
    // with one message; the sheets before it went out whole.
    void continuousPrintingStopsAtTheFirstFailure_data()
    {
        QTest::addColumn<bool>("printerSet");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("printed");
        // shown is the label expected after the run: the employee whose sheet could not be
        // printed.
        QTest::addColumn<QString>("shown");
        // Without a printer setting no job starts, nothing is printed, and the run stops on
        // employee 1.
        QTest::newRow("printer not installed") << false << "指定のプリンターが見つかりません。" << QStringList()
                                               << "【101】山田太郎";
        QTest::newRow("second job cannot start") << true << "印刷を始められませんでした" << QStringList{"【101】山田太郎"}
                                                 << "【102】佐藤花子";
    }
    void continuousPrintingStopsAtTheFirstFailure()
    {
        QFETCH(bool, printerSet);
        QFETCH(QString, message);
        QFETCH(QStringList, printed);
        Harness h;
        h.t.syudata().execScript(
            QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (3, '103', '鈴木一郎'))"));
        if (printerSet)
            write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), QStringLiteral("Office A4"), 0);
        int attempts = 0;
        // The second job is refused. attempts counts job starts, so without a printer it stays 0.
        backend_->onJob = [&] { backend_->refuse = ++attempts == 2; };
        syu_01* s = h.report(4);
        s->print_flg->setChecked(true);
        s->print_zero->setChecked(true);
        {
            // The expected message is scripted around the extract only, and the whole run must
            // give just that one message.
            ScriptedPrompt p;
            p.expectTell(message);
            s->activate(1);
            Harness::settle();
        }
        // Job starts equal the sheets printed plus the refused one. Employee 3 comes after the
        // failure and is never tried.
        QCOMPARE(attempts, int(printed.size()) + (printerSet ? 1 : 0));
        for (const QString& sheet : printed)
            QCOMPARE(int(backend_->rec.find(sheet).size()), 1);
        // The recording counts as finished only when a sheet was printed whole.
        QCOMPARE(backend_->rec.finished, !printed.isEmpty());
        QVERIFY(backend_->rec.find(QStringLiteral("【103】鈴木一郎")).empty());
        QTEST(s->chulab->text(), "shown");
        QVERIFY(!s->busy());
    }

    // A failed read names the file and leaves the sheet or list shown.
    void databaseErrorKeepsTheScreen_data()
    {
        // The report to open, and the table to drop so that its next read fails.
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("table");
        QTest::newRow("4, continuous") << 4 << "kinnisu";
        QTest::newRow("5") << 5 << "kyumei";
    }
    void databaseErrorKeepsTheScreen()
    {
        QFETCH(int, report);
        QFETCH(QString, table);
        Harness h;
        pinStandardEras();
        write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), QStringLiteral("Office A4"), 0);
        syu_01* s = h.report(report);
        s->print_flg->setChecked(true);
        s->print_zero->setChecked(true);
        s->activate(1);
        // Jobs from the first, successful extract are dropped, so the check below concerns only
        // the failing run.
        backend_->rec = Recording();
        const QStringList before = gridRows(s->hyou);
        const QString title = s->midasi[1]->text();
        h.t.syudata().execScript(QStringLiteral("DROP TABLE \"%1\"").arg(table));
        ScriptedPrompt p;
        // The error message must name the database file.
        p.expectTell(QStringLiteral("syudata.mdb"));
        s->activate(1);
        // Grid rows and title must equal their values from before the table was dropped, and the
        // continuous run must have printed nothing.
        QCOMPARE(gridRows(s->hyou), before);
        QCOMPARE(s->midasi[1]->text(), title);
        QVERIFY(backend_->rec.jobs.empty());
        QVERIFY(!s->busy());
    }

    // Report 5 totals each employee over a date range instead of laying out one month.
    void workHoursList()
    {
        Harness h;
        pinStandardEras();
        {
            Db db = h.t.syudata();
            db.execScript(QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","社員番号","社員名","出社日","出社時間","退社時間","休憩時間","勤務時間")
                VALUES (2, '102', '佐藤花子', 20240403, 900, 1800, 100, 800), (2, '102', '佐藤花子', 20240404, 900, 1800, 100, 800);
                INSERT INTO "kinjisyu" ("社員システム番号","年月日","勤務種類","時間") VALUES (2, 20240403, 3, 130);)"));
        }
        write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), QStringLiteral("Office A4"), 0);
        syu_01* s = h.report(5);
        QCOMPARE(s->midasi[0]->text(), QStringLiteral("勤務時間一覧表"));
        QVERIFY(!s->pic_ymd_t1->isHidden() && s->Pic_yyyymm->isHidden());
        s->activate(1);
        QCOMPARE(s->chulab->text(), QStringLiteral("全部"));
        QCOMPARE(s->midasi[1]->text(), QStringLiteral("【2024年 4月 1日～2024年 4月 30日】"));
        // Rows 0 and 1 are the header and a hidden row, so only the data row is compared. Employee
        // 2's two days add up to 2:00 of breaks and 16:00 of work, and kind 3 gives 1:30 under 残業.
        QCOMPARE(gridRows(s->hyou).mid(2), QStringList({"1|2|102|佐藤花子|||2:00|16:00|||1:30"}));
        QCOMPARE(s->hyou->textMatrix(0, 10), QStringLiteral("残業"));
        QCOMPARE(s->hyou->rowHeight(1), 0);
        // Column 1 holds the system number, 2 in the data row, and is hidden with width 0.
        QCOMPARE(s->hyou->colWidth(1), 0);
        shoot(s, QStringLiteral("report5"));
        s->activate(2);
        QCOMPARE(int(backend_->rec.jobs.size()), 1);
        QCOMPARE(backend_->rec.jobs[0].orientation, 2);
    }
};

// QTEST_MAIN builds a QApplication, which the widget screens need.
QTEST_MAIN(TestSheetScreens)
#include "test_sheet_screens.moc"
