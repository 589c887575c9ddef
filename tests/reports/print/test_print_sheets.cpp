/*
 * Tests the attendance sheet (report 4) and work-hours list (report 5) printers against a
 * RecordingBackend, plus one real PDF for each. sheet and list build tables whose cells name their
 * own row and column, such as "5:08", so a text found in the recording shows exactly where its
 * cell was placed; counts builds numbered day-count entries. Each test gets a fresh backend, and
 * cleanup detaches it and checks that no override cursor is left. The column tests work out which
 * page each column must land on and where its left edge sits, then compare that with the positions
 * of the recorded headings and values.
 */
#include "reports/print/print_attendance_detail.h"
#include "reports/print/print_worktime_list.h"

#include "tests/reports/print/pdf_words.h"
#include "tests/reports/print/recording_printer.h"
#include "tests/support/scripted_prompt.h"

#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

const QString kPrinter = QStringLiteral("Office A4");

// A report 4 sheet of n columns: day rows "d<r>", work kinds headed "K<c>"
// with the value "<r>:<c>" in every row.
TableView sheet(int cols)
{
    // 33 data rows follow the heading: days 1 to 31, row 32 turned into 合計, and row 33, which
    // never prints. Columns 1 to 7 stay empty. From column 8 each cell is "r:cc" with c padded to
    // two digits, so row 5 column 8 reads "5:08".
    TableView v;
    v.number = QStringLiteral("4");
    v.titles = QStringList{"出勤明細一覧表  2024年 4月 ", "0007:山田", "", "", ""};
    v.widths.assign(cols, 1000);
    QStringList head{"日", "曜", "出勤時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇"};
    for (int c = 8; c < cols; ++c)
        head << QStringLiteral("K%1").arg(c);
    // mid keeps only as many headings as there are columns.
    v.rows << head.mid(0, cols);
    for (int r = 1; r <= 33; ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << (c == 0 ? QString::number(r) : c >= 8 ? QStringLiteral("%1:%2").arg(r).arg(c, 2, 10, QLatin1Char('0')) : QString());
        v.rows << row;
    }
    // rows[0] is the heading, so rows[32] is data row 32.
    v.rows[32][0] = QStringLiteral("合計");
    return v;
}

std::vector<DayCount> counts(int n)
{
    std::vector<DayCount> out;
    for (int i = 0; i < n; ++i)
        out.push_back({QStringLiteral("名%1").arg(i), QString::number(i)});
    return out;
}

// The x of the rules from the frame's top (25 mm) to its bottom on a page.
std::set<double> verticalRules(const Recording& r, int page, double bottom)
{
    // Only rules spanning the whole frame, from 25 mm to the given bottom, count; shorter lines
    // such as the day-count boxes are left out.
    std::set<double> xs;
    for (const DrawnLine& l : r.lines)
        if (l.page == page && l.vertical() && l.y1 == 25 && l.y2 == bottom)
            xs.insert(l.x1);
    return xs;
}



