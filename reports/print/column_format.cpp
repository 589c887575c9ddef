/*
 * Maps each report column to its print format from fixed tables, and turns cell texts into the
 * strings, font sizes and offsets that the printers draw. report_column_format chooses a table by
 * report kind and goes through lookup, which repeats the last row for the trailing columns of
 * reports 3 to 5. For some of their columns it takes the heading from the grid's row 0 instead.
 * Per cell, column_cell_text formats and pads or cuts the text, and fit_font_size chooses a size.
 * Widths are measured in cp932 bytes, and centring allows 1.65 mm per byte.
 */
#include "reports/print/column_format.h"

#include "platform/value.h"
#include "shell/csv_export.h"

#include <QLocale>

#include <cmath>

namespace {

struct Row {
    const char* heading;
    const char* kind;
    int len;
    const char* format;
    int width;
    const char* offset;
};

// The literals are decoded as UTF-8 because headings and kinds hold full-width text.
ColumnFormat fromRow(const Row& r, int rightline)
{
    ColumnFormat f;
    f.heading = QString::fromUtf8(r.heading);
    f.kind = QString::fromUtf8(r.kind);
    f.len = r.len;
    f.format = QString::fromUtf8(r.format);
    f.width = r.width;
    f.offset = QString::fromUtf8(r.offset);
    f.rightline = rightline;
    return f;
}

// Looks col up in rows; with repeatLast a column past the table takes its
// last row. Any other column has only rightline set.
ColumnFormat lookup(int col, const Row* rows, int count, int rightline, bool repeatLast)
{
    // A negative column matches neither branch and gets only rightline.
    if (col >= 0 && col < count)
        return fromRow(rows[col], rightline);
    // For example, report 4 has 9 rows, so its column 12 takes row 8, a six-character time column.
    if (repeatLast && col >= count)
        return fromRow(rows[count - 1], rightline);
    ColumnFormat f;
    f.rightline = rightline;
    return f;
}

// Fields in order: heading, kind, length, display format, width in mm, offset in mm or "C".
const Row kReport1[] = {
    {"", "9", 3, "####", 8, "C"},
    {"社員番号", "あ", 15, "", 26, "1"},
    {"社　　員　　名", "あ", 15, "", 59, "1"},
    {"勤務タイプ", "あ", 13, "", 85, "1"},
};
const Row kReport2[] = {
    {"", "9", 4, "####", 8, "1"},
    {"勤務種類名", "あ", 30, "", 100, "1"},
};
// Columns 4, 5 and 7 onwards take the grid's heading.
const Row kReport3[] = {
    {"", "9", 4, "####", 8, "1"},   {"勤務タイプ名", "あ", 15, "", 25, "1"}, {"曜", "あ", 1, "", 5, "C"},
    {"勤務種類名", "あ", 13, "", 25, "1"}, {"", "A", 5, "@", 12, "1"},       {"", "A", 5, "@", 12, "1"},
    {"時間計算", "あ", 5, "", 19, "1"}, {"", "A", 5, "@", 12, "1"},
};
const Row kReport4[] = {
    {"日", "9", 2, "", 8, "C"},          {"曜", "あ", 1, "", 6, "1"},         {"出社時間", "A", 5, "@", 14, "1"},
    {"退社時間", "A", 5, "@", 14, "1"},  {"休憩時間", "A", 6, "@", 14, "1"},  {"勤務時間", "A", 6, "@", 14, "1"},
    {"備　考", "あ", 8, "@", 30, "1"},   {"出勤・休暇", "あ", 5, "@", 20, "1"}, {"", "A", 6, "@", 14, "1"},
};
const Row kReport5[] = {
    {"", "9", 2, "", 8, "C"},           {"", "9", 1, "", 0, "C"},            {"社員番号", "あ", 10, "", 25, "1"},
    {"社員名", "あ", 20, "", 30, "1"},   {"出社時間", "A", 5, "@", 14, "1"},  {"退社時間", "A", 5, "@", 14, "1"},
    {"休憩時間", "A", 6, "@", 14, "1"},  {"勤務時間", "A", 6, "@", 14, "1"},  {"備考", "あ", 6, "@", 25, "1"},
    {"休暇", "あ", 5, "@", 20, "1"},     {"", "A", 6, "@", 14, "1"},
};
const Row kReport6[] = {
    {"名称", "あ", 10, "@", 40, "1"},
    {"休暇・出勤", "あ", 10, "", 30, "C"},
    {"標準", "あ", 10, "@", 30, "C"},
};
const Row kErrorList[] = {
    {"エラー内容", "9", 0, "####", 0, "0"},
    {"", "9", 2, "", 6, "C"},
    {"商品番号", "9", 10, "", 20, "1"},
    {"商品名", "あ", 15, "", 35, "1"},
    {"単　価", "9", 11, "#,###,###,###", 20, "1"},
    {"数　量", "9", 11, "#,###,###,###", 20, "1"},
    {"合　計", "9", 13, "#,###,###,###", 24, "1"},
    {"備　考", "あ", 10, "", 55, "1"},
};

// The array length comes from the type at compile time, so each lookup's count matches its table.
template <int N>
constexpr int countOf(const Row (&)[N])
{
    return N;
}

// A whole number's text with thousands separators when asked.
QString wholeNumberText(double n, bool grouped)
{
    // std::round rounds halves away from zero. A cell that rounds to 0 prints blank; for example,
    // 0.4 gives "".
    const double r = std::round(n);
    if (r == 0)
        return QString();
    const QString digits = QString::number(std::fabs(r), 'f', 0);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before each group of three counted from the right. "1234567" gets one at i
        // 1 and one at i 4, giving "1,234,567".
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    // The sign is added after grouping so that it never lands after a comma.
    return r < 0 ? QLatin1Char('-') + out : out;
}

} // namespace

