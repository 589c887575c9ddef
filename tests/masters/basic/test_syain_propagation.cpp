/*
 * Tests how propagate writes one employee row into comsys.mdb and into every data file listed in
 * the allsystem registry. Each test builds a fresh Suite and calls run with an Entry. Suite's
 * counter list feeds the number source, and drawn counts how many numbers were taken. The tests
 * cover new employees, changes and deletes, how numbers are drawn, and what happens when a name is
 * missing. They also check that a failing copy rolls back every copy, and how registered file
 * names are resolved under the data folder.
 */
#include "masters/basic/syain_propagation.h"
#include "platform/paths.h"
#include "tests/support/fixture_tree.h"

#include <QFile>
#include <QTest>

#include <optional>

using namespace syain_propagation;

namespace {

// comsys.mdb, syudata.mdb and the data files of the registry: extra.mdb has a
// field of its own, nosyain.mdb has no syain table, missing.mdb is not there,
// and syudata.mdb is registered twice.
struct Suite {
    // Each Suite owns a fresh tree, so the database files start empty in every test.
    FixtureTree t;
    // Full paths of the two data files built in the constructor, kept so tests can reopen or
    // corrupt them.
    QString extraPath = tree::dataDir(t.root()) + QStringLiteral("/extra.mdb");
    QString noSyainPath = tree::dataDir(t.root()) + QStringLiteral("/nosyain.mdb");
    // Numbers handed out in order by next(); a test may replace them before calling run.
    std::vector<long long> counter{41};
    // Index of the next counter entry; tests read it to prove whether a number was taken.
    int drawn = 0;

    Suite()
    {
        {
            // Closing the scope closes this handle before the registry is filled and propagate
            // opens the file again.
            Db extra(extraPath, FixtureTree::key(), Db::Open::CreateIfMissing);
            // 所属 is a field that only this copy has, and its default '本社' shows whether a row was
            // replaced rather than updated.
            extra.execScript(QStringLiteral(R"(CREATE TABLE "syain" ("システム番号" INTEGER, "所属" TEXT DEFAULT '本社',
                "社員番号" TEXT, "社員名" TEXT, "フリガナ" TEXT))"));
        }
        {
            Db other(noSyainPath, FixtureTree::key(), Db::Open::CreateIfMissing);
            other.execScript(QStringLiteral(R"(CREATE TABLE "Syain" ("システム番号" INTEGER))"));
        }
        Db registry = t.allsystem();
        // Five registry rows in this order: the real data file, a file that does not exist, one
        // whose table is not written, the extra copy, and syudata.mdb again in upper case.
        for (const char* file : {"syudata.mdb", "missing.mdb", "nosyain.mdb", "extra.mdb", "SYUDATA.MDB"})
            registry.exec(QStringLiteral(R"(INSERT INTO "allsystem" ("製品番号","個別dataファイル") VALUES ('x', ?))"),
                          {QString::fromUtf8(file)});
    }

    Db extra() const { return t.open(extraPath); }
    QStringList written() const { return {tree::comsysDb(t.root()), tree::syudataDb(t.root()), extraPath}; }

    // The returned function reads counter[drawn] and then advances drawn; counter.at throws once
    // every entry is used, so a test that draws too often fails loudly.
    std::function<long long()> next()
    {
        return [this] {
            const long long n = counter.at(static_cast<size_t>(drawn));
            ++drawn;
            return n;
        };
    }

    // comsys and the data files are both resolved from the same fixture root, and Register is the
    // default action.
    Outcome run(Entry& e, Action a = Action::Register) { return propagate(TreeFiles(t.root(), t.root(), FixtureTree::key()), e, a, next()); }

    // Every copy's rows of one number, as "社員番号|社員名|フリガナ" lines.
    static QStringList rows(Db db, long long n)
    {
        // ORDER BY rowid keeps duplicate rows in insertion order, so a leftover duplicate appears
        // as an extra line.
        Stmt st(db, QStringLiteral(R"(SELECT "社員番号","社員名","フリガナ" FROM "syain" WHERE "システム番号"=? ORDER BY rowid)"));
        st.bind(1, Value(n));
        QStringList out;
        while (st.next())
            out << st.value(0).toText() + u'|' + st.value(1).toText() + u'|' + st.value(2).toText();
        return out;
    }

