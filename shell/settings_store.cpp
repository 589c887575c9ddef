/*
 * Reads and writes settings rows through one connection shared by the whole process. A mode number
 * sets what each access does: modes 2 and 3 need an open connection, modes 1 and 2 leave it open,
 * and any other mode opens and closes around a single access. Calls in modes 1, then any number of
 * 2, then 3 thus share one connection, and a failed access closes it. The table name chooses the
 * database file, and the key overloads pass a key's table and name through.
 */
#include "shell/settings_store.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "shell/shared_state.h"
#include "tables/schema.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// The one settings connection of the process and the table it has open.
struct SettingsConnection {
    std::optional<Db> db;
    QString table; // quoted
};

SettingsConnection& conn()
{
    static SettingsConnection c;
    return c;
}

QString settingsDbPath(const QString& table)
{
    // kLosystem is read from the local tree's losys file, kSyuKihon from the server's syudata
    // file, and any other table from the server's comsys file.
    if (table == QLatin1String(settings_keys::kLosystem))
        return tree::losysDb(shared().local_root);
    if (table == QLatin1String(settings_keys::kSyuKihon))
        return tree::syudataDb(shared().server_root);
    return tree::comsysDb(shared().server_root);
}

bool opens(int mode) { return mode != 2 && mode != 3; }
bool closes(int mode) { return mode != 1 && mode != 2; }

void openSettings(const QString& table)
{
    Db db = treeFiles().file(settingsDbPath(table));
    // A missing table fails before the connection is stored, so conn() stays empty.
    if (!db.hasTable(table))
        throw DbError(db.path(), QStringLiteral("no table ") + table);
    conn().db.emplace(std::move(db));
    conn().table = quoteIdent(table);
}

void closeSettings()
{
    conn().db.reset();
    conn().table.clear();
}

// Runs one access under the mode rules; a failed access closes the store.
void access(const QString& table, int mode, const std::function<void(Db&, const QString&)>& fn)
{
    // Both checks throw before the try, so a connection already open is left as it was.
    if (opens(mode) && conn().db)
        throw std::logic_error("settings store: opened while a sequence is still open");
    if (!opens(mode) && !conn().db)
        throw std::logic_error("settings store: no sequence is open");
    try {
        if (opens(mode))
            openSettings(table);
        fn(*conn().db, conn().table);
        if (closes(mode))
            closeSettings();
    } catch (...) {
        closeSettings();
        throw;
    }
}

} // namespace

QString read_setting(const QString& table, const QString& key, int mode)
{
    if (table.isEmpty() || key.isEmpty())
        return QString();
    SharedState& s = shared();
    // Empty roots fall back to the default tree before the path is chosen; writing does no such
    // fill.
    if (s.server_root.isEmpty())
        s.server_root = tree::defaultRoot();
    if (s.local_root.isEmpty())
        s.local_root = tree::defaultRoot();
    QString result;
    access(table, mode, [&](Db& db, const QString& t) {
        result = schema::readSetting(db, t, key);
    });
    return result;
}

void write_setting(const QString& table, const QString& key, const QString& value, int mode)
{
    if (table.isEmpty() || key.isEmpty())
        return;
    access(table, mode, [&](Db& db, const QString& t) {
        // Each write runs in its own transaction, committed only once storeSetting returns.
        Tx tx(db);
        schema::storeSetting(db, t, key, value);
        tx.commit();
    });
}

void write_setting(Db& db, const QString& schema, const QString& table, const QString& key, const QString& value)
{
    if (table.isEmpty() || key.isEmpty())
        return;
    // Writes to schema.table on the caller's connection, with no mode rules and no transaction of
    // its own.
    schema::storeSetting(db, quoteIdent(schema) + u'.' + quoteIdent(table), key, value);
}

QString read_setting(const settings_keys::Key& key, int mode)
{
    return read_setting(key.tableName(), key.keyName(), mode);
}

void write_setting(const settings_keys::Key& key, const QString& value, int mode)
{
    write_setting(key.tableName(), key.keyName(), value, mode);
}

void write_setting(Db& db, const QString& schema, const settings_keys::Key& key, const QString& value)
{
    write_setting(db, schema, key.tableName(), key.keyName(), value);
}

Db& settings_db()
{
    // Valid only inside an open sequence; outside one it throws.
    if (!conn().db)
        throw std::logic_error("settings store: no sequence is open");
    return *conn().db;
}
