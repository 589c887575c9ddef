/*
 * Stores a grid's texts row-major in one vector, with cell (r, c) at r * cols + c, and
 * range-checks every access.
 */
#include "attendance/grid_model.h"

#include "platform/value.h"

namespace attendance {

void TextGrid::resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == rows_ && cols == cols_)
        return;
    // Overlapping cells are moved into a fresh vector. Sizes below 0 become 0, and an unchanged
    // size keeps everything.
    std::vector<QString> cells(static_cast<size_t>(rows) * cols);
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[static_cast<size_t>(r) * cols + c] = std::move(cells_[static_cast<size_t>(r) * cols_ + c]);
    cells_ = std::move(cells);
    rows_ = rows;
    cols_ = cols;
}

void TextGrid::clear()
{
    for (QString& cell : cells_)
        cell.clear();
}

const QString& TextGrid::text(int row, int col) const
{
    // This shared empty string keeps the returned reference valid even for a cell outside the
    // grid.
    static const QString none;
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        return none;
    return cells_[static_cast<size_t>(row) * cols_ + col];
}

void TextGrid::set(int row, int col, const QString& text)
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        return;
    cells_[static_cast<size_t>(row) * cols_ + col] = text;
}

bool Sheet::isDayRow(int r) const
{
    if (r < row::FirstDay || r > row::LastDay)
        return false;
    const double day = leadingNumber(hyou.text(r, col::Day));
    return day >= 1 && day <= 31;
}

} // namespace attendance
