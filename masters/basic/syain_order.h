#pragma once

#include "platform/db.h"

#include <QString>

#include <vector>

// The order of employee lists on this PC (losystem 社員MLソート) and the
// employee list in that order. Read by the employee master, the attendance
// entry and the employee reports.
namespace syain_order {

enum class Order {
    Registration, // ascending システム番号 ("登録順")
    Number,       // ascending 社員番号 ("番号順")
};

// A stored value whose number is 0 (missing and empty included) is
// registration order; any other number is number order.
Order fromSetting(const QString& stored);
QString settingText(Order order); // "0" or "1"

// The stored order of this PC and storing it, each a single access.
Order read();
void write(Order order);

struct Row {
    QString number;         // 社員番号, trimmed
    QString name;           // 社員名, trimmed
    long long systemNumber; // システム番号
};

// The employees of a syain table in the given order. Number order is the
// grid's generic order of 社員番号 (numbers by value before texts, texts by
// text). Ties go to the other key, then the name. Rows whose 社員番号 is
// empty or half-width spaces are left out.
std::vector<Row> listed(Db& db, Order order);

} // namespace syain_order
