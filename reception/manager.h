#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// corsalix: runs, one at a time, the reception programs of a channel
// registered in allsystem whose file is there (a row whose file is missing
// is logged and passed over), then has the cleaner delete the records
// numbered up to the highest number queued when the run began, and only
// those. The import reads the whole queue, so records queued during the run
// until the import reads it are imported by this run; only their deletion
// waits for the next run. The cleaner runs only when this system's own
// import ran and every program started ended with 0; otherwise the queue
// stays. A manager that finds another one running waits for its end and
// then makes its own run.
namespace reception {

struct ManagerLimits {
    std::chrono::milliseconds program{20000};       // wait on each program started
    std::chrono::milliseconds cleaner{20000};       // wait on the cleaner
    std::chrono::milliseconds otherManager{120000}; // wait on another manager's whole run
    std::chrono::milliseconds pause{1000};          // between looks at a running program
};

struct ManagerEnd {
    int exitCode = 0; // 0 queue cleaned, 1 kept, 2 another manager still ran after the wait
    QString label;    // the progress text of the run
};

// The whole run for the arguments after the program name (the first one is
// the channel). Every step goes to logdata.dat below comdata/; a manager that
// has to wait for another logs ▼▼▼管理重複 first. A run marker that cannot be
// made ends the run at once with 1, its reason naming the file.
ManagerEnd 処理(const QStringList& arguments, const ManagerLimits& limits = {});

// Appends one line to logdata.dat of the tree: yyyymmddhhmmss and the message,
// CP932, CRLF. False when the log cannot be written.
bool ログ書込(const QString& serverRoot, const QString& message);

// Waits while the program with this name is running (its run marker is
// held), looking once per pause, for at most limit. False when it still runs.
bool app_kidou(const QString& serverRoot, const QString& name, const ManagerLimits& limits);

} // namespace reception
