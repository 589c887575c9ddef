/*
 * Builds the tables of each database of the tree through Db::execScript and Db::exec, and reads
 * and writes rows of the settings tables. The queue layout is tables::kQueueTableFields text
 * columns named "0" onward, then an AUTOINCREMENT record number. createReceptionTable and
 * neverReuseQueueNumbers both use that layout; the second rebuilds an older jyusin whose
 * definition lacks AUTOINCREMENT. createComsysTables creates waseihen before insertEras fills it,
 * and that order is needed.
 */
#include "tables/schema.h"

#include "platform/db.h"
#include "tables/queue_record.h"
#include "tables/settings_keys.h"

#include <QStringList>

namespace schema {

namespace {

// The column list shared by every settings table; createSettings appends it after the quoted table
// name.
const char* const kSettingsTable = R"(("項目名" TEXT, "データ" TEXT))";

void createSettings(Db& db, const QString& table)
{
    db.execScript(QStringLiteral("CREATE TABLE %1 %2").arg(quoteIdent(table), QString::fromUtf8(kSettingsTable)));
}

// The queue's text fields "0" onwards, quoted.
QStringList queueFields()
{
    QStringList fields;
    // For example, with three fields this gives the names "0", "1" and "2", each passed through
    // quoteIdent.
    for (int i = 0; i < tables::kQueueTableFields; ++i)
        fields << quoteIdent(QString::number(i));
    return fields;
}

// jyusin's layout under the given name: the text fields, then the record
// number, which AUTOINCREMENT never hands out twice, also after the rows that
// held it are deleted.
void createQueueTable(Db& db, const QString& table)
{
    // Joining with " TEXT, " types every field but the last, and the format string adds the last
    // TEXT; fields a, b become "a TEXT, b TEXT".
    const QString fields = queueFields().join(QStringLiteral(" TEXT, "));
    db.execScript(QStringLiteral("CREATE TABLE %1 (%2 TEXT, %3 INTEGER PRIMARY KEY AUTOINCREMENT)")
                      .arg(quoteIdent(table), fields, quoteIdent(QString::fromUtf8(tables::kQueueRecordNumber))));
}

const char* const kSyain = R"(CREATE TABLE "syain" (
  "システム番号" INTEGER, "社員番号" TEXT, "社員名" TEXT, "フリガナ" TEXT))";

} // namespace

void storeSetting(Db& db, const QString& quotedTable, const QString& key, const QString& value)
{
    // Only the lowest rowid that holds the key is looked up, so duplicate keys from older files
    // stay as they are. readSetting orders the same way, so it reads back the row written here.
    const Value row = db.scalar(
        QStringLiteral(R"(SELECT rowid FROM %1 WHERE "項目名" = ? ORDER BY rowid LIMIT 1)").arg(quotedTable), {key});
    if (row.isEmpty())
        db.exec(QStringLiteral(R"(INSERT INTO %1 ("項目名", "データ") VALUES (?, ?))").arg(quotedTable), {key, value});
    else
        db.exec(QStringLiteral(R"(UPDATE %1 SET "項目名" = ?, "データ" = ? WHERE rowid = ?)").arg(quotedTable),
                {key, value, row});
}

QString readSetting(Db& db, const QString& quotedTable, const QString& key)
{
    // The same ORDER BY rowid as in storeSetting, so a read returns the row that a store just
    // wrote.
    return db.scalar(QStringLiteral(R"(SELECT "データ" FROM %1 WHERE "項目名" = ? ORDER BY rowid LIMIT 1)").arg(quotedTable),
                     {key})
        .toText();
}

void createComsysTables(Db& db)
{
    db.execScript(QString::fromUtf8(kSyain));
    createSettings(db, QString::fromUtf8(settings_keys::kKihon));
    db.execScript(QStringLiteral(R"(CREATE TABLE "bangou" ("番号名称" TEXT, "番号" INTEGER))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "waseihen" (
      "元号名" TEXT, "開始日" INTEGER, "終了日" INTEGER, "差年" INTEGER))"));
    // This must follow the CREATE of waseihen, because it inserts into that table.
    insertEras(db);
}

void insertEras(Db& db)
{
    struct Era {
        const char* name;
        int start;
        int end;
        int offset;
    };
    // Dates are YYYYMMDD integers, and the offset added to an era year gives the western year: 平成
    // 1 + 1988 = 1989, the year of its start date. 令和 ends at 99991231, so any later date falls
    // inside it.
    static const Era eras[] = {
        {"明治", 18680125, 19120729, 1867}, {"大正", 19120730, 19261224, 1911},
        {"昭和", 19261225, 19890107, 1925}, {"平成", 19890108, 20190430, 1988},
        {"令和", 20190501, 99991231, 2018},
    };
    for (const Era& e : eras)
        db.exec(QStringLiteral(R"(INSERT INTO "waseihen" ("元号名","開始日","終了日","差年") VALUES (?,?,?,?))"),
                {QString::fromUtf8(e.name), e.start, e.end, e.offset});
}

