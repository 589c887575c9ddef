/*
 * Tests create_reception_files, which makes the numbered reception databases in the tree's
 * reception folder and returns the paths it made. Each test builds its own fixture tree and points
 * the shared server root at it before the call. The tests cover: the layout of the "jyusin" table
 * in each new file; existing files keeping their rows while only absent ones are made; a
 * zero-length file being made anew; a folder in a file's place raising DbError with that path; and
 * a missing reception folder being made only when its parent exists.
 */
#include "platform/db.h"
#include "platform/paths.h"
#include "shell/reception_files.h"
#include "shell/shared_state.h"
#include "tables/queue_record.h"
#include "tests/support/fixture_tree.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestReceptionFiles : public QObject {
    Q_OBJECT
private slots:
    void freshTreeGetsTwentyEmptyQueues()
    {
        FixtureTree t;
        shared().server_root = t.root();
        const QStringList created = create_reception_files();
        // One path per channel, from channel 1 up to the last channel, whose file is
        // hanjyusin20.mdb.
        QCOMPARE(created.size(), kReceptionChannels);
        QCOMPARE(created.first(), tree::receptionDb(t.root(), 1));
        QVERIFY(created.last().endsWith(QStringLiteral("/comdata/data/jyusin/hanjyusin20.mdb")));
        for (const QString& path : created) {
            Db db = t.open(path);
            const std::vector<ColumnInfo> cols = db.columns(QStringLiteral("jyusin"));
            // 51 columns: 50 TEXT columns named "0" to "49", then the record number.
            QCOMPARE(cols.size(), size_t(51));
            for (int k = 0; k < 50; ++k) {
                QCOMPARE(cols[k].name, QString::number(k));
                QCOMPARE(cols[k].declaredType, QStringLiteral("TEXT"));
            }
            // Then the record number, never handed out again.
            QCOMPARE(cols[50].name, QString::fromUtf8(tables::kQueueRecordNumber));
            QCOMPARE(cols[50].declaredType, QStringLiteral("INTEGER"));
            // SQLite creates sqlite_sequence only for a table with an AUTOINCREMENT column, which
            // is why record numbers are not reused.
            QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(name) FROM sqlite_master")).toText(),
                     QStringLiteral("jyusin,sqlite_sequence"));
            QCOMPARE(db.scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toNumber(), 0.0);
        }
        // Opening with another key throws DbError, so the file cannot be read without the tree's
        // key.
        QVERIFY_THROWS_EXCEPTION(DbError, Db(created.first(), QByteArrayLiteral("wrong")));
        // No side file is left in the folder.
        QCOMPARE(QDir(tree::receptionDir(t.root())).entryList(QDir::Files | QDir::Hidden).size(), kReceptionChannels);

        Db first = t.open(created.first());
        // 255 full-width characters go into a TEXT column and come back whole.
        const QString full(255, QChar(u'あ'));
        first.exec(QStringLiteral(R"(INSERT INTO "jyusin" ("0","1","2") VALUES ('', '51', ?))"), {full});
        QCOMPARE(first.scalar(QStringLiteral(R"(SELECT "2" FROM "jyusin")")).toText(), full);
    }

    void queuedRecordsSurviveAStart()
    {
        FixtureTree t;
        shared().server_root = t.root();
        create_reception_files();
        {
            Db q = t.open(tree::receptionDb(t.root(), 1));
            // Two queued rows in channel 1 before a second run.
            q.exec(QStringLiteral(R"(INSERT INTO "jyusin" ("1","2") VALUES ('51', '0'))"));
            q.exec(QStringLiteral(R"(INSERT INTO "jyusin" ("1","2") VALUES ('52', '20240401'))"));
        }
        // Only channel 7 is removed, so the second call must make that file and leave the others
        // as they are.
        QFile::remove(tree::receptionDb(t.root(), 7));
        const QStringList again = create_reception_files();
        QCOMPARE(again, QStringList{tree::receptionDb(t.root(), 7)});
        // Channel 1 still has both rows after the second call.
        QCOMPARE(t.open(tree::receptionDb(t.root(), 1)).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toNumber(),
                 2.0);
        QVERIFY(t.open(tree::receptionDb(t.root(), 7)).hasTable(QStringLiteral("jyusin")));
    }

    void zeroLengthFileIsMadeAnew()
    {
        FixtureTree t;
        shared().server_root = t.root();
        // A zero-length file at channel 3's path. It is reported as made and ends up with the
        // table.
        QFile empty(tree::receptionDb(t.root(), 3));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(create_reception_files().contains(empty.fileName()));
        QVERIFY(t.open(empty.fileName()).hasTable(QStringLiteral("jyusin")));
    }

    void unusableFileIsReported()
    {
        FixtureTree t;
        shared().server_root = t.root();
        const QString blocked = tree::receptionDb(t.root(), 5);
        QVERIFY(QDir().mkpath(blocked)); // a folder where the file should be
        // try/catch instead of QVERIFY_THROWS_EXCEPTION so that the path carried by the error can
        // be checked.
        try {
            create_reception_files();
            QFAIL("an unusable reception file was passed over");
        } catch (const DbError& e) {
            QCOMPARE(e.file(), blocked);
        }
        // The folder is left in place, not removed or replaced.
        QVERIFY(QFileInfo(blocked).isDir());
    }

    void missingQueueFolder()
    {
        FixtureTree t;
        shared().server_root = t.root();
        // Only the reception folder is removed. It is made again with every channel's file.
        QVERIFY(QDir(tree::receptionDir(t.root())).removeRecursively());
        QCOMPARE(create_reception_files().size(), kReceptionChannels);

        FixtureTree bare(false); // no comdata/data at all
        shared().server_root = bare.root();
        // Without the parent folders, the call throws DbError and does not create the reception
        // folder.
        QVERIFY_THROWS_EXCEPTION(DbError, create_reception_files());
        QVERIFY(!QFileInfo::exists(tree::receptionDir(bare.root())));
    }
};

QTEST_GUILESS_MAIN(TestReceptionFiles)
#include "test_reception_files.moc"
