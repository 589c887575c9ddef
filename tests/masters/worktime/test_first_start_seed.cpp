/*
 * Tests first_start::seed, which takes the first-start screen's choices and rewrites the syudata,
 * comsys and losys databases found under a tree root. Most tests build a fresh FixtureTree, which
 * fillUsedTree can make look like a used installation. Each test then runs seed with the root as
 * both directories and reads tables back through table() to compare whole rows. The expected rows
 * show several rules: numbers continue from the bangou counters, employees are copied from comsys
 * into syudata, and the kihon and losystem settings are replaced. failureChangesNothing sabotages
 * one file, expects seed to throw DbError, and compares snapshot() of all three files before and
 * after the call.
 */
#include "masters/worktime/first_start_seed.h"
#include "platform/paths.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/query_rows.h"

#include <QFile>
#include <QTest>

namespace {

// The boxes as 登録転記処理 leaves the screen's initial values.
first_start::Choices initialChoices()
{
    first_start::Choices c;
    // Each band holds start, end and two more boxes, which land in the band's first break columns
    // (700 and 100 in band 2); the empty boxes become 0 in the kintype rows workedExample expects.
    c.bands = {{{"0", "800", "", ""}, {"800", "1700", "700", "100"}, {"1700", "2400", "", ""}}};
    c.monthStart = QStringLiteral("1");
    return c;
}

QStringList table(Db& db, const char* name)
{
    // Rows are read in rowid order, so comparisons follow insertion order; as the expected strings
    // show, each row's columns come back joined by '|'.
    return queryRows(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteIdent(QString::fromUtf8(name))));
}

// Every table the registration may touch, in all three files.
QStringList snapshot(const FixtureTree& t)
{
    // The result is one line per table, so a single QCOMPARE covers all three files at once.
    QStringList out;
    const auto dump = [&](const QString& path, std::initializer_list<const char*> names) {
        // A missing file is recorded as text and not opened, so the comsys-removed case compares
        // before and after without touching the path.
        if (!QFile::exists(path)) {
            out << path + QStringLiteral(": missing");
            return;
        }
        Db db = t.open(path);
        for (const char* n : names)
            out << QString::fromUtf8(n) + QStringLiteral(": ") + (db.hasTable(QString::fromUtf8(n)) ? table(db, n).join(u';') : QStringLiteral("-"));
    };
    // A table that is absent is recorded as "-", so a dropped table must still be absent after a
    // failed seed.
    dump(tree::syudataDb(t.root()), {"syain", "kinsyu", "kintype", "syainkinmu", "kyutype", "syumei"});
    dump(tree::comsysDb(t.root()), {"syain", "bangou", "kihon"});
    dump(tree::losysDb(t.root()), {"losystem"});
    return out;
}

// The employee number is a Value so callers can pass plain integers; フリガナ is always written empty.
void addEmployee(Db& db, const Value& number, const QString& code, const QString& name)
{
    db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号", "社員番号", "社員名", "フリガナ") VALUES (?, ?, ?, ''))"),
            {number, code, name});
}

// An installation that has been used: old masters, settings, counters and an attendance row.
void fillUsedTree(const FixtureTree& t)
{
    Db c = t.comsys();
    // Employee 3 has a padded name, employee 0 should not be copied, and employee 5 has a padded
    // code; workedExample expects 3 and 5 trimmed and 0 left out.
    addEmployee(c, 3, QStringLiteral("A03"), QStringLiteral(" 山田 "));
    addEmployee(c, 0, QStringLiteral("A00"), QStringLiteral("番号なし"));
    addEmployee(c, 5, QStringLiteral(" 5 "), QStringLiteral("佐藤"));
    // The extra 所属 column exists only in comsys, so the copied rows in syudata must keep the
    // copy's own four columns. bangou 勤務種類 at 7 makes the new kinsyu rows 8 to 10, and the 21 in
    // 月初日付 must be replaced while 和西暦表示 stays.
    c.execScript(QStringLiteral(R"(ALTER TABLE "syain" ADD COLUMN "所属" TEXT;
        UPDATE "syain" SET "所属" = '本社';
        INSERT INTO "bangou" VALUES ('勤務種類', 7);
        INSERT INTO "bangou" VALUES ('社員番号', 5);
        INSERT INTO "kihon" VALUES ('月初日付', '21');
        INSERT INTO "kihon" VALUES ('和西暦表示', '1'))"));

    // Employee 99 and its kinsyu, kintype, syainkinmu and kyutype rows should all be replaced by
    // the seed, while its syumei attendance row must survive.
    Db s = t.syudata();
    addEmployee(s, 99, QStringLiteral("X"), QStringLiteral("古い社員"));
    s.execScript(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1, '旧');
        INSERT INTO "kintype" ("システム番号", "勤務タイプ名", "連番", "曜日") VALUES (4, '旧', 1, 1);
        INSERT INTO "syainkinmu" VALUES (99, 4);
        INSERT INTO "kyutype" VALUES (40, '旧休', 0, 0);
        INSERT INTO "syumei" ("社員システム番号", "出社日") VALUES (99, 20240401))"));

    // The printer row's value is expected to be overwritten with the choices' printer, while the
    // サーバーＰＣ row keeps /srv.
    Db l = t.losys();
    l.execScript(QStringLiteral(R"(INSERT INTO "losystem" VALUES ('プリンター１', '旧プリンター');
        INSERT INTO "losystem" VALUES ('サーバーＰＣ', '/srv'))"));
}

} // namespace

