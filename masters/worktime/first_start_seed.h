#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Seeding a fresh installation from the first-start screen: the employee
// copy, work kinds, the work type "通常勤務" and its employees, the holiday
// kinds, and the settings 月初日付 and プリンター１.
namespace first_start {

// One time band as its boxes hold it after 登録転記処理 (digits, or empty).
struct Band {
    QString start;      // st_time
    QString end;        // en_time
    QString breakAfter; // kyukin_time: work time after which the break is added
    QString breakTime;  // kyu_time: the break
};

struct Choices {
    std::array<Band, 3> bands; // 早朝, 通常, 残業
    QString monthStart;        // atai(0)
    QString printer;           // atai(1): empty when none was chosen
};

// The month-start box as it is stored: a number outside 1 to 31 (an empty
// box included) gives "1"; anything else stays as typed ("015").
QString normalisedMonthStart(const QString& text);

// What the time boxes show: digits while they have the focus, a time text
// otherwise.
QString timeBoxFocusIn(const QString& text);
QString timeBoxFocusOut(const QString& text);

// Empties and refills syain (from comsys.mdb), kinsyu, kintype, syainkinmu
// and kyutype of syudata.mdb, draws the numbers from the counters of
// comsys.mdb and writes kihon 月初日付 and losystem プリンター１, all in one
// transaction over the three files. Throws DbError with nothing changed.
void seed(const Choices& choices, const QString& serverRoot, const QString& localRoot, const QByteArray& key);

} // namespace first_start
