#pragma once

class ReportView;

// Prints report 1, 2, 3 or 6 as the report screen holds it now: print group
// 1, one grid row a line, 42 rows a page. Shows the printer message and
// prints nothing when the configured printer is not installed; a grid with
// only its heading row opens no job.
void print_list_report(const ReportView& screen, int reportNo);

// The error list: print kind 400, which has no printer, so it shows the
// printer message and prints nothing. The second argument is not used.
void print_error_list(const ReportView& errors, int printKind, int unused = 0);
