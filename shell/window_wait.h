#pragma once

#include <QString>

#include <chrono>

// Waits until the program with this title (corsalix, dravinet, plunbera) no
// longer runs, looking at its run marker under the server root every step.
// 0: not running (at once or within the wait); 1: still running after limit.
int wait_window_closed(const QString& title, std::chrono::milliseconds limit = std::chrono::seconds(15),
                       std::chrono::milliseconds step = std::chrono::seconds(1));
