#include "platform/derived_keys.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace derived_keys {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

// The library's own default derivation; md is null when it is not known.
struct Derivation {
    const EVP_MD* md = nullptr;
    int iterations = 0;
};

QByteArray pragmaText(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* st = nullptr;
    QByteArray text;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return text;
}

Derivation libraryDerivation()
{
    static const Derivation derivation = [] {
        Derivation d;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            d.iterations = pragmaText(db, "PRAGMA cipher_default_kdf_iter").toInt();
            // Versions before 4 know only HMAC-SHA1 and do not answer.
            const QByteArray algorithm = pragmaText(db, "PRAGMA cipher_default_kdf_algorithm");
            if (algorithm.isEmpty() || algorithm == "PBKDF2_HMAC_SHA1")
                d.md = EVP_sha1();
            else if (algorithm == "PBKDF2_HMAC_SHA256")
                d.md = EVP_sha256();
            else if (algorithm == "PBKDF2_HMAC_SHA512")
                d.md = EVP_sha512();
        }
        sqlite3_close(db);
        if (d.iterations <= 0)
            d.md = nullptr;
        return d;
    }();
    return derivation;
}

// The first bytes of a regular file, opened without waiting (a FIFO or a
// device in a database's place is left to SQLite to refuse).
QByteArray saltOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray salt(kSaltBytes, '\0');
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, salt.data(), kSaltBytes) == kSaltBytes;
    ::close(fd);
    if (!read || salt.startsWith("SQLite format 3"))
        return {};
    return salt;
}

struct Cache {
    QMutex mutex;
    QHash<QByteArray, QByteArray> specs; // id -> spec, empty when refused
};

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

std::optional<DerivedKey> keyFor(const QString& path, const QByteArray& password)
{
    const Derivation derivation = libraryDerivation();
    if (!derivation.md)
        return std::nullopt;
    const QByteArray salt = saltOf(path);
    if (salt.isEmpty())
        return std::nullopt;
    QCryptographicHash id(QCryptographicHash::Sha256);
    id.addData(password);
    id.addData(salt);
    DerivedKey key{id.result(), {}};
    {
        const QMutexLocker lock(&cache().mutex);
        const auto known = cache().specs.constFind(key.id);
        if (known != cache().specs.cend()) {
            if (known->isEmpty())
                return std::nullopt;
            key.spec = *known;
            return key;
        }
    }
    unsigned char derived[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), kSaltBytes,
                          derivation.iterations, derivation.md, kKeyBytes, derived)
        != 1)
        return std::nullopt;
    key.spec = "x'" + QByteArray(reinterpret_cast<const char*>(derived), kKeyBytes).toHex() + "'";
    OPENSSL_cleanse(derived, sizeof derived);
    const QMutexLocker lock(&cache().mutex);
    cache().specs.insert(key.id, key.spec);
    return key;
}

void refuse(const DerivedKey& key)
{
    const QMutexLocker lock(&cache().mutex);
    cache().specs.insert(key.id, QByteArray());
}

} // namespace derived_keys
