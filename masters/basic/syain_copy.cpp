/*
 * Helpers that check and fill a syain table in a given schema. missingFields compares the required
 * names with the table's columns, and insertRow builds one parameterised INSERT whose values
 * fieldValue converts by each column's type.
 */
#include "masters/basic/syain_copy.h"

#include <algorithm>

namespace syain_copy {

Value fieldValue(const ColumnInfo& field, const QString& text)
{
    if (field.isNumeric())
        return Value(leadingNumber(text));
    return Value(trimBlanks(text));
}

QStringList missingFields(Db& db, const QString& table, const QStringList& names, const QString& schema)
{
    const std::vector<ColumnInfo> cols = db.columns(table, schema);
    QStringList missing;
    for (const QString& n : names) {
        // Names must match exactly; a name that is listed twice and absent is reported twice.
        const bool found = std::any_of(cols.begin(), cols.end(), [&](const ColumnInfo& c) { return c.name == n; });
        if (!found)
            missing << n;
    }
    return missing;
}

void insertRow(Db& db, const QString& table, const FieldTexts& fields, const QString& schema)
{
    const QString target = quoteIdent(schema) + u'.' + quoteIdent(table);
    const std::vector<ColumnInfo> cols = db.columns(table, schema);
    QStringList names;
    QStringList marks;
    std::vector<Value> values;
    for (const auto& [name, text] : fields) {
        const auto col = std::find_if(cols.begin(), cols.end(), [&](const ColumnInfo& c) { return c.name == name; });
        // Every field is checked before anything runs, so an unknown name throws with no row
        // written.
        if (col == cols.end())
            throw DbError(db.path(), QStringLiteral("table %1 has no field %2").arg(table, name));
        names << quoteIdent(col->name);
        marks << QStringLiteral("?");
        values.push_back(fieldValue(*col, text));
    }
    if (names.isEmpty()) {
        db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target));
        return;
    }
    // Values bind to the ? marks in field order. For example, fields 社員番号 "12" and 社員名 " A " give
    // two marks, and the name is stored trimmed as "A".
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(target, names.join(u','), marks.join(u',')),
            values);
}

} // namespace syain_copy
