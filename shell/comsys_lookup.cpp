/*
 * Reads one row of a comsys table and copies up to seven named fields into shared().lookup_result.
 * Table and column names are matched case-insensitively against the schema, so the stored spelling
 * is what gets quoted into SQL.
 */
#include "shell/comsys_lookup.h"

#include "platform/db.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <array>

namespace {

// The table's own name, matched as the database matches names.
QString tableNamed(Db& db, const QString& name)
{
    // COLLATE NOCASE lets any letter case find the table, and the name comes back as stored.
    const Value found = db.scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {name});
    if (found.isEmpty())
        throw DbError(db.path(), QStringLiteral("no table ") + name);
    return found.toText();
}

QString columnNamed(Db& db, const QString& table, const QString& name)
{
    for (const ColumnInfo& c : db.columns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c.name;
    throw DbError(db.path(), QStringLiteral("no field ") + name);
}

} // namespace

void lookup_comsys_row(const Value& table, const Value& key_field, const Value& key_value, const Value& field_4,
                       const Value& field_5, const Value& field_6, const Value& field_7, const Value& field_1,
                       const Value& field_3, const Value& field_2)
{
    auto& result = shared().lookup_result;
    // Cleared first so that every early return leaves seven empty texts.
    result.fill(QString());

    const QString tableText = trimBlanks(table.toText());
    const QString key = trimBlanks(key_value.toText());
    if (tableText.isEmpty() || trimBlanks(key_field.toText()).isEmpty() || key.isEmpty())
        return;
    // Field names by the number of the result they fill.
    const std::array<QString, 8> fields = {QString(),        field_1.toText(), field_2.toText(), field_3.toText(),
                                           field_4.toText(), field_5.toText(), field_6.toText(), field_7.toText()};
    if (std::all_of(fields.begin() + 1, fields.end(), [](const QString& f) { return trimBlanks(f).isEmpty(); }))
        return;

    Db db = treeFiles().comsys();
    const QString t = tableNamed(db, tableText);
    const QString quoted = quoteIdent(t);
    // An empty table returns here, before the key column is checked, so a wrong key field name
    // does not throw for an empty table.
    if (db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted)).isEmpty())
        return;
    const QString keyColumn = columnNamed(db, t, key_field.toText());
    // The trimmed key is bound as text, and only the first row in rowid order is read.
    Stmt row(db,
             QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(quoted, quoteIdent(keyColumn)));
    row.bind(1, key);
    if (!row.next())
        return;
    std::array<QString, 8> found;
    for (int k = 1; k <= 7; ++k) {
        // Fields 1 to 3 are always looked up. Fields 4 to 7 are skipped only when exactly empty,
        // so a name of blanks is still looked up.
        if (k >= 4 && fields[k].isEmpty())
            continue;
        found[k] = row.value(columnNamed(db, t, fields[k])).toText();
    }
    // The result is assigned only after every field is read, so a throw partway through leaves it
    // all empty.
    result = found;
}
