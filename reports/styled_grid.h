#pragma once

#include "attendance/grid_model.h"

#include <QtGlobal>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// A report grid as its layout and aggregation leave it: the cell texts and
// the few looks the report screen copies into its grid (widths, hidden rows,
// alignments, cell colours). Nothing here draws.
namespace reports {

// Alignment values of the grids: 1 left, 4 centred; 0 leaves the grid's own.
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignCentre = 4;
// A cell colour as 0xAARRGGBB (what QColor takes as QRgb); the grid model
// needs no Qt Gui.
using Argb = quint32;

// Background of the totals cells.
inline constexpr Argb kTotalsColour = 0xFFFFC8C8; // RGB(255,200,200)
inline constexpr Argb kSundayColour = 0xFFFF0000;
inline constexpr Argb kSaturdayColour = 0xFF0000FF;

struct CellLook {
    Argb background = 0; // 0: the grid's own
    Argb foreground = 0;
    int align = 0;
};

class StyledGrid {
public:
    StyledGrid() = default;
    StyledGrid(int rows, int cols) { resize(rows, cols); }

    int rows() const { return cells_.rows(); }
    int cols() const { return cells_.cols(); }
    // New columns and rows get no width, alignment or look of their own.
    void resize(int rows, int cols);
    void setCols(int cols) { resize(rows(), cols); }
    void setRows(int rows) { resize(rows, cols()); }

    const QString& text(int row, int col) const { return cells_.text(row, col); }
    void set(int row, int col, const QString& text) { cells_.set(row, col, text); }

    int fixedRows = 1;
    int fixedCols = -1; // -1 keeps the grid's own

    // Twips; -1 leaves the grid's width.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int colAlign(int col) const;
    void setColAlign(int col, int align);
    // Rows of height 0 (codes and keys).
    bool rowHidden(int row) const;
    void hideRow(int row);

    CellLook look(int row, int col) const;
    void setBackground(int row, int col, Argb colour) { looks_[{row, col}].background = colour; }
    void setForeground(int row, int col, Argb colour) { looks_[{row, col}].foreground = colour; }
    void setCellAlign(int row, int col, int align) { looks_[{row, col}].align = align; }
    // Cells with a look of their own, by row and column.
    const std::map<std::pair<int, int>, CellLook>& looks() const { return looks_; }

private:
    attendance::TextGrid cells_;
    std::vector<int> widths_;
    std::vector<int> aligns_;
    std::vector<bool> hiddenRows_;
    std::map<std::pair<int, int>, CellLook> looks_;
};

} // namespace reports
