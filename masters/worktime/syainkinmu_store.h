#pragma once

#include "masters/worktime/kintype_store.h"
#include "platform/value.h"

#include <QString>

#include <vector>

class Db;

// The work type of each employee (table syainkinmu of syudata.mdb) as the
// employee work-type screen lists and keeps it.
namespace syainkinmu_store {

// One row of the screen's list.
struct Row {
    QString employeeCode; // 社員番号, trimmed
    QString employeeName; // 社員名, trimmed
    QString systemNumber; // the employee's システム番号, as the text of the number
    QString typeName;     // the type's name as its chooser item shows it; empty without a type
    QString typeCode;     // the type's number as text; empty without a type
};

// The employees of syain with a 社員番号, by 社員番号 (as text), each with the
// type of its syainkinmu row when that type is among types (of several rows,
// the last one read counts).
std::vector<Row> listed(Db& db, const std::vector<kintype_store::Type>& types);

// Gives employee the type: deletes the employee's rows and adds one, in one
// transaction. False, with nothing written, when either reads as 0. Throws
// DbError with the old rows kept.
bool assign(Db& db, const Value& employee, const Value& type);

} // namespace syainkinmu_store
