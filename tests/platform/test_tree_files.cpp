/*
 * Tests TreeFiles, which can open the tree's database files ahead of use; its losys, comsys,
 * allsystem and syudata accessors then return Db handles. Cases check three things. Data written
 * after openAhead is still seen through the handle. A missing file or a wrong key surfaces as
 * DbError from the accessor, not from openAhead. After stopOpeningAhead, the accessors open their
 * files themselves. What is opened ahead is reached through static calls, so it is dropped after
 * every case.
 */
#include "platform/paths.h"
#include "platform/tree_files.h"
#include "tests/support/fixture_tree.h"

#include <QFile>
#include <QTest>

// Files opened ahead are the ones later opens get; whatever goes wrong
// ahead shows where the file is opened for use, as it would without.
class TestTreeFiles : public QObject {
    Q_OBJECT

private slots:
    // The opened-ahead set is static and outlives each test object call, so it is dropped here;
    // otherwise one case's handles could be reached by the next.
    void cleanup() { TreeFiles::dropOpenedAhead(); }

    void opensAheadWhatIsOpenedLater()
    {
        FixtureTree t;
        const TreeFiles files(t.root(), t.root(), FixtureTree::key());
        files.openAhead({tree::losysDb(t.root()), tree::comsysDb(t.root())});
        // The row is written after openAhead, so the comsys handle must read the file as it is
        // now.
        t.comsys().exec(QStringLiteral(R"(INSERT INTO "kihon" VALUES ('x', 'written after'))"));
        Db losys = files.losys();
        Db comsys = files.comsys();
        QCOMPARE(comsys.scalar(QStringLiteral(R"(SELECT "データ" FROM "kihon" WHERE "項目名"='x')")).toText(),
                 QStringLiteral("written after"));
        QVERIFY(losys.hasTable(QStringLiteral("losystem")));
    }

    void failureAheadShowsWhereTheFileIsUsed()
    {
        FixtureTree t;
        QVERIFY(QFile::remove(tree::allsystemDb(t.root())));
        const TreeFiles files(t.root(), t.root(), FixtureTree::key());
        // openAhead on a removed file does not throw; the failure waits for the accessor.
        files.openAhead({tree::allsystemDb(t.root())});
        try {
            files.allsystem();
            QFAIL("a missing file opened");
        } catch (const DbError& e) {
            // The DbError names the missing file's path, as an open made without opening ahead
            // would.
            QCOMPARE(e.file(), tree::allsystemDb(t.root()));
        }
        // A wrong key is a second failure kind; it too must show at the accessor.
        const TreeFiles wrongKey(t.root(), t.root(), QByteArrayLiteral("not the key"));
        wrongKey.openAhead({tree::syudataDb(t.root())});
        QVERIFY_THROWS_EXCEPTION(DbError, wrongKey.syudata());
    }

    void stoppedOpensAreMadeByTheCaller()
    {
        FixtureTree t;
        const TreeFiles files(t.root(), t.root(), FixtureTree::key());
        files.openAhead({tree::losysDb(t.root()), tree::comsysDb(t.root()), tree::allsystemDb(t.root()),
                         tree::syudataDb(t.root())});
        // After the stop, each accessor below must still give a working handle by opening the file
        // itself.
        TreeFiles::stopOpeningAhead();
        QVERIFY(files.losys().handle());
        QVERIFY(files.comsys().handle());
        QVERIFY(files.allsystem().handle());
        QVERIFY(files.syudata().handle());
        // Asking again after the stop starts anew.
        files.openAhead({tree::syudataDb(t.root())});
        // openAhead works again after the stop.
        QVERIFY(files.syudata().hasTable(QStringLiteral("syain")));
    }
};

QTEST_GUILESS_MAIN(TestTreeFiles)
#include "test_tree_files.moc"
