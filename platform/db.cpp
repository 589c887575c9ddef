/*
 * Wraps SQLCipher connections, prepared statements and transactions, and turns each failure into a
 * DbError naming the file. A Db opens its file with a key from derived_keys where it can. A new
 * file gets a freshly salted key. An existing file is tried first with the key derived for it
 * earlier, then with the password itself, and a key that does not fit is thrown. Stmt and Tx hold
 * a reference to their Db, which must outlive them. createDatabaseFile builds a database on a side
 * file and renames it into place.
 */
#include "platform/db.h"

#include "platform/derived_keys.h"
#include "platform/side_file.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <utility>

namespace {

constexpr int kBusyTimeoutMs = 5000;

QString fromUtf8(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

DbError::DbError(const QString& file, const QString& message)
    : std::runtime_error((file + QStringLiteral(": ") + message).toStdString())
    , file_(file)
    , message_(message)
{
}

// Doubles each double quote, then wraps the whole, so a name such as a"b becomes "a""b" and cannot
// end the identifier early.
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Matches the declared type by substring, so BIGINT matches by INT and DOUBLE PRECISION by DOUB;
// TEXT or an empty type matches nothing.
bool ColumnInfo::isNumeric() const
{
    const QString t = declaredType.toUpper();
    return t.contains(QStringLiteral("INT")) || t.contains(QStringLiteral("REAL"))
        || t.contains(QStringLiteral("NUM")) || t.contains(QStringLiteral("DOUB"))
        || t.contains(QStringLiteral("FLOA"));
}

Db::Db(const QString& path, const QByteArray& key, Open how)
    : path_(path)
{
    // A file made here is made with a salt and key derived here, so that
    // its later opens in this process derive nothing.
    if (how == Open::CreateIfMissing && !QFileInfo::exists(path)) {
        // The spec also carries the fresh salt; with no derivation available, or the open refused,
        // the paths below are tried.
        if (const std::optional<derived_keys::DerivedKey> made = derived_keys::keyForNewFile(key)) {
            if (openKeyed(made->spec, how, KeyMisfit::Refused))
                return;
        }
    }
    // The key derived when this process opened the file before; should it
    // not fit (the file was made otherwise), the password is derived anew.
    if (const std::optional<derived_keys::DerivedKey> derived = derived_keys::keyFor(path, key)) {
        if (openKeyed(derived->spec, how, KeyMisfit::Refused))
            return;
        // Caches this password-and-salt pair as refused, so later opens of the same file skip
        // derivation and go straight to the password.
        derived_keys::refuse(*derived);
    }
    // The last attempt hands the password to SQLCipher to derive itself; any failure, a misfitting
    // key included, is thrown.
    openKeyed(key, how, KeyMisfit::Thrown);
}

bool Db::openKeyed(const QByteArray& keySpec, Open how, KeyMisfit misfit)
{
    int flags = SQLITE_OPEN_READWRITE;
    if (how == Open::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray file = path_.toUtf8();
    // A failed open can still leave a handle holding the message, so the error is built before
    // close() frees it.
    if (sqlite3_open_v2(file.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        DbError e = error(QStringLiteral("open"));
        close();
        throw e;
    }
    if (sqlite3_key(db_, keySpec.constData(), static_cast<int>(keySpec.size())) != SQLITE_OK) {
        DbError e = error(QStringLiteral("key"));
        close();
        throw e;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        // A wrong key fails here, at open.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        execScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (...) {
        // Read before close(), which drops the handle; only SQLITE_NOTADB, what a wrong key gives,
        // is refused quietly, and every other failure is rethrown.
        const bool keyDidNotFit = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_NOTADB;
        close();
        if (keyDidNotFit && misfit == KeyMisfit::Refused)
            return false;
        throw;
    }
    return true;
}

Db::~Db()
{
    close();
}

Db::Db(Db&& other) noexcept
    : path_(std::move(other.path_))
    , db_(std::exchange(other.db_, nullptr))
{
}

Db& Db::operator=(Db&& other) noexcept
{
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

void Db::close()
{
    if (db_) {
        // The v2 close defers the real close until statements still prepared are finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Db::fileReplaced() const
{
    int moved = 0;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

DbError Db::error(const QString& context) const
{
    // With no handle SQLite has no message to give, so a fixed text is used.
    QString msg = db_ ? fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    return DbError(path_, msg);
}

void Db::execScript(const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString msg = fromUtf8(err);
        sqlite3_free(err);
        throw DbError(path_, msg);
    }
}

int Db::exec(const QString& sql, std::initializer_list<Value> params)
{
    return exec(sql, std::vector<Value>(params));
}

int Db::exec(const QString& sql, const std::vector<Value>& params)
{
    Stmt st(*this, sql);
    st.bindAll(params);
    return st.run();
}

Value Db::scalar(const QString& sql, std::initializer_list<Value> params)
{
    Stmt st(*this, sql);
    st.bindAll(std::vector<Value>(params));
    // An empty Value means either no row or a NULL in the first column, since value() maps NULL to
    // Value().
    if (!st.next())
        return Value();
    return st.value(0);
}

bool Db::hasTable(const QString& name, const QString& schema)
{
    // The schema is quoted into the text, as identifiers cannot be bound; the table name is bound
    // and compared byte for byte.
    return !scalar(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name=?").arg(quoteIdent(schema)),
                   {name})
                .isEmpty();
}

std::vector<ColumnInfo> Db::columns(const QString& table, const QString& schema)
{
    std::vector<ColumnInfo> cols;
    // table_info rows give the column's position, name and declared type, so indexes 1 and 2 are
    // the name and type.
    Stmt st(*this, QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdent(schema), quoteIdent(table)));
    while (st.next())
        cols.push_back({st.value(1).toText(), st.value(2).toText().toUpper()});
    return cols;
}

void Db::attach(const QString& path, const QString& alias, const QByteArray& key)
{
    Stmt st(*this, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(quoteIdent(alias)));
    st.bind(1, Value(path));
    st.bind(2, Value(QString::fromUtf8(key)));
    st.run();
}

void Db::detach(const QString& alias)
{
    execScript(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(alias)));
}

Stmt::Stmt(Db& db, const QString& sql)
    : db_(db)
{
    const QByteArray text = sql.toUtf8();
    // The tail pointer is null, so any text after the first statement is ignored.
    if (sqlite3_prepare_v2(db.handle(), text.constData(), static_cast<int>(text.size()), &stmt_, nullptr)
        != SQLITE_OK)
        throw db.error();
}

Stmt::~Stmt()
{
    sqlite3_finalize(stmt_);
}

Stmt& Stmt::bind(int index, const Value& v)
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Empty:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case Value::Kind::Number: {
        // A whole number within 64 bits is stored as an integer; anything
        // else, a whole number too long for 64 bits too, as a real.
        constexpr double kBeyond = 9223372036854775808.0; // 2^63
        const double n = v.toNumber();
        // The range is half-open: -2^63 is the smallest int64 and fits, 2^63 does not. So 3.0
        // binds as integer 3, while 3.5 and 1e19 bind as reals. NaN fails the trunc test and
        // infinity the bound, so both bind as reals.
        if (n == std::trunc(n) && n >= -kBeyond && n < kBeyond)
            rc = sqlite3_bind_int64(stmt_, index, wholeOf<sqlite3_int64>(n));
        else
            rc = sqlite3_bind_double(stmt_, index, n);
        break;
    }
    case Value::Kind::Text: {
        const QByteArray t = v.toText().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is destroyed at the end of this
        // case.
        rc = sqlite3_bind_text(stmt_, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw db_.error(QStringLiteral("bind"));
    return *this;
}

Stmt& Stmt::bindAll(const std::vector<Value>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i) + 1, values[i]);
    return *this;
}

bool Stmt::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw db_.error();
}

int Stmt::run()
{
    while (next()) {
    }
    // sqlite3_changes counts the last INSERT, UPDATE or DELETE on the connection; other statements
    // leave the earlier count.
    return sqlite3_changes(db_.handle());
}

void Stmt::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Stmt::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Stmt::columnName(int i) const
{
    return fromUtf8(sqlite3_column_name(stmt_, i));
}

Value Stmt::value(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt_, i));
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        // The byte count is asked after sqlite3_column_text, so it matches the text just
        // converted.
        return Value(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)));
    }
    }
}

