#pragma once

// Queue records of the four kinds, fields "1" onwards as the save writes them,
// and the save's own writer to queue them.
#include "attendance/reception_records.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

inline QStringList attendanceRecord(int syain, int date, int arrival, int departure, int rest, int work,
                                    const QString& remark = QString())
{
    const auto n = [](long long v) { return QString::number(v); };
    return {"51", "0", "", "", QStringLiteral("E%1").arg(syain), n(syain), QStringLiteral("社員%1").arg(syain), "0",
            n(date), n(arrival), n(date), n(departure), n(rest), n(work), remark};
}

inline QStringList worktimeRecord(int date, int syain, int kind, int time, int column)
{
    const auto n = [](long long v) { return QString::number(v); };
    return {"52", n(date), n(syain), n(kind), n(time), n(column)};
}

inline QStringList daycountRecord(int yearMonth, int syain, int code, int leaveKind, int count)
{
    const auto n = [](long long v) { return QString::number(v); };
    return {"53", n(yearMonth), n(syain), n(code), n(leaveKind), n(count), "0", "0"};
}

inline QStringList holidayRecord(int date, int syain, int code, const QString& name, const QString& dayOff)
{
    return {"54", QString::number(date), QString::number(syain), QString::number(code), name, dayOff};
}

// The moment every test save is written at: 20261214093000.
inline void appendQueueRecords(Db& queue, const std::vector<QStringList>& records)
{
    std::vector<attendance::QueueRecord> out;
    for (const QStringList& r : records)
        out.push_back({r});
    attendance::write_records(queue, out, [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30)); });
}
