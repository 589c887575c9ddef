#pragma once

#include <QString>

#include <vector>

class Db;

// The work kinds (table kinsyu of syudata.mdb).
namespace kinsyu_store {

struct Kind {
    long long number = 0; // システム番号
    QString name;         // 種類名, trimmed
};

// Every kind in ascending number.
std::vector<Kind> listed(Db& db);

// Writes the name of kind number: the first row of the number gets it, or a
// row is added when there is none. One transaction; throws DbError.
void store(Db& db, long long number, const QString& name);

// Deletes the rows of kind number (nothing else: bands and attendance rows
// naming it stay). Throws DbError.
void remove(Db& db, long long number);

} // namespace kinsyu_store
