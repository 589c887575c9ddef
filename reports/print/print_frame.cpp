/*
 * Holds the page settings of print groups 1 to 3, the backends that open a system printer or a
 * PDF, the PrintJob through which reports draw, and helpers that place cells, headings and frames.
 * A job runs choosePrinter, which reads the group's setup and checks the printer name against the
 * backend. beginPage then opens the canvas on its first call and starts a new page on later ones,
 * followed by drawing calls and finally finish. Coordinates are mm from the sheet's corner:
 * PrintJob subtracts the adjustments, and PainterCanvas converts to device pixels. The backend is
 * shared process-wide and replaced through set_print_backend.
 */
#include "reports/print/print_frame.h"

#include "platform/prompt.h"
#include "shell/csv_export.h"
#include "shell/settings_store.h"
#include "shell/today.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>

#include <algorithm>

namespace {

// The fields come in the order of print_setting items 1 to 10.
struct GroupItems {
    int paper, orientation, top, bottom, left, right, lastLine;
    double textOffset;
    int unused, firstLine;
};

const GroupItems* groupItems(int group)
{
    static const GroupItems groups[] = {
        {9, 1, 25, 284, 20, 200, 43, 1.4, 1, 2},
        {9, 2, 25, 200, 20, 285, 29, 1.4, 0, 2},
        {9, 1, 25, 223, 20, 200, 33, 1.4, 1, 2},
    };
    // A group outside 1 to 3 gives null; print_setting then answers empty text and page_setup
    // leaves valid false.
    return group >= 1 && group <= 3 ? &groups[group - 1] : nullptr;
}

QString losystem(const settings_keys::Key& key)
{
    return read_setting(key, 0);
}

// Share of the em that the em box stands above the baseline: the font's
// typographic ascender over its typographic height (0.88 for the CJK
// faces), else the ascent's share of ascent and descent.
double emBoxAscent(const QFont& font)
{
    const QByteArray os2 = QRawFont::fromFont(font).fontTable("OS/2");
    if (os2.size() >= 72) {
        // Reads a big-endian signed 16-bit value at byte i. Offsets 68 and 70 are the OpenType
        // OS/2 sTypoAscender and sTypoDescender, and the 72-byte check makes sure both are
        // present.
        const auto at = [&](int i) { return int(qint16(quint16(uchar(os2[i]) << 8 | uchar(os2[i + 1])))); };
        const int ascender = at(68);
        const int descender = at(70);
        // For example, an ascender of 880 and a descender of -120 give 880 / 1000 = 0.88.
        if (ascender > 0 && descender <= 0)
            return double(ascender) / (ascender - descender);
    }
    const QFontMetricsF fm(font);
    return fm.ascent() / (fm.ascent() + fm.descent());
}

// Draws with a QPainter on a QPrinter whose origin is the sheet's corner.
class PainterCanvas : public PrintCanvas {
public:
    explicit PainterCanvas(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

    bool begin()
    {
        if (!painter_.begin(printer_.get()))
            return false;
        // Device pixels per mm; at 600 dpi this is about 23.6.
        pxPerMm_ = printer_->resolution() / 25.4;
        font_ = QFont(QStringLiteral("ＭＳ 明朝"));
        font_.setWeight(QFont::Normal);
        // Computed once per job, because a size change only scales the em.
        emAscent_ = emBoxAscent(font_);
        setFontSize(kBodyPoints);
        return true;
    }

    void setFontSize(double points) override
    {
        font_.setPointSizeF(points);
        painter_.setFont(font_);
    }
    double fontSize() const override { return font_.pointSizeF(); }

    // The top of the em box at y, whatever the font's own ascent.
    void drawText(double y, double x, const QString& text) override
    {
        // The em height in device pixels is points × dpi / 72. Putting the baseline emAscent of it
        // below y places the top of the em box at y.
        const double emPx = font_.pointSizeF() * printer_->logicalDpiY() / 72.0;
        painter_.drawText(QPointF(x * pxPerMm_, y * pxPerMm_ + emAscent_ * emPx), text);
    }

    double textWidth(const QString& text) const override
    {
        const QFontMetricsF fm(font_, printer_.get());
        return fm.horizontalAdvance(text) / pxPerMm_;
    }

    void drawLine(double y1, double x1, double y2, double x2, int widthPx) override
    {
        QPen pen(Qt::black);
        // widthPx is counted at 600 dpi and scaled to the device resolution, so a rule keeps its
        // thickness on any printer.
        pen.setWidthF(widthPx * printer_->resolution() / 600.0);
        pen.setCapStyle(Qt::SquareCap);
        painter_.setPen(pen);
        painter_.drawLine(QPointF(x1 * pxPerMm_, y1 * pxPerMm_), QPointF(x2 * pxPerMm_, y2 * pxPerMm_));
    }

    void newPage() override { printer_->newPage(); }

    bool finish() override
    {
        const bool ended = painter_.end();
        // False when ending the painter fails or the printer reports an error.
        return ended && printer_->printerState() != QPrinter::Error;
    }

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    QFont font_;
    double emAscent_ = 0.88;
    double pxPerMm_ = 600 / 25.4;
};

std::unique_ptr<QPrinter> a4Printer(const JobRequest& r)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A full-page printer takes its origin at the paper's corner, which matches the mm coordinates
    // measured from the sheet's corner.
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(QPageSize::A4));
    // Orientation 2 is landscape; any other value gives portrait.
    printer->setPageOrientation(r.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setDocName(r.docName);
    return printer;
}

std::unique_ptr<PrintCanvas> startOn(std::unique_ptr<QPrinter> printer)
{
    auto canvas = std::make_unique<PainterCanvas>(std::move(printer));
    if (!canvas->begin())
        return nullptr;
    return canvas;
}

class SystemBackend : public PrintBackend {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    std::unique_ptr<PrintCanvas> startJob(const JobRequest& r) override
    {
        auto printer = a4Printer(r);
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(r.printer);
        // When the requested name does not stick, no job is started and the caller gets null.
        if (printer->printerName() != r.printer)
            return nullptr;
        return startOn(std::move(printer));
    }
};

class PdfBackend : public PrintBackend {
public:
    PdfBackend(QString name, QString path) : name_(std::move(name)), path_(std::move(path)) {}
    // Only the given name is listed, so choosePrinter accepts just that printer name.
    QStringList printerNames() const override { return {name_}; }
    std::unique_ptr<PrintCanvas> startJob(const JobRequest& r) override
    {
        auto printer = a4Printer(r);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path_);
        return startOn(std::move(printer));
    }

private:
    QString name_;
    QString path_;
};