    void seed(Db db, long long n, const QString& number, const QString& name)
    {
        // フリガナ is always seeded empty, which is why the expected lines end in "|".
        db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (?,?,?,''))"),
                {Value(n), number, name});
    }

    // The record buffer as the employee screen fills it from syudata.mdb.
    syain_copy::FieldTexts bufferOf(long long n)
    {
        // Reads the row back from syudata.mdb, so the buffer holds every column of that copy,
        // including any extra ones.
        Db db = t.syudata();
        return recordOf(db, n);
    }
};

} // namespace

class TestSyainPropagation : public QObject {
    Q_OBJECT
private slots:
    void newEmployeeGoesToEveryCopyWithSyain()
    {
        Suite s;
        // An empty shown number marks a new employee; the spaces around the number and name must
        // be trimmed before writing.
        Entry e{QString(), QStringLiteral(" 007 "), QStringLiteral(" 山田 太郎 "), QStringLiteral("ヤマダ"), {}};
        QCOMPARE(s.run(e), Outcome::Written);
        // The first counter value, 41, becomes the system number and is written back into the
        // entry.
        QCOMPARE(e.systemNumber, QStringLiteral("41"));
        // The buffer is filled from the written record; four is the column count of the standard
        // syain table.
        QCOMPARE(e.buffer.size(), size_t(4));
        const QStringList one{QStringLiteral("007|山田 太郎|ヤマダ")};
        QCOMPARE(Suite::rows(s.t.comsys(), 41), one);
        // syudata.mdb is registered under two spellings, yet only one row appears, so the
        // duplicate is written once.
        QCOMPARE(Suite::rows(s.t.syudata(), 41), one); // registered twice, one row
        QCOMPARE(Suite::rows(s.extra(), 41), one);
        // The extra copy got a row without 所属, so that field takes its column default.
        QCOMPARE(s.extra().scalar(QStringLiteral(R"(SELECT "所属" FROM "syain")")).toText(), QStringLiteral("本社"));
        QCOMPARE(s.t.open(s.noSyainPath).scalar(QStringLiteral(R"(SELECT count(*) FROM "Syain")")).toNumber(), 0.0);
        // A registered file that does not exist is skipped and not created.
        QVERIFY(!QFile::exists(tree::dataDir(s.t.root()) + QStringLiteral("/missing.mdb")));
    }

    void numberFromTheCounter_data()
    {
        QTest::addColumn<QList<long long>>("counter");
        QTest::addColumn<long long>("number");
        QTest::addColumn<int>("drawn");
        // Each case lists the counter values, the expected number and how many values are drawn.
        QTest::newRow("plain") << QList<long long>{1} << 1LL << 1;
        // 9999 is drawn and thrown away, and the next value, 10000, is used; this takes two draws.
        QTest::newRow("9999 is passed over") << QList<long long>{9999, 10000} << 10000LL << 2;
        QTest::newRow("9998 is kept") << QList<long long>{9998, 9999} << 9998LL << 1;
    }
    void numberFromTheCounter()
    {
        QFETCH(QList<long long>, counter);
        QFETCH(long long, number);
        QFETCH(int, drawn);
        Suite s;
        // The drawn values replace the default 41 before anything runs.
        s.counter.assign(counter.begin(), counter.end());
        Entry e{QString(), QStringLiteral("1"), QStringLiteral("山田"), QString(), {}};
        s.run(e);
        QCOMPARE(s.drawn, drawn);
        QCOMPARE(e.systemNumber, QString::number(number));
        QCOMPARE(Suite::rows(s.t.comsys(), number).size(), 1);
        // In every case no row is written under 9999.
        QCOMPARE(Suite::rows(s.t.comsys(), 9999).size(), 0);
    }

