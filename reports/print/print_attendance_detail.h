#pragma once

#include <QString>

#include <vector>

class ReportView;

// One column of the day-count grid hyou_day: its name (row 0) and its count (row 2).
struct DayCount {
    QString name;
    QString count;
};

// Prints report 4, the attendance sheet on the screen, as one job on the
// sheet printer (print group 3, A4 portrait): rows 1 to 32 of hyou on every
// page, columns 0 to 11 on the first page and, for a wider grid, the day and
// weekday columns with ten further columns on each following page; the day
// counts under the table of the first page, nine to a row, five rows, and
// any further counts on a page of their own. Shows the printer message and
// prints nothing when the configured printer is not installed. False, after
// its one message, when the sheet could not be printed whole.
bool print_attendance_detail(const ReportView& screen, const std::vector<DayCount>& dayCounts, int reportNo);
