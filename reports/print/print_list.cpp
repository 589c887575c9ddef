/*
 * Prints a list report from the report screen's grid, page by page. print_list_report walks the
 * data rows from row 1 and starts a page of the job when a page's first line comes up.
 * closeListPage then draws the titles, headings, column rules and frame over each filled page
 * before the next page begins. A last, partly filled page is closed after the loop, and then the
 * job is finished. print_error_list only runs the printer check.
 */
#include "reports/print/print_list.h"

#include "reports/print/column_format.h"
#include "reports/print/print_frame.h"
#include "shell/csv_export.h"

#include <QCoreApplication>

namespace {

// Titles, date, page number, headings and rules of a filled page.
void closeListPage(PrintJob& job, const ReportView& screen, int reportNo, const ColumnEdges& edges)
{
    const PageSetup& s = job.setup();
    job.setFontSize(kTitlePoints);
    job.print_text_at(screen.heading(0), 8, 20);
    job.setFontSize(kSmallPoints);
    job.print_text_at(screen.heading(1), 8, 100);
    job.print_text_at(screen.heading(2), 13, 100);
    job.print_text_at(screen.heading(3) + QLatin1Char(' ') + screen.heading(4), 18, 20);
    job.print_text_at(print_date_text(), 15, 20);
    job.print_text_at(QString::number(job.pageNumber()) + QStringLiteral("　ページ"), 16,
                      s.orientation == 1 ? 183 : 270);

    for (int c = 0; c < screen.colCount(); ++c) {
        const ColumnFormat f = report_column_format(c, reportNo, screen);
        if (f.len == 0)
            continue;
        print_heading(job, f.heading, s.top + s.textOffset, edges.left[c], f.width);
        // A column's right rule is drawn unless it belongs to the last printed column without a
        // rightline, and only when it lies left of the frame's right edge, which the frame itself
        // closes.
        const bool closing = c != edges.lastPrinted || f.rightline == 1;
        if (edges.right[c] < s.right && closing)
            job.rule(s.top, edges.right[c], s.bottom, edges.right[c], kThinRule);
    }
    draw_frame_and_rows(job);
}

} // namespace

void print_list_report(const ReportView& screen, int reportNo)
{
    PrintJob job(1);
    if (!job.choosePrinter())
        return;
    const PageSetup& s = job.setup();
    const ColumnEdges edges = lay_out_columns(screen, reportNo, s.left);

    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WaitCursor wait;

    int line = s.firstLine;
    const int rows = screen.rowCount();
    for (int r = 1; r < rows; ++r) {
        if (line == s.firstLine && !job.beginPage())
            return;
        const double y = s.top + 6 * line - 5 + s.textOffset;
        for (int c = 0; c <= edges.lastPrinted; ++c)
            print_cell(job, report_column_format(c, reportNo, screen), screen.cellText(r, c), y, edges.left[c]);
        ++line;
        if (line > s.lastLine) {
            closeListPage(job, screen, reportNo, edges);
            line = s.firstLine;
        }
    }
    // A page is still open only when lines were printed since the last close, so rows that filled
    // the last page exactly add no blank page.
    if (line > s.firstLine)
        closeListPage(job, screen, reportNo, edges);
    job.finish();
}

void print_error_list(const ReportView& errors, int printKind, int)
{
    Q_UNUSED(errors);
    // The error list has no page settings of its own, so no printer: the
    // printer message is all it shows.
    PrintJob job(printKind);
    if (!job.choosePrinter())
        return;
}
