/*
 * Reads the leading number of an argument and keeps it as read, as a channel number and as two
 * digits.
 */
#include "reception/channel.h"

#include "platform/value.h"

#include <cmath>

namespace reception {

Channel channelFromArgument(const QString& argument)
{
    const double n = leadingNumber(argument);
    Channel c;
    c.asRead = numberText(n);
    // E.g. "7" gives 7 and "07", while "2.5" or "25" give channel 1.
    c.number = (n >= 1 && n <= 20 && std::floor(n) == n) ? static_cast<int>(n) : 1;
    c.text = QStringLiteral("%1").arg(c.number, 2, 10, QLatin1Char('0'));
    return c;
}

} // namespace reception
