#pragma once

#include "attendance/grid_model.h"
#include "attendance/period.h"
#include "platform/db.h"
#include "tables/queue_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace attendance {

// The records of a save, as the queue's one description lays them out.
using tables::QueueRecord;

// One entry of the day list: grid row and date yyyymmdd.
struct DayEntry {
    int row = 0;
    int date = 0;
};

// The changed day rows 1-31 with their dates, then row 32 with the totals
// date; empty when no day row is flagged. Rows without a date are never
// listed.
std::vector<DayEntry> day_list(const Sheet& sheet, const Period& period);

// The employee as listed.
struct Employee {
    QString number;          // 社員番号
    long long systemNumber = 0;
    QString name;            // 社員名
};

// Fields 3 and 4 (the write time) are left empty: append_records stamps
// them as it queues the record.
QueueRecord attendance_record(const Sheet& sheet, const DayEntry& entry, const Employee& employee);
// One per work-kind column of hyou, left to right.
std::vector<QueueRecord> worktime_records(const Sheet& sheet, const DayEntry& entry, long long employee);
// One per hyou_day column with a code, an empty count sent as 0.
std::vector<QueueRecord> daycount_records(const Sheet& sheet, int yearMonth, long long employee);
QueueRecord holiday_record(const Sheet& sheet, const DayEntry& entry, long long employee);

// Every record of a save in order: the attendance records, the work-time
// records, the day counts, the holiday records of flagged days.
// Empty when no day changed.
std::vector<QueueRecord> build_save_records(const Sheet& sheet, const Period& period, const Employee& employee);

// yyyymmddhhmmss of a moment.
QString record_stamp(const QDateTime& at);

// Appends the records to jyusin in one transaction, stamping the two dates
// of an attendance record from clock() as it is written; a queue laid out
// before the record number gets it first. All or none: throws DbError with
// nothing written.
void write_records(Db& reception, const std::vector<QueueRecord>& records,
                   const std::function<QDateTime()>& clock = &QDateTime::currentDateTime);
// The same inside a write transaction the caller holds on reception.
void append_records(Db& reception, const std::vector<QueueRecord>& records, const std::function<QDateTime()>& clock);

// Whether jyusin holds a record of the employee for the period: a day of it
// or its totals date, or the day counts of its month.
bool queued_for(Db& reception, long long employee, const Period& period);

} // namespace attendance
