#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class Db;

// Appends reception records to the queue jyusin as the attendance save does:
// each record lists its fields from "1" (the kind) on, all as text.
void appendQueueRecords(Db& queue, const std::vector<QStringList>& records);

// The four record kinds, fields "1" onwards.
QStringList attendanceRecord(int syain, int date, int arrival, int departure, int rest, int work,
                             const QString& remark = QString());
QStringList worktimeRecord(int date, int syain, int kind, int time, int column);
QStringList daycountRecord(int yearMonth, int syain, int code, int leaveKind, int count);
QStringList holidayRecord(int date, int syain, int code, const QString& name, const QString& dayOff);
