#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QScrollBar;
class QTableWidget;
class QTableWidgetItem;

namespace flexgrid_detail {
class Cell;
class Table;
class Delegate;
}

// The grid of the screens. Rows and columns are numbered from 0, fixed rows
// and columns included; fixed rows and columns stay in place and look like
// headings, the others scroll by whole rows and columns. Widths and heights
// are in twips; 0 hides the row or column (keys and change flags live there).
// A QTableWidget does the drawing underneath.
class FlexGrid : public QFrame {
    Q_OBJECT
public:
    // Numbered like the sort settings the screens name.
    enum class Sort {
        GenericAscending = 1,  // numbers before texts, numbers by value, texts by text
        GenericDescending = 2, // the reverse
        NumericAscending = 3,  // by the number read from the text; equal keys keep their order
        NumericDescending = 4,
    };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    // "" for a cell outside the grid.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Writes a block of texts with its top left cell at (row, col), as
    // setTextMatrix would cell by cell; cells outside the grid are skipped.
    // Meant for filling whole grids: the view hears of the block once.
    void setTextBlock(int row, int col, const std::vector<QStringList>& texts);
    // The current cell's text.
    QString text() const { return textMatrix(row_, col_); }
    void setText(const QString& t) { setTextMatrix(row_, col_, t); }

    // Twips; -1 goes back to the default size.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Many rows at once with one layout (a layout costs a pass over every
    // row): row first + i gets twips[i].
    void setRowHeights(int first, const std::vector<int>& twips);

    // A column's alignment applies to its cells that have none of their own;
    // without either, numbers are right-aligned and texts left-aligned.
    void setColAlignment(int col, Qt::Alignment a);
    void setCellAlignment(int row, int col, Qt::Alignment a);
    Qt::Alignment cellAlignment(int row, int col) const; // as drawn

    // An invalid colour goes back to the grid's own colours.
    QColor cellBackground(int row, int col) const;
    void setCellBackground(int row, int col, const QColor& c);
    QColor cellForeground(int row, int col) const;
    void setCellForeground(int row, int col, const QColor& c);
    void setCellPicture(int row, int col, const QPixmap& p);

    // The current cell. Setting it never scrolls the grid.
    int row() const { return row_; }
    int col() const { return col_; }
    void setCol(int c) { setCurrentCell(row_, c); }
    void setCurrentCell(int row, int col);

    // The first scrolling row and column shown.
    int topRow() const { return topRow_; }
    void setTopRow(int r);
    int leftCol() const { return leftCol_; }
    void setLeftCol(int c);
    // Scrolls as little as needed to show the cell whole.
    void ensureVisible(int row, int col);

    // Where the cell is drawn, relative to the grid's own top left corner
    // (a cell scrolled away lies above or left of the scrolling part or
    // beyond the grid's edge). Add the grid's position to lay a control over it.
    QRect cellRect(int row, int col) const;
    // The cell is drawn whole, not scrolled away nor cut at an edge or by a
    // scroll bar.
    bool cellInView(int row, int col) const;
    // The font a cell's text is drawn in: the grid's; a fixed cell's smaller
    // where its text would not fit the cell.
    QFont cellFont(int row, int col) const;

    // How many scrolling rows fit: the heights from row 0 down are summed, and
    // the first row at which the sum reaches the grid's height, less the fixed
    // rows, is the answer; rows() when none reaches it. The scroll position
    // plays no part.
    int visibleRows() const;
    // The same across: the fixed columns' widths, then the widths from
    // leftCol() on.
    int visibleCols() const;

    // Sorts the scrolling rows (or rows firstRow..lastRow) by one column.
    void sort(int col, Sort how);
    void sort(int col, Sort how, int firstRow, int lastRow);

    // Empties every cell's text, colours, alignment and picture; the size,
    // widths, heights and column alignments stay.
    void clear();
    // Adds one empty row at the end.
    void addRow() { setRows(rows() + 1); }

    // The space beyond the last row and column (grey at first).
    void setOutsideColour(const QColor& c);
    // The background of highlighted rows.
    void setSelectionColour(const QColor& c);

    // Whole rows are highlighted as the current row moves.
    void setSelectByRow(bool byRow);
    void setFocusRectVisible(bool visible);

    QString tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    QTableWidget* table() const;

signals:
    // A mouse click anywhere in the grid, after the current cell moved.
    void clicked();
    // topRow() or leftCol() changed.
    void scrolled();
    // A key pressed in the grid; accept() the event to stop its usual effect.
    void keyDown(QKeyEvent* event);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    friend class flexgrid_detail::Table;
    friend class flexgrid_detail::Delegate;

    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    bool valid(int row, int col) const;
    QTableWidgetItem* item(int row, int col) const;
    QTableWidgetItem* itemToWrite(int row, int col);
    flexgrid_detail::Cell* newItem();
    flexgrid_detail::Cell* newItem(const QString& text);
    // Takes the area's cells out of the table, emptied, for newItem() to
    // hand out again; the caller tells the view.
    void keepItems(int firstRow, int lastRow, int firstCol, int lastCol);
    int rowPixels(int row) const;
    int colPixels(int col) const;
    int defaultRowPixels() const;
    int defaultColPixels() const;
    void applyRow(int row);
    void applyCol(int col);
    void applyAllRows();
    void applyAllCols();
    // Where the table goes inside the frame, and which scroll bars show.
    struct Placement {
        QRect table;
        bool vbar = false;
        bool hbar = false;
    };
    Placement placement() const;
    int fixedHeight() const; // pixels
    int fixedWidth() const;
    int lastTopRow() const;
    int lastLeftCol() const;
    void layOut();
    void syncScrollBars();
    void userMovedCurrent(int row, int col);
    bool emitKeyDown(QKeyEvent* e);

    flexgrid_detail::Table* table_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    std::vector<int> heights_;            // twips, -1 default
    std::vector<int> widths_;             // twips, -1 default
    std::vector<int> colAlign_;           // Qt::Alignment, 0 general
    // Emptied items of cleared or removed cells, handed out again to new
    // cells: refilling a grid then costs no allocation per cell.
    std::vector<std::unique_ptr<flexgrid_detail::Cell>> spare_;
    bool cellsWritten_ = false; // since the last clear()
    std::optional<QSize> barSizes_; // during layOut()
    int defaultRowPixels_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0;
    int col_ = 0;
    int topRow_ = 0;
    int leftCol_ = 0;
    bool byRow_ = false;
    bool focusRect_ = true;
    bool settingCurrent_ = false;
    bool syncing_ = false;
    QString tag_;
};
