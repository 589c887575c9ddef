#pragma once

#include "attendance/period.h"
#include "attendance/period_load.h"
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

// How the manager a save started had ended when the wait was over.
enum class ManagerRun { NotStarted, Imported, Failed, StillRunning };

// The outside of a save: the lock server, the wait for a program and the
// start of one. server_save_parts() gives the program's own.
struct SaveParts {
    // Takes the server lock; false when it was not had in time (the lock
    // client has told the user).
    std::function<bool()> lock;
    std::function<void()> unlock;
    // Waits for the program to end; false when it still runs after the wait.
    std::function<bool(const QString& program)> waitEnded;
    // Starts a program that lives on by itself and gives it a while to end.
    std::function<ManagerRun(const QString& program, const QProcessEnvironment& env)> start;
};

// The lock client, the run marker wait, and a start that waits up to the
// corsalix wait for the started program to end, with the limits of options.
SaveParts server_save_parts(const SaveOptions& options);

// What a save is of: the employee's period as its screen loaded it.
struct SaveTarget {
    long long employee = 0;
    Period period;
    // The stored rows the screen shows, read with them.
    PeriodFingerprint loaded;
};

enum class SaveResult {
    Saved,             // queued and imported
    NoLock,
    ManagerBusy,
    StoredMeanwhile,   // the stored period is no longer the one loaded
    QueuedBefore,      // an earlier save of the period waits in the queue
    WriteFailed,
    ManagerNotStarted, // queued, not imported
    NotImported,       // queued; the manager failed or still runs
};

// Queues the records of a save on reception channel 1 of files, stamped
// from clock, in every usage kind the same way: under the server lock (none
// stand-alone), once no corsalix runs on the server root, and only when the
// queue holds nothing of the target's period and the stored period is still
// the one its screen loaded. That check and the write are one step no other
// save enters, all or none. The lock is given back after the write, then
// corsalix of the server root is started on that root with this PC's
// deployment file and waited for; Saved means it imported, and the screen
// then loads the period again. A refused save, a busy corsalix, a queue that
// cannot be written and a corsalix that did not import are told here, each
// after the lock went back; a save refused for records still queued starts
// corsalix for them and tells how it ended.
SaveResult save_records(const std::vector<QueueRecord>& records, const TreeFiles& files, const SaveParts& parts,
                        const std::function<QDateTime()>& clock, const SaveTarget& target);

} // namespace attendance
