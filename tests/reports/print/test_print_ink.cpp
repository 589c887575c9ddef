// Printed pages as pictures: every report is printed twice to PDF, once with
// its texts only and once with its rules only, both are rendered with
// pdftoppm, and no inked pixel of a text may touch or cross a rule.
#include "reports/print/print_attendance_detail.h"
#include "reports/print/print_list.h"
#include "reports/print/print_worktime_list.h"

#include "tests/reports/print/recording_printer.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The printer name handed to the PDF backend; initTestCase builds the fixture tree for this same
// name, so each report finds its printer.
const QString kPrinter = QStringLiteral("Office A4");
// Render resolution for pdftoppm: at 300 dpi one pixel is 25.4 / 300, about 0.085 mm. That is the
// grain at which touching is judged and at which positions are reported.
constexpr int kDpi = 300;

// Builds a report table whose columns are all 1000 wide, one per cell of the first row; an empty
// row list gives no widths, since value(0) then yields an empty list.
TableView grid(int report, const QStringList& titles, QList<QStringList> rows)
{
    TableView v;
    v.number = QString::number(report);
    v.titles = titles;
    v.rows = std::move(rows);
    v.widths.assign(v.rows.value(0).size(), 1000);
    return v;
}

// Texts with strokes along their em box's foot and sides (土, 日, 田, 且),
// headings that fill their columns, and totals wider than their fields.
TableView reportGrid(int report)
{
    // Each case builds one report's rows, holding the strokes and overlong cells named above; an
    // unknown number yields an empty TableView.
    switch (report) {
    case 1:
        return grid(1, {"社員一覧表", "", "", "", ""},
                    {{"", "社員番号", "社　員　名", "勤務タイプ"},
                     {"1", "1037", "土田日出且", "通常勤務"},
                     {"2", "12345678901234", "山田太郎", "土日出勤専門タイプ"},
                     {"123", "E3", "且上土", "日勤"}});
    case 2:
        return grid(2, {"勤務種類一覧表", "", "", "", ""},
                    {{"", "勤務種類名"}, {"1", "早朝"}, {"2", "土日出勤"}, {"10", "日曜出勤且上土"}});
    case 3: {
        QStringList head{"", "勤務タイプ名", "曜", "勤務種類名", "始時間", "終時間", "時間計算"};
        for (int k = 1; k <= 3; ++k)
            head << QStringLiteral("対象休%1").arg(k) << QStringLiteral("加算休%1").arg(k);
        QStringList row{"1", "通常勤務", "土", "早朝", "0:00", "8:00", "通常", "7:00", "1:00"};
        QStringList row2{"2", "土日勤務", "日", "日曜出勤", "17:00", "24:00", "合計", "12:00", "10:00"};
        // Pads both data rows to the heading's 13 cells (7 names plus 3 pairs); the comma operator
        // appends to row and row2 in one statement.
        while (row.size() < head.size())
            row << QString(), row2 << QString();
        return grid(3, {"勤務タイプ一覧表", "", "", "", ""}, {head, row, row2});
    }
    case 4: {
        QStringList head{"日", "曜", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考", "出勤・休暇",
                         "早朝", "通常", "残業", "深夜早朝"};
        QList<QStringList> rows{head};
        // 31 day rows, then a totals row (r == 32) labelled 合計; the weekday cycles with r % 7, so
        // day 1 gets 日 and day 7 gets 土.
        for (int r = 1; r <= 32; ++r) {
            QStringList row(head.size(), QString());
            row[0] = r <= 31 ? QString::number(r) : QStringLiteral("合計");
            if (r <= 31) {
                row[1] = QStringList{"土", "日", "月", "火", "水", "木", "金"}[r % 7];
                row[2] = QStringLiteral("9:00");
                row[3] = QStringLiteral("20:00");
                row[4] = QStringLiteral("1:00");
                row[5] = QStringLiteral("10:00");
                row[6] = QStringLiteral("日曜出勤且上土");
                row[7] = QStringLiteral("土日出勤");
                row[9] = QStringLiteral("8:00");
            } else {
                row[4] = QStringLiteral("31:00");
                row[5] = QStringLiteral("1310:00");
                row[9] = QStringLiteral("248:00");
            }
            // Column 11 is filled in the totals row as well as in the day rows.
            row[11] = QStringLiteral("2:00");
            rows << row;
        }
        // A trailing empty row after the totals, like the 33rd data row that the sheet tests build
        // and that never prints.
        rows << QStringList(head.size(), QString());
        return grid(4, {"出勤明細一覧表  2026年11月 ", "【1037】土田日出且", "", "", ""}, rows);
    }
    case 5: {
        QStringList head{"", "", "社員番号", "社員名", "出社時間", "退社時間", "休憩時間", "勤務時間", "備考", "休暇",
                         "早朝", "通常", "深夜早朝特別"};
        QList<QStringList> rows{head, QStringList(head.size(), QString())};
        QStringList totals(head.size(), QString());
        totals[3] = QStringLiteral("合　　計");
        totals[6] = QStringLiteral("6300:00");
        totals[7] = QStringLiteral("52920:00");
        totals[11] = QStringLiteral("50400:00");
        rows << totals;
        for (int i = 1; i <= 3; ++i)
            rows << QStringList{QString::number(i), QString::number(i), QStringLiteral("1037"), QStringLiteral("土田日出且"),
                                "9:00", "18:00", "1:00", "176:00", "日曜出勤且上土", "土日出勤", "", "168:00", "8:00"};
        TableView v = grid(5, {"勤務時間一覧表", "【2026年11月 1日～2026年11月 30日】", "全部", "", ""}, rows);
        // Column 1 gets width 0, so it takes no room on the page.
        v.widths[1] = 0;
        return v;
    }
    case 6:
        return grid(6, {"休暇出勤一覧表", "", "", "", ""},
                    {{"名称", "休暇・出勤", "標準"}, {"土日出勤", "出勤", "標準"}, {"日曜出勤且上土", "休暇", ""}});
    default:
        return TableView();
    }
}

