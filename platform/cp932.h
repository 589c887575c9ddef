#pragma once

#include <QByteArray>
#include <QString>

// A text in the ANSI code page of the files (CP932); what the code page
// lacks becomes "?".
QByteArray to_cp932(const QString& text);
