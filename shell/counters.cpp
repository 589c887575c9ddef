/*
 * Hands out counter numbers from bangou. The one-argument form opens comsys.mdb, runs the
 * two-argument step inside its own transaction, and retries only when the database is busy.
 */
#include "shell/counters.h"

#include "platform/db.h"
#include "shell/shared_state.h"

#include <sqlcipher/sqlite3.h>

namespace {

constexpr int kAttempts = 3; // each waits up to the connection's busy timeout

bool isBusy(const DbError& e)
{
    // Busy is recognised by the error message ending with SQLite's text for SQLITE_BUSY; any other
    // error is rethrown at once.
    return e.message().endsWith(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
}

long long drawNumber(Db& db, const QString& name)
{
    Tx tx(db);
    const long long number = next_number(db, QStringLiteral("main"), name);
    tx.commit();
    return number;
}

} // namespace

long long next_number(const QString& name)
{
    for (int attempt = 1;; ++attempt) {
        try {
            // Opening reads the file too, so a busy open is retried as well.
            Db db = treeFiles().comsys();
            return drawNumber(db, name);
        } catch (const DbError& e) {
            // The third failed attempt, or any error other than busy, is passed to the caller.
            if (attempt == kAttempts || !isBusy(e))
                throw;
        }
    }
}

long long next_number(Db& db, const QString& schema, const QString& name)
{
    const QString bangou = quoteIdent(schema) + QStringLiteral(".\"bangou\"");
    Value row;
    long long number = 1;
    {
        // Only the first row in rowid order for the name is read and updated; later rows with the
        // same name are never touched.
        Stmt find(db, QStringLiteral(R"(SELECT rowid, "番号" FROM %1 WHERE "番号名称" = ? ORDER BY rowid LIMIT 1)").arg(bangou));
        find.bind(1, name);
        if (find.next()) {
            row = find.value(0);
            // For example, a stored 41 gives 42, which is written back and returned.
            number = find.value(1).toInteger() + 1;
        }
    }
    // No row for the name inserts one holding 1.
    if (row.isEmpty())
        db.exec(QStringLiteral(R"(INSERT INTO %1 ("番号名称", "番号") VALUES (?, ?))").arg(bangou), {name, number});
    else
        db.exec(QStringLiteral(R"(UPDATE %1 SET "番号" = ? WHERE rowid = ?)").arg(bangou), {number, row});
    return number;
}
