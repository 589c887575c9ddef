/*
 * Tests read_setting and write_setting, which read and write rows of "項目名" and "データ" in a settings
 * table. The last argument is a mode. As the tests use it, 0 opens, works and closes in one call,
 * 1 opens a table and keeps it open, 2 works on the open table, and 3 works and then closes. A
 * mode that does not fit the open state throws std::logic_error. A missing database or table
 * throws DbError and leaves nothing open. losystem is found under the local root and kihon under
 * the server root. init resets the shared state before each test.
 */
#include "platform/db.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

#include <stdexcept>

namespace {

// Inserts a raw row without going through write_setting, so duplicates and prepared values can be
// set up.
void put(Db& db, const QString& table, const QString& key, const QString& value)
{
    db.exec(QStringLiteral(R"(INSERT INTO %1 ("項目名","データ") VALUES (?,?))").arg(quoteIdent(table)), {key, value});
}

// All values stored for one key, in insertion order, so duplicated keys show up as several
// entries.
QStringList valuesOf(Db& db, const QString& table, const QString& key)
{
    Stmt st(db, QStringLiteral(R"(SELECT "データ" FROM %1 WHERE "項目名"=? ORDER BY rowid)").arg(quoteIdent(table)));
    st.bind(1, key);
    QStringList out;
    while (st.next())
        out << st.value(0).toText();
    return out;
}

// Points both roots at one tree, for tests that do not need two trees.
void useRoot(const FixtureTree& t)
{
    shared().server_root = t.root();
    shared().local_root = t.root();
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    // A fresh SharedState gives every test empty roots, whatever an earlier test left.
    void init() { shared() = SharedState(); }

    // Start-up style: a losystem sequence with reads and writes, then a kihon
    // sequence, each database under its own root.
    void sequencesOverTwoDatabases()
    {
        FixtureTree server;
        FixtureTree local;
        {
            Db losys = local.losys();
            put(losys, "losystem", "サーバーＰＣ", server.root());
            put(losys, "losystem", "使用区分", "1");
            Db comsys = server.comsys();
            put(comsys, "kihon", "和西暦表示", "1");
            put(comsys, "kihon", "月初日付", "21");
        }
        // Both roots are still empty: the first read fills them with the
        // default root (here the second tree) before opening losys.mdb.
        QCOMPARE(read_setting("losystem", "サーバーＰＣ", 1), server.root());
        QCOMPARE(shared().local_root, local.root());
        // Both roots now hold the local tree. The stored server path was only read, not applied,
        // so the test sets the server root itself.
        QCOMPARE(shared().server_root, local.root());
        shared().server_root = server.root();
        QCOMPARE(read_setting("losystem", "使用区分", 2), QString("1"));
        // A key with no row reads as empty text, with no error.
        QCOMPARE(read_setting("losystem", "ローカルＰＣ", 2), QString());
        write_setting("losystem", "ローカルＰＣ", local.root(), 2);
        // Mode 3 reads back the value just written and closes the sequence, which lets a kihon
        // sequence open next.
        QCOMPARE(read_setting("losystem", "ローカルＰＣ", 3), local.root());

        // This sequence opens kihon, which is found under the server root.
        QCOMPARE(read_setting("kihon", "和西暦表示", 1), QString("1"));
        write_setting("kihon", "サーバー名", "host1", 2);
        // Mode 3 works on the table left open, whatever it names.
        QCOMPARE(read_setting("losystem", "月初日付", 3), QString("21"));

        Db comsys = server.comsys();
        // A write to a key with no row adds exactly one row.
        QCOMPARE(valuesOf(comsys, "kihon", "サーバー名"), QStringList{"host1"});
        Db losys = local.losys();
        QCOMPARE(valuesOf(losys, "losystem", "ローカルＰＣ"), QStringList{local.root()});
    }

    void singleAccessesPerTable()
    {
        FixtureTree t;
        useRoot(t);
        // Each mode 0 call opens and closes its own table, so calls on three different tables can
        // follow one another.
        write_setting("syu_kihon", "korundelバージョン", "2006041301", 0);
        write_setting("losystem", "社員MLソート", "1", 0);
        write_setting("kihon", "先付け日付", "5", 0);
        Db syudata = t.syudata();
        QCOMPARE(valuesOf(syudata, "syu_kihon", "korundelバージョン"), QStringList{"2006041301"});
        Db losys = t.losys();
        QCOMPARE(valuesOf(losys, "losystem", "社員MLソート"), QStringList{"1"});
        QCOMPARE(read_setting("kihon", "先付け日付", 0), QString("5"));
        // Each single access closed its table: a sequence can open now.
        QCOMPARE(read_setting("syu_kihon", "korundelバージョン", 1), QString("2006041301"));
        // Closes the sequence opened on the line above. The value of the unknown key is not used.
        read_setting("syu_kihon", "x", 3);
    }

    void missingKeyThenTwoWrites()
    {
        FixtureTree t;
        // The roots are empty, so this read fills them with the default root before opening. The
        // table has no rows, so the result is empty.
        QCOMPARE(read_setting("losystem", "ネット情報", 0), QString()); // table without rows
        write_setting("losystem", "ネット情報", "1", 0);
        // The second write changes the existing row instead of adding one, so exactly one row,
        // "0", is left.
        write_setting("losystem", "ネット情報", "0", 0);
        Db losys = t.losys();
        QCOMPARE(valuesOf(losys, "losystem", "ネット情報"), QStringList{"0"});
        QCOMPARE(read_setting("losystem", "ネット情報", 0), QString("0"));
        // Keys match whole: "ネット" does not find the row of a longer key that starts with it.
        QCOMPARE(read_setting("losystem", "ネット", 0), QString());
    }

    void firstOfDuplicatedKeys()
    {
        FixtureTree t;
        {
            Db losys = t.losys();
            put(losys, "losystem", "プリンター１", "A");
            put(losys, "losystem", "プリンター１", "B");
        }
        // With two rows for one key, the read returns the first by rowid.
        QCOMPARE(read_setting("losystem", "プリンター１", 0), QString("A"));
        write_setting("losystem", "プリンター１", "C", 0);
        Db losys = t.losys();
        // The write changes only that first row. The second keeps "B".
        QCOMPARE(valuesOf(losys, "losystem", "プリンター１"), QStringList({"C", "B"}));
    }

    void keysAreLiteral_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("quote") << "it's";
        // Keys are passed as bound values, so quotes in them are plain characters, and the row
        // count below stays at two.
        QTest::newRow("injection") << "x' OR '1'='1";
        QTest::newRow("double quote") << "a\"b";
        // "%" in a key is matched literally, not as a LIKE wildcard.
        QTest::newRow("percent") << "H_ph_exp_%";
    }
    void keysAreLiteral()
    {
        QFETCH(QString, key);
        FixtureTree t;
        useRoot(t);
        write_setting("losystem", "other", "other value", 0);
        QCOMPARE(read_setting("losystem", key, 0), QString());
        write_setting("losystem", key, "v", 0);
        QCOMPARE(read_setting("losystem", key, 0), QString("v"));
        QCOMPARE(read_setting("losystem", "other", 0), QString("other value"));
        Db losys = t.losys();
        QCOMPARE(losys.scalar("SELECT count(*) FROM losystem").toNumber(), 2.0);
    }

