#pragma once

#include <QString>

class Db;

// The tables of every database of the tree, written once here; the installer,
// the reception-database step and the test fixtures all use it.
namespace schema {

// The settings tables losystem, kihon and syu_kihon hold rows of
// ("項目名", "データ"). Stores the value under the key in the first row with
// that key, adding a row when there is none. table is quoted (it may name an
// attached schema).
void storeSetting(Db& db, const QString& quotedTable, const QString& key, const QString& value);
// The データ of the first row with the key; "" when there is none.
QString readSetting(Db& db, const QString& quotedTable, const QString& key);

void createComsysTables(Db& db);    // syain, kihon, bangou, waseihen (+ era rows)
void createAllsystemTables(Db& db); // allsystem
void createSyudataTables(Db& db);   // syain, kinsyu, kintype, ... syu_kihon
void createLosysTables(Db& db);     // losystem
void createReceptionTable(Db& db);  // jyusin: text fields "0" onwards, then the record number

// Lays out the jyusin of a reception file made before the record number
// anew, every row kept with its number, so that no number is handed out
// again; a table laid out so already (or none) is left as it is. Runs in the
// caller's write transaction (Tx), which makes the check and the change one.
void neverReuseQueueNumbers(Db& queue);

// The five eras in ascending order, newest last.
void insertEras(Db& db);

} // namespace schema
