/*
 * Checks createDatabaseFile. It runs the given build function on a new database at the path. When
 * the build throws, it leaves no file at all. When a file is already there, it returns false
 * without calling the build and leaves that file alone.
 */
#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

class TestCreateDatabase : public QObject {
    Q_OBJECT
private slots:
    void failedBuildLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, createDatabaseFile(path, "k", [](Db& db) {
            db.execScript(QStringLiteral("CREATE TABLE t (x)"));
            throw std::runtime_error("half way");
        }));
        // Hidden files are listed too, so a leftover journal or temporary file would fail this
        // check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void existingFileIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        QVERIFY(createDatabaseFile(path, "k", [](Db& db) { db.execScript(QStringLiteral("CREATE TABLE t (x)")); }));
        Db(path, "k").exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        // The build function fails the test if it is called. The row inserted above must survive
        // untouched.
        QVERIFY(!createDatabaseFile(path, "k", [](Db&) { QFAIL("built again"); }));
        QCOMPARE(Db(path, "k").scalar(QStringLiteral("SELECT count(*) FROM t")).toNumber(), 1.0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mdb"});
    }
};

QTEST_GUILESS_MAIN(TestCreateDatabase)
#include "test_create_database.moc"
