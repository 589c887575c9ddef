/*
 * Prints the attendance sheet grid and its day-count block as one PrintJob. The page count adds
 * the column pages from kPlan to the extra pages needed for counts beyond the 45 that fit under
 * the first table. On each column page the body cells come first, then titles, headings and column
 * rules, then the frame and row rules. Page 1 also carries the first counts. A page that cannot be
 * started returns false at once; finish sends the whole job.
 */
#include "reports/print/print_attendance_detail.h"

#include "platform/value.h"
#include "reports/print/column_format.h"
#include "reports/print/print_frame.h"
#include "shell/csv_export.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// 日 and 曜 start every page after the first, then ten more columns.
const ColumnPages kPlan{12, 2, 10};
constexpr int kCountsPerRow = 9;
// Nine counts per row over five rows gives 45 counts under the table of page 1.
constexpr int kCountRowsFirstPage = 5;
// Nine counts per row over 18 rows gives 162 counts on each extra page.
constexpr int kCountRowsExtraPage = 18;
constexpr int kBodyRows = 32; // 31 days and the totals

// A name or count of the day-count block, centred in its 20 mm box.
void printCountText(PrintJob& job, const QString& text, double y, double x)
{
    // Blanks are trimmed first and then at most six characters are kept.
    const QString t = trimBlanks(text).left(6);
    print_fitted_text(job, t, y, x, 20, centred_offset(20, t));
}

void printCountCell(PrintJob& job, const DayCount& cell, double y, double x)
{
    // Each cell is two stacked 20 by 6 mm boxes, name above and count below. With the 14 mm row
    // pitch this leaves 2 mm between rows.
    printCountText(job, cell.name, y + 1, x);
    printCountText(job, cell.count, y + 7, x);
    // Draws the four sides of each box, so the edge at y + 6 is drawn twice.
    for (const double top : {y, y + 6}) {
        job.rule(top, x, top, x + 20, kThinRule);
        job.rule(top + 6, x, top + 6, x + 20, kThinRule);
        job.rule(top, x, top + 6, x, kThinRule);
        job.rule(top, x + 20, top + 6, x + 20, kThinRule);
    }
}

void printTitles(PrintJob& job, const ReportView& screen, int page, int pages)
{
    job.setFontSize(kTitlePoints);
    job.print_text_at(screen.heading(0), 8, 20);
    job.setFontSize(12);
    job.print_text_at(screen.heading(1), 15, 60);
    job.setFontSize(kSmallPoints);
    job.print_text_at(screen.heading(2), 13, 100);
    job.print_text_at(screen.heading(3) + QLatin1Char(' ') + screen.heading(4), 18, 20);
    job.print_text_at(print_date_text(), 15, 20);
    job.print_text_at(QStringLiteral("(%1/%2ページ)").arg(page).arg(pages), 15, 175);
    // Leaves the body size set for the caller.
    job.setFontSize(kBodyPoints);
}

} // namespace

bool print_attendance_detail(const ReportView& screen, const std::vector<DayCount>& dayCounts, int reportNo)
{
    PrintJob job(3);
    if (!job.choosePrinter())
        return false;
    const PageSetup& s = job.setup();
    // The columns of each further page follow 曜.
    const ColumnEdges edges = lay_out_columns(screen, reportNo, s.left, kPlan.firstPage, 1, kPlan.more);
    const int cols = screen.colCount();
    const int sheetPages = kPlan.pages(cols);
    const int firstPageCounts = kCountsPerRow * kCountRowsFirstPage;
    const int extraCounts = std::max<int>(0, int(dayCounts.size()) - firstPageCounts);
    const int perExtraPage = kCountsPerRow * kCountRowsExtraPage;
    // For example, 14 columns and 50 counts give 2 sheet pages, 1 + (2 + 9) / 10. The 5 extra
    // counts add one page, for 3 in all.
    const int pages = sheetPages + (extraCounts + perExtraPage - 1) / perExtraPage;

    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WaitCursor wait;

    for (int p = 1; p <= sheetPages; ++p) {
        if (!job.beginPage())
            return false;
        job.setFontSize(kBodyPoints);
        const std::vector<int> columns = kPlan.columns(p, cols);
        for (const int c : columns) {
            const ColumnFormat f = report_column_format(c, reportNo, screen);
            if (f.len == 0)
                continue;
            // Rows 1 to 32 only; the heading row 0 goes through print_heading. Each row is set 1
            // mm plus textOffset into its 6 mm band.
            for (int r = 1; r <= kBodyRows; ++r)
                print_cell(job, f, screen.cellText(r, c), s.top + 6 * r + 1 + s.textOffset, edges.left[c]);
        }

        // Titles, headings and rules are drawn after the cells on the same page.
        printTitles(job, screen, p, pages);
        job.setFontSize(kSmallPoints);
        for (const int c : columns) {
            const ColumnFormat f = report_column_format(c, reportNo, screen);
            if (f.len == 0)
                continue;
            print_heading(job, f.heading, s.top + s.textOffset, edges.left[c], f.width);
            // A column ending within one width of the frame's edge is closed by the frame.
            const double right = edges.right[c];
            // Every column except the last printed one gets a rule; the last gets one only with
            // rightline 1.
            const bool closing = c != edges.lastPrinted || f.rightline == 1;
            // No rule is drawn when the column ends within one width of the frame's right edge.
            if (right < s.right && right + f.width < s.right && closing)
                job.rule(s.top, right, s.bottom, right, kThinRule);
        }
        job.setFontSize(kBodyPoints);
        draw_frame_and_rows(job);

        if (p == 1) {
            // The min stops at fewer than 45 counts when there are fewer.
            for (int i = 0; i < std::min<int>(firstPageCounts, int(dayCounts.size())); ++i)
                printCountCell(job, dayCounts[i], s.top + 200 + 14 * (i / kCountsPerRow),
                               s.left + 20 * (i % kCountsPerRow));
        }
    }

    // Day counts that do not fit under the table go on pages of their own.
    for (int i = 0; i < extraCounts; ++i) {
        // A new page with its titles starts every 162 counts, numbered by the job's own page
        // counter.
        const int onPage = i % perExtraPage;
        if (onPage == 0) {
            if (!job.beginPage())
                return false;
            printTitles(job, screen, job.pageNumber(), pages);
        }
        printCountCell(job, dayCounts[firstPageCounts + i], s.top + 14 * (onPage / kCountsPerRow),
                       s.left + 20 * (onPage % kCountsPerRow));
    }
    // Returns false when the job could not be sent.
    return job.finish();
}
