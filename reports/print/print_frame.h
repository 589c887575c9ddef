#pragma once

#include "platform/value.h"
#include "reports/print/column_format.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ReportView;

// Page settings of a print group: 1 the list reports (A4 portrait), 2 the
// work-hours list (A4 landscape), 3 the attendance sheet (A4 portrait).
// Items 11 to 13 (printer, vertical and horizontal adjustment in mm) are read
// from losystem at every call. Any other group gives empty texts.
// The print module reads page_setup(); this item-by-item form is its entry
// for any other caller (none today).
Value print_setting(int group, int item);

// All items of a group, read at once.
struct PageSetup {
    bool valid = false; // a group 1..3
    int paper = 0;       // 9 = A4
    int orientation = 0; // 1 portrait, 2 landscape
    double top = 0, bottom = 0, left = 0, right = 0; // frame edges, mm
    int lastLine = 0;    // heading row is line 1
    double textOffset = 0; // text below a row's reference height, mm
    int firstLine = 0;
    QString printer;
    double adjustY = 0, adjustX = 0;
};
PageSetup page_setup(int group);

// The title every print job gets.
QString print_job_title();

// Where a print draws. Positions are mm from the sheet's top-left corner.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    virtual void setFontSize(double points) = 0;
    virtual double fontSize() const = 0;
    // A text whose em box has its top-left corner at (y, x), so a text
    // stands where the layout puts it whatever the ascent of the font used.
    virtual void drawText(double y, double x, const QString& text) = 0;
    // Width of a text in the current font, mm.
    virtual double textWidth(const QString& text) const = 0;
    // A solid black rule; its width in printer pixels at 600 dpi.
    virtual void drawLine(double y1, double x1, double y2, double x2, int widthPx) = 0;
    virtual void newPage() = 0;
    // Ends the document; false when it could not be sent.
    virtual bool finish() = 0;
};

struct JobRequest {
    QString printer;
    int orientation = 1; // 1 portrait, 2 landscape
    QString docName;
};

// The installed printers and jobs on them. The program uses the system's
// printers; tests install their own.
class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    virtual QStringList printerNames() const = 0;
    // A job on the named printer, A4; nullptr when it cannot start.
    virtual std::unique_ptr<PrintCanvas> startJob(const JobRequest& request) = 0;
};

// The printers of the system, through QPrinter on the full sheet.
std::unique_ptr<PrintBackend> system_print_backend();
// One printer of the given name whose jobs are written to a PDF file.
std::unique_ptr<PrintBackend> pdf_print_backend(const QString& printerName, const QString& pdfPath);

// Installs a backend; nullptr goes back to the system printers.
void set_print_backend(std::shared_ptr<PrintBackend> backend);
PrintBackend& print_backend();

// One print on the printer of a group. The job starts when the first page
// is begun, so a print with nothing on it opens no job.
class PrintJob {
public:
    explicit PrintJob(int group);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Finds the configured printer among the installed ones (exact name).
    // False, after the printer message, when it is not there.
    bool choosePrinter();
    const PageSetup& setup() const { return setup_; }

    // Starts the job, or a new page of it. False, after a message, when the
    // job cannot start.
    bool beginPage();
    bool started() const { return canvas_ != nullptr; }
    int pageNumber() const { return page_; }

    void setFontSize(double points);
    double fontSize() const;
    // Text with its top-left corner at (y, x) less the offsets.
    void print_text_at(const QString& text, double y, double x);
    // Text ending at x (mm) on the right.
    void print_text_ending_at(const QString& text, double y, double xRight);
    double textWidth(const QString& text) const;
    void rule(double y1, double x1, double y2, double x2, int widthPx);

    // Ends the document when one was started; false, after a message, when
    // it could not be sent.
    bool finish();

private:
    int group_;
    PageSetup setup_;
    // Subtracted from every position: the adjustments (the sheet corner is
    // the origin, so the printer's own offset is 0).
    double offsetX_ = 0, offsetY_ = 0;
    int page_ = 0;
    std::unique_ptr<PrintCanvas> canvas_;
};

// Left and right edges of the grid columns, mm.
struct ColumnEdges {
    std::vector<double> left;
    std::vector<double> right;
    int lastPrinted = -1; // last column with a non-zero width
};
// Walks the columns from the frame's left edge. With restartAt >= 0 the
// walk goes back to the right edge of column restartFrom when it reaches
// column restartAt, and again every restartEvery columns after it when that
// is above 0 (the continuation pages of reports 4 and 5).
ColumnEdges lay_out_columns(const ReportView& grid, int reportKind, double frameLeft, int restartAt = -1,
                            int restartFrom = -1, int restartEvery = 0);

// Which grid columns go on which page when a grid is wider than a page: the
// first page holds columns 0 to firstPage - 1, each further page columns 0
// to kept - 1 and then up to `more` further columns.
struct ColumnPages {
    int firstPage = 0;
    int kept = 0;
    int more = 0;

    int pages(int cols) const;
    // The columns of page p (1-based) of a grid of `cols` columns.
    std::vector<int> columns(int page, int cols) const;
};

// One cell at 9.1 points (a text column at its fitted size) on the row whose
// text stands at y, in the column starting at left.
void print_cell(PrintJob& job, const ColumnFormat& f, const QString& cell, double y, double left);
// A text at left + offset in a column `width` mm wide, at the size that
// fits it there (never above 9.1 points), kept clear of the column's rules;
// the size is 9.1 points afterwards.
void print_fitted_text(PrintJob& job, const QString& text, double y, double left, double width, double offset);
// A column heading centred between left and left + width, smaller when it
// would reach the column's rules at the current size.
void print_heading(PrintJob& job, const QString& heading, double y, double left, double width);

// Body text size, heading and furniture sizes, rule widths.
inline constexpr double kBodyPoints = 9.1;
inline constexpr double kSmallPoints = 8.9;
inline constexpr double kTitlePoints = 16;
inline constexpr int kThinRule = 4;
inline constexpr int kThickRule = 8;
// Least room between a text in a column and the column's rules, mm.
inline constexpr double kRuleClearance = 0.5;

// "2026年12月14日印刷" for today.
QString print_date_text();

// The frame (8 px) and the row rules (the first 8 px, the others 4) of a page.
void draw_frame_and_rows(PrintJob& job);

// The hourglass while a job is drawn, back on every path.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool set_ = false;
};

// The message shown when the configured printer is not installed.
QString printer_missing_text();