void createAllsystemTables(Db& db)
{
    db.execScript(QStringLiteral(R"(CREATE TABLE "allsystem" (
      "製品番号" TEXT, "バージョン" TEXT, "受信ファイルpafi" TEXT, "個別dataファイル" TEXT))"));
}

void createSyudataTables(Db& db)
{
    db.execScript(QString::fromUtf8(kSyain));
    db.execScript(QStringLiteral(R"(CREATE TABLE "kinsyu" ("システム番号" INTEGER, "種類名" TEXT))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "kintype" (
      "システム番号" INTEGER, "勤務タイプ名" TEXT, "連番" INTEGER, "曜日" INTEGER,
      "開始時間" INTEGER, "終了時間" INTEGER, "時間種類" INTEGER, "時間計算" INTEGER,
      "休憩勤務時間1" INTEGER, "休憩時間1" INTEGER, "休憩勤務時間2" INTEGER, "休憩時間2" INTEGER,
      "休憩勤務時間3" INTEGER, "休憩時間3" INTEGER))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "syainkinmu" ("システム社員番号" INTEGER, "勤務タイプ" INTEGER))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "kyutype" (
      "システム番号" INTEGER, "休暇名" TEXT, "通常" INTEGER, "休出" INTEGER))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "syumei" (
      "データー区分" INTEGER, "伝票区分" INTEGER, "データー作成日時" TEXT, "データー最終更新日時" TEXT,
      "社員番号" TEXT, "社員システム番号" INTEGER, "社員名" TEXT, "出勤管理番号" INTEGER,
      "出社日" INTEGER, "出社時間" INTEGER, "退社日" INTEGER, "退社時間" INTEGER,
      "休憩時間" INTEGER, "勤務時間" INTEGER, "備考" TEXT))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "kinjisyu" (
      "年月日" INTEGER, "社員システム番号" INTEGER, "勤務種類" INTEGER, "時間" INTEGER, "システム管理用" INTEGER))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "kinnisu" (
      "年月" INTEGER, "社員システム番号" INTEGER, "システム番号" INTEGER, "休暇残業" INTEGER,
      "日数１" INTEGER, "日数２" INTEGER, "日数３" INTEGER))"));
    db.execScript(QStringLiteral(R"(CREATE TABLE "kyumei" (
      "年月日" INTEGER, "社員システム番号" INTEGER, "システム番号" INTEGER, "休暇名" TEXT, "休出" INTEGER))"));
    // The keys the import replaces rows by; not unique, older files may
    // hold the same key twice.
    db.execScript(QStringLiteral(R"(
      CREATE INDEX "syumei_key" ON "syumei" ("社員システム番号","出社日");
      CREATE INDEX "kinjisyu_key" ON "kinjisyu" ("社員システム番号","年月日","勤務種類");
      CREATE INDEX "kinnisu_key" ON "kinnisu" ("社員システム番号","年月","システム番号","休暇残業");
      CREATE INDEX "kyumei_key" ON "kyumei" ("社員システム番号","年月日"))"));
    createSettings(db, QString::fromUtf8(settings_keys::kSyuKihon));
}

void createLosysTables(Db& db)
{
    createSettings(db, QString::fromUtf8(settings_keys::kLosystem));
}

void createReceptionTable(Db& db)
{
    createQueueTable(db, QStringLiteral("jyusin"));
}

void neverReuseQueueNumbers(Db& queue)
{
    const QString sql =
        queue.scalar(QStringLiteral(R"(SELECT "sql" FROM "sqlite_master" WHERE "type"='table' AND "name"='jyusin')"))
            .toText();
    // Returns when there is no jyusin (the sql is empty) or its definition already names
    // AUTOINCREMENT, so calling this again changes nothing.
    if (sql.isEmpty() || sql.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive))
        return;
    const QString fields = queueFields().join(u',');
    // The new layout is built under a temporary name, and each row is copied with its old rowid as
    // the record number. The old table is then dropped and the new one renamed. Inserting explicit
    // values into an AUTOINCREMENT column raises SQLite's sequence to the largest one, so numbers
    // handed out later are always higher.
    createQueueTable(queue, QStringLiteral("jyusin_numbered"));
    queue.execScript(QStringLiteral(R"(INSERT INTO "jyusin_numbered" (%1,%2) SELECT %1,rowid FROM "jyusin";
      DROP TABLE "jyusin";
      ALTER TABLE "jyusin_numbered" RENAME TO "jyusin")")
                         .arg(fields, quoteIdent(QString::fromUtf8(tables::kQueueRecordNumber))));
}

} // namespace schema