std::shared_ptr<PrintBackend>& installedBackend()
{
    // Empty until set_print_backend or the first print_backend call fills it.
    static std::shared_ptr<PrintBackend> backend;
    return backend;
}

} // namespace

Value print_setting(int group, int item)
{
    const GroupItems* g = groupItems(group);
    if (!g)
        return Value(QString());
    switch (item) {
    case 1: return g->paper;
    case 2: return g->orientation;
    case 3: return g->top;
    case 4: return g->bottom;
    case 5: return g->left;
    case 6: return g->right;
    case 7: return g->lastLine;
    case 8: return g->textOffset;
    case 9: return g->unused;
    case 10: return g->firstLine;
    case 11: return Value(losystem(settings_keys::kPrinter));
    // Items 12 and 13 are the leading number of the stored text, which is 0 when it has none.
    case 12: return leadingNumber(losystem(settings_keys::kPrinterAdjustY));
    case 13: return leadingNumber(losystem(settings_keys::kPrinterAdjustX));
    default: return Value(QString());
    }
}

PageSetup page_setup(int group)
{
    PageSetup s;
    const GroupItems* g = groupItems(group);
    if (!g)
        return s;
    s.valid = true;
    s.paper = g->paper;
    s.orientation = g->orientation;
    s.top = g->top;
    s.bottom = g->bottom;
    s.left = g->left;
    s.right = g->right;
    s.lastLine = g->lastLine;
    s.textOffset = g->textOffset;
    s.firstLine = g->firstLine;
    // One opening of losys.mdb for the three keys.
    s.printer = read_setting(settings_keys::kPrinter, 1);
    s.adjustY = leadingNumber(read_setting(settings_keys::kPrinterAdjustY, 2));
    s.adjustX = leadingNumber(read_setting(settings_keys::kPrinterAdjustX, 3));
    return s;
}

QString print_job_title()
{
    return QStringLiteral("ＶＥＬＭＯＲＡ　トレミナ");
}

QString printer_missing_text()
{
    return QStringLiteral("指定のプリンターが見つかりません。\n\r\n\r"
                          "「マスター」内の「システム」ページからプリンターを設定してください");
}

std::unique_ptr<PrintBackend> system_print_backend()
{
    return std::make_unique<SystemBackend>();
}

std::unique_ptr<PrintBackend> pdf_print_backend(const QString& printerName, const QString& pdfPath)
{
    return std::make_unique<PdfBackend>(printerName, pdfPath);
}

void set_print_backend(std::shared_ptr<PrintBackend> backend)
{
    installedBackend() = std::move(backend);
}

PrintBackend& print_backend()
{
    std::shared_ptr<PrintBackend>& b = installedBackend();
    // Installs the system backend the first time one is needed and keeps it for later calls.
    if (!b)
        b = system_print_backend();
    return *b;
}

