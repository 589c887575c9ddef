#include "platform/value.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

double leadingNumber(const QString& text)
{
    QByteArray digits;
    bool seenDigit = false;
    bool seenPoint = false;
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        if ((c == u'-' || c == u'+') && digits.isEmpty()) {
            digits.append(static_cast<char>(c.unicode()));
            continue;
        }
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            digits.append('.');
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            digits.append(static_cast<char>(c.unicode()));
            continue;
        }
        break;
    }
    if (!seenDigit)
        return 0;
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    double result = 0;
    const char* const end = digits.constData() + digits.size();
    if (std::from_chars(digits.constData(), end, result).ec == std::errc::result_out_of_range) {
        // Too large when a digit before the point is not 0, else too small:
        // the nearest double, with the sign.
        const bool negative = digits.startsWith('-');
        const QByteArray whole = digits.mid(negative ? 1 : 0).split('.').first();
        const bool large = std::any_of(whole.begin(), whole.end(), [](char c) { return c != '0'; });
        result = large ? std::numeric_limits<double>::max() : 0.0;
        if (negative)
            result = -result;
    }
    return result;
}

QString numberText(double n)
{
    if (n == 0)
        return QStringLiteral("0"); // also for -0
    char buf[64];
    char big[400];
    // Shortest round-trip digits, never in exponent form.
    auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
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
    return wholeOf<long long>(std::round(toNumber()));
}

bool Value::operator==(const Value& o) const
{
    if (kind_ != o.kind_)
        return false;
    if (kind_ == Kind::Number)
        return number_ == o.number_;
    return text_ == o.text_;
}

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

std::optional<double> genericNumber(const QString& text)
{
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
        return a.compare(b);
    }
    if (na)
        return -1;
    if (nb)
        return 1;
    return a.compare(b);
}