    void newEmployeeNeedsAName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("action");
        // The name is checked before a number is drawn or a copy is touched.
        QTest::newRow("empty") << QString() << int(Action::Register);
        QTest::newRow("half-width spaces") << QStringLiteral("   ") << int(Action::Register);
        // Delete with no shown number is treated like a new entry, so it also reports the missing
        // name.
        QTest::newRow("delete with nothing shown") << QString() << int(Action::Delete);
    }
    void newEmployeeNeedsAName()
    {
        QFETCH(QString, name);
        QFETCH(int, action);
        Suite s;
        Entry e{QString(), QStringLiteral("1"), name, QString(), {}};
        QCOMPARE(s.run(e, Action(action)), Outcome::NameMissing);
        QCOMPARE(s.drawn, 0);
        QVERIFY(e.systemNumber.isEmpty());
        QCOMPARE(s.t.comsys().scalar(QStringLiteral(R"(SELECT count(*) FROM "syain")")).toNumber(), 0.0);
    }

    void changeReplacesTheRowInEveryCopy()
    {
        Suite s;
        // Number 5 is seeded in all three written copies; extra.mdb gets it twice, and syudata.mdb
        // also holds an unrelated number 6.
        s.seed(s.t.comsys(), 5, QStringLiteral("10"), QStringLiteral("旧"));
        s.seed(s.t.syudata(), 5, QStringLiteral("10"), QStringLiteral("旧"));
        s.seed(s.t.syudata(), 6, QStringLiteral("11"), QStringLiteral("他"));
        s.seed(s.extra(), 5, QStringLiteral("10"), QStringLiteral("旧"));
        s.seed(s.extra(), 5, QStringLiteral("10"), QStringLiteral("重複"));
        // 所属 is set away from its default so the test can tell whether the row is replaced.
        s.extra().exec(QStringLiteral(R"(UPDATE "syain" SET "所属"='営業')"));

        // Shown, then every text replaced, a name of spaces allowed.
        Entry e{QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("  "), QStringLiteral("シン"), s.bufferOf(5)};
        // A shown number means a change: nothing is drawn, and a name of only spaces is accepted
        // and trimmed to empty.
        QCOMPARE(s.run(e), Outcome::Written);
        QCOMPARE(s.drawn, 0);
        const QStringList one{QStringLiteral("20||シン")};
        QCOMPARE(Suite::rows(s.t.comsys(), 5), one);
        QCOMPARE(Suite::rows(s.t.syudata(), 5), one);
        QCOMPARE(Suite::rows(s.extra(), 5), one);
        // Rows of other numbers are left alone.
        QCOMPARE(Suite::rows(s.t.syudata(), 6).size(), 1);
        // The row is replaced: the extra copy's own field goes back to its default.
        QCOMPARE(s.extra().scalar(QStringLiteral(R"(SELECT "所属" FROM "syain")")).toText(), QStringLiteral("本社"));
    }

    void bufferFieldsAreConvertedByTheTargetType()
    {
        Suite s;
        // 区分 is added as text in syudata.mdb and the extra copy, but as an integer in comsys.mdb,
        // so one buffer text meets two column types.
        s.t.syudata().execScript(QStringLiteral(R"(ALTER TABLE "syain" ADD COLUMN "区分" TEXT)"));
        s.t.comsys().execScript(QStringLiteral(R"(ALTER TABLE "syain" ADD COLUMN "区分" INTEGER)"));
        s.extra().execScript(QStringLiteral(R"(ALTER TABLE "syain" ADD COLUMN "区分" TEXT)"));
        // The five values fill the four standard columns plus the new 区分.
        s.t.syudata().exec(QStringLiteral(R"(INSERT INTO "syain" VALUES (7,'1','山田','','12abc'))"));
        Entry e{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("山田"), QString(), s.bufferOf(7)};
        s.run(e);
        // The comsys copy converts '12abc' by its integer column type and stores 12.
        QCOMPARE(s.t.comsys().scalar(QStringLiteral(R"(SELECT typeof("区分")||'|'||"区分" FROM "syain")")).toText(),
                 QStringLiteral("integer|12"));
        QCOMPARE(s.t.syudata().scalar(QStringLiteral(R"(SELECT "区分" FROM "syain")")).toText(), QStringLiteral("12abc"));
        QCOMPARE(s.extra().scalar(QStringLiteral(R"(SELECT "区分" FROM "syain")")).toText(), QStringLiteral("12abc"));
    }

    void deleteRemovesFromEveryCopy()
    {
        Suite s;
        // written() lists comsys.mdb, syudata.mdb and the extra copy, the three files that hold a
        // syain table here.
        for (const QString& path : s.written())
            s.seed(s.t.open(path), 5, QStringLiteral("10"), QStringLiteral("旧"));
        // A duplicate row of number 5 must be removed too.
        s.seed(s.t.syudata(), 5, QStringLiteral("10"), QStringLiteral("重複"));
        Entry e{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("旧"), QString(), s.bufferOf(5)};
        QCOMPARE(s.run(e, Action::Delete), Outcome::Written);
        QCOMPARE(s.drawn, 0);
        for (const QString& path : s.written())
            QCOMPARE(s.t.open(path).scalar(QStringLiteral(R"(SELECT count(*) FROM "syain")")).toNumber(), 0.0);
    }

    // A copy that fails while being written leaves every copy as it was.
    void aFailedCopyChangesNoCopy_data()
    {
        QTest::addColumn<bool>("isNew");
        // When locked is false, a trigger refuses inserts into syudata.mdb; when true, another
        // connection holds its write lock.
        QTest::addColumn<bool>("locked"); // else the insert is refused
        QTest::newRow("change, insert refused") << false << false;
        QTest::newRow("new employee, insert refused") << true << false;
        QTest::newRow("new employee, copy write-locked by another connection") << true << true;
    }
    void aFailedCopyChangesNoCopy()
    {
        QFETCH(bool, isNew);
        QFETCH(bool, locked);
        Suite s;
        for (const QString& path : s.written())
            s.seed(s.t.open(path), 5, QStringLiteral("10"), QStringLiteral("旧"));
        std::optional<Db> holder;
        if (locked) {
            // BEGIN IMMEDIATE on this separate connection takes the write lock and keeps it until
            // holder is reset.
            holder.emplace(s.t.syudata());
            holder->execScript(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            s.t.syudata().execScript(QStringLiteral(
                R"(CREATE TRIGGER "full" BEFORE INSERT ON "syain" BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        }

        // The change case passes the shown number 5 and its buffer; the new case passes an empty
        // number and an empty buffer.
        Entry e{isNew ? QString() : QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("新"), QString(),
                isNew ? syain_copy::FieldTexts{} : s.bufferOf(5)};
        try {
            s.run(e);
            QFAIL("no error");
        } catch (const DbError& err) {
            // The error names the file that failed, not the first file written.
            QCOMPARE(err.file(), tree::syudataDb(s.t.root()));
        }
        // The lock is released first so the read-back below can open syudata.mdb.
        holder.reset();
        for (const QString& path : s.written()) {
            // Each copy still holds its original row of number 5 and nothing else, so the copies
            // written before the failure were rolled back.
            QCOMPARE(Suite::rows(s.t.open(path), 5), QStringList{QStringLiteral("10|旧|")});
            QCOMPARE(s.t.open(path).scalar(QStringLiteral(R"(SELECT count(*) FROM "syain")")).toNumber(), 1.0);
        }
    }

    void aCopyThatCannotTakeTheRowStopsEverything_data()
    {
        QTest::addColumn<QString>("spoil");
        // The rebuilt table lacks フリガナ, so a full row cannot be inserted.
        QTest::newRow("copy without a field of the row")
            << QStringLiteral(R"(CREATE TABLE "s2" AS SELECT "システム番号","社員番号","社員名" FROM "syain";
                                 DROP TABLE "syain"; ALTER TABLE "s2" RENAME TO "syain")");
        QTest::newRow("copy that is not a database") << QStringLiteral("garbage");
    }
    void aCopyThatCannotTakeTheRowStopsEverything()
    {
        QFETCH(QString, spoil);
        Suite s;
        // A file that is not a database is made by overwriting the extra copy with plain bytes.
        if (spoil == QStringLiteral("garbage")) {
            QFile f(s.extraPath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("not a database at all, not even close.....");
        } else {
            s.extra().execScript(spoil);
        }
        Entry e{QString(), QStringLiteral("1"), QStringLiteral("山田"), QString(), {}};
        QVERIFY_THROWS_EXCEPTION(DbError, s.run(e));
        // The failure is found before a number is drawn, and before comsys.mdb or syudata.mdb
        // receive a row.
        QCOMPARE(s.drawn, 0);
        QVERIFY(e.systemNumber.isEmpty());
        QCOMPARE(s.t.comsys().scalar(QStringLiteral(R"(SELECT count(*) FROM "syain")")).toNumber(), 0.0);
        QCOMPARE(s.t.syudata().scalar(QStringLiteral(R"(SELECT count(*) FROM "syain")")).toNumber(), 0.0);
    }

    // The hidden number box takes up to 50 digits.
    void longShownNumber()
    {
        Suite s;
        s.seed(s.t.comsys(), 5, QStringLiteral("10"), QStringLiteral("旧"));
        // A 30-digit shown number matches no seeded row.
        Entry e{QString(30, u'9'), QStringLiteral("20"), QStringLiteral("新"), QString(), {}};
        QCOMPARE(s.run(e), Outcome::Written);
        // The entry still counts as a change, so no number is drawn.
        QCOMPARE(s.drawn, 0); // not taken for a new employee
        // Row 5 keeps its old values, and exactly one row named 新 is added.
        QCOMPARE(Suite::rows(s.t.comsys(), 5), QStringList{QStringLiteral("10|旧|")});
        QCOMPARE(s.t.comsys().scalar(QStringLiteral(R"(SELECT count(*) FROM "syain" WHERE "社員名" = '新')")).toNumber(), 1.0);
    }

    void emptyRegistryWritesOnlyComsys()
    {
        Suite s;
        // With no registry rows, comsys.mdb is the only copy.
        s.t.allsystem().execScript(QStringLiteral(R"(DELETE FROM "allsystem")"));
        Entry e{QString(), QStringLiteral("1"), QStringLiteral("山田"), QString(), {}};
        s.run(e);
        QCOMPARE(Suite::rows(s.t.comsys(), 41).size(), 1);
        QCOMPARE(Suite::rows(s.t.syudata(), 41).size(), 0);
    }

    void registeredDataFile_data()
    {
        QTest::addColumn<QString>("stored");
        // The expected path is relative to the data folder; an empty string means the stored name
        // is rejected.
        QTest::addColumn<QString>("expected"); // below comdata/data, "" for none
        QTest::newRow("plain") << QStringLiteral("syudata.mdb") << QStringLiteral("syudata.mdb");
        // Matching ignores case, and the name is returned in lower case.
        QTest::newRow("any case") << QStringLiteral("SyuData.MDB") << QStringLiteral("syudata.mdb");
        QTest::newRow("sub-folder, backslash") << QStringLiteral("sub\\a.mdb") << QStringLiteral("sub/a.mdb");
        QTest::newRow("empty") << QString() << QString();
        // A name that climbs out with "..", an absolute path or a drive letter resolves to
        // nothing.
        QTest::newRow("up and out") << QStringLiteral("..\\mst\\comsys.mdb") << QString();
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QString();
        QTest::newRow("drive") << QStringLiteral("C:\\x.mdb") << QString();
    }
    void registeredDataFile()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        FixtureTree t;
        const QString got = syain_propagation::registeredDataFile(t.root(), stored);
        // An accepted name becomes the data folder path plus "/" plus the expected relative name.
        QCOMPARE(got, expected.isEmpty() ? QString() : tree::dataDir(t.root()) + u'/' + expected);
    }
};

QTEST_GUILESS_MAIN(TestSyainPropagation)
#include "test_syain_propagation.moc"
