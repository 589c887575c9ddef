/*
 * Tests lookup_comsys_row, which finds a row in a comsys table by a key field and writes up to
 * seven field values into shared().lookup_result. As the expected lists show, results 1 to 3 come
 * from the last three name arguments in the order 7, 9, 8, and results 4 to 7 come from the four
 * optional names in order. A call first clears all seven results; when no row matches, they stay
 * empty. Blank names leave the results empty without opening a database, and names that are not in
 * the schema throw DbError.
 */
#include "platform/db.h"
#include "shell/comsys_lookup.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

namespace {

// Inserts one syain row through bound parameters, so names with quotes are stored as typed.
void addEmployee(Db& db, const Value& sys, const Value& number, const Value& name, const Value& kana)
{
    db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (?,?,?,?))"),
            {sys, number, name, kana});
}

// lookup_result is used from index 1, so slot 0 is dropped and the seven results 1..7 come back in
// order.
QStringList results()
{
    const auto& r = shared().lookup_result;
    return QStringList(r.begin() + 1, r.end());
}

// Fills every result so a test sees that a call empties them.
void dirtyResults()
{
    for (int k = 1; k <= 7; ++k)
        shared().lookup_result[k] = QStringLiteral("old");
}

// The report screen's call.
void lookUpEmployee(const Value& number)
{
    // Leaves the four optional names blank, so results 4 to 7 must always come back empty.
    lookup_comsys_row("syain", "社員番号", number, "", "", "", "", "社員名", "社員番号", "システム番号");
}

} // namespace

class TestComsysLookup : public QObject {
    Q_OBJECT
private slots:
    void init() { shared() = SharedState(); }

    void employeeByNumber_data()
    {
        QTest::addColumn<Value>("typed");
        QTest::addColumn<QStringList>("expected");
        // Seven empty strings: what a call must leave when no row matches, replacing the "old"
        // values set beforehand.
        const QStringList none(7, QString());
        const QStringList taro = {"山田太郎", "12", "0012", "", "", "", ""};
        QTest::newRow("exact") << Value("0012") << taro;
        // The key is trimmed before matching, so "  0012 " finds the same row as "0012".
        QTest::newRow("blanks around") << Value("  0012 ") << taro;
        // Two rows share 0020; the one inserted first, system number 20, is returned.
        QTest::newRow("first of two rows") << Value("0020") << QStringList{"先", "20", "0020", "", "", "", ""};
        QTest::newRow("no such number") << Value("9") << none;
        QTest::newRow("quote, no row") << Value("O'Neil") << none;
        // A quote inside the key is matched literally: "a'b" finds its row, while the
        // injection-shaped key finds none.
        QTest::newRow("quote, row") << Value("a'b") << QStringList{"引用", "30", "a'b", "", "", "", ""};
        QTest::newRow("injection") << Value("x' OR '1'='1") << none;
        QTest::newRow("number argument") << Value(12) << none; // "12" is not "0012"
        QTest::newRow("blank key") << Value("   ") << none;
    }
    void employeeByNumber()
    {
        QFETCH(Value, typed);
        QFETCH(QStringList, expected);
        FixtureTree t;
        shared().server_root = t.root();
        {
            Db comsys = t.comsys();
            addEmployee(comsys, 12, "0012", "山田太郎", "ヤマダタロウ");
            addEmployee(comsys, 20, "0020", "先", Value());
            addEmployee(comsys, 21, "0020", "後", Value());
            addEmployee(comsys, 30, "a'b", "引用", Value());
        }
        // Sets every result to "old", so a result left unwritten by the call would show up in the
        // comparison.
        dirtyResults();
        lookUpEmployee(typed);
        QCOMPARE(results(), expected);
    }

    void optionalFields()
    {
        FixtureTree t;
        shared().server_root = t.root();
        Db comsys = t.comsys();
        addEmployee(comsys, 12, "0012", "山田太郎", Value());
        dirtyResults();
        lookup_comsys_row("syain", "社員番号", "0012", "社員名", "", "システム番号", "フリガナ", "社員名", "社員番号",
                          "システム番号");
        // The null kana and the blank second optional name both come back as empty strings.
        QCOMPARE(results(), QStringList({"山田太郎", "12", "0012", "山田太郎", "", "12", ""}));
        // A number field as key matches by value; unused results stay empty.
        lookup_comsys_row(" syain ", "システム番号", " 12", "", "", "", "", "社員名", "社員名", "社員名");
        QCOMPARE(results(), QStringList({"山田太郎", "山田太郎", "山田太郎", "", "", "", ""}));
    }

    void blankArgumentsOpenNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row blanks one required part (the table, the key field, or all seven names, some
        // only spaces), and each must leave the results empty.
        QTest::newRow("blank table") << QStringList{" ", "社員番号", "1", "", "", "", "", "社員名", "社員番号", "システム番号"};
        QTest::newRow("blank key field") << QStringList{"syain", "", "1", "", "", "", "", "社員名", "社員番号", "システム番号"};
        QTest::newRow("seven blank names") << QStringList{"syain", "社員番号", "1", " ", "", "", "", "", " ", ""};
    }
    void blankArgumentsOpenNothing()
    {
        QFETCH(QStringList, args);
        FixtureTree t(false); // no database: opening one would throw
        shared().server_root = t.root();
        dirtyResults();
        lookup_comsys_row(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8], args[9]);
        QCOMPARE(results(), QStringList(7, QString()));
    }

    // Names carrying quotes or expressions must fail with DbError rather than change the query.
    void namesOutsideTheSchemaFail()
    {
        FixtureTree t;
        shared().server_root = t.root();
        {
            Db comsys = t.comsys();
            addEmployee(comsys, 12, "0012", "山田太郎", Value());
        }
        QVERIFY_THROWS_EXCEPTION(DbError, lookup_comsys_row("syain\" WHERE 1=1 --", "社員番号", "0012", "", "", "",
                                                            "", "社員名", "社員番号", "システム番号"));
        QVERIFY_THROWS_EXCEPTION(DbError, lookup_comsys_row("syain", "社員番号\" = \"社員番号\" OR \"x", "0012", "",
                                                            "", "", "", "社員名", "社員番号", "システム番号"));
        QVERIFY_THROWS_EXCEPTION(DbError, lookup_comsys_row("syain", "社員番号", "0012", "", "", "", "",
                                                            "社員名", "社員番号", "社員名 || 1"));
        // A misnamed optional field fails too, but only when given.
        QVERIFY_THROWS_EXCEPTION(DbError, lookup_comsys_row("syain", "社員番号", "0012", "", "nosuch", "", "",
                                                            "社員名", "社員番号", "システム番号"));
        Db comsys = t.comsys();
        // The table still holds its single row, so none of the failed calls changed data.
        QCOMPARE(comsys.scalar("SELECT count(*) FROM syain").toNumber(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestComsysLookup)
#include "test_comsys_lookup.moc"
