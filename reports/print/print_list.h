#pragma once

class ReportView;

// Prints report 1, 2, 3 or 6 as the report screen holds it now: print group
// 1, one grid row a line, 42 rows a page. Shows the printer message and
// prints nothing when the configured printer is not installed; a grid with
// only its heading row opens no job.
void print_list_report(const ReportView& screen, int reportNo);

// The error list's print. It prints nothing: with print kind 400 (the error
// list's own) no printer is configured, so it shows the printer message.
// Neither the grid nor the last argument is read. No screen calls it today;
// it is the print module's entry for an error window (kind 400, then 0).
void print_error_list(const ReportView& errors, int printKind, int unused = 0);
