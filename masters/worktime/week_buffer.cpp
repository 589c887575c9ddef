/*
 * Holds each weekday's band-grid cells, with time columns as hhmm values and the rest as trimmed
 * text, and turns them back into grid text. switchDay saves the shown grid into the day or range
 * of days being left and returns the grid of the day chosen. keyMove and committedTime drive cell
 * moves and time entry.
 */
#include "masters/worktime/week_buffer.h"

#include "shell/time_routines.h"

#include <Qt>

namespace week {

bool isTimeColumn(int col)
{
    return col == 1 || col == 2 || (col >= 7 && col <= kCols);
}

void Buffer::clear()
{
    for (auto& day : cells_)
        for (auto& row : day)
            row.fill(Value());
}

void Buffer::storeDay(int day, const DayCells& grid)
{
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            cells_[day][r][c] = isTimeColumn(c) ? time_text_to_hhmm(Value(grid[r][c])) : Value(trimBlanks(grid[r][c]));
}

DayCells Buffer::shownDay(int day) const
{
    DayCells out;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            const Value& v = cells_[day][r][c];
            out[r][c] = isTimeColumn(c) ? hhmm_to_time_text(v).toText() : trimBlanks(v.toText());
            // Columns from 7 on hide a zero time, while columns 1 and 2 keep "0:00".
            if (c >= 7 && out[r][c] == QStringLiteral("0:00"))
                out[r][c].clear();
        }
    }
    return out;
}

std::optional<Range> rangeOf(int selectorCol)
{
    switch (selectorCol) {
    case 7:
        return Range{0, 6, QStringLiteral("毎日、この設定で変更しますか？")};
    case 8:
        return Range{1, 6, QStringLiteral("月曜～土曜まで、この設定で変更しますか？")};
    case 9:
        return Range{1, 5, QStringLiteral("月曜～金曜まで、この設定で変更しますか？")};
    default:
        return std::nullopt;
    }
}

int shownDayOf(int selectorCol)
{
    return selectorCol >= 0 && selectorCol <= 6 ? selectorCol : 1;
}

DayCells switchDay(Buffer& buffer, int before, int after, const DayCells& shown,
                   const std::function<bool(const QString&, const QString&)>& ask)
{
    if (const std::optional<Range> range = rangeOf(before)) {
        // Declining leaves every day of the range as stored and drops the shown edits.
        if (ask(range->question, kRangeTitle))
            for (int d = range->firstDay; d <= range->lastDay; ++d)
                buffer.storeDay(d, shown);
    } else if (before >= 0 && before <= 6) {
        buffer.storeDay(before, shown);
    }
    // Leaving column 9 with a yes writes days 1 to 5; a range column chosen next shows day 1.
    return buffer.shownDay(shownDayOf(after));
}

QString committedTime(int col, const QString& typed)
{
    // The typed text is checked by hhmm_within with 23 and a flag set only for column 2; on
    // failure the cell gets empty text.
    return hhmm_within(Value(typed), {23, col == 2}) ? hhmm_to_time_text(Value(typed)).toText() : QString();
}

std::optional<Cell> keyMove(int key, int row, int col)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes from column 1 to 2, then to column 1 of the next row, and stops on the last
        // row.
        if (col == 1)
            return Cell{row, 2};
        if (row < kRows)
            return Cell{row + 1, 1};
        return std::nullopt;
    case Qt::Key_Right:
        if (col >= kCols)
            return std::nullopt;
        // Right from column 2 jumps to 7 and left from 7 back to 2, so the arrow keys never enter
        // columns 3 to 6.
        return Cell{row, col == 2 ? 7 : col + 1};
    case Qt::Key_Left:
        if (col <= 1)
            return std::nullopt;
        return Cell{row, col == 7 ? 2 : col - 1};
    case Qt::Key_Down:
        if (row >= kRows)
            return std::nullopt;
        return Cell{row + 1, col};
    case Qt::Key_Up:
        if (row <= 1)
            return std::nullopt;
        return Cell{row - 1, col};
    default:
        return std::nullopt;
    }
}

} // namespace week
