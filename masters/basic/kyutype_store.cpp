/*
 * Reads and writes the holiday-kind table kyutype. listed loads every row in display order, and
 * entryFor turns a row into the screen's box texts. apply parses those texts back, assigns a
 * number to a new kind, and replaces the kind's rows inside one transaction. Both entryFor and
 * apply derive 通常 through standardFlag, so it always agrees with 休出.
 */
#include "masters/basic/kyutype_store.h"

#include "platform/value.h"

namespace kyutype_store {

int standardFlag(bool standard, int dayOff)
{
    // For example, a standard kind with dayOff 0 gives 1, and one with dayOff 3 gives 2.
    if (!standard)
        return 0;
    return dayOff == 0 ? 1 : 2;
}

std::vector<Kind> listed(Db& db)
{
    std::vector<Kind> kinds;
    Stmt st(db, QStringLiteral(R"(SELECT "システム番号","休暇名","通常","休出" FROM "kyutype"
                                 ORDER BY "休出" DESC, "通常" DESC, "システム番号" ASC, rowid)"));
    while (st.next())
        kinds.push_back({wholeOf<long long>(st.value(0).toNumber()), trimBlanks(st.value(1).toText()),
                         wholeOf<int>(st.value(2).toNumber()), wholeOf<int>(st.value(3).toNumber())});
    return kinds;
}

Entry entryFor(const Kind& kind)
{
    // Any nonzero 休出 is normalised to 1 before the flag is derived from it.
    const int dayOff = kind.dayOff == 0 ? 0 : 1;
    return {QString::number(kind.systemNumber), kind.name,
            QString::number(standardFlag(kind.standard != 0, dayOff)), QString::number(dayOff)};
}

Outcome apply(Db& db, Entry& entry, Action action, const std::function<long long()>& nextNumber)
{
    // A delete with no chosen kind returns before any parsing or database work.
    if (action == Action::Delete && entry.systemNumber.isEmpty())
        return Outcome::Nothing;
    long long number = wholeOf<long long>(leadingNumber(entry.systemNumber));
    const QString name = trimBlanks(entry.name);
    const int dayOff = wholeOf<int>(leadingNumber(entry.dayOff));
    const int standard = standardFlag(leadingNumber(entry.standard) != 0, dayOff);
    // The name is checked before nextNumber is called, so a rejected save uses up no number.
    if (action == Action::Save && name.isEmpty())
        return Outcome::NameMissing;
    if (action == Action::Save && entry.systemNumber.isEmpty()) {
        number = nextNumber();
        entry.systemNumber = QString::number(number);
    }

    Tx tx(db);
    // The delete runs for both actions, so a save leaves exactly one row for its number, however
    // many existed before.
    db.exec(QStringLiteral(R"(DELETE FROM "kyutype" WHERE "システム番号" = ?)"), {Value(number)});
    if (action == Action::Save)
        db.exec(QStringLiteral(R"(INSERT INTO "kyutype" ("システム番号","休暇名","通常","休出") VALUES (?,?,?,?))"),
                {Value(number), name, standard, dayOff});
    tx.commit();
    return Outcome::Done;
}

} // namespace kyutype_store
