#pragma once

#include <QStringList>

// Reception databases hanjyusin01.mdb .. hanjyusin20.mdb under
// comdata/data/jyusin of the server root, each with the one table jyusin.
inline constexpr int kReceptionChannels = 20;

// Creates every missing reception database with an empty jyusin table.
// A database that is there is kept and not opened: records still queued in
// it are imported by the next run of the reception programs. An empty
// (zero-length) file is made anew. Throws DbError naming a file that is there
// but cannot be read and written, or a folder that cannot be made.
// Returns the files created.
QStringList create_reception_files();
