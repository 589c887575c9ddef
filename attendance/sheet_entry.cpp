/*
 * Applies editing on the attendance sheet: keystrokes in the day-count row, editor text for a
 * cell, committing typed text, moving the editor between cells, and marking or setting a day. Each
 * function changes only the Sheet it is given. Entry-grid cells keep stored time text, which the
 * editor shows as hh:mm and commit converts back.
 */
#include "attendance/sheet_entry.h"

#include "attendance/cell_text.h"
#include "shell/time_routines.h"

#include <QLocale>
#include <Qt>

namespace attendance {

namespace {

// Groups digits in English style, e.g. 12345 gives "12,345".
QString countText(long long n)
{
    return QLocale(QLocale::English).toString(n);
}

// Reverses countText: the commas are removed before cell_number parses the digits.
long long countValue(const QString& shown)
{
    QString digits = shown;
    digits.remove(u',');
    return cell_number(digits);
}

} // namespace

// Returns true when the key was taken, even if it changed nothing, and false for a column outside
// hyou_day or a key it does not handle.
bool type_count(Sheet& sheet, int col, int key, const QString& text)
{
    if (col < 0 || col >= sheet.hyou_day.cols())
        return false;
    QString shown = sheet.hyou_day.text(daycount::Count, col);
    if (key == Qt::Key_Delete) {
        shown.clear();
    } else if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        // The digit is appended and the sign kept: "1,234" then "5" gives 12345, shown "12,345"; a
        // result over MaxTyped is swallowed unchanged.
        const bool negative = shown.startsWith(u'-');
        QString digits = shown;
        digits.remove(u',').remove(u'-');
        digits += text;
        const long long n = cell_number(digits);
        if (n > daycount::MaxTyped)
            return true;
        shown = countText(negative ? -n : n);
    } else if (key == Qt::Key_Backspace) {
        // Drops the last digit, e.g. "12,345" becomes "1,234"; reaching 0 empties the cell.
        const long long n = countValue(shown) / 10;
        shown = n == 0 ? QString() : countText(n);
    } else if (text == QStringLiteral("-")) {
        // A minus sign is only accepted as the first character.
        if (!shown.isEmpty())
            return true;
        shown = text;
    } else {
        return false;
    }
    sheet.hyou_day.set(daycount::Count, col, shown);
    return true;
}

QString editor_text(const Sheet& sheet, int row, int col)
{
    const QString& text = sheet.hyou.text(row, col);
    return col == col::Remark ? text : time_text_to_hhmm(Value(text)).toText();
}

void commit_cell(Sheet& sheet, int row, int col, const QString& typed)
{
    // A time outside hhmm_within's bounds leaves the cell empty.
    QString cell;
    if (col == col::Remark)
        cell = trimBlanks(fit_remark(typed, typed.size()).text);
    else if (hhmm_within(Value(typed), {std::nullopt}))
        cell = hhmm_to_time_text(Value(typed)).toText();
    sheet.hyou.set(row, col, cell);
}

std::optional<EntryCell> editor_move(const Sheet& sheet, int key, int row, int col)
{
    EntryCell to{row, col};
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter steps Arrival to Departure to the next column, and from any other column to the
        // next day's Arrival.
        if (col == col::Arrival || col == col::Departure)
            to.col = col + 1;
        else if (row < row::Totals)
            to = {row + 1, col::Arrival};
        break;
    case Qt::Key_Right:
        to.col = col == col::Remark ? col::FirstWorkKind : col + 1;
        break;
    case Qt::Key_Left:
        if (col > col::Arrival)
            to.col = col == col::FirstWorkKind ? col::Remark : col - 1;
        break;
    case Qt::Key_Down:
        if (row < row::Totals)
            to.row = row + 1;
        break;
    case Qt::Key_Up:
        if (row > row::FirstDay)
            to.row = row - 1;
        break;
    default:
        return std::nullopt;
    }
    // A target that is not an entry cell, or is the Kind column, keeps the editor where it is.
    if (!sheet.isEntryCell(to.row, to.col) || to.col == col::Kind)
        return EntryCell{row, col};
    return to;
}

void mark_typed(Sheet& sheet, int row, int col)
{
    if (!sheet.isEntryCell(row, col))
        return;
    // Time columns ask for a day recompute; other columns are only marked changed.
    const bool time = col == col::Arrival || col == col::Departure || col == col::Break;
    sheet.hyou_system.set(row, sys::Flag, time ? flag::Recompute : flag::Changed);
}

void set_day_kind(Sheet& sheet, int row, const DayKind& kind, const QString& dayFlag)
{
    TextGrid& s = sheet.hyou_system;
    s.set(row, sys::Code, kind.code);
    s.set(row, sys::Name, kind.name);
    s.set(row, sys::DayOff, kind.dayOff);
    s.set(row, sys::Flag, dayFlag);
    sheet.hyou.set(row, col::Kind, kind.name);
}

} // namespace attendance