// A report 5 list of n columns and `lines` employees: work kinds headed
// "K<c>", every employee's kind cell "<line>:<c>".
TableView list(int cols, int lines)
{
    TableView v;
    v.number = QStringLiteral("5");
    v.titles = QStringList{"勤務時間一覧表", "【2024年 4月 1日～2024年 4月 30日】", "全部", "", ""};
    v.widths.assign(cols, 1000);
    // Column 1 holds the key 100 + i at width 0 and never prints.
    v.widths[1] = 0;
    QStringList head{"", "", "社員番号", "社員名", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇"};
    for (int c = 10; c < cols; ++c)
        head << QStringLiteral("K%1").arg(c);
    v.rows << head.mid(0, cols);
    // Row 1 is an empty code row and row 2 the totals, both ahead of the employees, who start at
    // rows[3].
    QStringList codes(cols, QString());
    v.rows << codes;
    QStringList totals(cols, QString());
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

QList<double> listOf(const std::set<double>& s)
{
    return QList<double>(s.begin(), s.end());
}

} // namespace

class TestPrintSheets : public QObject {
    Q_OBJECT
    std::unique_ptr<FixtureTree> tree_;
    std::shared_ptr<RecordingBackend> backend_;

private slots:
    void initTestCase() { tree_ = printTree(kPrinter); }
    void cleanupTestCase() { tree_.reset(); }
    void init()
    {
        backend_ = std::make_shared<RecordingBackend>();
        set_print_backend(backend_);
    }
    void cleanup()
    {
        set_print_backend(nullptr);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void printerMissing()
    {
        // With no printers listed, each report tells the same message once, and the sheet printer
        // also returns false.
        backend_->printers.clear();
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("指定のプリンターが見つかりません。"));
        p.expectTell(QStringLiteral("指定のプリンターが見つかりません。"));
        QVERIFY(!print_attendance_detail(sheet(9), counts(2), 4));
        print_worktime_list(list(12, 1), 5);
        QVERIFY(backend_->rec.jobs.empty());
    }

    // ---- report 4, the attendance sheet

    void sheetColumnPages_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("page1Rules");
        QTest::addColumn<QList<double>>("lastPageRules");
        // Page 1 widths: 日 8, 曜 6, four 14 mm columns, 備考 30, 休暇 20, then 14 mm kind columns from
        // 140, so column 10 ends at 182.
        const QList<double> eleven{20, 28, 34, 48, 62, 76, 90, 120, 140, 154, 168, 182, 200};
        QTest::newRow("11 columns") << 11 << QStringList{"(1/1ページ)"} << eleven << eleven;
        // Column 11 ends at 196 mm, within one width of the frame: no rule of its own.
        QTest::newRow("12 columns") << 12 << QStringList{"(1/1ページ)"} << eleven << eleven;
        // From page 2 on, 日 and 曜 repeat and the kind columns restart at 34. With 13 columns,
        // column 12 spans 34 to 48; with 21, column 20 ends at 34 + 9 × 14 = 160.
        QTest::newRow("13 columns") << 13 << QStringList{"(1/2ページ)", "(2/2ページ)"} << eleven
                                    << QList<double>{20, 28, 34, 48, 200};
        QTest::newRow("21 columns") << 21 << QStringList{"(1/2ページ)", "(2/2ページ)"} << eleven
                                    << QList<double>{20, 28, 34, 48, 62, 76, 90, 104, 118, 132, 146, 160, 200};
        // Ten columns after 日 and 曜 on each further page: 12 to 21, then 22 on.
        QTest::newRow("22 columns") << 22 << QStringList{"(1/2ページ)", "(2/2ページ)"} << eleven
                                    << QList<double>{20, 28, 34, 48, 62, 76, 90, 104, 118, 132, 146, 160, 174, 200};
        QTest::newRow("23 columns: a third page") << 23 << QStringList{"(1/3ページ)", "(2/3ページ)", "(3/3ページ)"}
                                                  << eleven << QList<double>{20, 28, 34, 48, 200};
    }
    void sheetColumnPages()
    {
        QFETCH(int, cols);
        QFETCH(QStringList, labels);
        print_attendance_detail(sheet(cols), counts(3), 4);
        const Recording& r = backend_->rec;
        QCOMPARE(int(r.jobs.size()), 1);
        QCOMPARE(r.jobs[0].orientation, 1);
        QCOMPARE(r.pages, int(labels.size()));
        for (int p = 1; p <= labels.size(); ++p) {
            const auto label = r.find(labels[p - 1]);
            QCOMPARE(int(label.size()), 1);
            QCOMPARE(label[0].page, p);
            // Each page's label "(p/nページ)" appears once, at (175, 15).
            QCOMPARE(QPointF(label[0].x, label[0].y), QPointF(175, 15));
            // Every page: titles, 32 rows, 日 and 曜.
            QCOMPARE(int(r.find(QStringLiteral("0007:山田")).size()), labels.size());
            for (const QString& t : {QStringLiteral("1"), QStringLiteral("合計"), QStringLiteral("日")}) {
                bool onPage = false;
                for (const DrawnText& d : r.find(t))
                    onPage |= d.page == p;
                QVERIFY2(onPage, qPrintable(t));
            }
        }
        const std::set<double> first = verticalRules(r, 1, 223);
        QTEST(QList<double>(first.begin(), first.end()), "page1Rules");
        const std::set<double> last = verticalRules(r, r.pages, 223);
        QTEST(QList<double>(last.begin(), last.end()), "lastPageRules");

        // Each value stands under its own heading: column c's left edge plus 1 mm.
        const auto leftOf = [&](int c) {
            const DrawnText head = r.find(QStringLiteral("K%1").arg(c))[0];
            // Undoes the heading's centring in its 14 mm column: x minus (14 − bytes × 1.65) / 2
            // gives the column's left edge.
            return head.x - (14 - sjis_length(head.text) * 1.65) / 2;
        };
        for (int c = 8; c < cols; ++c) {
            const DrawnText value = r.find(QStringLiteral("5:%1").arg(c, 2, 10, QLatin1Char('0')))[0];
            // Columns below 12 sit on page 1, then ten to a page; for example, column 22 goes to
            // page 2 + (22 − 12) / 10 = 3.
            const int page = c < 12 ? 1 : 2 + (c - 12) / 10;
            QCOMPARE(value.page, page);
            QCOMPARE(r.find(QStringLiteral("K%1").arg(c))[0].page, page);
            QVERIFY(qAbs(value.x + sjis_length(value.text) * 1.65 - (leftOf(c) + 1 + 6 * 1.65)) < 1e-9); // right-aligned, 6 characters
        }
        if (cols >= 18)
            QVERIFY(qAbs(leftOf(17) - 104) < 1e-9);
        if (cols == 13)
            QVERIFY(qAbs(leftOf(12) - 34) < 1e-9);
    }

    void sheetRowsAndFrame()
    {
        // An empty day-count list still prints, and the call returns true.
        QVERIFY(print_attendance_detail(sheet(9), {}, 4));
        const Recording& r = backend_->rec;
        // Rows step 6 mm from 33.4, so row 32 sits at 33.4 + 31 × 6 = 219.4.
        QCOMPARE(r.find(QStringLiteral("1:08"))[0].y, 33.4);
        QCOMPARE(r.find(QStringLiteral("32:08"))[0].y, 219.4);
        QVERIFY(r.find(QStringLiteral("33:08")).empty()); // the code row
        QCOMPARE(r.find(QStringLiteral("K8"))[0].y, 26.4);
        QCOMPARE(r.find(QStringLiteral("K8"))[0].size, 8.9);
        QCOMPARE(r.find(QStringLiteral("出勤明細一覧表  2024年 4月 "))[0].size, 16.0);
        const DrawnText employee = r.find(QStringLiteral("0007:山田"))[0];
        QCOMPARE(QPointF(employee.x, employee.y), QPointF(60, 15));
        QCOMPARE(employee.size, 12.0);
        std::vector<double> across;
        for (const DrawnLine& l : r.lines)
            if (!l.vertical() && l.x1 == 20 && l.x2 == 200 && l.y1 != 25 && l.y1 != 223)
                across.push_back(l.y1);
        // 32 row rules lie between the frame's top at 25 and its bottom at 223, from 31 up to 31 +
        // 31 × 6 = 217.
        QCOMPARE(int(across.size()), 32);
        QCOMPARE(across.front(), 31.0);
        QCOMPARE(across.back(), 217.0);
    }

    void sheetDayCountBlock()
    {
        std::vector<DayCount> c = counts(47);
        // This entry's name and value are longer than their boxes; they print cut to "出勤日数合計" and
        // "123456".
        c[0] = {QStringLiteral("出勤日数合計値"), QStringLiteral("1234567")};
        print_attendance_detail(sheet(13), c, 4);
        const Recording& r = backend_->rec;
        // 45 cells under the first page's table, the rest on a page of their own.
        QCOMPARE(r.pages, 3);
        QCOMPARE(int(r.find(QStringLiteral("(3/3ページ)")).size()), 1);
        const DrawnText first = r.find(QStringLiteral("出勤日数合計"))[0];
        QCOMPARE(first.page, 1);
        QCOMPARE(first.y, 226.0);
        QCOMPARE(first.x, 20 + kRuleClearance); // clear of the box's left rule
        QCOMPARE(r.find(QStringLiteral("123456"))[0].y, 232.0);
        const DrawnText tenth = r.find(QStringLiteral("名9"))[0];
        // Nine cells to a row, 20 mm each: the tenth starts the second row at 240, 14 mm below the
        // first names at 226, and is centred by its 3 bytes.
        QCOMPARE(QPointF(tenth.x, tenth.y), QPointF(20 + (20 - 3 * 1.65) / 2, 240));
        const DrawnText last = r.find(QStringLiteral("名44"))[0];
        // The 45th cell, 名44, opens the fifth row: 226 + 4 × 14 = 282, written here as 25 + 200 +
        // 56 + 1.
        QCOMPARE(last.y, 25 + 200 + 14 * 4 + 1.0);
        const DrawnText next = r.find(QStringLiteral("名45"))[0];
        QCOMPARE(next.page, 3);
        // On their own page, the cells start 1 mm below the frame top, at 26.
        QCOMPARE(next.y, 26.0);
        QCOMPARE(r.find(QStringLiteral("名46"))[0].page, 3);
        // Two boxes per cell: the name's top edge at 225 mm, 20 mm wide.
        bool box = false;
        for (const DrawnLine& l : r.lines)
            box |= l.page == 1 && l.y1 == 225 && l.y2 == 225 && l.x1 == 20 && l.x2 == 40 && l.px == 4;
        QVERIFY(box);
        // No day-count name may land on page 2, which holds the table's columns.
        for (const DrawnText& d : r.texts)
            QVERIFY2(d.page != 2 || !d.text.startsWith(QStringLiteral("名")), qPrintable(d.text));
    }

    void sheetPdf()
    {
        QTemporaryDir dir;
        const QString pdfPath = dir.filePath(QStringLiteral("sheet.pdf"));
        set_print_backend(pdf_print_backend(kPrinter, pdfPath));
        TableView v = sheet(9);
        // rows[1] is day 1, rows[32] the totals row, and column 8 the first kind column.
        v.rows[1][1] = QStringLiteral("月");
        v.rows[1][8] = QStringLiteral("8:30");
        v.rows[32][8] = QStringLiteral("160:00");
        print_attendance_detail(v, counts(2), 4);
        if (qEnvironmentVariableIsSet("WQ_KEEP_PRINT"))
            QFile::copy(pdfPath, qEnvironmentVariable("WQ_KEEP_PRINT") + QStringLiteral("-4.pdf"));
        QString raw;
        const QHash<QString, QRectF> at = pdfWords(pdfPath, &raw);
        QVERIFY2(!raw.isEmpty(), "pdftotext (poppler-utils) must run");
        QVERIFY2(at.contains(QStringLiteral("8:30")), qPrintable(raw.left(2000)));
        QVERIFY(qAbs(at.value(QStringLiteral("8:30")).center().y() - emMiddle(33.4, 9.1)) < 0.5);
        QVERIFY(qAbs(at.value(QStringLiteral("160:00")).center().y() - emMiddle(219.4, 9.1)) < 0.5);
        QVERIFY(qAbs(at.value(QStringLiteral("月")).center().y() - emMiddle(33.4, 9.1)) < 0.5);
        QVERIFY(at.contains(QStringLiteral("出勤明細一覧表")));
        const QString info = pdfInfo(pdfPath);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[56][.\\d]* x 84[12][.\\d]* pts"))),
                 qPrintable(info));
    }

    // ---- report 5, the work-hours list

    void listColumnPages_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<double>>("firstRules");
        QTest::addColumn<QList<double>>("laterRules");
        // Later pages repeat columns 0, 2 and 3 (rules at 28, 53 and 83), then fill 14 mm kind
        // columns from 83 up to 265, before the frame at 285.
        const QList<double> boxes{20, 28, 53, 83, 97, 111, 125, 139, 153, 167, 181, 195, 209, 223, 237, 251, 265, 285};
        QTest::newRow("12 columns") << 12 << 1
                                    << QList<double>{20, 28, 53, 83, 97, 111, 125, 139, 164, 184, 198, 212, 285}
                                    << QList<double>();
        // The frame closes column 16.
        const QList<double> seventeen{20, 28, 53, 83, 97, 111, 125, 139, 164, 184, 198, 212, 226, 240, 254, 268, 285};
        QTest::newRow("17 columns") << 17 << 1 << seventeen << QList<double>();
        QTest::newRow("18 columns") << 18 << 2 << seventeen << boxes;
        QTest::newRow("30 columns") << 30 << 2 << seventeen << boxes;
        QTest::newRow("31 columns: a third page") << 31 << 3 << seventeen << boxes;
    }
    void listColumnPages()
    {
        QFETCH(int, cols);
        QFETCH(int, pages);
        print_worktime_list(list(cols, 2), 5);
        const Recording& r = backend_->rec;
        QCOMPARE(int(r.jobs.size()), 1);
        // Report 5 prints in orientation 2, the landscape one.
        QCOMPARE(r.jobs[0].orientation, 2);
        QCOMPARE(r.pages, pages);
        QTEST(listOf(verticalRules(r, 1, 200)), "firstRules");
        if (pages > 1)
            QTEST(listOf(verticalRules(r, pages, 200)), "laterRules");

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
        for (const DrawnText& d : r.texts)
            QVERIFY2(!d.text.startsWith(QStringLiteral("10")), qPrintable(d.text));

        // Each kind column under its own heading on its own page.
        for (int c = 10; c < cols; ++c) {
            // Kind columns below 17 fit on page 1, then thirteen to a page; for example, column 30
            // goes to page 2 + 13 / 13 = 3.
            const int page = c < 17 ? 1 : 2 + (c - 17) / 13;
            const DrawnText head = r.find(QStringLiteral("K%1").arg(c))[0];
            QCOMPARE(head.page, page);
            QCOMPARE(head.y, 27.4);
            const double left = head.x - (14 - sjis_length(head.text) * 1.65) / 2;
            // For example, column 12 starts at 184 + 2 × 14 = 212 on page 1, and column 20 at 83 +
            // 3 × 14 = 125 on page 2.
            const double expectedLeft = c < 17 ? 184 + 14 * (c - 10) : 83 + 14 * ((c - 17) % 13);
            QVERIFY2(qAbs(left - expectedLeft) < 1e-9, qPrintable(QString::number(left)));
            const DrawnText value = r.find(QStringLiteral("1:%1").arg(c, 2, 10, QLatin1Char('0')))[0];
            QCOMPARE(value.page, page);
            QCOMPARE(value.y, 39.4); // the totals row comes first
        }
    }

    void listBlocks()
    {
        // The totals row and 28 employees: two blocks, one page each.
        TableView v = list(12, 28);
        // rows[2] is the totals row and rows[30] the 28th employee.
        v.rows[2][7] = QStringLiteral("1120:00");
        v.rows[30][0] = QStringLiteral("123");
        print_worktime_list(v, 5);
        const Recording& r = backend_->rec;
        QCOMPARE(r.pages, 2);
        // The totals take the first row, at 33.4, and print only once. Page 1 therefore holds 27
        // employees, down to 39.4 + 26 × 6 = 195.4, and employee 28 opens page 2 at 33.4.
        QCOMPARE(r.find(QStringLiteral("合　　計"))[0].y, 33.4);
        QCOMPARE(int(r.find(QStringLiteral("合　　計")).size()), 1);
        QCOMPARE(r.find(QStringLiteral("社員27"))[0].y, 195.4);
        const DrawnText last = r.find(QStringLiteral("社員28"))[0];
        QCOMPARE(last.page, 2);
        QCOMPARE(last.y, 33.4);
        // Page 2 has its headings, titles and all row rules.
        QCOMPARE(r.find(QStringLiteral("社員番号"))[1].page, 2);
        QCOMPARE(r.find(QStringLiteral("社員番号"))[1].y, 27.4);
        // Titles 1 and 2 are joined by two blanks and repeat on page 2 at (60, 15), in 12 points.
        const DrawnText criteria = r.find(QStringLiteral("【2024年 4月 1日～2024年 4月 30日】  全部"))[1];
        QCOMPARE(QPointF(criteria.x, criteria.y), QPointF(60, 15));
        QCOMPARE(criteria.size, 12.0);
        int across = 0;
        for (const DrawnLine& l : r.lines)
            across += l.page == 2 && !l.vertical() && l.x1 == 20 && l.x2 == 285 && l.y1 > 25 && l.y1 < 200;
        QCOMPARE(across, 28);
        // Numbers longer than their field print whole, inside their column.
        const DrawnText total = r.find(QStringLiteral("1120:00"))[0];
        QVERIFY(total.x >= 125);
        // "1120:00" has 7 characters; in its size scaled down from 9.1 points it stays within
        // column 7, from 125 to 139 mm.
        QVERIFY(total.x + 7 * 1.65 * total.size / 9.1 <= 139 + 1e-9);
        const DrawnText line = r.find(QStringLiteral("123"))[0];
        QVERIFY(line.x >= 20 && line.x + 3 * 1.65 * line.size / 9.1 <= 28 + 1e-9);
    }

    void listPageNumbersRunOverBlocks()
    {
        // With 18 columns each block of employees takes two column pages: the first block pages 1
        // and 2, employee 28's block pages 3 and 4, with the numbering running on.
        print_worktime_list(list(18, 28), 5);
        const Recording& r = backend_->rec;
        QCOMPARE(r.pages, 4);
        QCOMPARE(r.find(QStringLiteral("社員28"))[0].page, 3);
        QCOMPARE(r.find(QStringLiteral("28:17"))[0].page, 4);
        QCOMPARE(r.find(QStringLiteral("4　ページ"))[0].page, 4);
    }

    void listPdf()
    {
        QTemporaryDir dir;
        const QString pdfPath = dir.filePath(QStringLiteral("list.pdf"));
        set_print_backend(pdf_print_backend(kPrinter, pdfPath));
        TableView v = list(11, 1);
        v.rows[3][3] = QStringLiteral("山田太郎");
        print_worktime_list(v, 5);
        if (qEnvironmentVariableIsSet("WQ_KEEP_PRINT"))
            QFile::copy(pdfPath, qEnvironmentVariable("WQ_KEEP_PRINT") + QStringLiteral("-5.pdf"));
        QString raw;
        const QHash<QString, QRectF> at = pdfWords(pdfPath, &raw);
        QVERIFY2(!raw.isEmpty(), "pdftotext (poppler-utils) must run");
        QVERIFY2(at.contains(QStringLiteral("山田太郎")), qPrintable(raw.left(2000)));
        // The name sits in rows[3], the first employee, at 39.4, below the totals row.
        QVERIFY(qAbs(at.value(QStringLiteral("山田太郎")).center().y() - emMiddle(39.4, 9)) < 0.5);
        QVERIFY(qAbs(at.value(QStringLiteral("社員番号")).center().y() - emMiddle(27.4, 9)) < 0.5);
        const QString info = pdfInfo(pdfPath);
        // About 842 × 595 points is A4 landscape.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 59[56][.\\d]* pts"))),
                 qPrintable(info));
    }
};

QTEST_MAIN(TestPrintSheets)
#include "test_print_sheets.moc"
