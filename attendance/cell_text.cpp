#include "attendance/cell_text.h"

#include "shell/time_routines.h"

namespace attendance {

int cell_minutes(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return static_cast<int>(hhmm_to_minutes(time_text_to_hhmm(Value(text))).toNumber());
}

QString minutes_text(int minutes)
{
    return hhmm_to_time_text(minutes_to_hhmm(Value(minutes))).toText();
}

QString zero_empty(const QString& text)
{
    return text == QLatin1String("0:00") ? QString() : text;
}

Value cell_time_value(const QString& text)
{
    return text.isEmpty() ? Value(0) : time_text_to_hhmm(Value(text));
}

long long cell_number(const QString& text)
{
    return static_cast<long long>(leadingNumber(text));
}

} // namespace attendance
