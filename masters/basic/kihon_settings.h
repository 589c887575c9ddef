#pragma once

#include <QString>
#include <QStringList>

// The settings of the basic-settings screen: kihon 和西暦表示 and 月初日付,
// losystem プリンター１, プリンター１Ｙ, プリンター１Ｘ and ネット情報, each
// held as the text of the box that carries it.
namespace kihon_settings {

struct Boxes {
    QString era;        // 和西暦表示: "0" western years, anything else era years
    QString printer;    // プリンター１
    QString adjustY;    // プリンター１Ｙ, millimetres
    QString adjustX;    // プリンター１Ｘ, millimetres
    QString netInfo;    // ネット情報: "1" download the news at start-up
    QString monthStart; // 月初日付, 1 to 31
};

// Reads the six settings as the screen shows them: numbers as their number
// text (a month start of 0 shows 1), the printer and news flag unchanged.
Boxes read();

// The month start to store: the number read from the box, 1 when that is
// below 1 or above 31.
QString monthStartToStore(const QString& box);

// Writes the six settings, kihon first, then losystem. Throws DbError.
void write(const Boxes& boxes);

// The entry of the printer list to select for a stored printer: the last
// entry equal to it, -1 when none is (or nothing is stored).
int printerIndex(const QStringList& printers, const QString& stored);

} // namespace kihon_settings
