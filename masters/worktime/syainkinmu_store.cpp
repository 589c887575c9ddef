/*
 * Builds the employee work-type list from syain and syainkinmu, and rewrites one employee's type
 * as a single delete-and-insert transaction.
 */
#include "masters/worktime/syainkinmu_store.h"

#include "platform/coded_item.h"
#include "platform/db.h"

#include <QHash>

namespace syainkinmu_store {

std::vector<Row> listed(Db& db, const std::vector<kintype_store::Type>& types)
{
    std::vector<Row> rows;
    {
        // The statement sits in its own block, so it is destroyed before the syainkinmu query is
        // prepared.
        Stmt st(db, QStringLiteral(R"(SELECT "社員番号", "社員名", "システム番号" FROM "syain"
            ORDER BY "社員番号", rowid)"));
        while (st.next()) {
            const QString code = trimBlanks(st.value(0).toText());
            // Employees whose code is blank after trimming are left out.
            if (code.isEmpty())
                continue;
            rows.push_back({code, trimBlanks(st.value(1).toText()), numberText(st.value(2).toNumber()), {}, {}});
        }
    }
    // The first listed row of a number takes its type.
    QHash<long long, size_t> byEmployee;
    // Walking backwards makes the earliest row insert last and win; with rows 0 and 3 sharing
    // number 12, 12 maps to row 0.
    for (size_t i = rows.size(); i-- > 0;)
        byEmployee.insert(Value(rows[i].systemNumber).toInteger(), i);

    Stmt st(db, QStringLiteral(R"(SELECT "システム社員番号", "勤務タイプ" FROM "syainkinmu"
        ORDER BY "システム社員番号", rowid)"));
    while (st.next()) {
        const auto row = byEmployee.constFind(st.value(0).toInteger());
        if (row == byEmployee.cend())
            continue;
        const long long type = st.value(1).toInteger();
        // A type missing from types leaves the row as it was; later syainkinmu rows of the same
        // employee overwrite earlier ones.
        for (const kintype_store::Type& t : types) {
            if (t.number != type)
                continue;
            // Built through coded_item so the name matches what the chooser item yields.
            rows[*row].typeName = coded_item::name(coded_item::make(t.name, QString::number(t.number)));
            rows[*row].typeCode = QString::number(t.number);
        }
    }
    return rows;
}

bool assign(Db& db, const Value& employee, const Value& type)
{
    const double e = employee.toNumber();
    const double t = type.toNumber();
    if (e == 0 || t == 0)
        return false;
    Tx tx(db);
    db.exec(QStringLiteral(R"(DELETE FROM "syainkinmu" WHERE "システム社員番号" = ?)"), {Value(e)});
    db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" ("システム社員番号", "勤務タイプ") VALUES (?, ?))"),
            {Value(e), Value(t)});
    tx.commit();
    return true;
}

} // namespace syainkinmu_store
