/*
 * Maps the rows of a work type in kintype to and from a week::Buffer. kFields links buffer columns
 * to stored fields. fieldList gives that list in the same order to the SELECT in load and to the
 * INSERT in save, so that value positions line up on both sides. load also fills the name columns
 * 3 and 5 from the code columns 4 and 6, using lookups built by namesByCode. save stores only
 * numbers and leaves the name columns out.
 */
#include "masters/worktime/kintype_store.h"

#include "masters/worktime/week_buffer.h"
#include "platform/db.h"
#include "platform/value.h"

#include <QHash>

namespace kintype_store {

namespace {

// The stored fields of a band by buffer column (3 and 5 are names, not stored).
struct Field {
    int col;
    const char* name;
};
// This order fixes the order of fieldList, and with it the value positions: 2 + i in load, and
// after the four leading values in save.
constexpr Field kFields[] = {
    {1, "開始時間"},      {2, "終了時間"},  {4, "時間種類"},      {6, "時間計算"},
    {7, "休憩勤務時間1"}, {8, "休憩時間1"}, {9, "休憩勤務時間2"}, {10, "休憩時間2"},
    {11, "休憩勤務時間3"}, {12, "休憩時間3"},
};

QString fieldList()
{
    QStringList names;
    for (const Field& f : kFields)
        names << quoteIdent(QString::fromUtf8(f.name));
    return names.join(u',');
}

QHash<long long, QString> namesByCode(const std::vector<kinsyu_store::Kind>& kinds)
{
    QHash<long long, QString> names;
    // Walking backwards makes a later insert overwrite an earlier one. For a code listed twice,
    // the name of its first entry is the one that remains.
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) // the first of a code wins
        names.insert(it->number, it->name);
    return names;
}

} // namespace

std::vector<Type> listed(Db& db)
{
    std::vector<Type> types;
    // Grouping by number and name folds the many band rows of a type into one entry.
    Stmt st(db, QStringLiteral(R"(SELECT "システム番号", "勤務タイプ名" FROM "kintype"
        GROUP BY "システム番号", "勤務タイプ名" ORDER BY "システム番号", "勤務タイプ名")"));
    while (st.next())
        types.push_back({st.value(0).toInteger(), trimBlanks(st.value(1).toText())});
    return types;
}

std::vector<kinsyu_store::Kind> calculationModes()
{
    // The codes are the values kept in buffer column 6, and the names are what column 5 shows.
    return {{0, QStringLiteral("通常")}, {1, QStringLiteral("この時間が勤務開始")}};
}

void load(Db& db, long long number, const std::vector<kinsyu_store::Kind>& kinds, week::Buffer& buffer)
{
    const QHash<long long, QString> kindNames = namesByCode(kinds);
    const QHash<long long, QString> modeNames = namesByCode(calculationModes());
    Stmt st(db, QStringLiteral(R"(SELECT "曜日", "連番", %1 FROM "kintype" WHERE "システム番号" = ?
        ORDER BY "曜日", "連番", rowid)")
                    .arg(fieldList()));
    st.bind(1, Value(number));
    buffer.clear();
    while (st.next()) {
        const long long d = st.value(0).toInteger();
        const long long r = st.value(1).toInteger();
        // Rows with a weekday or band outside the buffer are dropped rather than written out of
        // range. For example, 連番 0 or 曜日 7 is skipped.
        if (d < 0 || d >= week::kDays || r < 1 || r > week::kRows)
            continue;
        for (int i = 0; i < int(std::size(kFields)); ++i) {
            const Value v = st.value(2 + i);
            const int c = kFields[i].col;
            // Columns 1 and 2 (start and end) are kept as trimmed text. Every other field becomes
            // a number.
            buffer.setCell(d, r, c, c <= 2 ? Value(trimBlanks(v.toText())) : Value(v.toNumber()));
        }
        // A code that no known kind has leaves the name cell empty.
        const auto kind = kindNames.constFind(buffer.cell(d, r, 4).toInteger());
        buffer.setCell(d, r, 3, kind == kindNames.cend() ? Value() : Value(*kind));
        const auto mode = modeNames.constFind(buffer.cell(d, r, 6).toInteger());
        buffer.setCell(d, r, 5, mode == modeNames.cend() ? Value() : Value(*mode));
    }
}

void save(Db& db, long long number, const QString& name, const week::Buffer& buffer)
{
    Tx tx(db);
    // The delete and the inserts share one transaction, so a failure keeps the old rows.
    db.exec(QStringLiteral(R"(DELETE FROM "kintype" WHERE "システム番号" = ?)"), {Value(number)});
    Stmt add(db, QStringLiteral(R"(INSERT INTO "kintype" ("システム番号", "勤務タイプ名", "連番", "曜日", %1)
        VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))")
                     .arg(fieldList()));
    const QString trimmed = trimBlanks(name);
    for (int d = 0; d < week::kDays; ++d) {
        for (int r = 1; r <= week::kRows; ++r) {
            // A band with neither a start nor an end is not stored, so empty rows leave gaps in
            // 連番.
            if (trimBlanks(buffer.cell(d, r, 1).toText()).isEmpty() && trimBlanks(buffer.cell(d, r, 2).toText()).isEmpty())
                continue;
            // The values go in this order: number, name, 連番, 曜日, then the ten kFields in order.
            // That makes 14 values for the 14 placeholders.
            std::vector<Value> values{Value(number), trimmed, r, d};
            for (const Field& f : kFields)
                values.push_back(Value(buffer.cell(d, r, f.col).toNumber()));
            add.bindAll(values);
            add.run();
            add.reset();
        }
    }
    tx.commit();
}

void remove(Db& db, long long number)
{
    Tx tx(db);
    db.exec(QStringLiteral(R"(DELETE FROM "kintype" WHERE "システム番号" = ?)"), {Value(number)});
    tx.commit();
}

} // namespace kintype_store
