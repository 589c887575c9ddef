/*
 * Derives SQLCipher raw keys in the process, so reopening a database does not repeat the slow
 * password derivation. The library's default derivation is read once from an in-memory connection.
 * The salt is the file's first 16 bytes, and the key, PBKDF2 of password and salt, goes to
 * SQLCipher as an x'hex' spec. Results are cached under a SHA-256 of password and salt, behind a
 * mutex; refuse() caches an empty spec so a key that does not fit is not derived again.
 */
#include "platform/derived_keys.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMutex>

// SHA-1's own functions: its states are copied by value, where the
// digest-context API allocates on each of the derivation's iterations.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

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
        // Without a positive iteration count no key can be derived here, so md is cleared and
        // callers fall back to the password.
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
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; a missing file gives an
    // empty salt.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray salt(kSaltBytes, '\0');
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, salt.data(), kSaltBytes) == kSaltBytes;
    ::close(fd);
    // A plain SQLite header means the file is unencrypted and holds no salt; a short or
    // non-regular file gives none either, and keyFor then declines.
    if (!read || salt.startsWith("SQLite format 3"))
        return {};
    return salt;
}

// PBKDF2 with HMAC-SHA1, as the library derives, with the pads hashed once.
bool pbkdf2Sha1(const QByteArray& password, const unsigned char* salt, int iterations, unsigned char* out)
{
    unsigned char block[SHA_CBLOCK] = {};
    // A password longer than the 64-byte block is replaced by its SHA-1; a shorter one is
    // zero-padded to the block.
    if (password.size() > SHA_CBLOCK)
        SHA1(reinterpret_cast<const unsigned char*>(password.constData()), password.size(), block);
    else
        std::memcpy(block, password.constData(), password.size());
    SHA_CTX inner;
    SHA_CTX outer;
    unsigned char pad[SHA_CBLOCK];
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = block[i] ^ 0x36;
    // The inner and outer pad states are hashed once here; each HMAC below copies them, saving a
    // compression of each pad per iteration.
    SHA1_Init(&inner);
    SHA1_Update(&inner, pad, SHA_CBLOCK);
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = block[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Update(&outer, pad, SHA_CBLOCK);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);

    // The data is fully consumed before mac is written, so mac may be the same buffer as data, as
    // in hmac(u, sizeof u, u).
    const auto hmac = [&](const unsigned char* data, std::size_t length, unsigned char* mac) {
        SHA_CTX c = inner;
        SHA1_Update(&c, data, length);
        SHA1_Final(mac, &c);
        c = outer;
        SHA1_Update(&c, mac, SHA_DIGEST_LENGTH);
        SHA1_Final(mac, &c);
        OPENSSL_cleanse(&c, sizeof c);
    };
    unsigned char u[SHA_DIGEST_LENGTH];
    unsigned char t[SHA_DIGEST_LENGTH];
    // Each 20-byte block is U1 xor U2 and so on, where U1 is the HMAC of the salt plus the index
    // as four big-endian bytes; a 32-byte key takes two blocks, the second cut to 12 bytes.
    for (int done = 0, index = 1; done < kKeyBytes; ++index) {
        unsigned char first[kSaltBytes + 4];
        std::memcpy(first, salt, kSaltBytes);
        first[kSaltBytes] = static_cast<unsigned char>(index >> 24);
        first[kSaltBytes + 1] = static_cast<unsigned char>(index >> 16);
        first[kSaltBytes + 2] = static_cast<unsigned char>(index >> 8);
        first[kSaltBytes + 3] = static_cast<unsigned char>(index);
        hmac(first, sizeof first, u);
        std::memcpy(t, u, sizeof t);
        for (int n = 1; n < iterations; ++n) {
            hmac(u, sizeof u, u);
            for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
                t[i] ^= u[i];
        }
        const int take = std::min(SHA_DIGEST_LENGTH, kKeyBytes - done);
        std::memcpy(out + done, t, take);
        done += take;
    }
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    return true;
}

bool derive(const Derivation& derivation, const QByteArray& password, const unsigned char* salt, unsigned char* out)
{
    // SHA-1 takes the loop above; other digests go through OpenSSL's PKCS5_PBKDF2_HMAC, whose 1
    // means success.
    if (derivation.md == EVP_sha1())
        return pbkdf2Sha1(password, salt, derivation.iterations, out);
    return PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), salt, kSaltBytes,
                             derivation.iterations, derivation.md, kKeyBytes, out)
        == 1;
}

QByteArray idOf(const QByteArray& password, const QByteArray& salt)
{
    // The id ties password and salt together, so files with different salts get different entries,
    // and the cache holds a hash rather than the password.
    QCryptographicHash id(QCryptographicHash::Sha256);
    id.addData(password);
    id.addData(salt);
    return id.result();
}

// The key derived from the password and salt, as hex digits.
std::optional<QByteArray> derivedHex(const Derivation& derivation, const QByteArray& password, const QByteArray& salt)
{
    unsigned char derived[kKeyBytes];
    if (!derive(derivation, password, reinterpret_cast<const unsigned char*>(salt.constData()), derived))
        return std::nullopt;
    // The hex digits fill SQLCipher's x'...' raw-key form; the binary key is wiped once encoded.
    QByteArray hex = QByteArray(reinterpret_cast<const char*>(derived), kKeyBytes).toHex();
    OPENSSL_cleanse(derived, sizeof derived);
    return hex;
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
    DerivedKey key{idOf(password, salt), {}};
    {
        const QMutexLocker lock(&cache().mutex);
        const auto known = cache().specs.constFind(key.id);
        if (known != cache().specs.cend()) {
            // An empty entry records a refused key: nothing is derived again and the caller goes
            // to the password.
            if (known->isEmpty())
                return std::nullopt;
            key.spec = *known;
            return key;
        }
    }
    // Derivation runs outside the lock; two threads may derive the same key, and the later insert
    // replaces an equal value.
    const std::optional<QByteArray> hex = derivedHex(derivation, password, salt);
    if (!hex)
        return std::nullopt;
    key.spec = "x'" + *hex + "'";
    const QMutexLocker lock(&cache().mutex);
    cache().specs.insert(key.id, key.spec);
    return key;
}

std::optional<DerivedKey> keyForNewFile(const QByteArray& password)
{
    const Derivation derivation = libraryDerivation();
    if (!derivation.md)
        return std::nullopt;
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return std::nullopt;
    const std::optional<QByteArray> hex = derivedHex(derivation, password, salt);
    if (!hex)
        return std::nullopt;
    // The returned spec adds the salt's hex after the key's, so SQLCipher writes this salt into
    // the new file. The cache keeps the key alone, the form keyFor gives once it reads the salt
    // back from the file.
    DerivedKey key{idOf(password, salt), "x'" + *hex + salt.toHex() + "'"};
    const QMutexLocker lock(&cache().mutex);
    cache().specs.insert(key.id, "x'" + *hex + "'");
    return key;
}

void refuse(const DerivedKey& key)
{
    const QMutexLocker lock(&cache().mutex);
    cache().specs.insert(key.id, QByteArray());
}

} // namespace derived_keys
