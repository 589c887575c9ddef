/*
 * Counts refused file locks by putting a SQLite file layer in front of the default one and making
 * it the default. Each open file is a WatchedFile head followed, in the same block SQLite
 * allocates, by the underlying layer's file; every method reaches that file through realOf and
 * forwards to it, and only xLock also counts. The constructor copies the default layer, swaps in
 * its own open and file size, zeroes the count and registers; the destructor unregisters and makes
 * the underlying layer the default again. The count and layer are file-wide, so every LockWatch
 * shares them.
 */
#include "tests/support/lock_watch.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Atomic because waitForRefusal reads it while connections' lock calls raise it.
std::atomic<int> refusals{0};
sqlite3_vfs* underlying = nullptr;
sqlite3_vfs watching;

// A file of the watching layer: its own head, then the underlying file.
struct WatchedFile {
    // First member, so SQLite's sqlite3_file pointer and the WatchedFile share one address and the
    // casts hold.
    sqlite3_file head;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<WatchedFile*>(f)->real;
}

int watchedClose(sqlite3_file* f)
{
    sqlite3_file* real = realOf(f);
    // Forwards only if the underlying open set its methods; otherwise there is nothing to close.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int watchedRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at)
{
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, at);
}
int watchedWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at)
{
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, at);
}
int watchedTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int watchedSync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int watchedFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int watchedLock(sqlite3_file* f, int level)
{
    const int rc = realOf(f)->pMethods->xLock(realOf(f), level);
    // Only SQLITE_BUSY counts; other lock failures pass through uncounted.
    if (rc == SQLITE_BUSY)
        ++refusals;
    return rc;
}
int watchedUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int watchedCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int watchedFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int watchedSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int watchedDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1 only: SQLite then neither maps the file nor uses shared
// memory, which a rollback journal does not need.
const sqlite3_io_methods kWatchedMethods = {
    1,
    watchedClose,
    watchedRead,
    watchedWrite,
    watchedTruncate,
    watchedSync,
    watchedFileSize,
    watchedLock,
    watchedUnlock,
    watchedCheckReservedLock,
    watchedFileControl,
    watchedSectorSize,
    watchedDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int watchedOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<WatchedFile*>(f);
    // The underlying file sits right after the head: with a 16-byte WatchedFile and a 120-byte
    // underlying file, the 136-byte block holds it at offset 16.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Zeroed first so its methods stay null if the underlying open fails before setting them.
    std::memset(file->real, 0, static_cast<size_t>(underlying->szOsFile));
    const int rc = underlying->xOpen(underlying, name, file->real, flags, outFlags);
    // Null methods on failure keep SQLite from calling any watched method on this file.
    file->head.pMethods = rc == SQLITE_OK ? &kWatchedMethods : nullptr;
    return rc;
}

} // namespace

LockWatch::LockWatch()
{
    sqlite3_initialize();
    underlying = sqlite3_vfs_find(nullptr);
    watching = *underlying;
    watching.zName = "lock_watch";
    // Room for the head plus the underlying layer's own file, as watchedOpen places them.
    watching.szOsFile = static_cast<int>(sizeof(WatchedFile)) + underlying->szOsFile;
    watching.xOpen = watchedOpen;
    watching.pNext = nullptr;
    refusals = 0;
    // The 1 makes this layer the default for connections opened from now on.
    sqlite3_vfs_register(&watching, 1);
}

LockWatch::~LockWatch()
{
    sqlite3_vfs_unregister(&watching);
    // Registered again as default, since unregistering the watching layer alone does not restore
    // it.
    sqlite3_vfs_register(underlying, 1);
}

bool LockWatch::waitForRefusal(const std::function<bool()>& stop, std::chrono::milliseconds limit) const
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    // Polls every millisecond; stop is checked on each turn.
    while (refusals == 0 && !stop() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A refusal is reported even when stop or the limit ended the wait.
    return refusals > 0;
}
