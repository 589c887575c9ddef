#pragma once

#include "platform/value.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The week of the work type being edited, and the rules of the band grid that
// shows one day of it. Rows 1 to 10 are the bands (連番), columns 1 to 12 the
// grid's columns: 1 start, 2 end, 3/4 work-kind name/code, 5/6 time-calculation
// name/code, 7 to 12 the three break pairs. Row 0 and column 0 stay empty.
namespace week {

inline constexpr int kDays = 7;
inline constexpr int kRows = 10;
inline constexpr int kCols = 12;

// The texts of a day's band grid, [row][col].
using DayCells = std::array<std::array<QString, kCols + 1>, kRows + 1>;

// A time column (start, end, breaks), as opposed to the name and code columns.
bool isTimeColumn(int col);

class Buffer {
public:
    const Value& cell(int day, int row, int col) const { return cells_[day][row][col]; }
    void setCell(int day, int row, int col, const Value& v) { cells_[day][row][col] = v; }
    void clear();

    // The grid's texts into a day: name and code columns trimmed, time columns
    // through time_text_to_hhmm.
    void storeDay(int day, const DayCells& grid);
    // What the grid shows of a day: times through hhmm_to_time_text, a break
    // of 0:00 empty (a start or end of 0:00 stays).
    DayCells shownDay(int day) const;

private:
    std::array<std::array<std::array<Value, kCols + 1>, kRows + 1>, kDays> cells_;
};

// The weekday selector: columns 0 to 6 the weekdays (日 to 土), 7 "毎日",
// 8 "月-土", 9 "月-金".
struct Range {
    int firstDay;
    int lastDay;
    QString question;
};
// The days a range column copies to and its question; nothing for a weekday.
std::optional<Range> rangeOf(int selectorCol);
// The day the grid shows for a selector column: the weekday, Monday for a range.
int shownDayOf(int selectorCol);

inline const QString kRangeTitle = QStringLiteral("変更処理");

// The day switch: the grid as shown is stored into the column being left
// (for a range column, into each of its days, only when ask(question, title)
// says yes); returns what the grid shows for the column chosen.
DayCells switchDay(Buffer& buffer, int before, int after, const DayCells& shown,
                   const std::function<bool(const QString& question, const QString& title)>& ask);

// What a time cell receives when the editor leaves it: the typed digits as a
// time text (830 -> "8:30"), or "" when the hour (everything before the last
// two digits) is outside 0-23 or the minute outside 0-59. The end column
// (2) also keeps exactly 24:00.
QString committedTime(int col, const QString& typed);

// Where a key moves the time editor from (row, col); nothing where it stays.
// Enter, Left, Right, Up and Down; other keys give nothing.
struct Cell {
    int row;
    int col;
    bool operator==(const Cell&) const = default;
};
std::optional<Cell> keyMove(int key, int row, int col);

} // namespace week
