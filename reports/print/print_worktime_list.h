#pragma once

class ReportView;

// Prints report 5, the work-hours list on the screen, as one job on the
// list printer in landscape (print group 2): the rows from the totals row on
// in blocks of 28, a page each; a grid of more than 17 columns prints each
// block on further pages that repeat columns 0 to 3 and go on with thirteen
// more columns each. Shows the printer message and prints nothing when the
// configured printer is not installed.
void print_worktime_list(const ReportView& screen, int reportNo);