void printReport(int report)
{
    // Reports 4 and 5 have their own print functions; every other number goes through the generic
    // list printer. The day counts include a seven-digit value, wider than its cell.
    const TableView v = reportGrid(report);
    if (report == 4)
        print_attendance_detail(v, {{"出勤日数合計", "31"}, {"日曜出勤", "4"}, {"土", "1234567"}}, 4);
    else if (report == 5)
        print_worktime_list(v, 5);
    else
        print_list_report(v, report);
}

// Which half of the drawing a PartCanvas lets through to the PDF.
enum class Part { Texts, Rules };

// Draws one part of a print on the real PDF canvas and leaves the other out.
class PartCanvas : public PrintCanvas {
public:
    PartCanvas(std::unique_ptr<PrintCanvas> inner, Part part) : inner_(std::move(inner)), part_(part) {}
    void setFontSize(double points) override { inner_->setFontSize(points); }
    double fontSize() const override { return inner_->fontSize(); }
    void drawText(double y, double x, const QString& text) override
    {
        if (part_ == Part::Texts)
            inner_->drawText(y, x, text);
    }
    // textWidth is forwarded in both parts, so both prints measure, centre, cut and break pages
    // exactly alike, and their pictures line up pixel for pixel.
    double textWidth(const QString& text) const override { return inner_->textWidth(text); }
    void drawLine(double y1, double x1, double y2, double x2, int widthPx) override
    {
        if (part_ == Part::Rules)
            inner_->drawLine(y1, x1, y2, x2, widthPx);
    }
    // Page breaks and the job's end are forwarded in both parts, so the two PDFs get the same page
    // count, which the test compares.
    void newPage() override { inner_->newPage(); }
    bool finish() override { return inner_->finish(); }

private:
    std::unique_ptr<PrintCanvas> inner_;
    Part part_;
};

// Wraps the PDF backend for one file and hands every started job a PartCanvas; a job the inner
// backend refuses stays a null canvas.
class PartBackend : public PrintBackend {
public:
    PartBackend(const QString& pdfPath, Part part) : inner_(pdf_print_backend(kPrinter, pdfPath)), part_(part) {}
    QStringList printerNames() const override { return inner_->printerNames(); }
    std::unique_ptr<PrintCanvas> startJob(const JobRequest& r) override
    {
        auto canvas = inner_->startJob(r);
        return canvas ? std::make_unique<PartCanvas>(std::move(canvas), part_) : nullptr;
    }

private:
    std::unique_ptr<PrintBackend> inner_;
    Part part_;
};

