/*
 * Checks the databases the installer lays out and the Db layer they are opened through. Each of
 * the four database files that FixtureTree builds must be unreadable as plain SQLite, must open
 * with the fixture key, and must refuse any other key. The files must also hold the expected
 * tables, era rows and working folders. Further cases rerun install::layOutTree over an existing
 * tree to show that it creates nothing and keeps rows, and that it clears only names matching the
 * side-file pattern. The rest cover bound values, an uncommitted Tx, attach and detach, a refused
 * open of a missing file, and the error install::applyOptions gives after a partial write.
 */
#include "install/layout.h"
#include "install/options.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "tests/support/fixture_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    // For each file, three checks run in turn: the raw header must not be plain SQLite, the right
    // key must see at least one schema entry in sqlite_master, and a wrong key must throw DbError.
    void databasesAreEncryptedAndKeyed()
    {
        FixtureTree t;
        const QStringList files = {tree::comsysDb(t.root()), tree::allsystemDb(t.root()),
                                   tree::syudataDb(t.root()), tree::losysDb(t.root())};
        for (const QString& path : files) {
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            // The plain-text header string is 15 bytes long, so a 16-byte read covers all of it.
            QVERIFY2(!f.read(16).startsWith("SQLite format 3"), qPrintable(path));
            Db reopened(path, FixtureTree::key());
            QVERIFY(reopened.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toNumber() > 0);
            try {
                Db wrong(path, QByteArrayLiteral("not-the-password"));
                QFAIL("a wrong key opened the database");
            } catch (const DbError& e) {
                // The error must carry the path it failed on and must not echo the key it was
                // given, so a logged message never shows a key.
                QCOMPARE(e.file(), path);
                QVERIFY(!QString::fromUtf8(e.what()).contains(QStringLiteral("not-the-password")));
                QVERIFY(!QString::fromUtf8(e.what()).contains(QStringLiteral("qalmor")));
            }
        }
    }

    void tablesAndEras()
    {
        FixtureTree t;
        Db comsys = t.comsys();
        for (const char* table : {"syain", "kihon", "bangou", "waseihen"})
            QVERIFY2(comsys.hasTable(QString::fromUtf8(table)), table);
        // ORDER BY rowid returns rows in insertion order, so the era names must come back in the
        // order the installer wrote them.
        Stmt eras(comsys, QStringLiteral(R"(SELECT "元号名","開始日","終了日","差年" FROM "waseihen" ORDER BY rowid)"));
        QStringList names;
        while (eras.next())
            names << eras.value(0).toText();
        QCOMPARE(names, QStringList({"明治", "大正", "昭和", "平成", "令和"}));
        // The 差年 value for 令和 must read back as 2018; it is compared as 2018.0 because toNumber
        // yields a floating value.
        QCOMPARE(comsys.scalar(QStringLiteral(R"(SELECT "差年" FROM "waseihen" WHERE "元号名"=?)"), {"令和"}).toNumber(),
                 2018.0);

        Db syudata = t.syudata();
        for (const char* table : {"syain", "kinsyu", "kintype", "syainkinmu", "kyutype", "syumei", "kinjisyu",
                                  "kinnisu", "kyumei", "syu_kihon"})
            QVERIFY2(syudata.hasTable(QString::fromUtf8(table)), table);
        QVERIFY(!syudata.hasTable(QStringLiteral("SYAIN"))); // table names are matched exactly
        QVERIFY(t.allsystem().hasTable(QStringLiteral("allsystem")));
        // The allsystem table exists after the layout but holds no rows.
        QCOMPARE(t.allsystem().scalar(QStringLiteral("SELECT count(*) FROM allsystem")).toNumber(), 0.0);
        QVERIFY(t.losys().hasTable(QStringLiteral("losystem")));
        // Besides the databases, the layout creates these working folders under the root.
        for (const char* dir : {"comdata/data/jyusin", "comdata/data/bk", "ridavi700/data/bk",
                                "ridavi700/data/trn/info", "comdata/run"})
            QVERIFY2(QFileInfo(tree::under(t.root(), QString::fromUtf8(dir))).isDir(), dir);
    }

    // A rerun must report no created paths and exactly four kept ones, and a row written before
    // the rerun must still be there afterwards.
    void secondRunKeepsData()
    {
        FixtureTree t;
        {
            Db syudata = t.syudata();
            syudata.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (?, ?))"), {7, "早朝"});
        }
        const install::Report again = install::layOutTree(t.root(), FixtureTree::key());
        QCOMPARE(again.created, QStringList());
        QCOMPARE(again.kept.size(), 4);
        QCOMPARE(t.syudata().scalar(QStringLiteral(R"(SELECT "種類名" FROM "kinsyu" WHERE "システム番号"=7)")).toText(),
                 QStringLiteral("早朝"));
    }

    // A run killed while it built a database left its side file and
    // journal; the next run takes them away, and nothing else.
    void rerunRemovesWhatAnInterruptedRunLeft()
    {
        // The tree starts without its layout, and the test makes the folders it needs by hand, so
        // the layOutTree call below builds losys.mdb afresh; the last check confirms this.
        FixtureTree t(false);
        const QString system = QFileInfo(tree::losysDb(t.root())).absolutePath();
        const QString reception = tree::receptionDir(t.root());
        QVERIFY(QDir().mkpath(system) && QDir().mkpath(reception)
                && QDir().mkpath(tree::under(t.root(), QStringLiteral("comdata/mst"))));
        // A side name is a dot, the file name, a dot and sixteen lowercase hex digits, with an
        // optional -journal suffix; the names here sit in three different folders.
        const QStringList left = {system + QStringLiteral("/.losys.mdb.5f3a09c1d2e4b687"),
                                  system + QStringLiteral("/.losys.mdb.5f3a09c1d2e4b687-journal"),
                                  tree::under(t.root(), QStringLiteral("comdata/mst/.comsys.mdb.0000000000000001")),
                                  reception + QStringLiteral("/.hanjyusin07.mdb.abcdef0123456789-journal")};
        // Each near miss breaks one part of that pattern: eight digits instead of sixteen,
        // uppercase digits, an extra suffix, or no leading dot. All of them must survive the
        // rerun.
        const QStringList others = {system + QStringLiteral("/.losys.mdb.5f3a09c1"), // not a side name
                                    system + QStringLiteral("/.losys.mdb.5F3A09C1D2E4B687"),
                                    system + QStringLiteral("/.losys.mdb.5f3a09c1d2e4b687.bak"),
                                    system + QStringLiteral("/losys.mdb.5f3a09c1d2e4b687")};
        // Every file gets the same four bytes, so only its name can decide whether the rerun
        // removes it.
        for (const QString& file : left + others) {
            QFile f(file);
            QVERIFY2(f.open(QIODevice::WriteOnly) && f.write("half") == 4, qPrintable(file));
        }
        install::layOutTree(t.root(), FixtureTree::key());
        for (const QString& file : left)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        for (const QString& file : others)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QVERIFY(t.losys().hasTable(QStringLiteral("losystem")));
    }

    void boundValuesAndTransactions()
    {
        FixtureTree t;
        Db db = t.syudata();
        // The text is shaped to close a quoted literal and drop the table. Bound as a parameter,
        // it is stored as plain text, and the select below returns it unchanged.
        const QString evil = QStringLiteral("x'); DROP TABLE kinsyu; --");
        db.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (?, ?))"), {1, evil});
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "種類名" FROM "kinsyu")")).toText(), evil);
        {
            Tx tx(db);
            db.exec(QStringLiteral(R"(DELETE FROM "kinsyu")"));
        } // not committed: rolled back
        // A count of 1 shows that the DELETE made inside the uncommitted Tx was undone when the Tx
        // went out of scope.
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT count(*) FROM "kinsyu")")).toNumber(), 1.0);
        // quoteIdent wraps a name in double quotes and doubles each quote inside it, so a"b
        // becomes "a""b".
        QCOMPARE(quoteIdent(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));

        // An attached file takes its key as a bound value.
        db.attach(tree::comsysDb(t.root()), QStringLiteral("c"), FixtureTree::key());
        // The attached comsys file is addressed by the schema name c, and its waseihen table holds
        // the five eras checked in tablesAndEras.
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT count(*) FROM c."waseihen")")).toNumber(), 5.0);
        db.detach(QStringLiteral("c"));
    }

    // The shared setting goes first; a later failure says what is already set.
    void failedSettingNamesWhatWasWritten()
    {
        // The server tree is laid out but pc is an empty folder. applyOptions therefore writes
        // サーバー名 into the server's comsys.mdb first and then fails on pc's losys.mdb. The DbError
        // must name that losys path, and its message must end with the setting already written and
        // the file it is in.
        FixtureTree server;
        QTemporaryDir pc; // holds no losys.mdb
        install::Options o;
        o.serverRoot = server.root();
        o.usage = 1;
        o.lockServer = QStringLiteral("lockhost");
        try {
            install::applyOptions(o, pc.path(), FixtureTree::key());
            QFAIL("settings written into a missing losys.mdb");
        } catch (const DbError& e) {
            QCOMPARE(e.file(), tree::losysDb(pc.path()));
            const QString named = QStringLiteral("(already set: サーバー名=lockhost in %1)").arg(tree::comsysDb(server.root()));
            QVERIFY2(e.message().endsWith(named), qPrintable(e.message()));
        }
    }

    // Opening a path that does not exist must throw DbError and leave no file behind, so a wrong
    // path can never produce an empty database.
    void neverCreatesOnOpen()
    {
        FixtureTree t;
        const QString missing = t.root() + QStringLiteral("/nothing.mdb");
        QVERIFY_THROWS_EXCEPTION(DbError, Db(missing, FixtureTree::key()));
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_GUILESS_MAIN(TestInstaller)
#include "test_installer.moc"