bool ColumnFormat::centred() const
{
    // NFKC folds the full-width Ｃ to C, and toUpper folds the lowercase c.
    return offset.normalized(QString::NormalizationForm_KC).toUpper() == QLatin1String("C");
}

double ColumnFormat::offsetMm() const
{
    return leadingNumber(offset);
}

ColumnFormat report_column_format(int col, int reportKind, const ReportView& grid)
{
    ColumnFormat f;
    switch (reportKind) {
    case 1:
        // Reports 1 and 3 give rightline 0; reports 2 and 4 to 6 give 1.
        return lookup(col, kReport1, countOf(kReport1), 0, false);
    case 2:
        return lookup(col, kReport2, countOf(kReport2), 1, false);
    case 3:
        f = lookup(col, kReport3, countOf(kReport3), 0, true);
        // These report 3 columns have empty headings in the table and take the grid's trimmed row
        // 0 text.
        if (col == 4 || col == 5 || col >= 7)
            f.heading = trimBlanks(grid.cellText(0, col));
        return f;
    case 4:
        f = lookup(col, kReport4, countOf(kReport4), 1, true);
        if (col >= 8)
            f.heading = grid.cellText(0, col);
        return f;
    case 5:
        f = lookup(col, kReport5, countOf(kReport5), 1, true);
        if (col >= 10)
            f.heading = grid.cellText(0, col);
        return f;
    case 6:
        return lookup(col, kReport6, countOf(kReport6), 1, false);
    default:
        return f;
    }
}

ColumnFormat error_list_column_format(int col, int printKind)
{
    if (printKind != 400)
        return ColumnFormat();
    return lookup(col, kErrorList, countOf(kErrorList), 0, false);
}

int sjis_length(const QString& text)
{
    return static_cast<int>(to_cp932(text).size());
}

double fit_font_size(double widthMm, double offsetMm, const QString& text, double defaultSize)
{
    const int bytes = sjis_length(text);
    if (bytes == 0)
        return defaultSize;
    // Millimetres of room per byte after the offset. For example, width 30 and offset 1 give 2.9
    // for a 10-byte text, which keeps the default. A 20-byte text gives 1.45, which falls in the
    // 1.3 band and gets 7 pt.
    const double perByte = (widthMm - offsetMm) / bytes;
    struct Band {
        double from;
        double size;
    };
    static const Band bands[] = {{2.1, 12}, {1.95, 11}, {1.8, 10}, {1.7, 9}, {1.6, 8},
                                 {1.3, 7},  {1.1, 6},   {0.9, 5}};
    // Bands are tried from the widest down, so the first match is the largest size that fits.
    if (perByte >= 2.8)
        return defaultSize;
    for (const Band& b : bands)
        if (perByte >= b.from)
            return b.size;
    // Below 0.9 mm per byte the text gets 4 pt.
    return 4;
}

QString format_cell(const QString& cell, const QString& format)
{
    const bool whole = format == QLatin1String("####");
    const bool grouped = format == QLatin1String("#,###,###,###");
    if (!whole && !grouped)
        return cell;
    bool ok = false;
    const double n = cell.trimmed().toDouble(&ok);
    if (!ok)
        return cell.trimmed().isEmpty() ? QString() : cell;
    return wholeNumberText(n, grouped);
}

QString column_cell_text(const ColumnFormat& f, const QString& cell)
{
    if (f.isText())
        return trimBlanks(cell).left(f.len);
    const QString t = format_cell(cell, f.format);
    // A shorter result is padded on the left; for example, "42" in a length-4 field becomes "
    // 42".
    if (t.size() >= f.len)
        return t; // a number is never cut
    return QString(f.len - t.size(), QLatin1Char(' ')) + t;
}

double centred_offset(double widthMm, const QString& text)
{
    // The width is taken as 1.65 mm per byte. For example, width 20 and "出勤" (4 bytes) give (20 -
    // 6.6) / 2 = 6.7 mm.
    return (widthMm - sjis_length(text) * 1.65) / 2;
}

double column_text_offset(const ColumnFormat& f, const QString& built)
{
    return f.centred() ? centred_offset(f.width, built) : f.offsetMm();
}
