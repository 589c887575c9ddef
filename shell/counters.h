#pragma once

#include "tables/counter_names.h"

#include <QString>

class Db;

// The next number of a named counter of bangou (comsys.mdb under
// server_root): the stored 番号 plus 1, stored back; a name not yet there
// starts at 1. The whole step is one write transaction, retried a few times
// while another PC holds the database, so no number is handed out twice.
// Throws DbError when the database stays busy or cannot be used.
long long next_number(const QString& name);

// The same step inside the caller's open transaction, on a connection that
// has comsys.mdb attached under `schema` ("main" when it is the main file).
long long next_number(Db& db, const QString& schema, const QString& name);
