/*
 * Connects report 4, the attendance sheet, and report 5, the work-hours list, to the report screen
 * syu_01 as a set of layout, extract and print procedures. The reports' grids are copied onto the
 * screen's FlexGrids by showGrid, and their titles are copied by showTitles. Each extract reads
 * the screen's criteria fields into a request and hands it to the reports module. The sheet's
 * print reads day counts back from the hyou_day grid, so the sheet must be shown before it is
 * printed.
 */
#include "reports/screens/sheet_reports.h"

#include "platform/widgets/flex_grid.h"
#include "reports/attendance_sheet.h"
#include "reports/print/print_attendance_detail.h"
#include "reports/print/print_worktime_list.h"
#include "reports/worktime_list.h"
#include "shell/shared_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

Qt::Alignment alignment(int value)
{
    // Any value other than centre, left included, maps to left-aligned and vertically centred.
    return value == reports::kAlignCentre ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter;
}

// Copies a report grid into a screen grid, hidden while it is written.
void showGrid(FlexGrid& g, const reports::StyledGrid& src)
{
    // The grid is hidden during the rewrite and then restored to its earlier visibility, so a grid
    // that was hidden stays hidden.
    const bool shown = !g.isHidden();
    g.hide();
    g.clear();
    g.setRows(src.rows());
    g.setCols(src.cols());
    g.setFixedRows(std::min(src.fixedRows, src.rows()));
    // A negative fixedCols keeps the grid's fixed columns; likewise, a negative width or a zero
    // alignment below keeps that column's setting.
    if (src.fixedCols >= 0)
        g.setFixedCols(std::min(src.fixedCols, src.cols()));
    for (int c = 0; c < src.cols(); ++c) {
        if (src.colWidth(c) >= 0)
            g.setColWidth(c, src.colWidth(c));
        if (src.colAlign(c) != 0)
            g.setColAlignment(c, alignment(src.colAlign(c)));
    }
    // Cleared cells are empty already: only the filled ones are written.
    for (int r = 0; r < src.rows(); ++r) {
        // The height is written only when the hidden state differs from the grid's: 0 hides a row
        // and -1 shows it.
        if (src.rowHidden(r) != (g.rowHeight(r) == 0))
            g.setRowHeight(r, src.rowHidden(r) ? 0 : -1);
        for (int c = 0; c < src.cols(); ++c)
            if (!src.text(r, c).isEmpty())
                g.setTextMatrix(r, c, src.text(r, c));
    }
    for (const auto& [cell, look] : src.looks()) {
        if (look.background)
            g.setCellBackground(cell.first, cell.second, QColor::fromRgb(look.background));
        if (look.foreground)
            g.setCellForeground(cell.first, cell.second, QColor::fromRgb(look.foreground));
        if (look.align)
            g.setCellAlignment(cell.first, cell.second, alignment(look.align));
    }
    g.setCurrentCell(src.rows() - 1, 0);
    g.setVisible(shown);
}

void showTitles(syu_01& s, const QString (&midasi)[3])
{
    for (int i = 0; i < 3; ++i)
        s.midasi[i]->setText(midasi[i]);
}

// ---- report 4

int chosenMonth(const syu_01& s)
{
    return wholeOf<int>(leadingNumber(s.yyyymm[1]->currentText()));
}

attendance::Period chosenPeriod(const syu_01& s)
{
    return attendance::attendance_period(chosen_western_year(s), chosenMonth(s), shared().month_start_day);
}

void showSheet(syu_01& s, const reports::AttendanceSheet& sheet)
{
    showGrid(*s.hyou_day, sheet.hyou_day);
    showGrid(*s.hyou, sheet.hyou);
    showTitles(s, sheet.midasi);
}

std::vector<DayCount> dayCounts(const syu_01& s)
{
    std::vector<DayCount> out;
    for (int c = 0; c < s.hyou_day->cols(); ++c)
        out.push_back({s.hyou_day->textMatrix(0, c), s.hyou_day->textMatrix(2, c)});
    return out;
}

