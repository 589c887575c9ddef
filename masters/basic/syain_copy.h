#pragma once

#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Writing employee rows into a copy of the employee table field by field by
// name, each value converted by the target field's type. Shared by the
// employee master (every copy of the suite) and the first-start setup.
namespace syain_copy {

using FieldTexts = std::vector<std::pair<QString, QString>>; // field name, value as text

// The value a field receives from a text: a number field takes the text's
// leading number (an empty text gives 0); any other field takes the text
// without half-width spaces at either end.
Value fieldValue(const ColumnInfo& field, const QString& text);

// Names among `names` that the table lacks. schema: "main" or an attached alias.
QStringList missingFields(Db& db, const QString& table, const QStringList& names,
                          const QString& schema = QStringLiteral("main"));

// Adds one row; fields not named keep the table's defaults. Throws DbError
// when the table lacks a named field.
void insertRow(Db& db, const QString& table, const FieldTexts& fields, const QString& schema = QStringLiteral("main"));

} // namespace syain_copy
