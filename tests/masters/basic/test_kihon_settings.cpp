/*
 * Tests how the kihon_settings module reads its six display boxes from the kihon table in the
 * comsys store and the losystem table in the losys store, and how it writes them back. It also
 * tests how month-start text is clamped for storage and how a stored printer name is found in the
 * installed list. Each store-touching test builds a FixtureTree and points both shared roots at it
 * before calling read or write, so those calls find the fixture's databases.
 */
#include "masters/basic/kihon_settings.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

using namespace kihon_settings;

namespace {

// kihon keys then losystem keys, in the order of Boxes' comment lines.
const QStringList kKihonKeys{"和西暦表示", "月初日付"};
// store() pairs keys with values by index, so this order must match the four losystem entries in
// readAsShown's storedValues.
const QStringList kLosystemKeys{"プリンター１", "プリンター１Ｙ", "プリンター１Ｘ", "ネット情報"};

// A null value skips the INSERT, leaving the key without a row; this is how the data rows model a
// setting that was never saved. values must hold at least keys.size() entries.
void store(Db db, const QString& table, const QStringList& keys, const QStringList& values)
{
    for (int i = 0; i < keys.size(); ++i)
        if (!values.at(i).isNull())
            db.exec(QStringLiteral(R"(INSERT INTO %1 VALUES (?,?))").arg(quoteIdent(table)),
                    {keys.at(i), values.at(i)});
}

// Reads back the データ column for each key, in key order, so results line up with the key list for
// QCOMPARE.
QStringList stored(Db db, const QString& table, const QStringList& keys)
{
    QStringList out;
    for (const QString& k : keys)
        out << db.scalar(QStringLiteral(R"(SELECT "データ" FROM %1 WHERE "項目名"=?)").arg(quoteIdent(table)), {k})
                   .toText();
    return out;
}

} // namespace

class TestKihonSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so roots set by one test never carry over to
    // the next.
    void init() { shared() = SharedState(); }

    // Stored: 和西暦表示, 月初日付, プリンター１, Ｙ, Ｘ, ネット情報 (null: no row).
    // Shown: era, month start, printer, Y, X, news flag.
    void readAsShown_data()
    {
        QTest::addColumn<QStringList>("storedValues");
        QTest::addColumn<QStringList>("shown");
        // With no rows at all, era, Y and X default to "0", month start to "1", and printer and
        // news flag to empty.
        QTest::newRow("nothing stored") << QStringList{QString(), QString(), QString(), QString(), QString(), QString()}
                                        << QStringList{"0", "1", "", "0", "0", ""};
        // A stored month start of 0 is shown as 1, Y keeps "-3", and the non-numeric X "abc" falls
        // back to "0".
        QTest::newRow("month 0, era 2") << QStringList{"2", "0", "PDF", "-3", "abc", "1"}
                                        << QStringList{"2", "1", "PDF", "-3", "0", "1"};
        // Reading does not clamp: 45 is shown as 45, unlike monthStartToStore. An empty Y is shown
        // as "0".
        QTest::newRow("month 45") << QStringList{"1", "45", "", "", "", "0"}
                                  << QStringList{"1", "45", "", "0", "0", "0"};
        // Numeric boxes take the leading number ("015" to "15", "4mm" to "4", "2.5" kept). Printer
        // and news flag are shown untrimmed.
        QTest::newRow("month 015") << QStringList{"0", "015", " A ", "2.5", "4mm", " 1"}
                                   << QStringList{"0", "15", " A ", "2.5", "4", " 1"};
    }
    void readAsShown()
    {
        QFETCH(QStringList, storedValues);
        QFETCH(QStringList, shown);
        FixtureTree t;
        shared().server_root = shared().local_root = t.root();
        // The first two values go to kihon in comsys and the rest to losystem in losys, as the key
        // lists split them.
        store(t.comsys(), "kihon", kKihonKeys, storedValues.mid(0, 2));
        store(t.losys(), "losystem", kLosystemKeys, storedValues.mid(2));
        const Boxes b = read();
        QCOMPARE(QStringList({b.era, b.monthStart, b.printer, b.adjustY, b.adjustX, b.netInfo}), shown);
        // The store is closed again: a single access works.
        QCOMPARE(read_setting("kihon", "和西暦表示", 0), storedValues.at(0).isNull() ? QString() : storedValues.at(0));
    }

    void monthStartToStore_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        QTest::newRow("in range") << "15" << "15";
        QTest::newRow("leading zero") << "015" << "15";
        QTest::newRow("31") << "31" << "31";
        // Anything outside 1..31 is stored as "1": here 45, 0, -5 and empty all become "1".
        QTest::newRow("45") << "45" << "1";
        QTest::newRow("0") << "0" << "1";
        QTest::newRow("negative") << "-5" << "1";
        QTest::newRow("empty") << "" << "1";
    }
    void monthStartToStore()
    {
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QCOMPARE(kihon_settings::monthStartToStore(box), stored);
    }

    void writeBothTables()
    {
        FixtureTree t;
        shared().server_root = shared().local_root = t.root();
        // losystem is seeded with all four keys first, so write must replace these rows rather
        // than add new ones.
        store(t.losys(), "losystem", kLosystemKeys, {"old", "1", "1", "1"});
        // Going by the expected rows, the list carries era, printer, Y, X, news flag and month
        // start. The month start "015" is stored as "15", and the empty Y is stored empty, not as
        // "0".
        write({"1", "PDF", "", "-2", "0", "015"});
        QCOMPARE(stored(t.comsys(), "kihon", kKihonKeys), QStringList({"1", "15"}));
        QCOMPARE(stored(t.losys(), "losystem", kLosystemKeys), QStringList({"PDF", "", "-2", "0"}));
        // Four rows after the write confirm that each key was replaced in place, with no
        // duplicates.
        QCOMPARE(t.losys().scalar(R"(SELECT count(*) FROM "losystem")").toNumber(), 4.0);
    }

    void printerIndex_data()
    {
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("index");
        const QStringList list{"A", "B", "A", "C"};
        QTest::newRow("installed") << list << "B" << 1;
        // "A" appears at 0 and 2, and the result is 2, so the last match wins.
        QTest::newRow("twice: the last") << list << "A" << 2;
        QTest::newRow("no longer installed") << list << "D" << -1;
        // The list holds an empty name, but an empty stored name still gives -1.
        QTest::newRow("nothing stored") << QStringList{""} << "" << -1;
    }
    void printerIndex()
    {
        QFETCH(QStringList, printers);
        QFETCH(QString, storedName);
        QFETCH(int, index);
        QCOMPARE(kihon_settings::printerIndex(printers, storedName), index);
    }
};

QTEST_GUILESS_MAIN(TestKihonSettings)
#include "test_kihon_settings.moc"