void layOutSheet(syu_01& s)
{
    reports::AttendanceSheet sheet;
    reports::lay_out_attendance_sheet(sheet, chosenPeriod(s));
    showSheet(s, sheet);
    s.showCriteria(syu_01::YearMonth | syu_01::EmployeeRange | syu_01::ReportFourChecks);
}

bool printSheet(syu_01& s)
{
    return print_attendance_detail(s, dayCounts(s), s.reportNo());
}

void extractSheets(syu_01& s)
{
    reports::SheetRequest request;
    request.fromSystemNumber = s.systancd[0]->text();
    request.toSystemNumber = s.systancd[1]->text();
    request.year = chosen_western_year(s);
    request.month = chosenMonth(s);
    request.monthStartDay = shared().month_start_day;
    request.eraDisplay = shared().era_display;
    request.continuous = s.print_flg->isChecked();
    request.printZero = s.print_zero->isChecked();

    reports::AttendanceSheet sheet;
    QString status;
    // Each sheet to print goes onto the screen and is printed from there;
    // the first that cannot be printed ends the run, on the screen.
    const int built = reports::run_attendance_sheet(s.syudata(), request, sheet, status,
                                                    [&](const reports::AttendanceSheet& one) {
                                                        showSheet(s, one);
                                                        s.chulab->setText(status);
                                                        return printSheet(s);
                                                    });
    // When sheets were built, the sheet the run left in `sheet` is shown with its status. When
    // none were built, the screen is reset to the empty sheet only if the chosen period is
    // invalid; otherwise it keeps what it showed.
    if (built > 0) {
        showSheet(s, sheet);
        s.chulab->setText(status);
    } else if (!chosenPeriod(s).isValid()) {
        showSheet(s, sheet);
    }
}

// ---- report 5

void layOutList(syu_01& s)
{
    reports::WorktimeList list;
    reports::lay_out_worktime_list(list);
    showGrid(*s.hyou, list.hyou);
    showTitles(s, list.midasi);
    s.showCriteria(syu_01::DateRange | syu_01::EmployeeRange);
}

void extractList(syu_01& s)
{
    reports::WorktimeRequest request;
    // Pass 0 fills the from fields from the first widget of each pair, and pass 1 fills the to
    // fields from the second.
    for (int i = 0; i < 2; ++i) {
        (i ? request.toNumber : request.fromNumber) = s.tancd[i]->text();
        (i ? request.toName : request.fromName) = s.ntancd[i]->text();
        (i ? request.toSystemNumber : request.fromSystemNumber) = s.systancd[i]->text();
        (i ? request.toDate : request.fromDate) = s.ymd[i]->text();
    }
    request.eraDisplay = shared().era_display;
    request.order = s.employeeOrder();
    // Read first: a failed read leaves the screen as it was.
    const reports::WorktimeList list = reports::build_worktime_list(s.syudata(), request);
    showGrid(*s.hyou, list.hyou);
    showTitles(s, list.midasi);
    s.chulab->setText(list.status);
    s.showCriteria(syu_01::DateRange | syu_01::EmployeeRange);
}

} // namespace

int chosen_western_year(const syu_01& s)
{
    const QComboBox* box = s.yyyymm[0];
    QString typed = box->currentText();
    // Leading zeros are stripped before the lookup, so a typed "08" is looked up as "8". The year
    // is the matched item's data, and text that matches no item gives 0.
    while (typed.startsWith(u'0'))
        typed.remove(0, 1);
    const int item = box->findText(typed);
    return item >= 0 ? box->itemData(item).toInt() : 0;
}

syu_01::Procedures attendance_sheet_procedures()
{
    return {layOutSheet, extractSheets, printSheet};
}

syu_01::Procedures worktime_list_procedures()
{
    // The list's print is wrapped in a lambda so that the report number is read from the screen
    // when the print runs.
    return {layOutList, extractList, [](syu_01& s) { print_worktime_list(s, s.reportNo()); }};
}
