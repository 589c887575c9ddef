#pragma once

#include <QString>

// The next number of a named counter of bangou (comsys.mdb under
// server_root): the stored 番号 plus 1, stored back; a name not yet there
// starts at 1. The whole step is one write transaction, retried a few times
// while another PC holds the database, so no number is handed out twice.
// Throws DbError when the database stays busy or cannot be used.
long long next_number(const QString& name);
