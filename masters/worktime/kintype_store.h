#pragma once

#include "masters/worktime/kinsyu_store.h"

#include <QString>

#include <vector>

class Db;
namespace week {
class Buffer;
}

// The work types (table kintype of syudata.mdb): one row per type, weekday
// (曜日 0-6) and band (連番 1-10).
namespace kintype_store {

struct Type {
    long long number = 0; // システム番号
    QString name;         // 勤務タイプ名, trimmed
};

// The distinct pairs of number and name, by number (a type stored under two
// names is listed twice).
std::vector<Type> listed(Db& db);

// The time-calculation modes: code 0 "通常", code 1 "この時間が勤務開始".
std::vector<kinsyu_store::Kind> calculationModes();

// Empties the buffer and fills it with the rows of type number: start and end
// as the text of the stored number, codes and breaks as numbers, the names of
// the work kind and of the mode looked up by code (empty when none has it).
// Rows outside 曜日 0-6 or 連番 1-10 are skipped. Throws DbError.
void load(Db& db, long long number, const std::vector<kinsyu_store::Kind>& kinds, week::Buffer& buffer);

// Replaces every row of type number by the week's bands that have a start or
// an end: one row per weekday and band, numbers read from the cells, the name
// trimmed. One transaction; throws DbError with the old rows kept. A week
// without such a band leaves the type without rows.
void save(Db& db, long long number, const QString& name, const week::Buffer& buffer);

// Deletes every row of type number; employees given it keep their rows.
void remove(Db& db, long long number);

} // namespace kintype_store
