#pragma once

#include "platform/db.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// A database file a screen opens on first use and keeps for its reads and
// writes (one key derivation per screen, not per action).
class KeptDb {
public:
    explicit KeptDb(std::function<Db()> open) : open_(std::move(open)) {}

    Db& operator()();
    // Runs action on the file. On a database failure the user is told
    // failure and the file's name, the file is opened afresh next time, and
    // the result is false.
    bool use(const QString& failure, const std::function<void(Db&)>& action);

private:
    std::function<Db()> open_;
    std::optional<Db> db_;
};

// A master screen's form: its name, caption, size in twips and the light
// yellow background.
void setUpMasterForm(QWidget* form, const QString& name, const QString& caption, int widthTwips, int heightTwips);
