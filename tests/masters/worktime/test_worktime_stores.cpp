/*
 * Tests the three syudata stores behind the work-time masters. kinsyu_store lists, stores and
 * removes kinds. kintype_store writes a week::Buffer as kintype rows and loads them back, filling
 * kind and mode names from the codes. syainkinmu_store lists employees with their assigned types
 * and replaces an employee's assignment. Each write test is paired with a trigger that aborts part
 * way through, and the table must then be left exactly as before.
 */
#include "masters/worktime/kinsyu_store.h"
#include "masters/worktime/kintype_store.h"
#include "masters/worktime/syainkinmu_store.h"
#include "masters/worktime/week_buffer.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/query_rows.h"
#include "tests/support/shown_value.h"

#include <QTest>

namespace {

// kintype as "番号|名前|曜日|連番|開始|終了|種類|計算|休憩…", in stored order.
QStringList kintype(Db& db)
{
    // The columns are named in the same order addBand inserts them, so the expected strings do not
    // depend on the table's column order.
    return queryRows(db, QStringLiteral(R"(SELECT "システム番号","勤務タイプ名","曜日","連番","開始時間","終了時間",
        "時間種類","時間計算","休憩勤務時間1","休憩時間1","休憩勤務時間2","休憩時間2","休憩勤務時間3","休憩時間3"
        FROM "kintype" ORDER BY rowid)"));
}

void addBand(Db& db, long long type, const QString& name, int day, int band, const Value& start, const Value& end,
             int kind = 0, int mode = 0)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kintype" ("システム番号","勤務タイプ名","曜日","連番","開始時間","終了時間",
        "時間種類","時間計算","休憩勤務時間1","休憩時間1","休憩勤務時間2","休憩時間2","休憩勤務時間3","休憩時間3")
        VALUES (?,?,?,?,?,?,?,?,0,0,0,0,0,0))"),
            {Value(type), name, day, band, start, end, kind, mode});
}

// A trigger that refuses the fifth row of a table: a write that fails half way.
void refuseFifthRow(Db& db, const char* table)
{
    // The WHEN clause counts rows before each insert, so once the table holds four rows any
    // further insert aborts. In aFailedKindStoreKeepsTheTable that is the very first insert.
    db.execScript(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "%1"
        WHEN (SELECT count(*) FROM "%1") >= 4 BEGIN SELECT RAISE(ABORT, 'disk full'); END)")
                      .arg(QString::fromUtf8(table)));
}

// Kinds 3 and 7 are the names load may look up; a code not listed here, such as 99, gets no name.
const std::vector<kinsyu_store::Kind> kKinds = {{3, QStringLiteral("早朝")}, {7, QStringLiteral("通常")}};

} // namespace

