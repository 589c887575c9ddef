/*
 * Drives print_worktime_list with made-up report 5 tables and checks what it draws through a
 * recording print backend. The list helper builds each table as a heading row, an empty code row,
 * a totals row and then one row per employee, with kind columns from 10 on. verticalRules picks
 * the full-height frame rules of one page so they can be compared as a sorted list. Each test
 * function gets a fresh RecordingBackend. The tests check page counts, where kind columns and row
 * blocks split across pages, text positions, the missing-printer message and, through a real PDF
 * backend, the page size and word positions.
 */
#include "reports/print/print_worktime_list.h"

#include "install/drawing.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "tests/reports/print/pdf_words.h"
#include "tests/reports/print/recording_printer.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"

#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

// The same name is stored as the printer setting in initTestCase and given to the PDF backend, so
// the report finds its printer in both paths.
const QString kPrinter = QStringLiteral("Office A4");

// A report 5 list of n columns and `lines` employees: work kinds headed
// "K<c>", every employee's kind cell "<line>:<c>".
TableView list(int cols, int lines)
{
    TableView v;
    v.number = QStringLiteral("5");
    v.titles = QStringList{"勤務時間一覧表", "【2024年 4月 1日～2024年 4月 30日】", "全部", "", ""};
    // Every column starts 1000 wide, but column 1 holds the key (100 + line) and gets width 0;
    // columnPages expects none of its values to be drawn.
    v.widths.assign(cols, 1000);
    v.widths[1] = 0;
    QStringList head{"", "", "社員番号", "社員名", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇"};
    for (int c = 10; c < cols; ++c)
        head << QStringLiteral("K%1").arg(c);
    // mid keeps the heading row exactly cols long, and columns 10 on carry the appended K
    // headings.
    v.rows << head.mid(0, cols);
    QStringList codes(cols, QString());
    v.rows << codes;
    QStringList totals(cols, QString());
    // Row 2 is the totals row; blocks checks that its label prints once, above the first employee.
    totals[3] = QStringLiteral("合　　計");
    v.rows << totals;
    for (int i = 1; i <= lines; ++i) {
        QStringList row(cols, QString());
        row[0] = QString::number(i);
        row[1] = QString::number(100 + i);
        row[2] = QStringLiteral("E%1").arg(i);
        row[3] = QStringLiteral("社員%1").arg(i);
        for (int c = 10; c < cols; ++c)
            row[c] = QStringLiteral("%1:%2").arg(i).arg(c, 2, 10, QLatin1Char('0'));
        v.rows << row;
    }
    return v;
}

// Collects the x of each vertical line on the page that runs from y 25 to y 200, the full height
// of the table frame; the set sorts them and merges duplicates.
std::set<double> verticalRules(const Recording& r, int page)
{
    std::set<double> xs;
    for (const DrawnLine& l : r.lines)
        if (l.page == page && l.vertical() && l.y1 == 25 && l.y2 == 200)
            xs.insert(l.x1);
    return xs;
}

// Turns the sorted set into a list that QTEST can compare with a data column.
QList<double> listOf(const std::set<double>& s)
{
    return QList<double>(s.begin(), s.end());
}

} // namespace

