#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// corsalix: starts every registered reception program of a channel, one at a
// time, and empties the channel's queue afterwards when every one of them
// has done its work.
namespace reception {

struct ManagerLimits {
    std::chrono::milliseconds program{20000}; // wait on each program started
    std::chrono::milliseconds cleaner{20000}; // wait on the cleaner
    std::chrono::milliseconds pause{1000};    // between looks at a running program
};

struct ManagerEnd {
    int exitCode = 0; // 0 queue emptied, 1 kept, 2 another manager is running
    QString label;    // the progress text of the run
};

// The whole run for the arguments after the program name (the first one is
// the channel). Every step goes to logdata.dat below comdata/.
ManagerEnd 処理(const QStringList& arguments, const ManagerLimits& limits = {});

// Appends one line to logdata.dat of the tree: yyyymmddhhmmss and the message,
// CP932, CRLF. False when the log cannot be written.
bool ログ書込(const QString& serverRoot, const QString& message);

// Waits while the program with this name is running (its run marker is
// held), looking once per pause, for at most limit. False when it still runs.
bool app_kidou(const QString& serverRoot, const QString& name, const ManagerLimits& limits);

} // namespace reception
