#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reception databases hanjyusin01.mdb .. hanjyusin20.mdb under
// comdata/data/jyusin of the server root, each with the one table jyusin.
inline constexpr int kReceptionChannels = 20;

namespace schema {

// Creates every missing reception database below root with an empty jyusin
// table. A database that is there is kept and not opened: records still
// queued in it are imported by the next run of the reception programs. An
// empty (zero-length) file is made anew. Throws DbError naming a file that is
// there but cannot be read and written, or a folder that cannot be made
// (comdata/data must be there). Returns the files created.
QStringList createReceptionFiles(const QString& root, const QByteArray& key);

} // namespace schema
