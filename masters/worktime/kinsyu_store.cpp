/*
 * Reads, writes and deletes work kinds in kinsyu. Each write runs in its own transaction, and
 * listed trims the names it reads.
 */
#include "masters/worktime/kinsyu_store.h"

#include "platform/db.h"
#include "platform/value.h"

namespace kinsyu_store {

std::vector<Kind> listed(Db& db)
{
    std::vector<Kind> kinds;
    // rowid as the second sort key keeps duplicate numbers in the order they were inserted.
    Stmt st(db, QStringLiteral(R"(SELECT "システム番号", "種類名" FROM "kinsyu" ORDER BY "システム番号", rowid)"));
    while (st.next())
        kinds.push_back({st.value(0).toInteger(), trimBlanks(st.value(1).toText())});
    return kinds;
}

void store(Db& db, long long number, const QString& name)
{
    Tx tx(db);
    // Only the first row with the number is updated, so any duplicates keep their old names.
    // changed is 0 when no row has the number yet.
    const int changed = db.exec(QStringLiteral(R"(UPDATE "kinsyu" SET "システム番号" = ?, "種類名" = ? WHERE rowid =
        (SELECT rowid FROM "kinsyu" WHERE "システム番号" = ? ORDER BY rowid LIMIT 1))"),
                                {Value(number), trimBlanks(name), Value(number)});
    if (changed == 0)
        db.exec(QStringLiteral(R"(INSERT INTO "kinsyu" ("システム番号", "種類名") VALUES (?, ?))"),
                {Value(number), trimBlanks(name)});
    tx.commit();
}

void remove(Db& db, long long number)
{
    Tx tx(db);
    // Every row carrying the number is removed, duplicates included.
    db.exec(QStringLiteral(R"(DELETE FROM "kinsyu" WHERE "システム番号" = ?)"), {Value(number)});
    tx.commit();
}

} // namespace kinsyu_store
