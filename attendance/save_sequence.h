#pragma once

#include "attendance/reception_records.h"
#include "platform/db.h"
#include "platform/tree_files.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace attendance {

// What a save waits for and stamps with; tests shorten and pin them.
struct SaveOptions {
    std::chrono::milliseconds lockLimit = std::chrono::seconds(10);
    std::chrono::milliseconds corsalixWait = std::chrono::seconds(15);
    std::function<QDateTime()> clock = &QDateTime::currentDateTime;
};

// The outside of a save: the lock server, the wait for a program and the
// start of one. server_save_parts() gives the program's own.
struct SaveParts {
    // Takes the server lock; false when it was not had in time (the lock
    // client has told the user).
    std::function<bool()> lock;
    std::function<void()> unlock;
    // Waits for the program to end; false when it still runs after the wait.
    std::function<bool(const QString& program)> waitEnded;
    // Starts a program that lives on by itself; false when it cannot start.
    std::function<bool(const QString& program, const QProcessEnvironment& env)> start;
};

// The lock client, the run marker wait and a detached start, with the
// limits of options.
SaveParts server_save_parts(const SaveOptions& options);

enum class SaveResult { Saved, NoLock, ManagerBusy, WriteFailed, ManagerNotStarted };

// Queues the records of a save on reception channel 1 of files, stamped
// from clock: under the server lock, stand-alone only once corsalix has
// ended; all or none. The lock is given back after the write, then
// stand-alone starts corsalix of the server root on that root. A busy
// corsalix, a queue that cannot be written and a corsalix that cannot start
// are told here, the first two while the lock is still held.
SaveResult save_records(const std::vector<QueueRecord>& records, const TreeFiles& files, bool standAlone,
                        const SaveParts& parts, const std::function<QDateTime()>& clock);

} // namespace attendance
