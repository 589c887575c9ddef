/*
 * Turns numbers into text and text into numbers for Value. readLeadingNumber scans a text once
 * into a fixed buffer of significant digits and a power of ten, then lets std::from_chars do the
 * rounding, so any length rounds correctly without allocating. leadingNumber, numberTextOf and
 * Value::toNumber all build on it. numberText writes the shortest fixed-form digits. genericNumber
 * and compareGeneric are a second, stricter reading used for ordering cell texts.
 */
#include "platform/value.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    // Only these four count as blanks; a full-width space ends a number.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Digits past this many cannot change how a decimal rounds to a double: the
// halfway points between doubles have at most 767 significant digits.
constexpr int kSignificantDigits = 768;

} // namespace

NumberRead readLeadingNumber(QStringView text, Exponent exponent)
{
    const qsizetype size = text.size();
    // Past the end the lambda returns '\0', which is no digit, sign, point or "e", so every scan
    // stops there without its own bounds check.
    auto charAt = [&](qsizetype i) { return i < size ? text[i].unicode() : u'\0'; };
    auto skipBlanks = [&](qsizetype i) {
        while (i < size && isBlank(text[i]))
            ++i;
        return i;
    };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    auto isSign = [](char16_t c) { return c == u'-' || c == u'+'; };

    NumberRead r;
    qsizetype i = skipBlanks(0);
    // Only one sign is read, and blanks may follow it, so "- 5" reads as -5.
    const bool negative = charAt(i) == u'-';
    if (isSign(charAt(i)))
        i = skipBlanks(i + 1);

    // The significant digits for from_chars: the number is digits x 10^scale.
    // Past kSignificantDigits a 1 stands for every later digit that is not 0.
    char text8[1 + kSignificantDigits + 1 + 1 + 24]; // sign, digits, that 1, "e", the power
    // text8[0] is kept free for a '-', so a negative number is parsed by starting one character
    // earlier in the same buffer.
    char* const digits = text8 + 1;
    int kept = 0;
    bool droppedNonZero = false;
    bool anyDigit = false;
    bool point = false;
    qint64 scale = 0;
    // Blanks are skipped between characters as well, which is why " 1 2" reads as 12.
    for (;; i = skipBlanks(i + 1)) {
        const char16_t c = charAt(i);
        if (isDigit(c)) {
            anyDigit = true;
            // Each digit after the point lowers scale by one: "3.25" keeps 325 with scale -2.
            if (point)
                --scale;
            // Leading zeros are not kept but still move scale after the point: "0.05" keeps 5 with
            // scale -2.
            if (kept == 0 && c == u'0')
                continue;
            if (kept < kSignificantDigits) {
                digits[kept++] = static_cast<char>(c);
            } else {
                // A dropped digit raises scale by one; after the point that cancels the decrement
                // above, so dropped fraction digits leave scale unchanged.
                ++scale;
                droppedNonZero = droppedNonZero || c != u'0';
            }
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Without any digit the result is value 0 with end 0, even when a sign or a point was passed.
    if (!anyDigit)
        return r;

    if (exponent == Exponent::Read && (charAt(i) == u'e' || charAt(i) == u'E')) {
        // Held far beyond a double's range when it is longer.
        constexpr qint64 kFarOut = 1'000'000'000'000;
        qsizetype at = skipBlanks(i + 1);
        const bool down = charAt(at) == u'-';
        if (isSign(charAt(at)))
            at = skipBlanks(at + 1);
        if (isDigit(charAt(at))) {
            qint64 power = 0;
            for (; isDigit(charAt(at)); at = skipBlanks(at + 1))
                power = std::min(power * 10 + (charAt(at) - u'0'), kFarOut);
            scale += down ? -power : power;
            // i moves past the exponent only when a digit followed, so "2e" and "2e-" stop before
            // the "e".
            i = at;
        }
    }
    r.end = skipBlanks(i);

    // When every digit was zero, from_chars is skipped; the sign still gives -0.0.
    if (kept == 0) {
        r.value = negative ? -0.0 : 0.0;
        return r;
    }
    if (droppedNonZero) {
        // The extra 1 stands below all kept digits, so a value that looked exactly halfway rounds
        // up as the dropped digits require; scale drops by one for the added digit.
        digits[kept++] = '1';
        --scale;
    }
    text8[0] = '-';
    char* end = digits + kept;
    *end++ = 'e';
    end = std::to_chars(end, text8 + sizeof text8, scale).ptr;
    if (std::from_chars(negative ? text8 : digits, end, r.value).ec == std::errc::result_out_of_range) {
        // Too large when the first digit stands at a power of ten above 0,
        // else too small: the nearest double, with the sign.
        r.outOfRange = scale + kept - 1 > 0;
        r.value = r.outOfRange ? std::numeric_limits<double>::max() : 0.0;
        if (negative)
            r.value = -r.value;
    }
    return r;
}

QString numberText(double n)
{
    if (n == 0)
        return QStringLiteral("0"); // also for -0
    char buf[64];
    char big[400];
    // Shortest round-trip digits, never in exponent form.
    auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
    // Fixed form of a large value such as 1e300 needs over 300 digits and does not fit in 64
    // bytes, so it is written again into the 400-byte buffer, which holds even the largest double.
    if (res.ec != std::errc()) {
        res = std::to_chars(big, big + sizeof big, n, std::chars_format::fixed);
        return QString::fromLatin1(big, static_cast<int>(res.ptr - big));
    }
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

QString numberTextOf(const QString& text)
{
    return numberText(leadingNumber(text));
}

QString Value::toText() const
{
    switch (kind_) {
    case Kind::Empty:
        return QString();
    case Kind::Number:
        return numberText(number_);
    case Kind::Text:
        return text_;
    }
    return QString();
}

double Value::toNumber() const
{
    switch (kind_) {
    case Kind::Empty:
        return 0;
    case Kind::Number:
        return number_;
    case Kind::Text:
        return leadingNumber(text_);
    }
    return 0;
}

long long Value::toInteger() const
{
    // std::round takes halves away from zero (2.5 gives 3, -2.5 gives -3) before wholeOf clamps to
    // long long.
    return wholeOf<long long>(std::round(toNumber()));
}

bool Value::operator==(const Value& o) const
{
    if (kind_ != o.kind_)
        return false;
    // Numbers compare by value, so 0 equals -0 and NaN never equals itself. Two empty values
    // compare their unset texts and are equal.
    if (kind_ == Kind::Number)
        return number_ == o.number_;
    return text_ == o.text_;
}

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only U+0020 is trimmed; tabs and full-width spaces stay.
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

std::optional<double> genericNumber(const QString& text)
{
    // This is stricter than readLeadingNumber: no exponent and no blanks inside the number, so
    // "1e5" and "1 2" are not numbers. Surrounding white space, as \s matches it, is allowed.
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)\s*$)"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

int compareGeneric(const QString& a, const QString& b)
{
    const std::optional<double> na = genericNumber(a);
    const std::optional<double> nb = genericNumber(b);
    if (na && nb) {
        if (*na != *nb)
            return *na < *nb ? -1 : 1;
        // Equal values tie-break on text so the order stays total: "1" sorts before "1.0".
        return a.compare(b);
    }
    // When only one side is a number, the number comes first.
    if (na)
        return -1;
    if (nb)
        return 1;
    return a.compare(b);
}