// ---- one print

PrintJob::PrintJob(int group) : group_(group) {}

PrintJob::~PrintJob() = default;

bool PrintJob::choosePrinter()
{
    setup_ = page_setup(group_);
    // The group's printer name; a group without settings has none.
    const QString name = setup_.valid ? setup_.printer : QString();
    // With an empty or unlisted name, shows the message and returns false. Nothing is opened and
    // the offsets keep their previous values.
    if (name.isEmpty() || !print_backend().printerNames().contains(name)) {
        prompt().tell(printer_missing_text(), QStringLiteral("プリンター未設定"), Prompt::Icon::None);
        return false;
    }
    // Positions are taken from the sheet's corner: only the adjustments remain.
    offsetY_ = setup_.adjustY;
    offsetX_ = setup_.adjustX;
    return true;
}

bool PrintJob::beginPage()
{
    // The first call opens the canvas and sets page 1; each later call starts a new page and
    // counts it.
    if (canvas_) {
        canvas_->newPage();
        ++page_;
        return true;
    }
    canvas_ = print_backend().startJob({setup_.printer, setup_.orientation, print_job_title()});
    if (!canvas_) {
        prompt().tell(QStringLiteral("プリンター「%1」で印刷を始められませんでした。").arg(setup_.printer),
                      QStringLiteral("印刷"), Prompt::Icon::Warning);
        return false;
    }
    page_ = 1;
    return true;
}

void PrintJob::setFontSize(double points)
{
    if (canvas_)
        canvas_->setFontSize(points);
}

double PrintJob::fontSize() const
{
    // Before a canvas exists, the size reads as kBodyPoints.
    return canvas_ ? canvas_->fontSize() : kBodyPoints;
}

void PrintJob::print_text_at(const QString& text, double y, double x)
{
    // Empty text, and any call made before the first beginPage, draws nothing.
    if (canvas_ && !text.isEmpty())
        canvas_->drawText(y - offsetY_, x - offsetX_, text);
}

void PrintJob::print_text_ending_at(const QString& text, double y, double xRight)
{
    // Right-aligned by starting at the right edge minus the measured width.
    if (canvas_ && !text.isEmpty())
        canvas_->drawText(y - offsetY_, xRight - canvas_->textWidth(text) - offsetX_, text);
}

double PrintJob::textWidth(const QString& text) const
{
    return canvas_ ? canvas_->textWidth(text) : 0;
}

void PrintJob::rule(double y1, double x1, double y2, double x2, int widthPx)
{
    if (canvas_)
        canvas_->drawLine(y1 - offsetY_, x1 - offsetX_, y2 - offsetY_, x2 - offsetX_, widthPx);
}

bool PrintJob::finish()
{
    // A job that never opened a canvas counts as sent and shows no message.
    if (!canvas_)
        return true;
    const bool sent = canvas_->finish();
    // The canvas is released even on failure, so a later beginPage would open a new job.
    canvas_.reset();
    if (!sent)
        prompt().tell(QStringLiteral("プリンター「%1」に印刷を送れませんでした。").arg(setup_.printer),
                      QStringLiteral("印刷"), Prompt::Icon::Warning);
    return sent;
}

// ---- shared pieces of the report printers

namespace {

// Text at x in the column from left to left + width, kept clear of the rules
// on either side: moved inside, and made smaller when it is wider than the
// room between them.
void printInColumn(PrintJob& job, const QString& text, double y, double x, double left, double width)
{
    const double from = left + kRuleClearance;
    const double room = width - 2 * kRuleClearance;
    double w = job.textWidth(text);
    if (w > room && room > 0) {
        // Shrinks the size in proportion and measures again; the callers restore the size
        // afterwards.
        job.setFontSize(job.fontSize() * room / w);
        w = job.textWidth(text);
    }
    // Clamps x between from and the last position that still fits. If the text is still wider than
    // the room, max places it at from.
    x = std::max(from, std::min(x, from + room - w));
    job.print_text_at(text, y, x);
}

} // namespace

