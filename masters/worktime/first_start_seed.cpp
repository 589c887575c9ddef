/*
 * Seeds a fresh installation in one transaction. seed opens syudata.mdb and attaches comsys.mdb
 * and losys.mdb under the schema names comsys and losys, then runs the helpers in a fixed order.
 * copyEmployees must run before seedEmployeeTypes, because the latter reads the refilled syain.
 * seedWorkKinds must run before seedWorkType, because every band row stores one of the kind
 * numbers. Each system number is drawn with next_number from the counters of comsys. The two
 * settings are written last, and a DbError from any step escapes before tx.commit is reached.
 */
#include "masters/worktime/first_start_seed.h"

#include "masters/basic/syain_copy.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "platform/value.h"
#include "shell/counters.h"
#include "shell/settings_store.h"
#include "shell/time_routines.h"

#include <QFileInfo>

#include <vector>

namespace first_start {

namespace {

const QString kComsys = QStringLiteral("comsys");
const QString kLosys = QStringLiteral("losys");

// Qualifies the table with the main schema, so that the statement names syudata.mdb's table and
// not a table of the same name in one of the attached files.
QString mainTable(const char* name)
{
    return QStringLiteral("main.") + quoteIdent(QString::fromUtf8(name));
}

// Turns box text into a numeric Value by taking the number at the start of the text with
// leadingNumber.
Value numberOf(const QString& text)
{
    return Value(leadingNumber(text));
}

// syain of syudata.mdb refilled from comsys.mdb, field by field by name;
// rows whose システム番号 reads 0 are left out.
void copyEmployees(Db& db, const QString& comsysPath)
{
    // The source is comsys.syain. Both sides need a schema because the attached file has a table
    // with the same name.
    const QString source = quoteIdent(kComsys) + QStringLiteral(".\"syain\"");
    db.exec(QStringLiteral("DELETE FROM ") + mainTable("syain"));

    // The field list comes from the target table. A source column that syudata lacks is simply not
    // copied, but a target field that the source lacks stops the whole seed at the check below.
    QStringList fields;
    for (const ColumnInfo& c : db.columns(QStringLiteral("syain")))
        fields << c.name;

    // Reading in rowid order keeps the employees in their source order. seedEmployeeTypes later
    // follows the same order.
    Stmt rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(source));
    QStringList sourceFields;
    for (int i = 0; i < rows.columnCount(); ++i)
        sourceFields << rows.columnName(i);
    for (const QString& f : fields)
        if (!sourceFields.contains(f))
            throw DbError(comsysPath, QStringLiteral("syain に「%1」がありません").arg(f));

    while (rows.next()) {
        if (leadingNumber(rows.value(QStringLiteral("システム番号")).toText()) == 0)
            continue;
        // Each field is carried across by name, with its value as text, and insertRow writes the
        // row.
        syain_copy::FieldTexts row;
        for (const QString& f : fields)
            row.emplace_back(f, rows.value(f).toText());
        syain_copy::insertRow(db, QStringLiteral("syain"), row);
    }
}

using WorkKinds = std::array<long long, 3>; // numbers of 早朝, 通常, 残業

// Empties kinsyu and adds the three kinds, drawing one counter number for each. The returned array
// is indexed like Choices::bands, so kinds[i] is the kind of band i.
WorkKinds seedWorkKinds(Db& db)
{
    static const char* const names[] = {"早朝", "通常", "残業"};
    db.exec(QStringLiteral("DELETE FROM ") + mainTable("kinsyu"));
    WorkKinds kinds {};
    for (int i = 0; i < 3; ++i) {
        kinds[i] = next_number(db, kComsys, QString::fromUtf8(counter_names::kWorkKind));
        db.exec(QStringLiteral(R"(INSERT INTO %1 ("システム番号", "種類名") VALUES (?, ?))").arg(mainTable("kinsyu")),
                {kinds[i], QString::fromUtf8(names[i])});
    }
    return kinds;
}

// Writes a single type with 21 rows: seven weekdays (曜日 0-6) times the three bands (連番 1-3). Band
// i is stored with kind kinds[i]. 時間計算 is fixed at 0 and only the first break pair is filled, for
// example 7:00 and 1:00 entered as digits for 通常.
long long seedWorkType(Db& db, const Choices& c, const WorkKinds& kinds)
{
    db.exec(QStringLiteral("DELETE FROM ") + mainTable("kintype"));
    const long long type = next_number(db, kComsys, QString::fromUtf8(counter_names::kWorkType));
    Stmt add(db, QStringLiteral(R"(INSERT INTO %1 ("システム番号", "勤務タイプ名", "連番", "曜日",
        "開始時間", "終了時間", "時間種類", "時間計算", "休憩勤務時間1", "休憩時間1",
        "休憩勤務時間2", "休憩時間2", "休憩勤務時間3", "休憩時間3")
        VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, 0, 0))")
                          .arg(mainTable("kintype")));
    for (int weekday = 0; weekday <= 6; ++weekday) {
        for (int i = 0; i < 3; ++i) {
            const Band& b = c.bands[i];
            add.bindAll({type, QStringLiteral("通常勤務"), i + 1, weekday, numberOf(b.start), numberOf(b.end),
                         kinds[i], numberOf(b.breakAfter), numberOf(b.breakTime)});
            add.run();
            // reset clears the statement so that the next bindAll can reuse it for the following
            // row.
            add.reset();
        }
    }
    return type;
}

