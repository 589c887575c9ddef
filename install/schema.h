#pragma once

#include <QString>

class Db;

// The tables of every database of the tree, written once here; the installer,
// the reception-database step and the test fixtures all use it.
namespace schema {

void createComsysTables(Db& db);    // syain, kihon, bangou, waseihen (+ era rows)
void createAllsystemTables(Db& db); // allsystem
void createSyudataTables(Db& db);   // syain, kinsyu, kintype, ... syu_kihon
void createLosysTables(Db& db);     // losystem
void createReceptionTable(Db& db);  // jyusin: fields "0".."49", text

// The five eras in ascending order, newest last.
void insertEras(Db& db);

} // namespace schema
