#pragma once

#include <QString>

// The channel of the reception programs: the number an argument starts
// with; anything but a whole number from 1 to 20 means channel 1.
namespace reception {

struct Channel {
    QString asRead; // the number as read, in its shortest form ("0" for none)
    int number = 1; // 1 .. 20
    QString text;   // two digits, "01" .. "20"
};

Channel channelFromArgument(const QString& argument);

} // namespace reception
