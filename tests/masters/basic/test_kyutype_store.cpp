/*
 * Tests kyutype_store, which turns leave-kind Entry box texts into kyutype rows. apply saves or
 * deletes one Entry and asks a supplied callback for a new system number only when a new kind is
 * saved. listed reads the rows back as Kind values, and entryFor turns one into an Entry for
 * editing. The tests cover the standard-flag encoding, listing order, refusals, numeric clamping
 * and rollback on a failed insert.
 */
#include "masters/basic/kyutype_store.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

using namespace kyutype_store;

namespace {

// Inserts straight into kyutype, bypassing apply, so tests can seed duplicate numbers and flags
// that apply would not write.
void addKind(Db& db, long long n, const QString& name, int standard, int dayOff)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kyutype" VALUES (?,?,?,?))"), {Value(n), name, standard, dayOff});
}

// Every row as "番号|名前|通常|休出", in listing order.
QStringList table(Db& db)
{
    QStringList out;
    // Formats each listed Kind, so names appear as listed returns them; the seeded " 通常 " comes
    // back trimmed.
    for (const Kind& k : listed(db))
        out << QStringLiteral("%1|%2|%3|%4").arg(k.systemNumber).arg(k.name).arg(k.standard).arg(k.dayOff);
    return out;
}

} // namespace

