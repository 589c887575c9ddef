/*
 * Caches the results of hhmm_to_time_text and hhmm_to_minutes by stored number, converting each
 * number only once. Values that are not numbers skip the caches and are converted every time.
 */
#include "reports/time_memo.h"

#include "shell/time_routines.h"

namespace reports {

QString TimeMemo::text(const Value& stored)
{
    if (!stored.isNumber())
        return hhmm_to_time_text(stored).toText();
    const double n = stored.toNumber();
    auto it = texts_.find(n);
    // QHash::insert returns an iterator to the new entry, so both paths end at the same return.
    if (it == texts_.end())
        it = texts_.insert(n, hhmm_to_time_text(stored).toText());
    return *it;
}

double TimeMemo::minutes(const Value& stored)
{
    if (!stored.isNumber())
        return hhmm_to_minutes(stored).toNumber();
    const double n = stored.toNumber();
    auto it = minutes_.find(n);
    if (it == minutes_.end())
        it = minutes_.insert(n, hhmm_to_minutes(stored).toNumber());
    return *it;
}

} // namespace reports
