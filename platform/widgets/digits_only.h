#pragma once

#include <QStringView>

class QKeyEvent;

// The input rule of the digits-only boxes: a key that types a printable
// character other than one ASCII digit (or one of `alsoAllowed`, such as
// "-") is refused. Keys without printable text (Enter, Backspace, Delete,
// the arrows) pass.
bool refusedByDigitsOnly(const QKeyEvent* key, QStringView alsoAllowed = {});