    void emptyTableOrKeyTouchesNothing()
    {
        FixtureTree t;
        // With an empty table name or key, both calls return empty text and write nothing, in any
        // mode.
        QCOMPARE(read_setting("", "使用区分", 0), QString());
        QCOMPARE(read_setting("losystem", "", 1), QString());
        write_setting("losystem", "", "1", 0);
        write_setting("", "k", "1", 1);
        // The roots stay empty, which shows no database was opened: a read that opens one fills
        // empty roots.
        QVERIFY(shared().server_root.isEmpty());
        QVERIFY(shared().local_root.isEmpty());
        // Nothing was opened: a single access still works.
        QCOMPARE(read_setting("losystem", "k", 0), QString());
        Db losys = t.losys();
        QCOMPARE(losys.scalar("SELECT count(*) FROM losystem").toNumber(), 0.0);
    }

    void misuseAndFailures()
    {
        FixtureTree t;
        // The writer does not fill empty roots.
        QVERIFY_THROWS_EXCEPTION(DbError, write_setting("losystem", "k", "v", 0));
        QVERIFY(shared().local_root.isEmpty());
        // Mode 2 with no sequence open.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, read_setting("losystem", "k", 2));
        // Mode 3 with no sequence open.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, write_setting("losystem", "k", "v", 3));
        // Opens a sequence, so the next two calls meet an open table.
        read_setting("losystem", "k", 1);
        // A second mode 1 call while a sequence is open.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, read_setting("kihon", "k", 1));
        // A mode 0 call while a sequence is open.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, write_setting("kihon", "k", "v", 0));
        // The sequence that was open is still usable and closes normally.
        write_setting("losystem", "k", "v", 3);
        QCOMPARE(read_setting("losystem", "k", 0), QString("v"));

        // A missing table or database fails and leaves the store closed.
        QVERIFY_THROWS_EXCEPTION(DbError, read_setting("nosuchtable", "k", 1));
        // The local root now names a folder that does not exist, so losys cannot be opened.
        shared().local_root = t.root() + "/missing";
        QVERIFY_THROWS_EXCEPTION(DbError, write_setting("losystem", "k", "v", 1));
        shared().local_root = t.root();
        // After both failures nothing is left open, and the value written by the earlier mode 3
        // call is still there.
        QCOMPARE(read_setting("losystem", "k", 0), QString("v"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
