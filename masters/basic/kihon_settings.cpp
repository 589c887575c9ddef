#include "masters/basic/kihon_settings.h"

#include "platform/value.h"
#include "shell/settings_store.h"

namespace kihon_settings {

namespace {

const QString kKihon = QStringLiteral("kihon");
const QString kLosystem = QStringLiteral("losystem");
const QString kEra = QStringLiteral("和西暦表示");
const QString kMonthStart = QStringLiteral("月初日付");
const QString kPrinter = QStringLiteral("プリンター１");
const QString kAdjustY = QStringLiteral("プリンター１Ｙ");
const QString kAdjustX = QStringLiteral("プリンター１Ｘ");
const QString kNetInfo = QStringLiteral("ネット情報");

} // namespace

Boxes read()
{
    Boxes b;
    b.era = numberTextOf(read_setting(kKihon, kEra, 1));
    b.monthStart = numberTextOf(read_setting(kKihon, kMonthStart, 3));
    if (leadingNumber(b.monthStart) == 0)
        b.monthStart = QStringLiteral("1");
    b.printer = read_setting(kLosystem, kPrinter, 1);
    b.adjustY = numberTextOf(read_setting(kLosystem, kAdjustY, 2));
    b.adjustX = numberTextOf(read_setting(kLosystem, kAdjustX, 2));
    b.netInfo = read_setting(kLosystem, kNetInfo, 3);
    return b;
}

QString monthStartToStore(const QString& box)
{
    const double day = leadingNumber(box);
    return day < 1 || day > 31 ? QStringLiteral("1") : numberText(day);
}

void write(const Boxes& b)
{
    write_setting(kKihon, kEra, b.era, 1);
    write_setting(kKihon, kMonthStart, numberTextOf(b.monthStart), 3);
    write_setting(kLosystem, kPrinter, b.printer, 1);
    write_setting(kLosystem, kAdjustY, b.adjustY, 2);
    write_setting(kLosystem, kAdjustX, b.adjustX, 2);
    write_setting(kLosystem, kNetInfo, b.netInfo, 3);
}

int printerIndex(const QStringList& printers, const QString& stored)
{
    if (stored.isEmpty())
        return -1;
    return static_cast<int>(printers.lastIndexOf(stored));
}

} // namespace kihon_settings
