#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The keys SQLCipher derives from the password and a database file's salt,
// derived once per process and file salt: a file opened again is keyed with
// the derived key as raw key data, with no derivation of its own.
namespace derived_keys {

struct DerivedKey {
    QByteArray id;   // of the password and the salt, never either of them
    QByteArray spec; // x'<hex>', as sqlite3_key takes raw key data
};

// The derived key of the regular file at path for password; none for a file
// without a salt yet, a plain SQLite file, or a salt whose derived key did
// not open its file before.
std::optional<DerivedKey> keyFor(const QString& path, const QByteArray& password);

// A key for a file not made yet: a salt of its own drawn at random, the key
// derived from it as the library derives, and both as raw key data
// (x'<key><salt>'), which makes the file with that salt; later opens of the
// file find its key kept. None where the library's derivation is not known.
std::optional<DerivedKey> keyForNewFile(const QByteArray& password);

// The derived key did not open its file: that salt is keyed with the
// password from now on.
void refuse(const DerivedKey& key);

} // namespace derived_keys
