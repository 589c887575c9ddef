#include "platform/db.h"
#include "platform/derived_keys.h"
#include "tests/support/waits.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kPassword = QByteArrayLiteral("qalmor");

// A database holding one value, made with the password.
void makeDatabase(const QString& path, int value)
{
    QVERIFY(createDatabaseFile(path, kPassword, [value](Db& db) {
        db.execScript(QStringLiteral("CREATE TABLE t (x)"));
        db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {value});
    }));
}

int valueIn(const QString& path, const QByteArray& password = kPassword)
{
    return static_cast<int>(Db(path, password).scalar(QStringLiteral("SELECT x FROM t")).toInteger());
}

// The value read by SQLite itself keyed with key, or -1 when it does not open.
int rawRead(const QString& path, const QByteArray& key)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int value = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_key(db, key.constData(), static_cast<int>(key.size())) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT x FROM t", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// A database holding one value, made by SQLite itself keyed with password.
void rawMake(const QString& path, const QByteArray& password, int value)
{
    sqlite3* db = nullptr;
    const QByteArray sql = "CREATE TABLE t (x); INSERT INTO t VALUES (" + QByteArray::number(value) + ")";
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_key(db, password.constData(), static_cast<int>(password.size())), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

class TestDerivedKeys : public QObject {
    Q_OBJECT
private slots:
    // Both ways round, for passwords of every length the derivation treats
    // apart (one hashed down when longer than a hash block): a file SQLite
    // made opens with the key derived here, and a file made here opens
    // with SQLite's own derivation of the password.
    void derivationMatchesTheLibrary_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("short") << kPassword;
        QTest::newRow("one byte") << QByteArray("q");
        QTest::newRow("a block") << QByteArray(64, 'b');
        QTest::newRow("a block and one") << QByteArray(65, 'c');
        QTest::newRow("long") << QByteArray(200, 'd');
        QTest::newRow("multibyte") << QStringLiteral("勤怠パスワード").toUtf8();
    }
    void derivationMatchesTheLibrary()
    {
        QFETCH(QByteArray, password);
        QTemporaryDir dir;
        const QString theirs = dir.filePath(QStringLiteral("theirs.mdb"));
        rawMake(theirs, password, 3);
        const std::optional<derived_keys::DerivedKey> key = derived_keys::keyFor(theirs, password);
        QVERIFY(key);
        QCOMPARE(rawRead(theirs, key->spec), 3);

        const QString ours = dir.filePath(QStringLiteral("ours.mdb"));
        {
            Db made(ours, password, Db::Open::CreateIfMissing);
            made.execScript(QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (4)"));
        }
        QCOMPARE(rawRead(ours, password), 4);
        QVERIFY(rawRead(ours, password + "x") != 4);
    }

    // The key kept for a file is the one SQLite derives from the password:
    // it opens the file by itself, and so does every later open.
    void derivedAsTheLibraryDerives()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        makeDatabase(path, 7);
        const std::optional<derived_keys::DerivedKey> key = derived_keys::keyFor(path, kPassword);
        QVERIFY(key);
        QVERIFY(key->spec.startsWith("x'"));
        QVERIFY(!key->id.contains(kPassword));
        QCOMPARE(rawRead(path, key->spec), 7);
        QCOMPARE(valueIn(path), 7);
        Db(path, kPassword).exec(QStringLiteral("UPDATE t SET x = 8"));
        QCOMPARE(rawRead(path, kPassword), 8);
    }

    // Another database put in a file's place has a salt of its own, and a
    // wrong password stays wrong before and after a right one.
    void keptPerPasswordAndSalt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        const QString other = dir.filePath(QStringLiteral("b.mdb"));
        makeDatabase(path, 1);
        QCOMPARE(valueIn(path), 1);
        try {
            valueIn(path, "wrong");
            QFAIL("a wrong password opened the file");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("not a database")), qPrintable(e.message()));
            QVERIFY(!QString::fromUtf8(e.what()).contains(QStringLiteral("x'")));
        }
        QCOMPARE(valueIn(path), 1);

        makeDatabase(other, 2);
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        QCOMPARE(valueIn(path), 2);
    }

    // Nothing to derive from: a file not there yet, a plain SQLite file, a
    // FIFO in a database's place (looked at without waiting for a writer).
    void noSaltNoKey()
    {
        QTemporaryDir dir;
        QVERIFY(!derived_keys::keyFor(dir.filePath(QStringLiteral("none.mdb")), kPassword));

        const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(plain).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QVERIFY(!derived_keys::keyFor(plain, kPassword));
        QVERIFY_THROWS_EXCEPTION(DbError, Db(plain, kPassword));

        const QString fifo = dir.filePath(QStringLiteral("fifo.mdb"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        auto looked = std::async(std::launch::async, [fifo] { return derived_keys::keyFor(fifo, kPassword).has_value(); });
        if (looked.wait_for(test_waits::untilHang()) != std::future_status::ready) {
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK); // lets it go
            ::close(writer);
            QFAIL(qPrintable(test_waits::hangMessage(QStringLiteral("a look at the FIFO"))));
        }
        QVERIFY(!looked.get());
    }
};

QTEST_GUILESS_MAIN(TestDerivedKeys)
#include "test_derived_keys.moc"
