#include "reports/print/print_worktime_list.h"

#include "platform/value.h"
#include "reports/print/column_format.h"
#include "reports/print/print_frame.h"
#include "shell/csv_export.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int kFirstPageCols = 17; // columns 0 to 16
constexpr int kKeptCols = 4;       // columns 0 to 3 start every further page
constexpr int kMoreCols = 13;      // columns after them on a further page
constexpr int kBlockRows = 28;
constexpr int kFirstRow = 2;       // the totals row

std::vector<int> pageColumns(int p, int cols)
{
    std::vector<int> out;
    if (p == 1) {
        for (int c = 0; c < std::min(cols, kFirstPageCols); ++c)
            out.push_back(c);
        return out;
    }
    for (int c = 0; c < kKeptCols; ++c)
        out.push_back(c);
    const int first = kFirstPageCols + kMoreCols * (p - 2);
    for (int c = first; c < std::min(cols, first + kMoreCols); ++c)
        out.push_back(c);
    return out;
}

int columnPages(int cols)
{
    return cols <= kFirstPageCols ? 1 : 1 + (cols - kFirstPageCols + kMoreCols - 1) / kMoreCols;
}

// Edges of every column: the columns of each further page follow 社員名.
ColumnEdges listEdges(const ReportView& grid, int reportNo, double frameLeft)
{
    ColumnEdges e;
    const int cols = grid.colCount();
    e.left.resize(cols);
    e.right.resize(cols);
    double x = frameLeft;
    for (int c = 0; c < cols; ++c) {
        if (c >= kFirstPageCols && (c - kFirstPageCols) % kMoreCols == 0)
            x = e.right[kKeptCols - 1];
        const ColumnFormat f = report_column_format(c, reportNo, grid);
        e.left[c] = x;
        e.right[c] = x + f.width;
        x = e.right[c];
        if (f.width != 0)
            e.lastPrinted = c;
    }
    return e;
}

// The grid's own heading, fitted to its column and centred.
void printHeading(PrintJob& job, const ColumnFormat& f, const QString& gridHeading, double y, double left)
{
    const QString t = trimBlanks(gridHeading).left(f.len);
    const double offset = centred_offset(f.width, t);
    double size = fit_font_size(f.width, offset, t, 9);
    if (size > 9)
        size = kBodyPoints;
    job.setFontSize(size);
    print_heading(job, t, y, left, f.width);
    job.setFontSize(kBodyPoints);
}

void printFrame(PrintJob& job, const ReportView& screen, int reportNo, const ColumnEdges& edges,
                const std::vector<int>& columns, bool firstColumnPage)
{
    const PageSetup& s = job.setup();
    job.setFontSize(kTitlePoints);
    job.print_text_at(screen.heading(0), 8, 20);
    job.setFontSize(12);
    job.print_text_at(screen.heading(1) + QStringLiteral("  ") + screen.heading(2), 15, 60);
    job.setFontSize(kSmallPoints);
    job.print_text_at(screen.heading(3) + QLatin1Char(' ') + screen.heading(4), 18, 20);
    job.print_text_at(print_date_text(), 15, 20);
    job.print_text_at(QString::number(job.pageNumber()) + QStringLiteral("　ページ"), 16,
                      s.orientation == 2 ? 270 : 183);
    job.setFontSize(kBodyPoints);

    // Column rules: the last position of a first page is closed by the frame;
    // a further page has thirteen boxes after 社員名 whatever the grid holds.
    const int ruled = firstColumnPage ? kFirstPageCols - 1 : kKeptCols;
    for (int k = 0; k < std::min<int>(ruled, int(columns.size())); ++k) {
        const int c = columns[k];
        const ColumnFormat f = report_column_format(c, reportNo, screen);
        const bool closing = c != edges.lastPrinted || f.rightline == 1;
        if (f.len != 0 && edges.right[c] < s.right && closing)
            job.rule(s.top, edges.right[c], s.bottom, edges.right[c], kThinRule);
    }
    if (!firstColumnPage && int(edges.right.size()) >= kKeptCols) {
        for (int k = 1; k <= kMoreCols; ++k) {
            const double x = edges.right[kKeptCols - 1] + 14 * k;
            job.rule(s.top, x, s.bottom, x, kThinRule);
        }
    }
    draw_frame_and_rows(job);
}

} // namespace

void print_worktime_list(const ReportView& screen, int reportNo)
{
    PrintJob job(2);
    if (!job.choosePrinter())
        return;
    const PageSetup& s = job.setup();
    const ColumnEdges edges = listEdges(screen, reportNo, s.left);
    const int cols = screen.colCount();
    const int rows = screen.rowCount();
    const int columnPageCount = columnPages(cols);

    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WaitCursor wait;

    for (int blockStart = kFirstRow; blockStart < rows; blockStart += kBlockRows) {
        const int blockEnd = std::min(rows, blockStart + kBlockRows); // one past
        for (int p = 1; p <= columnPageCount; ++p) {
            if (!job.beginPage())
                return;
            const std::vector<int> columns = pageColumns(p, cols);
            for (const int c : columns) {
                const ColumnFormat f = report_column_format(c, reportNo, screen);
                if (f.width == 0)
                    continue;
                for (int r = blockStart; r < blockEnd; ++r) {
                    const int i = r - blockStart + 1;
                    print_cell(job, f, screen.cellText(r, c), s.top + 6 * (i + 1) - 5 + s.textOffset, edges.left[c]);
                }
                printHeading(job, f, screen.cellText(0, c), s.top + 1 + s.textOffset, edges.left[c]);
            }
            printFrame(job, screen, reportNo, edges, columns, p == 1);
        }
    }
    job.finish();
}
