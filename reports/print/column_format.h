#pragma once

#include <QString>

class ReportView;

// How one grid column of a report is printed.
struct ColumnFormat {
    QString heading;           // printed on every page's heading row
    QString kind = QStringLiteral("0"); // "あ" text; "9" number; "A" time or code
    int len = 0;               // characters taken from a cell; 0 leaves the column out
    QString format = QStringLiteral("0"); // "", "####", "@", "#,###,###,###"
    int width = 0;             // mm; 0 takes no room
    QString offset = QStringLiteral("0"); // mm from the column's left edge, or "C" centred
    int rightline = 0;         // 1: a rule closes the last printed column

    bool isText() const { return kind == QStringLiteral("あ"); }
    // "C", "c" and the full-width forms all centre.
    bool centred() const;
    double offsetMm() const; // the number of a non-centred offset
    bool printed() const { return width != 0 && len != 0; }
};

// The column of a report kind 1..6. Report 3 takes the headings of columns
// 4, 5 and 7 onwards from row 0 of the grid, trimmed; reports 4 and 5 take
// them unchanged. An unlisted column has width 0 and length 0.
ColumnFormat report_column_format(int col, int reportKind, const ReportView& grid);

// The column of the error list (print kind 400); any other kind gives the
// start values. For the error list's print to lay out its columns; nothing
// calls it today (print_error_list finds no printer).
ColumnFormat error_list_column_format(int col, int printKind);

// Length of a text in the Japanese ANSI code page: one byte per half-width
// character, two per full-width one.
int sjis_length(const QString& text);

// Font size in points for a text cell (width and offset in mm).
double fit_font_size(double widthMm, double offsetMm, const QString& text, double defaultSize);

// The cell as it is printed: a text column trimmed and cut to its length; a
// number or time column formatted and right-aligned in a field of its
// length. A number longer than its field is kept whole.
QString column_cell_text(const ColumnFormat& f, const QString& cell);

// A cell text formatted with a display pattern.
QString format_cell(const QString& cell, const QString& format);

// Distance of a built text from the column's left edge, in mm: the offset,
// or (width - bytes * 1.65) / 2 when centred.
double column_text_offset(const ColumnFormat& f, const QString& built);
double centred_offset(double widthMm, const QString& text);