class TestFirstStartSeed : public QObject {
    Q_OBJECT
private slots:
    void workedExample()
    {
        FixtureTree t;
        fillUsedTree(t);
        // The tree root is passed as both directory arguments, so all three databases are read and
        // written under the same directory.
        first_start::seed(initialChoices(), t.root(), t.root(), FixtureTree::key());

        Db s = t.syudata();
        // Employees 3 and 5 copied, trimmed, the source's extra field left behind; 0 and the old 99 gone.
        QCOMPARE(table(s, "syain"), QStringList({"3|A03|山田|", "5|5|佐藤|"}));
        // Work kinds continue the counter at 7.
        QCOMPARE(table(s, "kinsyu"), QStringList({"8|早朝", "9|通常", "10|残業"}));

        // There are 7 days times 3 bands, giving 21 rows, all under type 1. The 8, 9 and 10 in the
        // seventh column are the new kinsyu numbers, one per band in order.
        QStringList kintype;
        for (int w = 0; w <= 6; ++w)
            kintype << QStringLiteral("1|通常勤務|1|%1|0|800|8|0|0|0|0|0|0|0").arg(w)
                    << QStringLiteral("1|通常勤務|2|%1|800|1700|9|0|700|100|0|0|0|0").arg(w)
                    << QStringLiteral("1|通常勤務|3|%1|1700|2400|10|0|0|0|0|0|0|0").arg(w);
        QCOMPARE(table(s, "kintype"), kintype);
        // The choices carry times as strings, yet every 開始時間 must be stored with integer type.
        QCOMPARE(queryRows(s, QStringLiteral(R"(SELECT typeof("開始時間") FROM "kintype" GROUP BY 1)")), QStringList({"integer"}));

        QCOMPARE(table(s, "syainkinmu"), QStringList({"3|1", "5|1"}));
        // The six kyutype rows are numbered 1 to 6, matching the 休暇種類 counter of 6 in bangou; the
        // old row 40 is gone.
        QCOMPARE(table(s, "kyutype"), QStringList({"1|公休|1|0", "2|病欠|0|0", "3|有休|0|0", "4|振替休|0|0",
                                                    "5|通常|1|1", "6|日曜出勤|0|1"}));
        QCOMPARE(table(s, "syumei").size(), 1); // attendance untouched

        Db c = t.comsys();
        // 勤務種類 moves from 7 to 10 after three kinds are added, and 社員番号 keeps 5. 勤務時間 and 休暇種類 did
        // not exist before, so they are appended at the end.
        QCOMPARE(table(c, "bangou"), QStringList({"勤務種類|10", "社員番号|5", "勤務時間|1", "休暇種類|6"}));
        QCOMPARE(table(c, "kihon"), QStringList({"月初日付|1", "和西暦表示|1"}));
        QCOMPARE(table(c, "syain").size(), 3); // the master copy is only read

        Db l = t.losys();
        // The default Choices carry an empty printer, so the old printer name is cleared.
        QCOMPARE(table(l, "losystem"), QStringList({"プリンター１|", "サーバーＰＣ|/srv"}));
    }

    // This test runs on a fresh tree without fillUsedTree, so the first run numbers kinds 1-3,
    // type 1 and kyutype 1-6, and the second run must continue from those counters while replacing
    // the rows of the first.
    void secondRunContinuesTheCounters()
    {
        FixtureTree t;
        first_start::Choices c = initialChoices();
        c.printer = QStringLiteral("Office_Laser");
        first_start::seed(c, t.root(), t.root(), FixtureTree::key());
        first_start::seed(c, t.root(), t.root(), FixtureTree::key());
        Db s = t.syudata();
        QCOMPARE(table(s, "kinsyu"), QStringList({"4|早朝", "5|通常", "6|残業"}));
        // Only type 2 is left, so the second run removed the first run's kintype rows.
        QCOMPARE(queryRows(s, QStringLiteral(R"(SELECT DISTINCT "システム番号" FROM "kintype")")), QStringList({"2"}));
        QCOMPARE(queryRows(s, QStringLiteral(R"(SELECT min("システム番号") || '-' || max("システム番号") FROM "kyutype")")),
                 QStringList({"7-12"}));
        // A fresh comsys has no employees, so syain stays empty and no syainkinmu rows are made.
        QCOMPARE(table(s, "syain"), QStringList()); // empty master copy: empty copy, no work-type rows
        QCOMPARE(table(s, "syainkinmu"), QStringList());
        Db l = t.losys();
        // The printer from the choices is written into the existing プリンター１ row.
        QCOMPARE(table(l, "losystem"), QStringList({"プリンター１|Office_Laser"}));
    }

