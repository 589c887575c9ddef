/*
 * Converts grid cell texts to and from minutes and time values through the shared time routines.
 * It also fits a remark to one line of kRemarkLength units and moves the cursor along with the
 * text around it.
 */
#include "attendance/cell_text.h"

#include "shell/time_routines.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace attendance {

long long cell_minutes(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return wholeOf<long long>(hhmm_to_minutes(time_text_to_hhmm(Value(text))).toNumber());
}

QString minutes_text(long long minutes)
{
    return hhmm_to_time_text(minutes_to_hhmm(Value(minutes))).toText();
}

QString zero_empty(const QString& text)
{
    // Only the exact text "0:00" becomes empty.
    return text == QLatin1String("0:00") ? QString() : text;
}

Value cell_time_value(const QString& text)
{
    return text.isEmpty() ? Value(0) : time_text_to_hhmm(Value(text));
}

long long cell_number(const QString& text)
{
    return wholeOf<long long>(leadingNumber(text));
}

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
           || c == QChar(0x2029);
}

} // namespace

EditedText fit_remark(const QString& text, qsizetype cursor)
{
    EditedText out;
    cursor = std::clamp<qsizetype>(cursor, 0, text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The cursor is mapped while the output is built: "a\r\nb" with cursor 3 gives "a b" with
        // cursor 2.
        if (i == cursor)
            out.cursor = out.text.size();
        // CR LF is one line break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out.text += isLineBreak(text[i]) ? QChar(u' ') : text[i];
    }
    if (cursor == text.size())
        out.cursor = out.text.size();

    const qsizetype surplus = out.text.size() - kRemarkLength;
    if (surplus <= 0)
        return out;
    QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, out.text);
    // The cut ends at the cursor when at least surplus units lie before it, and at the end
    // otherwise. With 260 units and cursor 100, units 95-99 go and the cursor lands on 95; with
    // cursor 3, the last 5 units go.
    qsizetype end = out.cursor >= surplus ? out.cursor : out.text.size();
    chars.setPosition(end);
    // Both ends move outward to grapheme boundaries, so a cut may take more than the surplus but
    // never splits a character.
    if (!chars.isAtBoundary())
        end = chars.toNextBoundary();
    chars.setPosition(end - surplus);
    const qsizetype start = chars.isAtBoundary() ? end - surplus : chars.toPreviousBoundary();
    out.text.remove(start, end - start);
    if (out.cursor >= end)
        out.cursor -= end - start;
    else if (out.cursor > start)
        out.cursor = start;
    return out;
}

} // namespace attendance
