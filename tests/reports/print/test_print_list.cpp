/*
 * Checks the generic list printer against a RecordingBackend whose Recording holds each job, drawn
 * text and line with its page, position, size and width, so the layout can be compared in
 * millimetres and points. Each test starts from an empty losystem table with only the printer name
 * written and a fresh recording backend; cleanup detaches the backend and checks that no override
 * cursor is left. Tables come from employeeList and grid, and settings are read back through
 * print_setting. One test prints to a real PDF and reads the word positions and page size back
 * with the pdf_words helpers.
 */
#include "reports/print/print_list.h"

#include "platform/fonts/font_substitutes.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "tests/reports/print/pdf_words.h"
#include "tests/reports/print/recording_printer.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

const QString kPrinter = QStringLiteral("Office A4");

// Report 1 with n employees.
TableView employeeList(int n)
{
    TableView v;
    v.titles[0] = QStringLiteral("社員一覧表");
    // Four columns matching the four cells of each row: line number, employee code, name, work
    // type.
    v.widths = {600, 1500, 2000, 4000};
    v.rows << QStringList{"", "社員番号", "社　員　名", "勤務タイプ"};
    for (int i = 1; i <= n; ++i)
        v.rows << QStringList{QString::number(i), QStringLiteral("E%1").arg(i), QStringLiteral("山田"),
                              QStringLiteral("通常")};
    return v;
}

// Unlike employeeList, this leaves the titles at their defaults and takes the widths as given.
TableView grid(int report, std::vector<int> widths, QList<QStringList> rows)
{
    TableView v;
    v.number = QString::number(report);
    v.widths = std::move(widths);
    v.rows = std::move(rows);
    return v;
}

std::set<double> verticalRulesOfPage(const Recording& r, int page)
{
    // Collects the x of each vertical line on one page; the set drops repeats and sorts them, so a
    // rule drawn in several segments counts once.
    std::set<double> xs;
    for (const DrawnLine& l : r.lines)
        if (l.page == page && l.vertical())
            xs.insert(l.x1);
    return xs;
}

} // namespace

class TestPrintList : public QObject {
    Q_OBJECT
    std::unique_ptr<FixtureTree> tree_;
    std::shared_ptr<RecordingBackend> backend_;

    // A null string leaves its key unwritten, while an empty one is written as empty;
    // printerMissing relies on this to tell "key missing" from "empty".
    void setPrinter(const QString& name, const QString& y = QString(), const QString& x = QString())
    {
        if (!name.isNull())
            write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), name, 0);
        if (!y.isNull())
            write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１Ｙ"), y, 0);
        if (!x.isNull())
            write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１Ｘ"), x, 0);
    }

