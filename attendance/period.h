#pragma once

#include "attendance/grid_model.h"
#include "shell/shared_state.h"

#include <QDate>
#include <QString>

#include <vector>

namespace attendance {

// The attendance period of a chosen year and month. It starts on
// month_start_day of the month, or on the 1st of the next month when the
// month has no such day, and ends the day before the next month's period
// starts. Totals date and year-month stay those of the chosen month.
struct Period {
    int year = 0;  // as chosen, western
    int month = 0; // as chosen, 1-12
    QDate first;
    QDate last;

    bool isValid() const { return first.isValid(); }
    int days() const { return isValid() ? static_cast<int>(first.daysTo(last)) + 1 : 0; }
    int yearMonth() const { return year * 100 + month; }     // yyyymm
    int totalsDate() const { return yearMonth() * 100 + 32; } // yyyymm32
    int firstDate() const;                                    // yyyymmdd
    int lastDate() const;                                     // yyyymmdd

    // Date of a day row 1..days(); invalid for other rows.
    QDate dateOfRow(int row) const;
    // Row 1..31 of a date of the period, row 32 for the totals date, 0 for
    // any other date (yyyymmdd).
    int rowOfDate(int yyyymmdd) const;
};

// An invalid period for a year outside 1-9999, a month outside 1-12 or a
// start day outside 1-31.
Period attendance_period(int year, int month, int monthStartDay);

// One item of the year list: the shown year and the western year it stands for.
struct YearItem {
    QString shown;
    int western = 0;
};

// An era of the era table: first and last day yyyymmdd and 差年.
struct Era {
    int start = 0;
    int end = 0;
    int offset = 0;
};

// The years from today's year + first to + last. Era display 0 shows the
// western year; 1 the year of the era that holds the date k years after
// today (the western year when no era holds it).
std::vector<YearItem> year_items(const QDate& today, int first, int last, int eraDisplay,
                                 const std::vector<Era>& eras);
// The eras of the shared era table, newest first.
std::vector<Era> shared_eras(const SharedState& state);

// The letter of a weekday: "日" for Sunday ... "土" for Saturday.
QString weekday_letter(const QDate& date);

// hyou laid out for the period: 41 x 8, headings, the day and weekday
// letter of rows 1..days(), "合計" and "勤務TypeCD"; every other cell "".
// hyou_system 41 x 4 and emptied.
void layout_day_grid(Sheet& sheet, const Period& period);
// hyou_day laid out: 3 x 10, "出勤"/"-1" and "休暇"/"-2", the rest "".
void layout_count_grid(Sheet& sheet);

} // namespace attendance