class TestKyutypeStore : public QObject {
    Q_OBJECT
private slots:
    void standardFlagByDayOff_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<int>("dayOff");
        QTest::addColumn<int>("flag");
        QTest::newRow("not standard, leave") << false << 0 << 0;
        QTest::newRow("not standard, work") << false << 1 << 0;
        QTest::newRow("standard leave") << true << 0 << 1;
        // A standard kind gets 1 + dayOff, so standard work on a day off is 2. A non-standard kind
        // is always 0.
        QTest::newRow("standard work on a day off") << true << 1 << 2;
    }
    void standardFlagByDayOff()
    {
        QFETCH(bool, standard);
        QFETCH(int, dayOff);
        QFETCH(int, flag);
        QCOMPARE(standardFlag(standard, dayOff), flag);
    }

    void listOrder()
    {
        FixtureTree t;
        Db db = t.syudata();
        addKind(db, 1, QStringLiteral("公休"), 1, 0);
        addKind(db, 2, QStringLiteral(" 通常 "), 1, 1);
        addKind(db, 3, QStringLiteral("有休"), 0, 0);
        addKind(db, 4, QStringLiteral("日曜出勤"), 0, 1);
        addKind(db, 5, QStringLiteral("特休"), 1, 0);
        addKind(db, 6, QStringLiteral("祝日出勤"), 2, 1);
        // Day-off rows (休出 1) come first, then higher 通常 values. Equal flags go by system number,
        // which is why 1 precedes 5.
        QCOMPARE(table(db), QStringList({"6|祝日出勤|2|1", "2|通常|1|1", "4|日曜出勤|0|1", "1|公休|1|0",
                                         "5|特休|1|0", "3|有休|0|0"}));
    }

    void saveNewKinds_data()
    {
        QTest::addColumn<QString>("standard"); // hidden box texts
        QTest::addColumn<QString>("dayOff");
        QTest::addColumn<QString>("stored");
        QTest::newRow("leave") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("41|代休|0|0");
        QTest::newRow("standard leave") << QStringLiteral("1") << QStringLiteral("0") << QStringLiteral("41|代休|1|0");
        QTest::newRow("standard work") << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("41|代休|2|1");
        // Null box texts count as 0, giving a plain leave kind.
        QTest::newRow("boxes never set") << QString() << QString() << QStringLiteral("41|代休|0|0");
    }
    void saveNewKinds()
    {
        QFETCH(QString, standard);
        QFETCH(QString, dayOff);
        QFETCH(QString, stored);
        FixtureTree t;
        Db db = t.syudata();
        Entry e{QString(), QStringLiteral("  代休 "), standard, dayOff};
        // With an empty system number, apply draws 41 from the callback, writes it back into e and
        // trims the name.
        QCOMPARE(apply(db, e, Action::Save, [] { return 41LL; }), Outcome::Done);
        QCOMPARE(e.systemNumber, QStringLiteral("41"));
        QCOMPARE(table(db), QStringList{stored});
    }

    void changeAndDelete()
    {
        FixtureTree t;
        Db db = t.syudata();
        addKind(db, 2, QStringLiteral("通常"), 1, 1);
        addKind(db, 7, QStringLiteral("有休"), 0, 0);
        // The duplicate 7 lets the test check that saving number 7 leaves only one row.
        addKind(db, 7, QStringLiteral("有休"), 0, 0);
        int drawn = 0;
        // Counts the draws. Every Save in this test has a system number, so drawn must stay 0.
        const auto next = [&] { return ++drawn, 99LL; };

        // The seeded standard work kind is saved back as 2.
        Entry seeded = entryFor(listed(db).front());
        // entryFor shows the stored 通常 1 with 休出 1 as "2", and saving that stores 2.
        QCOMPARE(seeded.standard, QStringLiteral("2"));
        QCOMPARE(apply(db, seeded, Action::Save, next), Outcome::Done);

        // The 休出 0 row lists last, so back() is kind 7.
        Entry e = entryFor(listed(db).back());
        QCOMPARE(e.systemNumber, QStringLiteral("7"));
        e.name = QStringLiteral("年休");
        QCOMPARE(apply(db, e, Action::Save, next), Outcome::Done);
        // Both seeded rows numbered 7 are replaced by the single renamed row.
        QCOMPARE(table(db), QStringList({"2|通常|2|1", "7|年休|0|0"}));

        QCOMPARE(apply(db, e, Action::Delete, next), Outcome::Done);
        Entry none;
        // An Entry with no system number deletes nothing and reports Nothing.
        QCOMPARE(apply(db, none, Action::Delete, next), Outcome::Nothing);
        QCOMPARE(table(db), QStringList{"2|通常|2|1"});
        QCOMPARE(drawn, 0);
    }

    void emptyNameIsRefused()
    {
        FixtureTree t;
        Db db = t.syudata();
        addKind(db, 3, QStringLiteral("有休"), 0, 0);
        int drawn = 0;
        // Both a blank name and a null name are refused before any number is drawn, and the
        // existing row keeps its name.
        for (Entry e : {Entry{QString(), QStringLiteral("   "), {}, {}}, Entry{QStringLiteral("3"), QString(), {}, {}}})
            QCOMPARE(apply(db, e, Action::Save, [&] { return ++drawn, 1LL; }), Outcome::NameMissing);
        QCOMPARE(drawn, 0);
        QCOMPARE(table(db), QStringList{"3|有休|0|0"});
    }

    // Boxes take up to 50 digits; a number past 64 bits keeps its sign.
    void longNumbersInTheBoxes()
    {
        FixtureTree t;
        Db db = t.syudata();
        const QString digits30(30, u'9');
        Entry e{QString(), QStringLiteral("代休"), digits30, digits30};
        QCOMPARE(apply(db, e, Action::Save, [] { return 41LL; }), Outcome::Done);
        // The 30-digit 休出 is clamped to 2147483647, and a nonzero standard with a nonzero 休出 still
        // gives flag 2.
        QCOMPARE(table(db), QStringList{"41|代休|2|2147483647"});

        // Puts reals beyond 64 bits into the columns directly. listed then saturates them to the
        // int64 maximum and the int minimum.
        db.exec(QStringLiteral(R"(UPDATE "kyutype" SET "システム番号" = 1e30, "通常" = -1e30)"));
        QCOMPARE(table(db), QStringList{"9223372036854775807|代休|-2147483648|2147483647"});
        Entry shown{digits30, QStringLiteral("代休"), QStringLiteral("0"), u'-' + digits30};
        // Delete reports Done even when no row matches, so Done alone does not prove a row was
        // removed.
        QCOMPARE(apply(db, shown, Action::Delete, [] { return 1LL; }), Outcome::Done);
        QCOMPARE(table(db), QStringList{"9223372036854775807|代休|-2147483648|2147483647"}); // 1e30 is not 2^63-1
    }

    void aFailedAddKeepsTheOldRow()
    {
        FixtureTree t;
        Db db = t.syudata();
        addKind(db, 3, QStringLiteral("有休"), 0, 0);
        // Makes every insert into kyutype fail.
        db.execScript(QStringLiteral(
            R"(CREATE TRIGGER "full" BEFORE INSERT ON "kyutype" BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        Entry e{QStringLiteral("3"), QStringLiteral("年休"), QStringLiteral("0"), QStringLiteral("0")};
        QVERIFY_THROWS_EXCEPTION(DbError, apply(db, e, Action::Save, [] { return 1LL; }));
        // Saving number 3 throws, yet the old 有休 row survives, so the removal of the old row is
        // undone along with the failed insert.
        QCOMPARE(table(db), QStringList{"3|有休|0|0"});
    }
};

QTEST_GUILESS_MAIN(TestKyutypeStore)
#include "test_kyutype_store.moc"
