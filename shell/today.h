#pragma once

#include <QDate>

// Today's date from the system clock, unless a test has pinned it.
QDate today();

// Pins today's date; an invalid date returns to the clock.
void pinToday(const QDate& date);
