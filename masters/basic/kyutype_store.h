#pragma once

#include "platform/db.h"

#include <QString>

#include <functional>
#include <vector>

// The holiday kinds (table kyutype of syudata.mdb) as the holiday-kind master
// lists and keeps them.
namespace kyutype_store {

struct Kind {
    long long systemNumber = 0;
    QString name;     // 休暇名, trimmed
    int standard = 0; // 通常: 0 no, 1 standard leave, 2 standard work on a day off
    int dayOff = 0;   // 休出: 0 leave "休暇", 1 work on a day off "出勤"
};

// 通常 as stored for a kind: 0 when not standard, else 1 for leave, 2 for
// work on a day off.
int standardFlag(bool standard, int dayOff);

// Every kind, work on a day off first, standard kinds first within each,
// then by number.
std::vector<Kind> listed(Db& db);

// The screen's hidden boxes for one kind: number, name, 通常 and 休出 as texts.
struct Entry {
    QString systemNumber; // empty for a new kind
    QString name;
    QString standard;
    QString dayOff;
};

Entry entryFor(const Kind& kind);

enum class Action { Save, Delete };

enum class Outcome {
    Nothing,     // delete with no kind chosen
    NameMissing, // save with an empty name: nothing written
    Done,
};

// Saves or deletes the kind in the entry. A new kind takes its number from
// nextNumber (the counter 休暇種類), written back into entry.systemNumber
// before the table is touched. Every row of the kind's number is deleted and,
// for a save, one row added, in one transaction. Throws DbError.
Outcome apply(Db& db, Entry& entry, Action action, const std::function<long long()>& nextNumber);

} // namespace kyutype_store
