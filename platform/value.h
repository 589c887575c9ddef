#pragma once

#include <QString>
#include <QStringView>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// A value of any type: empty, a number or a text. The empty value reads as
// "" and as 0; a number's text is its shortest decimal form; a text's number
// is its leading decimal number.
class Value {
public:
    enum class Kind { Empty, Number, Text };

    Value() = default;
    Value(double n) : kind_(Kind::Number), number_(n) {}
    Value(int n) : kind_(Kind::Number), number_(n) {}
    Value(long long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
    Value(const QString& t) : kind_(Kind::Text), text_(t) {}
    Value(const char* t) : kind_(Kind::Text), text_(QString::fromUtf8(t)) {}

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }

    // "" for empty, the shortest decimal for a number, the text itself.
    QString toText() const;
    // 0 for empty, the number itself, the leading number of a text.
    double toNumber() const;
    // toNumber() rounded half away from zero to a whole number (wholeOf).
    long long toInteger() const;

    bool operator==(const Value& o) const;

private:
    Kind kind_ = Kind::Empty;
    double number_ = 0;
    QString text_;
};

// Whether a leading number goes on into an exponent: "e" or "E", a sign and
// digits ("1e5", "2.5E+2"); an "e" without a digit after it is not read.
enum class Exponent { Ignored, Read };

// A text's leading number and how far it reaches.
struct NumberRead {
    double value = 0;
    qsizetype end = 0;       // past the number and the blanks after it; 0 when there is no number
    bool outOfRange = false; // beyond a double: value is the largest double of its sign
};

// The leading decimal number of a text: blanks are skipped, reading stops at
// the first character that cannot continue the number, no number gives 0
// ("8:" -> 8, ":30" -> 0, " 1 2" -> 12, "-3.5x" -> -3.5). A number beyond
// the range of a double reads as the largest double of its sign (400 digits
// are never taken for 0); one too small to tell from 0 reads as 0. Nothing
// is allocated.
NumberRead readLeadingNumber(QStringView text, Exponent exponent);

// The value of the leading number, without exponent ("1e5" -> 1).
inline double leadingNumber(QStringView text)
{
    return readLeadingNumber(text, Exponent::Ignored).value;
}

// The shortest decimal text of a number (12.0 -> "12", 0.5 -> "0.5").
QString numberText(double n);

// The decimal text of a text's leading number ("015" -> "15", "8:30" -> "8").
QString numberTextOf(const QString& text);

// The text without the half-width blanks at either end; full-width blanks
// and other white space stay.
QString trimBlanks(const QString& text);

// A cell text read as a plain decimal number ("12", " -3.5 "), nothing
// when it is not one.
std::optional<double> genericNumber(const QString& text);

// The generic total order of texts: numbers before texts, numbers by value
// (ties by text), texts by text. <0, 0 or >0.
int compareGeneric(const QString& a, const QString& b);

// A number as a whole number of type T, the fraction cut off toward zero.
// The one rule for a number T cannot hold (a 26-digit number typed into a
// box): it reads as the nearest number T holds, so it keeps its sign and is
// never taken for 0. Not a number reads as 0. Every conversion of a number
// read from a box or a database to a whole number goes through here.
template <std::integral T>
T wholeOf(double n)
{
    using Limits = std::numeric_limits<T>;
    // Both ends as exact doubles: max + 1 and min are powers of two (or 0).
    constexpr double beyondMax = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
    constexpr double min = static_cast<double>(Limits::min());
    if (std::isnan(n))
        return 0;
    if (n >= beyondMax)
        return Limits::max();
    if (n <= min)
        return Limits::min();
    return static_cast<T>(n);
}

// a + b held at the ends of T when the sum does not fit, so that a sum of
// positive numbers never turns negative.
template <std::integral T>
T wholeSum(T a, T b)
{
    T sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
