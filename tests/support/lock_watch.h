#pragma once

#include <chrono>
#include <functional>

// Watches the file locks of every database connection opened while it
// lives: it stands between SQLite and the files as the default file layer
// and counts each lock a connection asks for and is refused because
// another connection holds the file. So a test can hold one connection in
// the middle of a step until another one has run into it, with no sleep.
class LockWatch {
public:
    LockWatch();
    ~LockWatch();
    LockWatch(const LockWatch&) = delete;
    LockWatch& operator=(const LockWatch&) = delete;

    // Waits until a lock was refused or stop() holds, at most limit; whether
    // a lock was refused.
    bool waitForRefusal(const std::function<bool()>& stop, std::chrono::milliseconds limit) const;
};
