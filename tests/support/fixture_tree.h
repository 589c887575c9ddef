#pragma once

#include "platform/db.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Copies a tree, its folders and files, as cp -a would; throws DbError
// naming what could not be copied.
void copyTree(const QString& from, const QString& to);

// A fresh installation tree in a temporary folder, laid out by the
// installer's own code (once per process, then copied), with
// VELMORA_WQ_ROOT and VELMORA_WQ_CONFIG pointing into it. Restores neither
// variable: each test makes its own.
class FixtureTree {
public:
    explicit FixtureTree(bool layOut = true);
    ~FixtureTree();

    const QString& root() const { return root_; }
    QString configPath() const;
    static QByteArray key() { return QByteArrayLiteral("qalmor"); }

    Db open(const QString& path) const { return Db(path, key()); }
    Db comsys() const;
    Db syudata() const;
    Db losys() const;
    Db allsystem() const;

private:
    QTemporaryDir dir_;
    QString root_;
};
