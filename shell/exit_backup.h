#pragma once

#include <QDate>

// The exit backup, run once when the main window closes. On a PC of usage
// kind 0 or 1 it asks, then writes the day's set of the shared databases
// and compacts the live ones in place; on every PC it copies the local
// settings database into the day's folder of the program folder.
void バックアップ処理();

// The same with the exit date given.
void run_exit_backup(const QDate& today);

// Number of the day's backup folder: 1 Sunday .. 7 Saturday.
int backup_weekday_number(const QDate& day);
