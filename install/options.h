#pragma once

#include "install/layout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The installer's command line: the settings of a PC that works on a server
// root elsewhere, and the lock server's host for the shared settings.
namespace install {

// A command line or an option value the installer refuses; nothing has been
// laid out or written when it is thrown.
class OptionError : public std::runtime_error {
public:
    explicit OptionError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Options {
    bool help = false;
    std::optional<QString> serverRoot; // サーバーＰＣ of this PC: a mounted server root
    std::optional<int> usage;          // 使用区分 of this PC: 0, 1 or 2
    std::optional<QString> lockServer; // サーバー名 of kihon: the lock server's host
};

// Reads the arguments after the program name ("--name value" or
// "--name=value"). Throws OptionError for an unknown option, a missing value,
// an option given twice, or a value out of its range: a usage other than 0, 1
// or 2, a server root that is not an absolute path, a host that is empty or
// holds anything but letters, digits, '.', '-', '_' and ':'.
Options parseOptions(const QStringList& args);

// The server root whose comsys.mdb holds the shared settings: the one given,
// else the one this PC's losys.mdb below root names, else root.
QString sharedSettingsRoot(const Options& options, const QString& root, const QByteArray& key);

// The whole tree, or only this PC's part of it when the shared settings'
// server root lies elsewhere.
Scope treeScope(const Options& options, const QString& root, const QByteArray& key);

// The checks that look at the disk, before anything is written: a server
// root given must be a folder holding comdata/, and the shared settings'
// comsys.mdb, when it lies outside root, must be there, open with the key
// and take a write; a networked usage (1 or 2) needs the lock server's host,
// given or stored in kihon there. Throws OptionError, which says "missing"
// of a server root or comsys.mdb that is not there (also one that went away
// during the check).
void checkOptions(const Options& options, const QString& root, const QByteArray& key);

// Writes the settings the options give: サーバー名 into kihon of the shared
// settings' comsys.mdb first, then 使用区分 and サーバーＰＣ together into
// losystem of root's losys.mdb. Returns one line per setting written. A
// DbError after a write succeeded names what was written; one for a
// comsys.mdb that went away since the check says it is missing.
QStringList applyOptions(const Options& options, const QString& root, const QByteArray& key);

} // namespace install
