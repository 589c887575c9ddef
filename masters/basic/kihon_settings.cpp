/*
 * Converts between the stored basic settings and the box texts the settings screen shows. read
 * turns numeric settings into their number text and write stores the boxes back, passing only the
 * month start through numberTextOf.
 */
#include "masters/basic/kihon_settings.h"

#include "platform/value.h"
#include "shell/settings_store.h"

namespace kihon_settings {

Boxes read()
{
    Boxes b;
    b.era = numberTextOf(read_setting(settings_keys::kEraDisplay, 1));
    b.monthStart = numberTextOf(read_setting(settings_keys::kMonthStart, 3));
    // A stored month start whose leading number is 0 is shown as 1.
    if (leadingNumber(b.monthStart) == 0)
        b.monthStart = QStringLiteral("1");
    b.printer = read_setting(settings_keys::kPrinter, 1);
    b.adjustY = numberTextOf(read_setting(settings_keys::kPrinterAdjustY, 2));
    b.adjustX = numberTextOf(read_setting(settings_keys::kPrinterAdjustX, 2));
    b.netInfo = read_setting(settings_keys::kNetInfo, 3);
    return b;
}

QString monthStartToStore(const QString& box)
{
    const double day = leadingNumber(box);
    // For example, "0" and "32" both store "1", while "10" stores numberText(10).
    return day < 1 || day > 31 ? QStringLiteral("1") : numberText(day);
}

void write(const Boxes& b)
{
    write_setting(settings_keys::kEraDisplay, b.era, 1);
    write_setting(settings_keys::kMonthStart, numberTextOf(b.monthStart), 3);
    write_setting(settings_keys::kPrinter, b.printer, 1);
    write_setting(settings_keys::kPrinterAdjustY, b.adjustY, 2);
    write_setting(settings_keys::kPrinterAdjustX, b.adjustX, 2);
    write_setting(settings_keys::kNetInfo, b.netInfo, 3);
}

int printerIndex(const QStringList& printers, const QString& stored)
{
    if (stored.isEmpty())
        return -1;
    // An empty stored name returns -1 without searching. With duplicate names, the last one wins.
    return static_cast<int>(printers.lastIndexOf(stored));
}

} // namespace kihon_settings
