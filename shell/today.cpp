/*
 * A static QDate, invalid by default, holds the pin, and today() reads it first.
 */
#include "shell/today.h"

namespace {

QDate& pinned()
{
    static QDate d;
    return d;
}

} // namespace

QDate today()
{
    return pinned().isValid() ? pinned() : QDate::currentDate();
}

void pinToday(const QDate& date)
{
    pinned() = date;
}