// The pages of a PDF as greyscale pictures; empty when pdftoppm does not run.
QList<QImage> pages(const QString& pdfPath)
{
    // pdftoppm writes one PNG per page, named after this prefix plus a page number, next to the
    // PDF.
    const QString prefix = pdfPath + QStringLiteral("-page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-png"), pdfPath,
                  prefix});
    // A wait that does not end, a program that cannot start or a non-zero exit each give an empty
    // list, which the test reports as pdftoppm not running.
    if (!test_waits::finished(render, QStringLiteral("pdftoppm to end")) || render.error() == QProcess::FailedToStart
        || render.exitCode() != 0)
        return {};
    const QFileInfo info(prefix);
    QList<QImage> out;
    // Pages are gathered by a name filter and sorted by file name; both prints are sorted the same
    // way, so index p pairs the same page of each.
    for (const QString& name : QDir(info.path()).entryList({info.fileName() + QStringLiteral("*.png")}, QDir::Files,
                                                           QDir::Name))
        out << QImage(info.path() + u'/' + name).convertToFormat(QImage::Format_Grayscale8);
    return out;
}

bool inked(const QImage& page, int x, int y)
{
    // A pixel darker than 160 of 255 counts as ink. Coordinates off the page are never ink, so the
    // neighbour scan at a page's edge needs no bounds check of its own.
    return x >= 0 && y >= 0 && x < page.width() && y < page.height() && page.constScanLine(y)[x] < 160;
}

} // namespace

class TestPrintInk : public QObject {
    Q_OBJECT
    std::unique_ptr<FixtureTree> tree_;

private slots:
    // One fixture tree, built for kPrinter, serves every data row.
    void initTestCase() { tree_ = printTree(kPrinter); }
    void cleanupTestCase()
    {
        // The global backend is cleared before the tree is released.
        set_print_backend(nullptr);
        tree_.reset();
    }

    void textsStayClearOfTheRules_data()
    {
        QTest::addColumn<int>("report");
        QTest::newRow("1 employees") << 1;
        QTest::newRow("2 work kinds") << 2;
        QTest::newRow("3 work types") << 3;
        QTest::newRow("4 attendance sheet") << 4;
        QTest::newRow("5 work hours, landscape") << 5;
        QTest::newRow("6 holiday kinds") << 6;
    }
    void textsStayClearOfTheRules()
    {
        QFETCH(int, report);
        QTemporaryDir dir;
        // Indexed by Part: 0 holds the texts, 1 the rules.
        QList<QImage> parts[2];
        for (const Part part : {Part::Texts, Part::Rules}) {
            const QString pdf = dir.filePath(part == Part::Texts ? QStringLiteral("texts.pdf") : QStringLiteral("rules.pdf"));
            // A backend for one part is set for each print and dropped again before its PDF is
            // rendered.
            set_print_backend(std::make_shared<PartBackend>(pdf, part));
            printReport(report);
            set_print_backend(nullptr);
            parts[int(part)] = pages(pdf);
            QVERIFY2(!parts[int(part)].isEmpty(), "pdftoppm (poppler-utils) must run");
        }
        const QList<QImage>& texts = parts[0];
        const QList<QImage>& rules = parts[1];
        // Pages can only be paired when both prints have the same count.
        QCOMPARE(texts.size(), rules.size());

        // Turns pixel indexes into millimetres for the failure message; for example, pixel 1000
        // reads as 84.7 mm.
        const double mmPerPx = 25.4 / kDpi;
        for (int p = 0; p < texts.size(); ++p) {
            const QImage& t = texts[p];
            const QImage& r = rules[p];
            // Equal sizes make (x, y) name the same spot on both pictures.
            QCOMPARE(t.size(), r.size());
            int ink = 0;
            QStringList touching;
            for (int y = 0; y < t.height(); ++y) {
                for (int x = 0; x < t.width(); ++x) {
                    if (!inked(t, x, y))
                        continue;
                    ++ink;
                    // The pixel itself and its eight neighbours: a rule there
                    // strikes or touches the text.
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx)
                            near = inked(r, x + dx, y + dy);
                    // Only the first eight touching pixels are listed, which keeps the message
                    // short; any one of them still fails the page.
                    if (near && touching.size() < 8)
                        touching << QStringLiteral("(y %1, x %2 mm)")
                                        .arg(y * mmPerPx, 0, 'f', 1)
                                        .arg(x * mmPerPx, 0, 'f', 1);
                }
            }
            // More than 1000 ink pixels shows the texts part really drew, so a blank page cannot
            // pass the clearance check.
            QVERIFY2(ink > 1000, "the texts were printed");
            QVERIFY2(touching.isEmpty(), qPrintable(QStringLiteral("page %1: text ink on a rule at ").arg(p + 1) +
                                                   touching.join(QStringLiteral(", "))));
        }
    }
};

QTEST_MAIN(TestPrintInk)
#include "test_print_ink.moc"
