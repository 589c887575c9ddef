#pragma once

#include "platform/db.h"

#include <functional>
#include <optional>

// A database file a screen opens on first use and keeps for its reads and
// writes (one key derivation per screen, not per action). After a failure
// the screen forgets it, so that the next action opens the file afresh.
class KeptDb {
public:
    explicit KeptDb(std::function<Db()> open) : open_(std::move(open)) {}

    Db& operator()()
    {
        if (!db_)
            db_.emplace(open_());
        return *db_;
    }
    void forget() { db_.reset(); }

private:
    std::function<Db()> open_;
    std::optional<Db> db_;
};
