/*
 * Converts dates between yyyymmdd digits, western or era slash texts, and long texts with 年, 月 and
 * 日. era_of walks the era start and end arrays of shared(); era_date_to_western reads short years
 * in today's era, while both display functions go through toShow, which turns a slash text into
 * digits and, in era mode, subtracts the offset of the era containing the date.
 */
#include "shell/date_routines.h"

#include "shell/shared_state.h"
#include "shell/today.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <optional>

namespace {

// y/m/d of unsigned whole numbers; nothing for any other shape.
std::optional<std::array<int, 3>> slashParts(const QString& text)
{
    // Each part is trimmed and must read as a non-negative int: "2005/4/1" gives {2005, 4, 1},
    // "2005/4" gives nothing.
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    std::array<int, 3> n{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || n[i] < 0)
            return std::nullopt;
    }
    return n;
}

QString digitsOf(int y, int m, int d)
{
    // Zero-padded to at least 4, 2 and 2 digits: (5, 4, 1) gives "00050401".
    return QStringLiteral("%1%2%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// The date's text as digits: a slash date is read as a western date first;
// nothing when it is no calendar date.
std::optional<QString> dateDigits(const QString& text)
{
    // Text without a slash is taken as digits as it stands.
    if (!text.contains(u'/'))
        return text;
    const auto p = slashParts(text);
    if (!p || !QDate((*p)[0], (*p)[1], (*p)[2]).isValid())
        return std::nullopt;
    return digitsOf((*p)[0], (*p)[1], (*p)[2]);
}

struct ShownDate {
    int era;        // -1 for western years
    QString digits; // yyyymmdd, in era years less the era's years (170401)
};

// A date to show in mode 0 or 1; nothing for another mode, a slash text that
// is no calendar date, or (mode 1) a date that no era contains.
std::optional<ShownDate> toShow(const QString& text, const Value& mode)
{
    const auto t = dateDigits(text);
    const double m = mode.toNumber();
    if (!t || (m != 0 && m != 1))
        return std::nullopt;
    if (m == 0)
        return ShownDate{-1, *t};
    const double date = leadingNumber(*t);
    const int era = era_of(date);
    if (era < 0)
        return std::nullopt;
    // Era digits are the date number less offset times 10000: 20050401 with offset 2000 gives
    // 50401. Fewer than five characters leave no year digit before mmdd.
    const QString s = numberText(date - shared().era_offset[era].toNumber() * 10000);
    if (s.size() < 5)
        return std::nullopt;
    return ShownDate{era, s};
}

} // namespace

int era_of(double date_number)
{
    const SharedState& s = shared();
    for (size_t i = 0; i < s.era_start.size(); ++i) {
        // Eras with an empty start or end are skipped; the first era containing the date wins,
        // both bounds inclusive.
        if (s.era_start[i].toText().isEmpty() || s.era_end[i].toText().isEmpty())
            continue;
        if (s.era_start[i].toNumber() <= date_number && date_number <= s.era_end[i].toNumber())
            return static_cast<int>(i);
    }
    return -1;
}

int era_of_today()
{
    const QDate t = today();
    return era_of(t.year() * 10000.0 + t.month() * 100 + t.day());
}

Value era_date_to_western(const Value& date)
{
    const QString t = date.toText();
    if (t.isEmpty() || t == QLatin1String("0"))
        return Value();
    const int era = era_of_today();
    if (era < 0)
        return Value();
    const double offset = shared().era_offset[era].toNumber();
    if (!t.contains(u'/')) {
        // Seven or more digits already count as western; otherwise all but the last four digits
        // are the era year, raised by the offset and set before mmdd: "50401" with offset 2000
        // gives "20050401".
        if (t.size() >= 7)
            return Value(t);
        if (t.size() < 4)
            return Value();
        return Value(numberText(leadingNumber(t.left(t.size() - 4)) + offset) + t.right(4));
    }
    const auto p = slashParts(t);
    if (!p)
        return Value();
    int year = (*p)[0];
    // A slash year under four digits is an era year: "5/4/1" with offset 2000 gives 2005; a
    // four-digit year stays.
    if (QString::number(year).size() < 4)
        year += static_cast<int>(offset);
    if (!QDate(year, (*p)[1], (*p)[2]).isValid())
        return Value();
    return Value(digitsOf(year, (*p)[1], (*p)[2]));
}

Value format_date_short(const Value& date, const Value& mode)
{
    const QString text = date.toText();
    // Unlike format_date_long, "0" here also gives "".
    if (text.isEmpty() || text == QLatin1String("0"))
        return Value(QString());
    const auto d = toShow(text, mode);
    if (!d)
        return Value();
    const QString& s = d->digits;
    // Month and day lose leading zeros: "20050401" gives "2005/4/1".
    if (d->era < 0)
        return Value(s.left(4) + u'/' + numberTextOf(s.mid(4, 2)) + u'/' + numberTextOf(s.mid(6, 2)));
    const qsizetype n = s.size();
    // The era year is all but the last four digits, however many remain; the day keeps both
    // digits.
    return Value(s.left(n - 4) + u'/' + numberTextOf(s.mid(n - 4, 2)) + u'/' + s.right(2));
}

Value format_date_long(const Value& date, const Value& mode)
{
    const QString text = date.toText();
    if (text.isEmpty())
        return Value();
    const auto d = toShow(text, mode);
    if (!d)
        return Value();
    const QString& s = d->digits;
    const qsizetype n = s.size();
    if (d->era < 0)
        return Value(s.left(4) + QStringLiteral("年 ") + numberTextOf(s.mid(4, 2)) + QStringLiteral("月 ")
                     + numberTextOf(s.mid(6, 2)) + QStringLiteral("日"));
    // The era's name from shared() leads; year, month and day lose leading zeros.
    return Value(shared().era_name[d->era].toText() + u' ' + numberTextOf(s.left(n - 4)) + QStringLiteral("年 ")
                 + numberTextOf(s.mid(n - 4, 2)) + QStringLiteral("月 ") + numberTextOf(s.right(2)) + QStringLiteral("日"));
}

Value date_text_to_digits(const Value& text, const Value& mode)
{
    const QString t = text.toText();
    if (!t.contains(u'/'))
        return Value(t);
    const QStringList parts = t.split(u'/');
    if (parts.size() < 3)
        return Value();
    // The year is zero-padded, then cut to its last four digits in mode 0 or last two otherwise:
    // "2005/4/1" gives 20050401 or 050401. The day is everything after the second slash, cut to
    // two characters.
    const int yearDigits = mode.toNumber() == 0 ? 4 : 2;
    const QString year = (QStringLiteral("0000") + parts[0]).right(yearDigits);
    const QString month = (QStringLiteral("00") + parts[1]).right(2);
    const QString day = (QStringLiteral("00") + t.section(u'/', 2)).right(2);
    return Value(year + month + day);
}
