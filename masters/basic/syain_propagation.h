#pragma once

#include "masters/basic/syain_copy.h"
#include "platform/tree_files.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Writing one employee into every copy of the employee table: comsys.mdb
// first, then the data file of each program in the suite registry.
namespace syain_propagation {

// What the employee master hands over: its four boxes and the record buffer.
struct Entry {
    QString systemNumber; // hidden box: empty (or 0) for a new employee
    QString number;       // 社員番号
    QString name;         // 社員名
    QString kana;         // フリガナ
    syain_copy::FieldTexts buffer; // every field of the shown syudata.mdb row
};

// Every field of the first syain row of that number, in the table's field
// order, each value as text; empty when there is no such row.
syain_copy::FieldTexts recordOf(Db& db, long long systemNumber);

enum class Action { Register, Delete };

enum class Outcome {
    NameMissing, // a new employee without a name: nothing taken, nothing written
    Written,
};

// The data file a registry row names, below the data folder. Empty when the
// stored name is empty or would lead outside the data folder.
QString registeredDataFile(const QString& serverRoot, const QString& stored);

// Registers or deletes the employee in every copy. A new employee (no number
// in the entry) must have a name; it gets the next number of the counter
// (9999 is passed over), written back into entry.systemNumber together with
// the four-name buffer before anything is written. Every copy is checked
// first (opens, and has the fields the row needs); then the delete-and-add
// of every copy runs in one transaction over one connection, the other
// files attached to comsys.mdb, so every copy changes or none does. Throws
// DbError naming the file that failed (a refused copy, a copy locked past
// the busy wait); then no copy has changed.
Outcome propagate(const TreeFiles& files, Entry& entry, Action action,
                  const std::function<long long()>& nextEmployeeNumber);

} // namespace syain_propagation