private slots:
    void initTestCase()
    {
        installFontSubstitutes();
        tree_ = std::make_unique<FixtureTree>();
        shared().server_root = shared().local_root = tree_->root();
    }
    void cleanupTestCase() { tree_.reset(); }

    void init()
    {
        // Every test starts with no stored settings; setPrinter then writes only the printer name.
        tree_->losys().execScript(QStringLiteral(R"(DELETE FROM "losystem")"));
        backend_ = std::make_shared<RecordingBackend>();
        set_print_backend(backend_);
        setPrinter(kPrinter);
    }
    void cleanup()
    {
        set_print_backend(nullptr);
        QVERIFY(!QGuiApplication::overrideCursor()); // the wait cursor never stays
    }

    void settings_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QList<double>>("items"); // 1 to 10
        // Ten numbers per group. Item 2 equals the orientation each group's jobs use (1, or 2 for
        // work hours), and items 3 to 6 match the frame's top 25, its bottom, its left 20 and its
        // right seen in the rule tests.
        QTest::newRow("lists") << 1 << QList<double>{9, 1, 25, 284, 20, 200, 43, 1.4, 1, 2};
        QTest::newRow("work hours") << 2 << QList<double>{9, 2, 25, 200, 20, 285, 29, 1.4, 0, 2};
        QTest::newRow("attendance sheet") << 3 << QList<double>{9, 1, 25, 223, 20, 200, 33, 1.4, 1, 2};
    }
    void settings()
    {
        QFETCH(int, group);
        QFETCH(QList<double>, items);
        // Y "2.5mm" reads back as the number 2.5 without its unit, and X "-1" keeps its sign.
        setPrinter(kPrinter, QStringLiteral("2.5mm"), QStringLiteral("-1"));
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(print_setting(group, i).toNumber(), items[i - 1]);
        QCOMPARE(print_setting(group, 11).toText(), kPrinter);
        QCOMPARE(print_setting(group, 12).toNumber(), 2.5);
        QCOMPARE(print_setting(group, 13).toNumber(), -1.0);
        // Group 400 gets no printer even though one is configured; errorListFindsNoPrinter relies
        // on this.
        QCOMPARE(print_setting(400, 11).toText(), QString()); // no other group has a printer
        QCOMPARE(print_setting(400, 1).toText(), QString());
    }

    void pages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // 42 rows fill one sheet and the 43rd starts page 2; 84 fill exactly two sheets, with no
        // empty third.
        QTest::newRow("42 rows: one sheet") << 42 << 1;
        QTest::newRow("43 rows: two") << 43 << 2;
        QTest::newRow("84 rows: two, no blank third") << 84 << 2;
        QTest::newRow("85 rows: three") << 85 << 3;
    }
    void pages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        print_list_report(employeeList(rows), 1);
        const Recording& r = backend_->rec;
        QCOMPARE(int(r.jobs.size()), 1);
        QCOMPARE(r.jobs[0].printer, kPrinter);
        QCOMPARE(r.jobs[0].docName, QStringLiteral("ＶＥＬＭＯＲＡ　トレミナ"));
        QCOMPARE(r.jobs[0].orientation, 1);
        QVERIFY(r.finished);
        QCOMPARE(r.pages, pages);
        for (int p = 1; p <= pages; ++p) {
            const auto number = r.find(QStringLiteral("%1　ページ").arg(p));
            QCOMPARE(int(number.size()), 1);
            QCOMPARE(number[0].page, p);
            QCOMPARE(number[0].y, 16.0);
            QCOMPARE(number[0].x, 183.0);
            QCOMPARE(number[0].size, 8.9);
            QCOMPARE(r.find(QStringLiteral("社員一覧表"))[p - 1].size, 16.0);
        }
        // Row 1 on line 2, row 42 on line 43; each later page starts on line 2.
        QCOMPARE(r.find(QStringLiteral("E1"))[0].y, 33.4);
        // Rows step 6 mm, so row 42 is at 33.4 + 41 × 6 = 279.4.
        QCOMPARE(r.find(QStringLiteral("E42"))[0].y, 279.4);
        if (rows >= 43) {
            const DrawnText row43 = r.find(QStringLiteral("E43"))[0];
            QCOMPARE(row43.page, 2);
            QCOMPARE(row43.y, 33.4);
        }
    }

    void headingRowOnlyOpensNoJob()
    {
        ScriptedPrompt noBoxes;
        // employeeList(0) holds only the heading row.
        print_list_report(employeeList(0), 1);
        QVERIFY(backend_->rec.jobs.empty());
    }

    void printerMissing_data()
    {
        QTest::addColumn<QString>("configured");
        // QString() is null, so setPrinter skips the key; the other values are stored and must
        // equal the printer name exactly, so case, a prefix or a trailing blank each fail.
        QTest::newRow("key missing") << QString();
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("other case") << QStringLiteral("office a4");
        QTest::newRow("part of the name") << QStringLiteral("Office");
        QTest::newRow("trailing blank") << QStringLiteral("Office A4 ");
    }
    void printerMissing()
    {
        QFETCH(QString, configured);
        tree_->losys().execScript(QStringLiteral(R"(DELETE FROM "losystem")"));
        setPrinter(configured);
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("指定のプリンターが見つかりません。"));
        print_list_report(employeeList(3), 1);
        // The prompt is recorded as its title and message joined by "|".
        QCOMPARE(p.shown(), QStringList{QStringLiteral("プリンター未設定|指定のプリンターが見つかりません。\n\r\n\r"
                                                       "「マスター」内の「システム」ページからプリンターを設定してください")});
        QVERIFY(backend_->rec.jobs.empty());
    }

    void jobThatCannotStart()
    {
        // The backend refuses the job: it is still recorded, but nothing is drawn.
        backend_->refuse = true;
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("印刷を始められませんでした"));
        print_list_report(employeeList(3), 1);
        QCOMPARE(int(backend_->rec.jobs.size()), 1);
        QVERIFY(backend_->rec.texts.empty());
    }

    void rules_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QList<double>>("vertical");
        // With four 1000-wide columns, the rules fall at 20, 28, 54 and 113 and the frame closes
        // at 200; report 2's last column closes at 128 instead.
        QTest::newRow("1: none after its last column") << 1 << QList<double>{20, 28, 54, 113, 200};
        QTest::newRow("2: closing rule at 128") << 2 << QList<double>{20, 28, 128, 200};
        QTest::newRow("3") << 3
                           << QList<double>{20, 28, 53, 58, 83, 95, 107, 126, 138, 150, 162, 174, 186, 200};
        QTest::newRow("6") << 6 << QList<double>{20, 60, 90, 120, 200};
    }
    void rules()
    {
        QFETCH(int, report);
        QFETCH(QList<double>, vertical);
        const std::vector<int> cols = report == 1   ? std::vector<int>(4, 1000)
                                      : report == 2 ? std::vector<int>(2, 1000)
                                      : report == 3 ? std::vector<int>(13, 800)
                                                    : std::vector<int>(3, 1500);
        // An empty heading row and a single data row are enough to draw the whole grid.
        TableView v = grid(report, cols, {QStringList(), QStringList{"1"}});
        print_list_report(v, report);
        const Recording& r = backend_->rec;
        const std::set<double> xs = verticalRulesOfPage(r, 1);
        QCOMPARE(QList<double>(xs.begin(), xs.end()), vertical);
        std::vector<DrawnLine> across;
        for (const DrawnLine& l : r.lines) {
            if (l.vertical()) {
                QCOMPARE(l.y1, 25.0);
                QCOMPARE(l.y2, 284.0);
                // Frame edges at 20 and 200 are 8 px; inner rules are 4 px.
                QCOMPARE(l.px, (l.x1 == 20 || l.x1 == 200) ? 8 : 4);
            } else if (l.y1 != 25 && l.y1 != 284) {
                across.push_back(l);
            }
        }
        // Inside the frame lie 42 row rules. The first is 8 px at 31 mm, under the heading; the
        // rest are 4 px, every 6 mm, up to 31 + 41 × 6 = 277, each across the full width.
        QCOMPARE(int(across.size()), 42);
        QCOMPARE(across.front().y1, 31.0);
        QCOMPARE(across.front().px, 8);
        QCOMPARE(across[1].y1, 37.0);
        QCOMPARE(across[1].px, 4);
        QCOMPARE(across.back().y1, 277.0);
        QCOMPARE(across.back().x1, 20.0);
        QCOMPARE(across.back().x2, 200.0);
    }

    void adjustmentsMoveEverything()
    {
        // Y 2 lifts every drawing by 2 mm and X -1 shifts it 1 mm right. The heading moves from
        // 26.4 to 24.4, the title to (21, 6), the side rules to 21 and 201, and the rule tops from
        // 25 to 23.
        setPrinter(kPrinter, QStringLiteral("2"), QStringLiteral("-1"));
        print_list_report(employeeList(1), 1);
        const Recording& r = backend_->rec;
        const DrawnText heading = r.find(QStringLiteral("社員番号"))[0];
        QCOMPARE(heading.y, 26.4 - 2);
        const DrawnText title = r.find(QStringLiteral("社員一覧表"))[0];
        QCOMPARE(title.y, 6.0);
        QCOMPARE(title.x, 21.0);
        const std::set<double> xs = verticalRulesOfPage(r, 1);
        QVERIFY(xs.count(21.0) && xs.count(201.0));
        for (const DrawnLine& l : r.lines)
            if (l.vertical())
                QCOMPARE(l.y1, 23.0);
    }

    void headingsAndTitles()
    {
        TableView v = employeeList(1);
        // Titles 1 and 2 go at x 100, 8 and 13 mm down; titles 3 and 4 are joined by a blank at
        // (20, 18), and the print date sits at (20, 15).
        v.titles = QStringList{"社員一覧表", "一", "【乙～丁】", "三", "四"};
        print_list_report(v, 1);
        const Recording& r = backend_->rec;
        auto at = [&](const QString& t) {
            const auto found = r.find(t);
            return found.empty() ? QPointF(-1, -1) : QPointF(found[0].x, found[0].y);
        };
        QCOMPARE(at(QStringLiteral("一")), QPointF(100, 8));
        QCOMPARE(at(QStringLiteral("【乙～丁】")), QPointF(100, 13));
        QCOMPARE(at(QStringLiteral("三 四")), QPointF(20, 18));
        QCOMPARE(at(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日印刷"))), QPointF(20, 15));
        // Headings centred by their byte length at 26.4 mm, 8.9 points.
        const DrawnText name = r.find(QStringLiteral("社　　員　　名"))[0];
        QCOMPARE(name.y, 26.4);
        QCOMPARE(name.size, 8.9);
        // The heading's full-width blanks are doubled, giving 7 full-width characters, or 14 bytes
        // at 1.65 mm each: 23.1 mm. Centred in 59 mm from 54, that puts x at 54 + 17.95 = 71.95.
        QCOMPARE(name.x, 54 + (59 - 14 * 1.65) / 2);
    }

    void cells()
    {
        // Report 1: a line number longer than its field keeps every digit,
        // ending where the field ends; a long name is cut to 15 characters.
        TableView one = employeeList(1);
        one.rows[1] = QStringList{"1234", "E1", "一二三四五六七八九十一二三四五六", ""};
        print_list_report(one, 1);
        Recording& r = backend_->rec;
        const auto line = r.find(QStringLiteral("1234"));
        QCOMPARE(int(line.size()), 1);
        // The field holds 3 digits centred in 8 mm, so it ends at 20 + 1.525 + 4.95 = 26.475. The
        // 4-digit number is set in a size scaled down from 9.1 points, so that its right edge
        // lands exactly there.
        const double fieldEnd = 20 + (8 - 3 * 1.65) / 2 + 3 * 1.65;
        QVERIFY(line[0].x >= 20);
        QVERIFY(qAbs(line[0].x + 4 * 1.65 * line[0].size / 9.1 - fieldEnd) < 1e-9);
        // The 16-character name prints as its first 15 at the full 9.1 points, 1 mm inside its
        // column, which starts at 54.
        const auto name = r.find(QStringLiteral("一二三四五六七八九十一二三四五"));
        QCOMPARE(int(name.size()), 1);
        QCOMPARE(name[0].size, 9.1);
        QCOMPARE(name[0].x, 55.0);

        // Report 3: a 15-character type name in 25 mm prints at 4 points.
        backend_->rec = Recording();
        print_list_report(grid(3, std::vector<int>(13, 800),
                               {QStringList(), QStringList{"1", "一二三四五六七八九十一二三四五", "月", "", "8:30"}}),
                          3);
        // Here the printer shrinks the font to fit, down to 4 points, rather than cutting the
        // name.
        QCOMPARE(r.find(QStringLiteral("一二三四五六七八九十一二三四五"))[0].size, 4.0);
        const DrawnText time = r.find(QStringLiteral("8:30"))[0];
        QCOMPARE(time.x + 4 * 1.65, 83 + 1 + 5 * 1.65); // right-aligned in its 5-character field

        // Report 6: "出勤" centred in its 30 mm column.
        backend_->rec = Recording();
        print_list_report(grid(6, {2500, 1500, 1500}, {QStringList(), QStringList{"日曜出勤", "出勤", ""}}), 6);
        // "出勤" is 4 bytes, or 6.6 mm, so it starts (30 − 6.6) / 2 = 11.7 mm into its column at 60;
        // the first column's text starts 1 mm in, at 21.
        QCOMPARE(r.find(QStringLiteral("出勤"))[0].x, 60 + 11.7);
        QCOMPARE(r.find(QStringLiteral("日曜出勤"))[0].x, 21.0);
    }

    void errorListFindsNoPrinter()
    {
        // The reports' printer is installed and configured.
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("指定のプリンターが見つかりません。"));
        TableView errors = grid(400, {3000}, {QStringList{"エラー"}, QStringList{"ある誤り"}});
        print_error_list(errors, 400, 0);
        // Only the title, the part before "|", is compared.
        QCOMPARE(p.shown().value(0).section(u'|', 0, 0), QStringLiteral("プリンター未設定"));
        QVERIFY(backend_->rec.jobs.empty());
    }

    // The real drawing on a PDF: positions read back with pdftotext.
    void pdf()
    {
        QTemporaryDir dir;
        const QString pdfPath = dir.filePath(QStringLiteral("list.pdf"));
        set_print_backend(pdf_print_backend(kPrinter, pdfPath));
        TableView v = employeeList(2);
        v.rows[2][2] = QStringLiteral("佐藤花子");
        print_list_report(v, 1);
        QVERIFY(QFile::exists(pdfPath));
        if (qEnvironmentVariableIsSet("WQ_KEEP_PRINT")) // to look at it
            QFile::copy(pdfPath, qEnvironmentVariable("WQ_KEEP_PRINT"));

        QString html;
        const QHash<QString, QRectF> at = pdfWords(pdfPath, &html);
        QVERIFY2(!html.isEmpty(), "pdftotext (poppler-utils) must run");
        // A word absent from pdftotext's output gets a centre of −1, far from any expected value.
        const auto middle = [&](const QString& w) { return at.value(w, QRectF(-1, -1, 0, 0)).center().y(); };
        QVERIFY2(at.contains(QStringLiteral("社員番号")), qPrintable(html.left(2000)));
        // Each word's vertical centre must lie within 0.5 mm of emMiddle for the y and point size
        // that the recording tests expect.
        QVERIFY(qAbs(middle(QStringLiteral("社員番号")) - emMiddle(26.4, 8.9)) < 0.5);
        QVERIFY(qAbs(middle(QStringLiteral("山田")) - emMiddle(33.4, 9.1)) < 0.5);
        QVERIFY(qAbs(middle(QStringLiteral("佐藤花子")) - emMiddle(39.4, 9.1)) < 0.5);
        QVERIFY(at.contains(QStringLiteral("社員一覧表")));

        const QString infoText = pdfInfo(pdfPath);
        QVERIFY2(infoText.contains(QStringLiteral("ＶＥＬＭＯＲＡ　トレミナ")), qPrintable(infoText));
        QVERIFY(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
        // About 595 × 842 points is A4 portrait.
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[56][.\\d]* x 84[12][.\\d]* pts"))), qPrintable(infoText)); // A4 portrait
    }
};

QTEST_MAIN(TestPrintList)
#include "test_print_list.moc"
