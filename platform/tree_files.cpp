#include "platform/tree_files.h"

#include "platform/deployment.h"
#include "platform/paths.h"

#include <QHash>

#include <future>
#include <optional>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct OpenedAhead {
    std::mutex lock;
    QHash<QString, std::shared_ptr<std::future<Db>>> files;
};

OpenedAhead& openedAhead()
{
    static OpenedAhead ahead;
    return ahead;
}

// The connection opened ahead for path, if any; nothing when it failed.
std::optional<Db> takeOpenedAhead(const QString& path)
{
    std::shared_ptr<std::future<Db>> pending;
    {
        OpenedAhead& a = openedAhead();
        const std::lock_guard<std::mutex> guard(a.lock);
        if (a.files.isEmpty())
            return std::nullopt;
        pending = a.files.take(path);
    }
    if (!pending)
        return std::nullopt;
    try {
        return pending->get();
    } catch (const DbError&) {
        return std::nullopt;
    }
}

} // namespace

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

Db TreeFiles::comsys() const { return file(tree::comsysDb(serverRoot_)); }
Db TreeFiles::allsystem() const { return file(tree::allsystemDb(serverRoot_)); }
Db TreeFiles::syudata() const { return file(tree::syudataDb(serverRoot_)); }
Db TreeFiles::losys() const { return file(tree::losysDb(localRoot_)); }

Db TreeFiles::reception(int channel, Db::Open how) const
{
    return file(tree::receptionDb(serverRoot_, channel), how);
}

Db TreeFiles::file(const QString& path, Db::Open how) const
{
    if (how == Db::Open::Existing)
        if (std::optional<Db> ahead = takeOpenedAhead(path))
            return std::move(*ahead);
    return Db(path, key_, how);
}

void TreeFiles::openAhead(const QStringList& paths) const
{
    OpenedAhead& a = openedAhead();
    const std::lock_guard<std::mutex> guard(a.lock);
    for (const QString& path : paths) {
        if (a.files.contains(path))
            continue;
        a.files.insert(path, std::make_shared<std::future<Db>>(
                                 std::async(std::launch::async, [path, key = key_] { return Db(path, key); })));
    }
}

void TreeFiles::dropOpenedAhead()
{
    QHash<QString, std::shared_ptr<std::future<Db>>> left;
    {
        OpenedAhead& a = openedAhead();
        const std::lock_guard<std::mutex> guard(a.lock);
        left.swap(a.files);
    }
    for (const auto& pending : left)
        pending->wait(); // the connections close here, in this thread
}
