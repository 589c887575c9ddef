#pragma once

#include "reports/screens/syu_01.h"

// The procedures of the report screen for report 4 (the monthly attendance
// sheet) and report 5 (the work-hours list).
syu_01::Procedures attendance_sheet_procedures();
syu_01::Procedures worktime_list_procedures();

// The western year of the year box of report 4: the year of the list item
// its text names (leading zeros aside), 0 for any other text.
int chosen_western_year(const syu_01& screen);