    void monthStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");    // after 登録転記処理
        QTest::addColumn<QString>("stored"); // kihon 月初日付
        // Columns are the typed text, the box text after normalisedMonthStart, and the value that
        // seed stores in kihon.
        QTest::newRow("1") << "1" << "1" << "1";
        QTest::newRow("31") << "31" << "31" << "31";
        // The leading zero stays in the box but not in the stored value.
        QTest::newRow("015 keeps its zero on screen") << "015" << "015" << "15";
        // Values outside 1 to 31, empty text and all-zero text all fall back to 1, both on screen
        // and in storage.
        QTest::newRow("0") << "0" << "1" << "1";
        QTest::newRow("32") << "32" << "1" << "1";
        QTest::newRow("45") << "45" << "1" << "1";
        QTest::newRow("empty") << "" << "1" << "1";
        QTest::newRow("000") << "000" << "1" << "1";
    }
    void monthStart()
    {
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QCOMPARE(first_start::normalisedMonthStart(typed), box);
        // One tree for every row: each run replaces the setting.
        static FixtureTree t;
        first_start::Choices c = initialChoices();
        c.monthStart = first_start::normalisedMonthStart(typed);
        first_start::seed(c, t.root(), t.root(), FixtureTree::key());
        Db comsys = t.comsys();
        // The tree is shared across data rows, so seeing exactly one kihon row after eight runs
        // shows that seed replaces 月初日付 and does not append to it.
        QCOMPARE(table(comsys, "kihon"), QStringList({"月初日付|" + stored}));
    }

    void timesAsTheyStand()
    {
        // A box still showing digits, minutes above 59 and empty boxes go in as they stand.
        FixtureTree t;
        first_start::Choices c = initialChoices();
        // 875 has 75 minutes and 2530 is past midnight. The middle band is all empty but still
        // produces a row.
        c.bands = {{{"830", "875", "", ""}, {"", "", "", ""}, {"2200", "2530", "30", "15"}}};
        first_start::seed(c, t.root(), t.root(), FixtureTree::key());
        Db s = t.syudata();
        // Only Wednesday (曜日 3) is checked; the empty middle band comes out as 0 in every column.
        QCOMPARE(queryRows(s, QStringLiteral(R"(SELECT "連番","開始時間","終了時間","休憩勤務時間1","休憩時間1"
                                            FROM "kintype" WHERE "曜日" = 3 ORDER BY rowid)")),
                 QStringList({"1|830|875|0|0", "2|0|0|0|0", "3|2200|2530|30|15"}));
    }

    void failureChangesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sql");
        // Right after the first table (syain) has been refilled.
        QTest::newRow("kinsyu missing") << "syudata" << R"(DROP TABLE "kinsyu")";
        QTest::newRow("kyutype refuses its rows")
            << "syudata" << R"(CREATE TRIGGER no_add BEFORE INSERT ON "kyutype" BEGIN SELECT RAISE(ABORT, 'refused'); END)";
        // The very last write, in the third file.
        QTest::newRow("losystem refuses the printer")
            << "losys" << R"(CREATE TRIGGER no_upd BEFORE UPDATE ON "losystem" BEGIN SELECT RAISE(ABORT, 'refused'); END)";
        // A column that the syudata employee copy has but comsys lacks makes the employee copy
        // fail.
        QTest::newRow("employee copy lacks a field") << "syudata" << R"(ALTER TABLE "syain" ADD COLUMN "所属コード" INTEGER)";
        // An empty sql string with "comsys" means the file is deleted, not scripted.
        QTest::newRow("comsys.mdb missing") << "comsys" << "";
    }
    void failureChangesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, sql);
        FixtureTree t;
        fillUsedTree(t);
        // The sabotage is applied before the snapshot, so a dropped table or a trigger is part of
        // the expected state.
        if (file == QLatin1String("comsys") && sql.isEmpty()) {
            QVERIFY(QFile::remove(tree::comsysDb(t.root())));
        } else {
            Db db = file == QLatin1String("syudata") ? t.syudata() : file == QLatin1String("losys") ? t.losys() : t.comsys();
            db.execScript(sql);
        }
        // The snapshot covers every table the seed may touch, in all three files.
        const QStringList before = snapshot(t);
        QVERIFY_THROWS_EXCEPTION(DbError, first_start::seed(initialChoices(), t.root(), t.root(), FixtureTree::key()));
        // Some failures happen after syain was refilled, and one at the last write in losys. The
        // seed must still leave every file as it was, so the writes to all three files are undone
        // together.
        QCOMPARE(snapshot(t), before);
    }
};

QTEST_GUILESS_MAIN(TestFirstStartSeed)
#include "test_first_start_seed.moc"
