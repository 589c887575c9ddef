#pragma once

#include <QEventLoop>

#include <chrono>
#include <functional>

// Waits by running a local event loop until done() holds or the limit has
// passed on the monotonic clock. done() is checked at the start, every poll
// interval (0: only when woken) and whenever wakeWaits() is called. Returns
// done() as it stands at the end.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds poll = std::chrono::milliseconds(0),
               QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Makes every running waitUntil() check its condition now.
void wakeWaits();
