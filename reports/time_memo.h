#pragma once

#include "platform/value.h"

#include <QHash>
#include <QString>

// The shared time routines, remembered per stored number: a report meets
// the same few time values thousands of times.
namespace reports {

class TimeMemo {
public:
    // hhmm_to_time_text: 830 -> "8:30", an empty value -> "".
    QString text(const Value& stored);
    // hhmm_to_minutes: 830 -> 510, an empty value -> 0.
    double minutes(const Value& stored);

private:
    QHash<double, QString> texts_;
    QHash<double, double> minutes_;
};

} // namespace reports
