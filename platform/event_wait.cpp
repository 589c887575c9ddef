/*
 * Lets code wait for a condition while Qt events keep being handled: waitUntil runs short nested
 * event loops and records each in a shared list, so wakeWaits can quit them all and make every
 * waiter check its condition at once.
 */
#include "platform/event_wait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

std::vector<QEventLoop*>& runningLoops()
{
    static std::vector<QEventLoop*> loops;
    return loops;
}

} // namespace

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds poll, QEventLoop::ProcessEventsFlags flags)
{
    QElapsedTimer clock; // monotonic
    clock.start();
    while (!done()) {
        const qint64 left = limit.count() - clock.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Each loop ends at the poll interval or at the time left, whichever comes first; with a
        // 500 ms limit, a 100 ms poll and 450 ms gone, it runs 50 ms.
        timer.start(static_cast<int>(poll.count() > 0 ? std::min<qint64>(poll.count(), left) : left));
        runningLoops().push_back(&loop);
        loop.exec(flags);
        auto& loops = runningLoops();
        loops.erase(std::find(loops.begin(), loops.end(), &loop));
    }
    return true;
}

void wakeWaits()
{
    for (QEventLoop* loop : runningLoops())
        loop->quit();
}
