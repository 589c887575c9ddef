#include "platform/tree_files.h"

#include "platform/deployment.h"
#include "platform/paths.h"


#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Key derivations overlap only in part inside one process; four workers
// still open a start-up's files in about half the time one takes.
constexpr int kWorkers = 4;

// A file asked for ahead, with the key to open it with.
using Ask = std::pair<QString, QByteArray>;

// Files opened ahead by a few worker threads, taken from the queue in the
// order asked; what has not started can be called off.
struct OpenedAhead {
    std::mutex lock;
    std::condition_variable changed;
    QList<Ask> queued;                  // not started yet, in order
    QList<Ask> opening;                 // being opened
    std::map<Ask, std::optional<Db>> done; // nothing: the open failed
    int running = 0;                    // workers that have not yet found the queue empty
    std::vector<std::thread> workers;

    ~OpenedAhead() { finish(); }

    bool asked(const Ask& ask) const { return opening.contains(ask) || queued.contains(ask) || done.count(ask) != 0; }

    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!queued.isEmpty()) {
            const Ask ask = queued.takeFirst();
            opening << ask;
            guard.unlock();
            std::optional<Db> db;
            try {
                db.emplace(ask.first, ask.second);
            } catch (const DbError&) {
            }
            guard.lock();
            done.insert_or_assign(ask, std::move(db));
            opening.removeOne(ask);
            changed.notify_all();
        }
        --running;
    }

    // Stops what has not started, waits for the opens under way, closes what
    // was not taken.
    void finish()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            queued.clear();
            changed.notify_all();
        }
        for (std::thread& w : workers)
            w.join();
        workers.clear();
        const std::lock_guard<std::mutex> guard(lock);
        done.clear();
    }
};

OpenedAhead& openedAhead()
{
    static OpenedAhead ahead;
    return ahead;
}

// The connection opened ahead for the file with this key, waiting for it
// when it is still to come; nothing when it was not asked for, was called
// off or failed.
std::optional<Db> takeOpenedAhead(const Ask& ask)
{
    OpenedAhead& a = openedAhead();
    std::unique_lock<std::mutex> guard(a.lock);
    a.changed.wait(guard, [&] { return a.done.count(ask) != 0 || !a.asked(ask); });
    const auto it = a.done.find(ask);
    if (it == a.done.end())
        return std::nullopt;
    std::optional<Db> db = std::move(it->second);
    a.done.erase(it);
    return db;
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
        if (std::optional<Db> ahead = takeOpenedAhead({path, key_}))
            return std::move(*ahead);
    return Db(path, key_, how);
}

void TreeFiles::openAhead(const QStringList& paths) const
{
    OpenedAhead& a = openedAhead();
    const std::lock_guard<std::mutex> guard(a.lock);
    for (const QString& path : paths)
        if (!a.asked({path, key_}))
            a.queued << Ask{path, key_};
    if (a.running == 0) {
        // Those that ended have left their last lock: only their return is left.
        for (std::thread& w : a.workers)
            w.join();
        a.workers.clear();
    }
    const int wanted = std::min<int>(kWorkers, a.running + a.queued.size());
    while (a.running < wanted) {
        ++a.running;
        a.workers.emplace_back(&OpenedAhead::run, &a);
    }
}

void TreeFiles::stopOpeningAhead()
{
    OpenedAhead& a = openedAhead();
    const std::lock_guard<std::mutex> guard(a.lock);
    a.queued.clear();
    a.changed.notify_all();
}

void TreeFiles::dropOpenedAhead()
{
    openedAhead().finish();
}
