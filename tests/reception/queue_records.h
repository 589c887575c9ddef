/*
 * Builds queue records of the four kinds as field lists through tables::RecordBuilder. Each named
 * field is set from the arguments, and the others get fixed values such as "0". A batch goes into
 * a queue through attendance::write_records with a clock that always returns one moment, so
 * records written by tests carry the same time in every run. Numbers go in as decimal text through
 * fieldNumber.
 */
#pragma once

// Queue records of the four kinds, fields "1" onwards as the save writes them,
// and the save's own writer to queue them.
#include "attendance/reception_records.h"
#include "tables/queue_record.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

inline QString fieldNumber(long long v)
{
    return QString::number(v);
}

// The employee number is "E" followed by syain, while the system number is syain itself; the
// departure date repeats the arrival date, so each record covers one day.
inline QStringList attendanceRecord(int syain, int date, int arrival, int departure, int rest, int work,
                                    const QString& remark = QString())
{
    return tables::RecordBuilder(tables::kAttendanceRecord)
        .set("伝票区分", "0")
        .set("社員番号", QStringLiteral("E%1").arg(syain))
        .set("社員システム番号", fieldNumber(syain))
        .set("社員名", QStringLiteral("社員%1").arg(syain))
        .set("出勤管理番号", "0")
        .set("出社日", fieldNumber(date))
        .set("出社時間", fieldNumber(arrival))
        .set("退社日", fieldNumber(date))
        .set("退社時間", fieldNumber(departure))
        .set("休憩時間", fieldNumber(rest))
        .set("勤務時間", fieldNumber(work))
        .set("備考", remark)
        .record()
        .fields;
}

inline QStringList worktimeRecord(int date, int syain, int kind, int time, int column)
{
    return tables::RecordBuilder(tables::kWorkTimeRecord)
        .set("年月日", fieldNumber(date))
        .set("社員システム番号", fieldNumber(syain))
        .set("勤務種類", fieldNumber(kind))
        .set("時間", fieldNumber(time))
        .set("システム管理用", fieldNumber(column))
        .record()
        .fields;
}

// Only the first of the three counts is set; the other two are "0".
inline QStringList daycountRecord(int yearMonth, int syain, int code, int leaveKind, int count)
{
    return tables::RecordBuilder(tables::kDayCountRecord)
        .set("年月", fieldNumber(yearMonth))
        .set("社員システム番号", fieldNumber(syain))
        .set("システム番号", fieldNumber(code))
        .set("休暇残業", fieldNumber(leaveKind))
        .set("日数１", fieldNumber(count))
        .set("日数２", "0")
        .set("日数３", "0")
        .record()
        .fields;
}

inline QStringList holidayRecord(int date, int syain, int code, const QString& name, const QString& dayOff)
{
    return tables::RecordBuilder(tables::kHolidayRecord)
        .set("年月日", fieldNumber(date))
        .set("社員システム番号", fieldNumber(syain))
        .set("システム番号", fieldNumber(code))
        .set("休暇名", name)
        .set("休出", dayOff)
        .record()
        .fields;
}

// The moment every test save is written at: 20261214093000.
inline void appendQueueRecords(Db& queue, const std::vector<QStringList>& records)
{
    // Each field list becomes one attendance::QueueRecord, kept in the given order.
    std::vector<attendance::QueueRecord> out;
    for (const QStringList& r : records)
        out.push_back({r});
    attendance::write_records(queue, out, [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30)); });
}
