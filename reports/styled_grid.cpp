/*
 * Keeps per-column widths and alignments, per-row hidden flags and a sparse map of cell looks
 * beside the text grid, all sized together by resize. Getters given a column or row outside the
 * grid return the defaults (-1 width, 0 alignment, not hidden), and the setters that check ranges
 * do nothing there.
 */
#include "reports/styled_grid.h"

namespace reports {

void StyledGrid::resize(int rows, int cols)
{
    cells_.resize(rows, cols);
    widths_.resize(cols, -1);
    aligns_.resize(cols, 0);
    hiddenRows_.resize(rows, false);
    // Looks of cells outside the new size are erased, so shrinking and then growing again does not
    // bring old colours back; for example, resize(4, 10) drops a look stored at (2, 11).
    for (auto it = looks_.begin(); it != looks_.end();) {
        if (it->first.first >= rows || it->first.second >= cols)
            it = looks_.erase(it);
        else
            ++it;
    }
}

int StyledGrid::colWidth(int col) const
{
    return col >= 0 && col < cols() ? widths_[col] : -1;
}

void StyledGrid::setColWidth(int col, int twips)
{
    if (col >= 0 && col < cols())
        widths_[col] = twips;
}

int StyledGrid::colAlign(int col) const
{
    return col >= 0 && col < cols() ? aligns_[col] : 0;
}

void StyledGrid::setColAlign(int col, int align)
{
    if (col >= 0 && col < cols())
        aligns_[col] = align;
}

bool StyledGrid::rowHidden(int row) const
{
    return row >= 0 && row < rows() && hiddenRows_[row];
}

void StyledGrid::hideRow(int row)
{
    if (row >= 0 && row < rows())
        hiddenRows_[row] = true;
}

// A cell with no entry in the map gets a default CellLook, whose zeros leave the grid's own
// colours and alignment.
CellLook StyledGrid::look(int row, int col) const
{
    const auto it = looks_.find({row, col});
    return it == looks_.end() ? CellLook() : it->second;
}

} // namespace reports
