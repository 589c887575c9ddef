/*
 * Prints the work-hours list in landscape. The rows from the totals row on are printed in blocks
 * of 28, and each block goes on as many pages as kPlan needs for the grid's columns. On each page,
 * the cells and headings of that page's columns are drawn first, and then printFrame adds the
 * titles, column rules and frame. lay_out_columns restarts at column 17 from the right edge of
 * column 3, and again every 13 columns, so each further page places its columns after the repeated
 * first four.
 */
#include "reports/print/print_worktime_list.h"

#include "platform/value.h"
#include "reports/print/column_format.h"
#include "reports/print/print_frame.h"
#include "shell/csv_export.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Columns 0 to 3 start every page after the first, then thirteen more.
const ColumnPages kPlan{17, 4, 13};
constexpr int kBlockRows = 28;
constexpr int kFirstRow = 2; // the totals row

// The grid's own heading, fitted to its column and centred.
void printHeading(PrintJob& job, const ColumnFormat& f, const QString& gridHeading, double y, double left)
{
    const QString t = trimBlanks(gridHeading).left(f.len);
    print_fitted_text(job, t, y, left, f.width, centred_offset(f.width, t));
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
    const int ruled = firstColumnPage ? kPlan.firstPage - 1 : kPlan.kept;
    for (int k = 0; k < std::min<int>(ruled, int(columns.size())); ++k) {
        const int c = columns[k];
        const ColumnFormat f = report_column_format(c, reportNo, screen);
        const bool closing = c != edges.lastPrinted || f.rightline == 1;
        if (f.len != 0 && edges.right[c] < s.right && closing)
            job.rule(s.top, edges.right[c], s.bottom, edges.right[c], kThinRule);
    }
    // The guard makes sure edges.right holds column kPlan.kept - 1 (index 3) before that entry is
    // read.
    if (!firstColumnPage && int(edges.right.size()) >= kPlan.kept) {
        for (int k = 1; k <= kPlan.more; ++k) {
            // Further pages get a rule every 14 mm after column 3's right edge, from edge + 14 for
            // k = 1 to edge + 182 for k = 13, whether or not the grid has that many columns.
            const double x = edges.right[kPlan.kept - 1] + 14 * k;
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
    // The columns of each further page follow 社員名.
    const ColumnEdges edges = lay_out_columns(screen, reportNo, s.left, kPlan.firstPage, kPlan.kept - 1, kPlan.more);
    const int cols = screen.colCount();
    const int rows = screen.rowCount();
    const int columnPageCount = kPlan.pages(cols);

    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WaitCursor wait;

    for (int blockStart = kFirstRow; blockStart < rows; blockStart += kBlockRows) {
        // With 60 rows the blocks are rows 2 to 29, 30 to 57 and 58 to 59; blockEnd is one past
        // each block's last row.
        const int blockEnd = std::min(rows, blockStart + kBlockRows); // one past
        for (int p = 1; p <= columnPageCount; ++p) {
            if (!job.beginPage())
                return;
            const std::vector<int> columns = kPlan.columns(p, cols);
            for (const int c : columns) {
                const ColumnFormat f = report_column_format(c, reportNo, screen);
                if (f.width == 0)
                    continue;
                for (int r = blockStart; r < blockEnd; ++r) {
                    const int i = r - blockStart + 1;
                    print_cell(job, f, screen.cellText(r, c), s.top + 6 * (i + 1) - 5 + s.textOffset, edges.left[c]);
                }
                // Headings come from grid row 0 and stand 1 mm below the frame top on every page
                // of every block.
                printHeading(job, f, screen.cellText(0, c), s.top + 1 + s.textOffset, edges.left[c]);
            }
            printFrame(job, screen, reportNo, edges, columns, p == 1);
        }
    }
    job.finish();
}
