#pragma once

#include "platform/value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A database failure: names the file and SQLite's message, never the key.
class DbError : public std::runtime_error {
public:
    DbError(const QString& file, const QString& message);
    const QString& file() const { return file_; }
    const QString& message() const { return message_; }

private:
    QString file_;
    QString message_;
};

// Quotes an identifier for SQL text ("a""b").
QString quoteIdent(const QString& name);

struct ColumnInfo {
    QString name;
    QString declaredType; // as written in CREATE TABLE, upper case
    bool isNumeric() const;
};

// One connection to an encrypted database file.
class Db {
public:
    enum class Open { Existing, CreateIfMissing };

    Db(const QString& path, const QByteArray& key, Open how = Open::Existing);
    ~Db();
    Db(Db&& other) noexcept;
    Db& operator=(Db&& other) noexcept;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs statements that take no parameters (several may be joined by ";").
    void execScript(const QString& sql);
    // Runs one statement with bound values; returns the rows changed.
    int exec(const QString& sql, std::initializer_list<Value> params = {});
    int exec(const QString& sql, const std::vector<Value>& params);
    // First column of the first row, empty when there is no row.
    Value scalar(const QString& sql, std::initializer_list<Value> params = {});

    // schema: "main" (the opened file) or an attached alias.
    bool hasTable(const QString& name, const QString& schema = QStringLiteral("main")); // exact, case-sensitive
    std::vector<ColumnInfo> columns(const QString& table, const QString& schema = QStringLiteral("main"));

    // ATTACH another file of the same key under an alias.
    void attach(const QString& path, const QString& alias, const QByteArray& key);
    void detach(const QString& alias);

    DbError error(const QString& context = QString()) const;

    // True when path() no longer names the file this connection has open:
    // another file was moved over it, or it was removed.
    bool fileReplaced() const;

private:
    enum class KeyMisfit { Thrown, Refused };
    // Opens path_ keyed with keySpec (a password or raw key data); false
    // when a key that does not fit is to be refused rather than thrown.
    bool openKeyed(const QByteArray& keySpec, Open how, KeyMisfit misfit);
    void close();
    QString path_;
    sqlite3* db_ = nullptr;
};

// A prepared statement; every value is bound.
class Stmt {
public:
    Stmt(Db& db, const QString& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int index, const Value& v); // 1-based
    Stmt& bindAll(const std::vector<Value>& values);
    // Steps once: true when a row is there to read.
    bool next();
    // Runs to the end; returns the rows changed.
    int run();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    Value value(int i) const;
    Value value(const QString& column) const;
    bool isNull(int i) const;

private:
    Db& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless committed. A deferred
// transaction takes each file's write lock at its first write, so a busy
// file fails the statement that writes it.
class Tx {
public:
    enum class Begin { Immediate, Deferred };
    explicit Tx(Db& db, Begin how = Begin::Immediate);
    ~Tx();
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    void commit();

private:
    Db& db_;
    bool open_ = false;
};

// Builds a new database at path: tables() runs in one transaction on a side
// file in the same folder, which is moved into place only when complete, so a
// failure leaves no half-made file. False, with nothing done, when a file is
// already at path (also when another process put one there meanwhile).
bool createDatabaseFile(const QString& path, const QByteArray& key, const std::function<void(Db&)>& tables);

// True when SQLCipher answers PRAGMA cipher_version (the right library is linked).
bool cipherAvailable();