class TestWorktimeStores : public QObject {
    Q_OBJECT
private slots:
    void kindsListedStoredAndRemoved()
    {
        FixtureTree t;
        Db db = t.syudata();
        db.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (5, ' 残業 '), (2, '早朝'), (4, '早朝'))"));
        kinsyu_store::store(db, 2, QStringLiteral(" 深夜 ")); // renamed
        kinsyu_store::store(db, 9, QString());               // new, empty name
        kinsyu_store::remove(db, 4);
        QStringList listed;
        for (const auto& k : kinsyu_store::listed(db))
            listed << QString::number(k.number) + u'|' + k.name;
        // The list comes back ordered by number with names trimmed, including ' 残業 ', which was
        // stored padded.
        QCOMPARE(listed, QStringList({"2|深夜", "5|残業", "9|"}));
        QCOMPARE(queryRows(db, QStringLiteral(R"(SELECT count(*) FROM "kinsyu")")), QStringList{"3"});
    }

    void aFailedKindStoreKeepsTheTable()
    {
        FixtureTree t;
        Db db = t.syudata();
        db.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1,'a'),(2,'b'),(3,'c'),(4,'d'))"));
        refuseFifthRow(db, "kinsyu");
        // Renames are refused too, so both the insert path and the update path of store must throw
        // and leave the rows in place.
        db.execScript(QStringLiteral(R"(CREATE TRIGGER "norename" BEFORE UPDATE ON "kinsyu"
            BEGIN SELECT RAISE(ABORT, 'locked'); END)"));
        QVERIFY_THROWS_EXCEPTION(DbError, kinsyu_store::store(db, 9, QStringLiteral("e")));
        QVERIFY_THROWS_EXCEPTION(DbError, kinsyu_store::store(db, 2, QStringLiteral("x")));
        QCOMPARE(queryRows(db, QStringLiteral(R"(SELECT * FROM "kinsyu" ORDER BY rowid)")),
                 QStringList({"1|a", "2|b", "3|c", "4|d"}));
    }

    // A new type: rows 2 and 5 keep their 連番, an end-only band is kept with
    // start 0, a band with a kind but no time is dropped; names trimmed.
    void saveANewType()
    {
        FixtureTree t;
        Db db = t.syudata();
        // Type 8 must survive saving type 12 and stay first in rowid order.
        addBand(db, 8, QStringLiteral("他"), 1, 1, 900, 1800);
        week::Buffer b;
        // Band 2 on Monday mixes text and numbers. The "7" code and "1" mode texts come out as 7
        // and 1 in the saved row.
        b.setCell(1, 2, 1, Value(QStringLiteral("830")));
        b.setCell(1, 2, 2, Value(1700));
        b.setCell(1, 2, 3, Value(QStringLiteral("通常")));
        b.setCell(1, 2, 4, Value(QStringLiteral("7")));
        b.setCell(1, 2, 6, Value(QStringLiteral("1")));
        b.setCell(1, 2, 7, Value(700));
        b.setCell(1, 2, 8, Value(100));
        // Band 5 has only an end, so it is saved with start 0.
        b.setCell(1, 5, 2, Value(QStringLiteral("2400")));
        // Band 6 has a kind and a break but no times, so it is not saved.
        b.setCell(1, 6, 4, Value(3));
        b.setCell(1, 6, 8, Value(100));
        // Sunday's band 1 holds a start of 0 and no end, yet it is kept as a row with 0 and 0.
        b.setCell(0, 1, 1, Value(0));
        kintype_store::save(db, 12, QStringLiteral(" 早番 "), b);
        // Rows are written day by day and band by band, and each keeps its band number as 連番.
        QCOMPARE(kintype(db), QStringList({"8|他|1|1|900|1800|0|0|0|0|0|0|0|0",
                                           "12|早番|0|1|0|0|0|0|0|0|0|0|0|0",
                                           "12|早番|1|2|830|1700|7|1|700|100|0|0|0|0",
                                           "12|早番|1|5|0|2400|0|0|0|0|0|0|0|0"}));
        QStringList listed;
        for (const auto& ty : kintype_store::listed(db))
            listed << QString::number(ty.number) + u'|' + ty.name;
        QCOMPARE(listed, QStringList({"8|他", "12|早番"}));

        // Read back: the bands in their rows, names looked up by code.
        week::Buffer back;
        // load must clear the whole buffer first, so this stale cell comes back empty.
        back.setCell(4, 4, 1, Value(QStringLiteral("stale")));
        kintype_store::load(db, 12, kKinds, back);
        QCOMPARE(shown(back.cell(4, 4, 1)), QStringLiteral("empty"));
        // The stored start comes back as text, while the kind code comes back as a number.
        QCOMPARE(shown(back.cell(1, 2, 1)), QStringLiteral("text \"830\""));
        QCOMPARE(shown(back.cell(1, 2, 4)), QStringLiteral("number 7"));
        QCOMPARE(shown(back.cell(1, 2, 3)), QStringLiteral("text \"通常\""));
        // Mode 1 is shown by name in column 5, next to the code in column 6; band 5's mode 0 shows
        // 通常.
        QCOMPARE(shown(back.cell(1, 2, 5)), QStringLiteral("text \"この時間が勤務開始\""));
        QCOMPARE(shown(back.cell(1, 5, 5)), QStringLiteral("text \"通常\""));
        QCOMPARE(shown(back.cell(1, 5, 3)), QStringLiteral("empty")); // code 0 names no kind
        QCOMPARE(back.shownDay(1)[5][1], QStringLiteral("0:00"));
        QCOMPARE(back.shownDay(1)[5][2], QStringLiteral("24:00"));
        QCOMPARE(back.shownDay(1)[6][1], QString());
    }

    void replaceEmptyAndDeleteAType()
    {
        FixtureTree t;
        Db db = t.syudata();
        for (int d = 0; d < 7; ++d)
            addBand(db, 4, QStringLiteral("旧名"), d, 1, 800, 1700, 7);
        addBand(db, 5, QStringLiteral("残す"), 1, 1, 900, 1800);
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (1, 4))"));

        week::Buffer b;
        kintype_store::load(db, 4, kKinds, b);
        // Clearing Wednesday's start and end is enough to drop that day when the type is saved
        // again.
        b.setCell(3, 1, 1, Value());
        b.setCell(3, 1, 2, Value());
        kintype_store::save(db, 4, QStringLiteral("新名"), b);
        QCOMPARE(queryRows(db, QStringLiteral(R"(SELECT DISTINCT "勤務タイプ名" FROM "kintype" WHERE "システム番号"=4)")),
                 QStringList{"新名"});
        QCOMPARE(queryRows(db, QStringLiteral(R"(SELECT group_concat("曜日") FROM "kintype" WHERE "システム番号"=4)")),
                 QStringList{"0,1,2,4,5,6"});

        // Saving an empty buffer deletes every row of type 4, leaving only type 5.
        kintype_store::save(db, 4, QStringLiteral("新名"), week::Buffer()); // an empty week
        QCOMPARE(kintype(db), QStringList{"5|残す|1|1|900|1800|0|0|0|0|0|0|0|0"});

        addBand(db, 6, QStringLiteral("消す"), 2, 3, 900, 1800);
        addBand(db, 6, QStringLiteral("消す"), 5, 1, 900, 1800);
        // remove takes out type 6's rows on every day and does not touch syainkinmu.
        kintype_store::remove(db, 6);
        QCOMPARE(kintype(db), QStringList{"5|残す|1|1|900|1800|0|0|0|0|0|0|0|0"});
        // Employees given a removed type keep their rows.
        QCOMPARE(queryRows(db, QStringLiteral(R"(SELECT * FROM "syainkinmu")")), QStringList{"1|4"});
    }

    void aFailedTypeSaveKeepsTheOldRows()
    {
        FixtureTree t;
        Db db = t.syudata();
        for (int d = 1; d <= 3; ++d)
            addBand(db, 4, QStringLiteral("旧"), d, 1, 800, 1700);
        const QStringList before = kintype(db);
        refuseFifthRow(db, "kintype");
        week::Buffer b;
        for (int d = 0; d < 7; ++d)
            b.setCell(d, 1, 1, Value(900));
        QVERIFY_THROWS_EXCEPTION(DbError, kintype_store::save(db, 4, QStringLiteral("新"), b));
        QCOMPARE(kintype(db), before);
    }

    void loadSkipsRowsOutsideTheWeek()
    {
        FixtureTree t;
        Db db = t.syudata();
        addBand(db, 4, QStringLiteral("型"), 7, 1, 800, 1700);
        addBand(db, 4, QStringLiteral("型"), -1, 1, 800, 1700);
        addBand(db, 4, QStringLiteral("型"), 2, 0, 800, 1700);
        addBand(db, 4, QStringLiteral("型"), 2, 11, 800, 1700);
        addBand(db, 4, QStringLiteral("型"), 2, 10, 800, 1700, 99, 5);
        week::Buffer b;
        kintype_store::load(db, 4, kKinds, b);
        int filled = 0;
        // Counting non-empty start cells over rows 0 to 10 of every day checks that nothing lands
        // in row 0 or elsewhere.
        for (int d = 0; d < 7; ++d)
            for (int r = 0; r <= 10; ++r)
                filled += b.cell(d, r, 1).isEmpty() ? 0 : 1;
        QCOMPARE(filled, 1);
        // An unknown kind or mode keeps its code and shows no name.
        QCOMPARE(shown(b.cell(2, 10, 4)), QStringLiteral("number 99"));
        QCOMPARE(shown(b.cell(2, 10, 3)), QStringLiteral("empty"));
        QCOMPARE(shown(b.cell(2, 10, 5)), QStringLiteral("empty"));
    }

    void employeesListedWithTheirTypes()
    {
        FixtureTree t;
        Db db = t.syudata();
        db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES
            (1,'003',' 佐藤 ',''), (2,'001','鈴木',''), (3,'  ','空番',''), (4,'002','高橋',''), (5,'004','田中',''))"));
        const QString longName = QString(45, QChar(u'長'));
        addBand(db, 10, longName, 1, 1, 800, 1700);
        addBand(db, 11, QStringLiteral("早番"), 1, 1, 800, 1700);
        addBand(db, 11, QStringLiteral("早番改"), 2, 1, 800, 1700);
        // 鈴木: the long name; 佐藤: two rows, the last counts; 高橋: a removed
        // type; the blank-numbered employee is not listed.
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (2,10),(1,10),(1,11),(4,99),(3,11),(77,11))"));
        QStringList listed;
        for (const auto& r : syainkinmu_store::listed(db, kintype_store::listed(db)))
            listed << QStringList{r.employeeCode, r.employeeName, r.typeName, r.systemNumber, r.typeCode}.join(u'|');
        // Rows are ordered by employee code. The blank-coded employee and employee 77, who has no
        // syain row, are left out. The name is trimmed and the type name is cut to 40 characters.
        // For 佐藤, the later row, type 11, counts and takes the name kintype_store::listed gives
        // it. 高橋's removed type 99 and 田中's missing row both give an empty name and code.
        QCOMPARE(listed, QStringList({"001|鈴木|" + longName.left(40) + "|2|10", "002|高橋||4|", "003|佐藤|早番改|1|11",
                                      "004|田中||5|"}));
    }

    void assignReplacesTheEmployeesRows()
    {
        FixtureTree t;
        Db db = t.syudata();
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (1,10),(2,10),(1,11))"));
        // Numeric text is accepted for both values. Employee 1's two rows are deleted and one new
        // row is appended at the end.
        QVERIFY(syainkinmu_store::assign(db, Value(QStringLiteral("1")), Value(QStringLiteral("12"))));
        // A null employee or a non-numeric type returns false and changes nothing.
        QVERIFY(!syainkinmu_store::assign(db, Value(), Value(12)));
        QVERIFY(!syainkinmu_store::assign(db, Value(2), Value(QStringLiteral("x"))));
        QCOMPARE(queryRows(db, QStringLiteral(R"(SELECT * FROM "syainkinmu" ORDER BY rowid)")),
                 QStringList({"2|10", "1|12"}));
    }

    void aFailedAssignKeepsTheOldRows()
    {
        FixtureTree t;
        Db db = t.syudata();
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (1,10),(2,10),(1,11),(3,10))"));
        db.execScript(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "syainkinmu"
            BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        QVERIFY_THROWS_EXCEPTION(DbError, syainkinmu_store::assign(db, Value(1), Value(12)));
        // The insert is refused after the employee's old rows would have been deleted, yet they
        // must come back, in their original order.
        QCOMPARE(queryRows(db, QStringLiteral(R"(SELECT * FROM "syainkinmu" ORDER BY rowid)")),
                 QStringList({"1|10", "2|10", "1|11", "3|10"}));
    }
};

QTEST_GUILESS_MAIN(TestWorktimeStores)
#include "test_worktime_stores.moc"
