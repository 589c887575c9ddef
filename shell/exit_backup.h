#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

// The exit backup, run once when the main window closes. On a PC of usage
// kind 0 or 1 it asks, then writes the day's set of the shared databases
// and compacts the live ones in place; on every PC it copies the local
// settings database into the day's folder of the program folder.
void バックアップ処理();

// The same with the exit date given.
void run_exit_backup(const QDate& today);

// Number of the day's backup folder: 1 Sunday .. 7 Saturday.
int backup_weekday_number(const QDate& day);

namespace exit_backup {

struct SetFile {
    QString source; // live database
    QString name;   // its name in the set
};

enum class Step { SetWritten, OldSetAside, NewSetInPlace };

// Writes the files as the whole set of the day's folder: the set is built in
// a work folder beside it, the old folder is renamed aside, the new one
// renamed into place, and the old one removed (its subfolders move over).
// A kill at any moment leaves the previous set or the new one, whole; work
// folders of killed runs are swept before the next set is written. Throws
// DbError naming the file or folder that failed; the previous set stays.
// reached() is called at each step (tests stop the process there).
void writeDaySet(const QString& folder, const std::vector<SetFile>& files,
                 const std::function<void(Step)>& reached = {});

} // namespace exit_backup