bool Stmt::isNull(int i) const
{
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

Value Stmt::value(const QString& column) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i) == column)
            return value(i);
    throw DbError(db_.path(), QStringLiteral("no column ") + column);
}

Tx::Tx(Db& db, Begin how)
    : db_(db)
{
    // A failed BEGIN throws before open_ is set, and IMMEDIATE waits up to the busy timeout for
    // the write lock.
    db_.execScript(how == Begin::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    open_ = true;
}

Tx::~Tx()
{
    if (open_)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Tx::commit()
{
    // open_ is cleared only once COMMIT succeeds, so a failed commit is still rolled back by the
    // destructor.
    db_.execScript(QStringLiteral("COMMIT"));
    open_ = false;
}

bool createDatabaseFile(const QString& path, const QByteArray& key, const std::function<void(Db&)>& tables)
{
    // A quick check only; another process can still make the file before the rename, which is
    // handled there.
    if (QFileInfo::exists(path))
        return false;
    // A side file of its own: two PCs may create the same database at once.
    const QString side = side_file::sideNameFor(path);
    // Removes the side file and its journal on every exit, a throw included, unless the name is
    // cleared after the rename.
    struct Leftover {
        QString file;
        ~Leftover()
        {
            if (!file.isEmpty()) {
                QFile::remove(file);
                QFile::remove(file + QStringLiteral("-journal"));
            }
        }
    } leftover{side};
    {
        Db db(side, key, Db::Open::CreateIfMissing);
        Tx tx(db);
        tables(db);
        tx.commit();
    }
    // rename() never replaces an existing file.
    if (!QFile::rename(side, path)) {
        if (QFileInfo::exists(path))
            return false;
        throw DbError(path, QStringLiteral("cannot move the new database into place"));
    }
    leftover.file.clear();
    return true;
}

bool cipherAvailable()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK)
        ok = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}
