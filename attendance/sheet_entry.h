#pragma once

#include "attendance/grid_model.h"

#include <QString>

#include <optional>

namespace attendance {

// What the user types into the sheet, as the grids take it.

// A key typed into the count of hyou_day column col (key a Qt::Key, text
// what it types): a digit is added (a leading minus kept) unless the count
// would pass daycount::MaxTyped, Backspace drops the last digit, Delete
// empties the count, "-" starts an empty one; counts show thousands
// separators. False for any other key and outside the columns; a key
// refused by the rules is still taken.
bool type_count(Sheet& sheet, int col, int key, const QString& text);

// The text the editor opens with on a day cell: a remark as it is, a time
// as its digits ("8:30" -> "830").
QString editor_text(const Sheet& sheet, int row, int col);

// The editor's text committed into a day cell: a remark made one line of
// its length and trimmed of blanks; a time as its time text ("830" ->
// "8:30"), or "" when its minute is above 59.
void commit_cell(Sheet& sheet, int row, int col, const QString& typed);

// Where a key (a Qt::Key) moves the text editor from a day cell: Enter from
// arrival or departure to the next column, else to the next row's arrival;
// the arrows by one cell, Right from the remark and Left from the first
// work kind stepping over the holiday kind. The same cell when the move
// leaves the entry cells or lands on the holiday kind; nothing for a key
// that is no move.
struct EntryCell {
    int row;
    int col;
    bool operator==(const EntryCell&) const = default;
};
std::optional<EntryCell> editor_move(const Sheet& sheet, int key, int row, int col);

// Flags a day typed into: to recompute after a time (arrival, departure,
// break), changed after anything else. Ignored outside the entry cells.
void mark_typed(Sheet& sheet, int row, int col);

// Writes a day's holiday kind into hyou_system and its name into hyou,
// flagged dayFlag.
void set_day_kind(Sheet& sheet, int row, const DayKind& kind, const QString& dayFlag = flag::Changed);

} // namespace attendance
