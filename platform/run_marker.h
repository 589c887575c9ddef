#pragma once

#include <QString>

// "A program with this title is running": the program holds an exclusive
// lock on its marker file for its whole life; the kernel drops it when the
// process ends, crash included.
class RunMarker {
public:
    RunMarker() = default;
    ~RunMarker();
    RunMarker(const RunMarker&) = delete;
    RunMarker& operator=(const RunMarker&) = delete;

    // Takes the marker; false when another holder has it or it cannot be made.
    bool acquire(const QString& path);
    bool held() const { return fd_ >= 0; }
    void release();

    // Whether someone holds the marker, without taking it.
    static bool isHeld(const QString& path);

private:
    int fd_ = -1;
};
