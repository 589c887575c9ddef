#include "platform/tree_files.h"

#include "platform/deployment.h"
#include "platform/paths.h"

#include <utility>

TreeFiles::TreeFiles(QString serverRoot, QString localRoot, QByteArray key)
    : serverRoot_(std::move(serverRoot))
    , localRoot_(std::move(localRoot))
    , key_(std::move(key))
{
}

TreeFiles TreeFiles::atDefaultRoot()
{
    const QString root = tree::defaultRoot();
    return TreeFiles(root, root, deployment().databasePassword);
}

Db TreeFiles::comsys() const { return Db(tree::comsysDb(serverRoot_), key_); }
Db TreeFiles::allsystem() const { return Db(tree::allsystemDb(serverRoot_), key_); }
Db TreeFiles::syudata() const { return Db(tree::syudataDb(serverRoot_), key_); }
Db TreeFiles::losys() const { return Db(tree::losysDb(localRoot_), key_); }

Db TreeFiles::reception(int channel, Db::Open how) const
{
    return Db(tree::receptionDb(serverRoot_, channel), key_, how);
}

Db TreeFiles::file(const QString& path, Db::Open how) const { return Db(path, key_, how); }
