#pragma once

#include "attendance/grid_model.h"
#include "attendance/period.h"
#include "platform/db.h"

#include <QByteArray>

namespace attendance {

// What a load read of an employee's stored period: a digest of every row
// the load's queries give (syumei, kinjisyu and kyumei of the period's days
// and its totals date, kinnisu of the month), in their order. Two reads give
// the same fingerprint exactly when they read the same stored rows.
class PeriodFingerprint {
public:
    PeriodFingerprint() = default;
    explicit PeriodFingerprint(QByteArray digest) : digest_(std::move(digest)) {}
    bool isNull() const { return digest_.isEmpty(); }
    bool operator==(const PeriodFingerprint& o) const = default;

private:
    QByteArray digest_;
};

// Fills the laid-out sheet with an employee's stored period from syudata:
// syumei, kinjisyu, kinnisu and kyumei, placed by date. Rows of other dates
// are ignored; no change flag is set. The rows are read in one transaction;
// returns their fingerprint. Throws DbError (the sheet may then be partly
// written: lay it out again).
PeriodFingerprint load_period(Sheet& sheet, Db& syudata, long long employee, const Period& period);

// The fingerprint of the rows load_period would read now.
PeriodFingerprint stored_fingerprint(Db& syudata, long long employee, const Period& period);

} // namespace attendance
