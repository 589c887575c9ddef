#pragma once

#include "tables/settings_keys.h"

#include <QString>

class Db;

// The key/value settings tables losystem (losys.mdb of this PC), kihon
// (comsys.mdb) and syu_kihon (syudata.mdb). Modes: 1 opens and keeps the
// table open, 2 works on the open table, 3 works on it and closes it, any
// other value (callers pass 0) opens, works and closes. Modes 2 and 3 use the
// table the last opening call opened, whatever table they name.
//
// An opening call while a sequence is open, or a mode 2/3 call with none
// open, is a programming error and throws std::logic_error. Database
// failures throw DbError; a failed call leaves the store closed.

// データ of the first row whose 項目名 is the key; "" when there is none or
// the table or key is empty. Fills an empty server_root/local_root with the
// default root first.
QString read_setting(const QString& table, const QString& key, int mode);

// Stores the value under the key (the first such row), adding a row when the
// key is missing. An empty table or key writes nothing.
void write_setting(const QString& table, const QString& key, const QString& value, int mode);

// write_setting inside the caller's open transaction, on a connection that
// has the table's database attached under `schema`.
void write_setting(Db& db, const QString& schema, const QString& table, const QString& key, const QString& value);

// The same for a key of settings_keys.h, in its own table.
QString read_setting(const settings_keys::Key& key, int mode);
void write_setting(const settings_keys::Key& key, const QString& value, int mode);
void write_setting(Db& db, const QString& schema, const settings_keys::Key& key, const QString& value);

// The database of the open sequence, for a caller that reads another table
// of the same file without opening it again. Throws std::logic_error when
// no sequence is open.
Db& settings_db();
