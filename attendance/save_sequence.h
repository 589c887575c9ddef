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
    // Starts a program that lives on by itself and gives it a while to end;
    // false when it cannot start.
    std::function<bool(const QString& program, const QProcessEnvironment& env)> start;
};

// The lock client, the run marker wait, and a detached start that waits up to
// the corsalix wait for the started program to end (so that what was saved is
// in the database when the save returns), with the limits of options.
SaveParts server_save_parts(const SaveOptions& options);

enum class SaveResult { Saved, NoLock, ManagerBusy, WriteFailed, ManagerNotStarted };

// Queues the records of a save on reception channel 1 of files, stamped
// from clock, in every usage kind the same way: under the server lock (none
// stand-alone), once no corsalix runs on the server root; all or none. The
// lock is given back after the write, then corsalix of the server root is
// started on that root with this PC's deployment file. A busy corsalix, a
// queue that cannot be written and a corsalix that cannot start are told
// here, each after the lock went back.
SaveResult save_records(const std::vector<QueueRecord>& records, const TreeFiles& files, const SaveParts& parts,
                        const std::function<QDateTime()>& clock);

} // namespace attendance