ColumnEdges lay_out_columns(const ReportView& grid, int reportKind, double frameLeft, int restartAt, int restartFrom,
                            int restartEvery)
{
    ColumnEdges e;
    const int cols = grid.colCount();
    e.left.resize(cols);
    e.right.resize(cols);
    double x = frameLeft;
    for (int c = 0; c < cols; ++c) {
        // A column restarts at restartAt and every restartEvery after it. For example, kPlan's
        // values 12 and 10 give 12, 22, 32 and so on.
        const bool restart = restartAt >= 0 && (c == restartAt || (restartEvery > 0 && c > restartAt &&
                                                                   (c - restartAt) % restartEvery == 0));
        // x jumps back to the right edge of restartFrom, but only when that column lies before c.
        if (restart && restartFrom >= 0 && restartFrom < c)
            x = e.right[restartFrom];
        const ColumnFormat f = report_column_format(c, reportKind, grid);
        e.left[c] = x;
        e.right[c] = x + f.width;
        x = e.right[c];
        // lastPrinted ends at the last column with a non-zero width and keeps its default when
        // there is none.
        if (f.width != 0)
            e.lastPrinted = c;
    }
    return e;
}

int ColumnPages::pages(int cols) const
{
    // With firstPage 12 and more 10: 12 columns give 1 page, 13 to 22 give 2 and 23 gives 3.
    return cols <= firstPage ? 1 : 1 + (cols - firstPage + more - 1) / more;
}

std::vector<int> ColumnPages::columns(int page, int cols) const
{
    std::vector<int> out;
    if (page == 1) {
        for (int c = 0; c < std::min(cols, firstPage); ++c)
            out.push_back(c);
        return out;
    }
    // The kept columns repeat at the start of every later page.
    for (int c = 0; c < kept; ++c)
        out.push_back(c);
    // Page 2 starts at firstPage, page 3 at firstPage + more, and so on.
    const int first = firstPage + more * (page - 2);
    for (int c = first; c < std::min(cols, first + more); ++c)
        out.push_back(c);
    return out;
}

void print_cell(PrintJob& job, const ColumnFormat& f, const QString& cell, double y, double left)
{
    // The size is reset even for a column that is not printed.
    job.setFontSize(kBodyPoints);
    if (!f.printed())
        return;
    const QString built = column_cell_text(f, cell);
    if (f.isText()) {
        print_fitted_text(job, built, y, left, f.width, column_text_offset(f, built));
        return;
    }
    // A number stands right-aligned in its field; one longer than the field
    // keeps every digit and shrinks only when it would reach its column's
    // left rule.
    const QString digits = built.trimmed();
    if (digits.isEmpty())
        return;
    // The field takes 1.65 mm per character; for example, length 6 gives 9.9 mm.
    const double fieldWidth = f.len * 1.65;
    const double offset = f.centred() ? (f.width - fieldWidth) / 2 : f.offsetMm();
    const double fieldEnd = left + offset + fieldWidth;
    // The room runs from the left rule's clearance to the end of the field.
    const double room = fieldEnd - left - kRuleClearance;
    const double needed = job.textWidth(digits);
    if (needed > room && room > 0)
        job.setFontSize(kBodyPoints * room / needed);
    job.print_text_ending_at(digits, y, fieldEnd);
    job.setFontSize(kBodyPoints);
}

void print_fitted_text(PrintJob& job, const QString& text, double y, double left, double width, double offset)
{
    // Sizes above 9, which come only from roomy cells, fall back to kBodyPoints. For example, 2.0
    // mm per byte gives 11 and then kBodyPoints.
    double size = fit_font_size(width, offset, text, 9);
    if (size > 9)
        size = kBodyPoints;
    job.setFontSize(size);
    printInColumn(job, text, y, left + offset, left, width);
    job.setFontSize(kBodyPoints);
}

void print_heading(PrintJob& job, const QString& heading, double y, double left, double width)
{
    // Restores the caller's size after a possible shrink.
    const double size = job.fontSize();
    printInColumn(job, heading, y, left + centred_offset(width, heading), left, width);
    job.setFontSize(size);
}

QString print_date_text()
{
    return today().toString(QStringLiteral("yyyy年MM月dd日印刷"));
}

void draw_frame_and_rows(PrintJob& job)
{
    const PageSetup& s = job.setup();
    job.rule(s.top, s.left, s.bottom, s.left, kThickRule);
    job.rule(s.top, s.right, s.bottom, s.right, kThickRule);
    job.rule(s.top, s.left, s.top, s.right, kThickRule);
    job.rule(s.bottom, s.left, s.bottom, s.right, kThickRule);
    bool first = true;
    // A rule every 6 mm from top + 6 down to bottom - 6; the 1e-9 margin keeps the last one
    // despite rounding in the sum. The first, under the heading row, is thick.
    for (double y = s.top + 6; y <= s.bottom - 6 + 1e-9; y += 6) {
        job.rule(y, s.left, y, s.right, first ? kThickRule : kThinRule);
        first = false;
    }
}

WaitCursor::WaitCursor()
{
    // Only a GUI application changes the cursor. set_ records that it did, so the destructor
    // restores only what was set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        set_ = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (set_)
        QGuiApplication::restoreOverrideCursor();
}