// Gives every employee that was just copied into syain the one seeded work type.
void seedEmployeeTypes(Db& db, long long type)
{
    db.exec(QStringLiteral("DELETE FROM ") + mainTable("syainkinmu"));
    // The numbers are collected first, and the reading statement ends with its scope before any
    // insert into syainkinmu runs.
    std::vector<Value> employees;
    {
        Stmt rows(db, QStringLiteral(R"(SELECT "システム番号" FROM %1 ORDER BY rowid)").arg(mainTable("syain")));
        while (rows.next())
            employees.push_back(numberOf(rows.value(0).toText()));
    }
    Stmt add(db, QStringLiteral(R"(INSERT INTO %1 ("システム社員番号", "勤務タイプ") VALUES (?, ?))")
                     .arg(mainTable("syainkinmu")));
    for (const Value& e : employees) {
        add.bindAll({e, type});
        add.run();
        add.reset();
    }
}

// Six holiday kinds, each drawing its own counter number. standard fills 通常 and dayOff fills 休出.
void seedHolidayKinds(Db& db)
{
    struct Kind {
        const char* name;
        int standard;
        int dayOff;
    };
    static const Kind kinds[] = {
        {"公休", 1, 0}, {"病欠", 0, 0}, {"有休", 0, 0}, {"振替休", 0, 0}, {"通常", 1, 1}, {"日曜出勤", 0, 1},
    };
    db.exec(QStringLiteral("DELETE FROM ") + mainTable("kyutype"));
    for (const Kind& k : kinds) {
        const long long n = next_number(db, kComsys, QString::fromUtf8(counter_names::kHolidayKind));
        db.exec(QStringLiteral(R"(INSERT INTO %1 ("システム番号", "休暇名", "通常", "休出") VALUES (?, ?, ?, ?))")
                    .arg(mainTable("kyutype")),
                {n, QString::fromUtf8(k.name), k.standard, k.dayOff});
    }
}

} // namespace

// Only the range is checked. "31" and "015" are returned unchanged, while "0", "32" and an empty
// box all give "1".
QString normalisedMonthStart(const QString& text)
{
    const double day = leadingNumber(text);
    if (day < 1 || day > 31)
        return QStringLiteral("1");
    return text;
}

QString timeBoxFocusIn(const QString& text)
{
    return time_text_to_hhmm(Value(text)).toText();
}

QString timeBoxFocusOut(const QString& text)
{
    return hhmm_to_time_text(Value(text)).toText();
}

void seed(const Choices& c, const QString& serverRoot, const QString& localRoot, const QByteArray& key)
{
    // syudata and comsys sit under the server root, and losys sits under the local root.
    const QString syudata = tree::syudataDb(serverRoot);
    const QString comsys = tree::comsysDb(serverRoot);
    const QString losys = tree::losysDb(localRoot);
    // The counters and 月初日付 live in comsys.mdb: without it nothing is seeded.
    for (const QString& f : {syudata, comsys, losys})
        if (!QFileInfo::exists(f))
            throw DbError(f, QStringLiteral("ファイルがありません"));

    // The same key opens the main file and both attached files.
    Db db(syudata, key);
    db.attach(comsys, kComsys, key);
    db.attach(losys, kLosys, key);
    // One transaction spans the main file and both attached files. Nothing lands unless tx.commit
    // is reached.
    Tx tx(db);
    copyEmployees(db, comsys);
    const WorkKinds kinds = seedWorkKinds(db);
    const long long type = seedWorkType(db, c, kinds);
    seedEmployeeTypes(db, type);
    seedHolidayKinds(db);
    // The month start is stored as the number text of the box, which has already been normalised
    // by the screen.
    write_setting(db, kComsys, settings_keys::kMonthStart, numberTextOf(c.monthStart));
    write_setting(db, kLosys, settings_keys::kPrinter, c.printer);
    tx.commit();
}

} // namespace first_start