// QTest runs initTestCase once, then each private slot with init before it and cleanup after it,
// then cleanupTestCase.
class TestPrintWorktimeList : public QObject {
    Q_OBJECT
    std::unique_ptr<FixtureTree> tree_;
    std::shared_ptr<RecordingBackend> backend_;

private slots:
    void initTestCase()
    {
        installFontSubstitutes();
        tree_ = std::make_unique<FixtureTree>();
        // Both roots point at the fixture tree, so settings and databases are read from it.
        shared().server_root = shared().local_root = tree_->root();
        write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), kPrinter, 0);
    }
    void cleanupTestCase() { tree_.reset(); }
    void init()
    {
        // A new backend for each test keeps recordings and printer lists from carrying over
        // between tests.
        backend_ = std::make_shared<RecordingBackend>();
        set_print_backend(backend_);
    }
    void cleanup()
    {
        set_print_backend(nullptr);
        // Each print call must leave no busy cursor behind, including the failing ones.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void columnPages_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<double>>("firstRules");
        QTest::addColumn<QList<double>>("laterRules");
        // Later pages repeat columns 0, 2 and 3 (20 to 83) and then draw 13 kind boxes 14 wide
        // from 83 to 265, filled or not, closed at 285. So with 18 columns, where page 2 holds
        // only column 17, every box is still expected.
        const QList<double> boxes{20, 28, 53, 83, 97, 111, 125, 139, 153, 167, 181, 195, 209, 223, 237, 251, 265, 285};
        QTest::newRow("12 columns") << 12 << 1
                                    << QList<double>{20, 28, 53, 83, 97, 111, 125, 139, 164, 184, 198, 212, 285}
                                    << QList<double>();
        // The frame closes column 16.
        const QList<double> seventeen{20, 28, 53, 83, 97, 111, 125, 139, 164, 184, 198, 212, 226, 240, 254, 268, 285};
        // Kind columns 10 to 16 fit on page 1 from 184 in steps of 14, so 17 columns is the most
        // one page takes. 18 to 30 columns add page 2 for columns 17 to 29, and column 30 starts
        // page 3.
        QTest::newRow("17 columns") << 17 << 1 << seventeen << QList<double>();
        QTest::newRow("18 columns") << 18 << 2 << seventeen << boxes;
        QTest::newRow("30 columns") << 30 << 2 << seventeen << boxes;
        QTest::newRow("31 columns: a third page") << 31 << 3 << seventeen << boxes;
    }
    void columnPages()
    {
        QFETCH(int, cols);
        QFETCH(int, pages);
        print_worktime_list(list(cols, 2), 5);
        const Recording& r = backend_->rec;
        QCOMPARE(int(r.jobs.size()), 1);
        QCOMPARE(r.jobs[0].orientation, 2);
        QCOMPARE(r.pages, pages);
        // The last page is compared with the later-page layout, so for 31 columns page 3 must draw
        // all 13 boxes around its single kind column.
        QTEST(listOf(verticalRules(r, 1)), "firstRules");
        if (pages > 1)
            QTEST(listOf(verticalRules(r, pages)), "laterRules");

        for (int p = 1; p <= pages; ++p) {
            const DrawnText number = r.find(QStringLiteral("%1　ページ").arg(p))[0];
            QCOMPARE(number.page, p);
            QCOMPARE(QPointF(number.x, number.y), QPointF(270, 16));
            // Columns 0 to 3 on every page, the key column never.
            int names = 0;
            for (const DrawnText& d : r.find(QStringLiteral("社員1")))
                names += d.page == p;
            QCOMPARE(names, 1);
        }
        // The key column's cells are 101 and 102, the only texts that start with "10", so no drawn
        // text may start that way.
        for (const DrawnText& d : r.texts)
            QVERIFY2(!d.text.startsWith(QStringLiteral("10")), qPrintable(d.text));

        // Each kind column under its own heading on its own page.
        for (int c = 10; c < cols; ++c) {
            // Kind columns 10 to 16 are on page 1, then 13 to a page: column 29 gives 2 + 12 / 13
            // = page 2, and column 30 gives page 3.
            const int page = c < 17 ? 1 : 2 + (c - 17) / 13;
            const DrawnText head = r.find(QStringLiteral("K%1").arg(c))[0];
            QCOMPARE(head.page, page);
            QCOMPARE(head.y, 27.4);
            // Headings are centred in their 14-wide box at 1.65 per SJIS byte. "K10" is 3 bytes
            // and 4.95 wide, so the box's left edge is head.x - 4.525, which must be 184 for
            // column 10.
            const double left = head.x - (14 - sjis_length(head.text) * 1.65) / 2;
            const double expectedLeft = c < 17 ? 184 + 14 * (c - 10) : 83 + 14 * ((c - 17) % 13);
            QVERIFY2(qAbs(left - expectedLeft) < 1e-9, qPrintable(QString::number(left)));
            const DrawnText value = r.find(QStringLiteral("1:%1").arg(c, 2, 10, QLatin1Char('0')))[0];
            QCOMPARE(value.page, page);
            QCOMPARE(value.y, 39.4); // the totals row comes first
        }
    }

    void blocks()
    {
        // The totals row and 28 employees: two blocks, one page each.
        TableView v = list(12, 28);
        // Column 7 of the totals row spans 125 to 139; seven characters at 1.65 each, at size 9.1,
        // take 11.55 of its 14.
        v.rows[2][7] = QStringLiteral("1120:00");
        // Row 30 is employee 28, alone on page 2; its line-number cell spans 20 to 28.
        v.rows[30][0] = QStringLiteral("123");
        print_worktime_list(v, 5);
        const Recording& r = backend_->rec;
        QCOMPARE(r.pages, 2);
        QCOMPARE(r.find(QStringLiteral("合　　計"))[0].y, 33.4);
        // The totals row is not repeated on page 2.
        QCOMPARE(int(r.find(QStringLiteral("合　　計")).size()), 1);
        // Body rows are 6 apart from 33.4: the totals row at 33.4 and employee 27 at 33.4 + 27 * 6
        // = 195.4 fill page 1 with 28 rows, so employee 28 opens page 2 at 33.4.
        QCOMPARE(r.find(QStringLiteral("社員27"))[0].y, 195.4);
        const DrawnText last = r.find(QStringLiteral("社員28"))[0];
        QCOMPARE(last.page, 2);
        QCOMPARE(last.y, 33.4);
        // Page 2 has its headings, titles and all row rules.
        QCOMPARE(r.find(QStringLiteral("社員番号"))[1].page, 2);
        QCOMPARE(r.find(QStringLiteral("社員番号"))[1].y, 27.4);
        // The criteria line joins titles 1 and 2 with two spaces; index 1 is its copy on page 2.
        const DrawnText criteria = r.find(QStringLiteral("【2024年 4月 1日～2024年 4月 30日】  全部"))[1];
        QCOMPARE(QPointF(criteria.x, criteria.y), QPointF(60, 15));
        QCOMPARE(criteria.size, 12.0);
        int across = 0;
        for (const DrawnLine& l : r.lines)
            across += l.page == 2 && !l.vertical() && l.x1 == 20 && l.x2 == 285 && l.y1 > 25 && l.y1 < 200;
        // Page 2 holds one employee but still draws 28 full-width rules inside the frame.
        QCOMPARE(across, 28);
        // Numbers longer than their field print whole, inside their column.
        const DrawnText total = r.find(QStringLiteral("1120:00"))[0];
        QVERIFY(total.x >= 125);
        QVERIFY(total.x + 7 * 1.65 * total.size / 9.1 <= 139 + 1e-9);
        const DrawnText line = r.find(QStringLiteral("123"))[0];
        QVERIFY(line.x >= 20 && line.x + 3 * 1.65 * line.size / 9.1 <= 28 + 1e-9);
    }

    void pageNumbersRunOverBlocks()
    {
        // Two 28-row blocks times two column pages make 4 pages. Both column pages of a block come
        // before the next block, so employee 28 is on page 3 and his column 17 value is on page 4.
        print_worktime_list(list(18, 28), 5);
        const Recording& r = backend_->rec;
        QCOMPARE(r.pages, 4);
        QCOMPARE(r.find(QStringLiteral("社員28"))[0].page, 3);
        QCOMPARE(r.find(QStringLiteral("28:17"))[0].page, 4);
        QCOMPARE(r.find(QStringLiteral("4　ページ"))[0].page, 4);
    }

    void printerMissing()
    {
        // With no printers in the backend the stored printer can't be found, so the report only
        // shows the message and starts no job.
        backend_->printers.clear();
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("指定のプリンターが見つかりません。"));
        print_worktime_list(list(12, 1), 5);
        QVERIFY(backend_->rec.jobs.empty());
    }

    void pdf()
    {
        QTemporaryDir dir;
        const QString pdfPath = dir.filePath(QStringLiteral("list.pdf"));
        // Real PDF output, so the page size and text placement can be read back from the file.
        set_print_backend(pdf_print_backend(kPrinter, pdfPath));
        TableView v = list(11, 1);
        v.rows[3][3] = QStringLiteral("山田太郎");
        print_worktime_list(v, 5);
        // With WQ_KEEP_PRINT set, a copy of the PDF is kept under that prefix.
        if (qEnvironmentVariableIsSet("WQ_KEEP_PRINT"))
            QFile::copy(pdfPath, qEnvironmentVariable("WQ_KEEP_PRINT") + QStringLiteral("-5.pdf"));
        QString raw;
        const QHash<QString, QPointF> at = pdfWords(pdfPath, &raw);
        // Empty raw text means the text tool did not run, which is reported apart from a layout
        // failure.
        QVERIFY2(!raw.isEmpty(), "pdftotext (poppler-utils) must run");
        QVERIFY2(at.contains(QStringLiteral("山田太郎")), qPrintable(raw.left(2000)));
        // The word positions must match the recorder's y values (39.4 for the employee row, 27.4
        // for the headings) to within 0.8.
        QVERIFY(qAbs(at.value(QStringLiteral("山田太郎")).y() - 39.4) < 0.8);
        QVERIFY(qAbs(at.value(QStringLiteral("社員番号")).y() - 27.4) < 0.8);
        const QString info = pdfInfo(pdfPath);
        // A4 landscape in points is about 842 by 595; the pattern accepts 841 or 842 by 595 or
        // 596, with any decimals.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 59[56][.\\d]* pts"))),
                 qPrintable(info));
    }
};

QTEST_MAIN(TestPrintWorktimeList)
#include "test_print_worktime_list.moc"
