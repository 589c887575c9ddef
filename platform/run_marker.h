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

    enum class Outcome { Taken, Held, CannotMake };
    // What a try to take the marker came to; true when taken.
    struct Acquisition {
        Outcome outcome = Outcome::Taken;
        // CannotMake: "cannot make the run marker <file>: <why>", why being
        // the system's error text or "not a regular file".
        QString reason;
        explicit operator bool() const { return outcome == Outcome::Taken; }
    };

    // Takes the marker. Held: another holder has it. CannotMake: the file
    // cannot be opened or locked (a folder in its place, no right to it,
    // no locks on its file system), or is no regular file (a FIFO or a
    // device in its place).
    Acquisition acquire(const QString& path);
    bool held() const { return fd_ >= 0; }
    void release();

    // Whether someone holds the marker, without taking it and without
    // waiting; never for anything but a regular file.
    static bool isHeld(const QString& path);

private:
    int fd_ = -1;
};
