/*
 * Builds a spreadsheet-like grid on a QTableWidget, with fixed heading rows and columns, sizes
 * kept in twips, and scrolling of its own. The inner table never scrolls. FlexGrid hides the
 * scrolling rows before topRow_ and the columns before leftCol_, and drives two scroll bars of its
 * own that placement() shows as the content needs. Cells are Cell items that store their text
 * apart from other data, and are reused from a pool of spares when rows or columns go away. A
 * delegate paints fixed cells as header sections in fitted fonts, and the Table subclass routes
 * keys, clicks, wheel turns and cursor moves back to the grid, with settingCurrent_ separating the
 * grid's own moves from the user's.
 */
#include "platform/widgets/flex_grid.h"

#include "platform/twips.h"
#include "platform/value.h"
#include "platform/widgets/caption_fit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace {

// Pixel width of a column whose width was never set (-1 in widths_).
constexpr int kDefaultColPixels = 64;
// Upper bound on pooled cells; cells removed past it are deleted.
constexpr size_t kMaxSpareItems = 20000;

// The alignment with a vertical part: centred when it names none.
Qt::Alignment withVertical(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

} // namespace

namespace flexgrid_detail {

// A cell keeps its text beside its other data: writing a text then allocates
// nothing, and the grid can write a block of texts without a notice per cell.
// Reads and notices are those of a plain item.
class Cell : public QTableWidgetItem {
public:
    // Item type by which Cell::of tells cells from other items.
    static constexpr int Kind = QTableWidgetItem::UserType + 1;

    Cell() : QTableWidgetItem(Kind) { setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable); }
    // A plain item's copy would forget the kind.
    Cell(const Cell& other) : QTableWidgetItem(Kind) { *this = other; }
    Cell& operator=(const Cell&) = default;

    QTableWidgetItem* clone() const override { return new Cell(*this); }

    // Display and edit share one value; every other role goes to the base item.
    QVariant data(int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QTableWidgetItem::data(role);
        // None reads as an invalid QVariant, as an item never given text does.
        switch (shown_) {
        case Shown::None:
            return {};
        case Shown::Text:
            return text_;
        case Shown::Other:
            break;
        }
        return other_;
    }

    void setData(int role, const QVariant& value) override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            QTableWidgetItem::setData(role, value);
            return;
        }
        // Writing a value equal to the current one sends no notice. On a cell that shows nothing,
        // even an empty string is written and marks the cell as Text.
        if (shown_ != Shown::None && data(role) == value)
            return;
        // Only an exact QString goes to text_; numbers and other types are kept as they are in
        // other_.
        if (value.metaType() == QMetaType::fromType<QString>()) {
            setTextQuietly(value.toString());
        } else {
            text_.clear();
            other_ = value;
            shown_ = Shown::Other;
        }
        // Outside a table nothing is told; inside one, the notice covers this cell alone.
        if (QTableWidget* w = tableWidget()) {
            QAbstractItemModel* m = w->model();
            const QModelIndex i = m->index(w->row(this), w->column(this));
            emit m->dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
        }
    }

    // The caller tells the view.
    void setTextQuietly(const QString& text)
    {
        text_ = text;
        // other_ is reset only when it held the shown value.
        if (shown_ == Shown::Other)
            other_.clear();
        shown_ = Shown::Text;
    }

    // Back to a new cell's state, out of any table.
    void empty(const Cell& blank)
    {
        // Assigning the blank item resets the flags and the other roles; text_ and other_ belong
        // to Cell alone and are cleared here.
        QTableWidgetItem::operator=(blank); // the other data and the flags
        text_.clear();
        if (shown_ == Shown::Other)
            other_.clear();
        shown_ = Shown::None;
    }

    // Null for a null item or a non-Cell item, so callers fall back to the plain item interface.
    static Cell* of(QTableWidgetItem* it) { return it && it->type() == Kind ? static_cast<Cell*>(it) : nullptr; }

private:
    enum class Shown : char { None, Text, Other };
    QString text_;
    QVariant other_; // a display value that is no text
    Shown shown_ = Shown::None;
};

// The table underneath: it never scrolls by itself (rows and columns before
// the top row and left column are hidden instead), keeps the current cell
// out of the fixed area and hands keys and clicks to the grid.
class Table : public QTableWidget {
public:
    explicit Table(FlexGrid* g) : QTableWidget(g), g_(g) {}

protected:
    // Requests to show a cell become changes of the grid's top row and left column; requests made
    // while the grid sets the current cell itself are ignored.
    void scrollTo(const QModelIndex& index, ScrollHint) override
    {
        if (index.isValid() && !g_->settingCurrent_)
            g_->ensureVisible(index.row(), index.column());
    }

    void updateGeometries() override
    {
        QTableWidget::updateGeometries();
        // The table's own bars always get an empty range, so the table cannot scroll; the grid's
        // vbar_ and hbar_ stand in for them.
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableWidget::currentChanged(current, previous);
        // Only moves the user makes inside the table update row_ and col_ and scroll to the cell.
        if (current.isValid() && !g_->settingCurrent_)
            g_->userMovedCurrent(current.row(), current.column());
    }

    // Moves from the grid's row_ and col_, skipping zero-sized rows and columns and never entering
    // the fixed area; at an edge the position stays where it is.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override
    {
        int r = g_->row_;
        int c = g_->col_;
        const int rows = rowCount();
        const int cols = columnCount();
        // Returns the first row past from, in the step's direction, whose height is not zero,
        // within fixedRows_ and rowCount(); returns from itself when there is none.
        auto stepRow = [&](int from, int step) {
            for (int i = from + step; i >= g_->fixedRows_ && i < rows; i += step)
                if (g_->rowPixels(i) > 0)
                    return i;
            return from;
        };
        auto stepCol = [&](int from, int step) {
            for (int i = from + step; i >= g_->fixedCols_ && i < cols; i += step)
                if (g_->colPixels(i) > 0)
                    return i;
            return from;
        };
        // A page is one less than the visible rows, at least 1; e.g. 10 visible rows page by 9.
        const int page = std::max(1, g_->visibleRows() - 1);
        switch (action) {
        case MoveUp:
            r = stepRow(r, -1);
            break;
        case MoveDown:
            r = stepRow(r, 1);
            break;
        case MoveLeft:
        case MovePrevious:
            c = stepCol(c, -1);
            break;
        case MoveRight:
        case MoveNext:
            c = stepCol(c, 1);
            break;
        case MoveHome:
            // Starting one before the first scrolling column finds the first visible one; MoveEnd
            // starts just past the last column.
            c = stepCol(g_->fixedCols_ - 1, 1);
            break;
        case MoveEnd:
            c = stepCol(cols, -1);
            break;
        case MovePageUp:
            for (int i = 0; i < page; ++i)
                r = stepRow(r, -1);
            break;
        case MovePageDown:
            for (int i = 0; i < page; ++i)
                r = stepRow(r, 1);
            break;
        }
        return model()->index(r, c);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // Set for every press, so that the release emits clicked() for fixed cells and the empty
        // area too.
        pressed_ = true;
        const QModelIndex i = indexAt(e->position().toPoint());
        // Only left presses on scrolling cells reach the table and can change the current cell.
        if (e->button() == Qt::LeftButton && i.isValid() && !g_->isFixed(i.row(), i.column())) {
            QTableWidget::mousePressEvent(e);
            return;
        }
        // Fixed cells and the empty area take the focus but not the current cell.
        setFocus(Qt::MouseFocusReason);
        e->accept();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        // Drags over fixed cells are dropped, so a held button cannot make one of them current.
        if (i.isValid() && !g_->isFixed(i.row(), i.column()))
            QTableWidget::mouseMoveEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QTableWidget::mouseReleaseEvent(e);
        if (pressed_) {
            pressed_ = false;
            emit g_->clicked();
        }
    }

    void wheelEvent(QWheelEvent* e) override
    {
        // Deltas add up, so wheels that send small steps still scroll. Each 120 units (one notch)
        // moves three rows; e.g. deltas of 40, 40 and 40 make one notch on the third event and
        // move the top row up by 3.
        wheel_ += e->angleDelta().y();
        const int notches = wheel_ / 120;
        wheel_ -= notches * 120;
        if (notches != 0)
            g_->setTopRow(g_->topRow() - 3 * notches);
        e->accept();
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        // The grid's keyDown handlers see the key first; a handler that accepts it stops the
        // table's own handling.
        if (g_->emitKeyDown(e))
            return;
        QTableWidget::keyPressEvent(e);
    }

private:
    FlexGrid* g_;
    bool pressed_ = false;
    int wheel_ = 0;
};

// Where a fixed cell's text goes: 3 pixels from either side.
QRect headingRoom(const QRect& cell)
{
    return cell.adjusted(3, 0, -3, 0);
}

// Draws fixed cells as headings and every cell with the grid's alignment.
class Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(FlexGrid* g) : QStyledItemDelegate(g), g_(g) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Scrolling cells use the stock painting, with the option adjusted in initStyleOption.
        if (!g_->isFixed(index.row(), index.column())) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const QVariant bg = index.data(Qt::BackgroundRole);
        // A background of the cell's own replaces the raised header look.
        if (bg.isValid()) {
            p->fillRect(o.rect, bg.value<QBrush>());
        } else {
            QStyleOptionHeader h;
            h.initFrom(w);
            h.rect = o.rect;
            h.state = QStyle::State_Enabled | QStyle::State_Raised;
            h.position = QStyleOptionHeader::Middle;
            style->drawControl(QStyle::CE_HeaderSection, &h, p, w);
        }
        if (!o.icon.isNull())
            o.icon.paint(p, o.rect, Qt::AlignLeft | Qt::AlignTop);
        const QVariant fg = index.data(Qt::ForegroundRole);
        p->save();
        p->setPen(fg.isValid() ? fg.value<QBrush>().color() : o.palette.color(QPalette::ButtonText));
        p->setFont(o.font);
        // Text goes in the heading room, 3 px in from each side, which is also the room cellFont
        // fits the font to.
        p->drawText(headingRoom(o.rect), int(o.displayAlignment), o.text);
        p->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        // Multi-line texts are joined with a line feed and a carriage return.
        o->text.remove(u'\r');
        // Fixed cells get the table font shrunk to fit their text; the other cells get the table
        // font as it is.
        o->font = g_->cellFont(index.row(), index.column());
        o->fontMetrics = QFontMetrics(o->font);
        o->displayAlignment = g_->cellAlignment(index.row(), index.column());
        o->textElideMode = Qt::ElideNone;
        // The table's Base holds the colour outside the cells, so cells without a background of
        // their own get the grid's Base instead.
        if (!index.data(Qt::BackgroundRole).isValid())
            o->backgroundBrush = g_->palette().color(QPalette::Base);
        if (!g_->focusRect_)
            o->state &= ~QStyle::State_HasFocus;
    }

private:
    FlexGrid* g_;
};

} // namespace flexgrid_detail

using flexgrid_detail::Cell;
using flexgrid_detail::Table;

FlexGrid::FlexGrid(QWidget* parent) : QFrame(parent)
{
    // Row sums read it for every row: kept, and renewed when the font changes.
    defaultRowPixels_ = fontMetrics().height() + 4;
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    table_ = new Table(this);
    table_->setFrameShape(QFrame::NoFrame);
    // Headers are hidden and their sections fixed with a minimum of zero, so row and column sizes
    // come from the grid alone.
    for (QHeaderView* h : {table_->horizontalHeader(), table_->verticalHeader()}) {
        h->hide();
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    table_->horizontalHeader()->setDefaultSectionSize(kDefaultColPixels);
    table_->verticalHeader()->setDefaultSectionSize(defaultRowPixels());
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setTabKeyNavigation(false);
    table_->setAutoScroll(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideNone);
    table_->setCornerButtonEnabled(false);
    table_->setItemDelegate(new flexgrid_detail::Delegate(this));
    // Items the table creates from its prototype are Cells too.
    table_->setItemPrototype(new Cell);
    // The table's Base colours the area beyond the last row and column.
    setOutsideColour(QColor(128, 128, 128));
    // Focus given to the grid goes on to the table.
    setFocusProxy(table_);
    setFocusPolicy(Qt::StrongFocus);

    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_->hide();
    hbar_->hide();
    // syncing_ keeps syncScrollBars' own setValue calls from feeding back into setTopRow and
    // setLeftCol; bar value 0 stands for the first scrolling row or column.
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_)
            setTopRow(fixedRows_ + v);
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_)
            setLeftCol(fixedCols_ + v);
    });

    // As a new grid on a form: two by two, one fixed row and column.
    setCols(2);
    setRows(2);
    setFixedRows(1);
    setFixedCols(1);
    setCurrentCell(1, 1);
}

FlexGrid::~FlexGrid() = default;

QTableWidget* FlexGrid::table() const
{
    return table_;
}

int FlexGrid::rows() const
{
    return table_->rowCount();
}

int FlexGrid::cols() const
{
    return table_->columnCount();
}

void FlexGrid::setRows(int n)
{
    n = std::max(0, n);
    const int old = rows();
    // Rows n to old − 1 hand their cells to the pool before the table drops them; when the grid
    // grows, the range is empty.
    keepItems(n, old - 1, 0, cols() - 1);
    table_->setRowCount(n);
    // New rows get −1, the default height.
    heights_.resize(n, -1);
    for (int r = old; r < n; ++r)
        applyRow(r);
    // The fixed rows and the current cell are pulled back into the new range.
    if (fixedRows_ > n)
        setFixedRows(n);
    if (row_ >= n)
        setCurrentCell(std::max(0, n - 1), col_);
    layOut();
}

void FlexGrid::setCols(int n)
{
    n = std::max(0, n);
    const int old = cols();
    // Columns n to old − 1 hand their cells to the pool; when the grid grows, the range is empty.
    keepItems(0, rows() - 1, n, old - 1);
    table_->setColumnCount(n);
    widths_.resize(n, -1);
    // 0 in colAlign_ means the column has no alignment of its own.
    colAlign_.resize(n, 0);
    for (int c = old; c < n; ++c)
        applyCol(c);
    if (fixedCols_ > n)
        setFixedCols(n);
    if (col_ >= n)
        setCurrentCell(row_, std::max(0, n - 1));
    layOut();
}

void FlexGrid::setFixedRows(int n)
{
    // Changing the fixed rows resets scrolling to the first scrolling row and reapplies the hidden
    // state of every row.
    fixedRows_ = std::clamp(n, 0, rows());
    topRow_ = fixedRows_;
    applyAllRows();
    layOut();
    table_->viewport()->update();
}

void FlexGrid::setFixedCols(int n)
{
    fixedCols_ = std::clamp(n, 0, cols());
    leftCol_ = fixedCols_;
    applyAllCols();
    layOut();
    table_->viewport()->update();
}

bool FlexGrid::valid(int row, int col) const
{
    return row >= 0 && col >= 0 && row < rows() && col < cols();
}

// Reads never create a cell; itemToWrite does, for the setters of per-cell attributes.
QTableWidgetItem* FlexGrid::item(int row, int col) const
{
    return valid(row, col) ? table_->item(row, col) : nullptr;
}

QTableWidgetItem* FlexGrid::itemToWrite(int row, int col)
{
    if (!valid(row, col))
        return nullptr;
    QTableWidgetItem* it = table_->item(row, col);
    if (!it) {
        it = newItem();
        table_->setItem(row, col, it);
    }
    return it;
}

Cell* FlexGrid::newItem()
{
    Cell* it;
    // Spares are reused last in, first out.
    if (spare_.empty()) {
        it = new Cell;
    } else {
        it = spare_.back().release();
        spare_.pop_back();
    }
    // Marks that the grid has made cells, so keepItems knows there are cells to pool.
    cellsWritten_ = true;
    return it;
}

Cell* FlexGrid::newItem(const QString& text)
{
    Cell* it = newItem();
    it->setTextQuietly(text); // not in the table yet: nothing to tell
    return it;
}

void FlexGrid::keepItems(int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (!cellsWritten_)
        return; // what others put in is simply dropped with its rows
    // One shared blank cell serves as the template every pooled cell is reset to.
    static const Cell blank;
    // Notices for the taken items are blocked because the rows or columns are dropped or cleared
    // right after.
    const QSignalBlocker quiet(table_->model());
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            QTableWidgetItem* it = table_->takeItem(r, c);
            if (!it)
                continue;
            Cell* cell = Cell::of(it);
            // Items that are not Cells, and cells past the pool limit, are deleted.
            if (!cell || spare_.size() >= kMaxSpareItems) {
                delete it;
                continue;
            }
            cell->empty(blank);
            spare_.emplace_back(cell);
        }
}

QString FlexGrid::textMatrix(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (!valid(row, col))
        return;
    // A new cell gets its text before it goes in: one change notice, not two.
    if (QTableWidgetItem* it = table_->item(row, col))
        it->setText(text);
    else
        table_->setItem(row, col, newItem(text));
}

void FlexGrid::setTextBlock(int row, int col, const std::vector<QStringList>& texts)
{
    // Each cell written would tell the view on its own; the view is told of
    // the block's changed area once instead.
    const int nRows = rows();
    const int nCols = cols();
    // The changed box starts inverted, with top at rows() and bottom at −1, so the first written
    // cell sets it; a bottom still at −1 means nothing changed.
    int top = nRows, left = nCols, bottom = -1, right = -1;
    {
        const QSignalBlocker quiet(table_->model());
        const int firstI = std::max(0, -row);
        const int endI = int(std::min<qsizetype>(texts.size(), qsizetype(nRows) - row));
        for (int i = firstI; i < endI; ++i) {
            const int r = row + i;
            const QStringList& line = texts[size_t(i)];
            const int endJ = int(std::min<qsizetype>(line.size(), qsizetype(nCols) - col));
            for (int j = std::max(0, -col); j < endJ; ++j) {
                const int c = col + j;
                const QString& t = line[j];
                if (QTableWidgetItem* it = table_->item(r, c)) {
                    if (it->text() == t)
                        continue;
                    // Plain items go through setText, whose notice the blocker swallows.
                    if (Cell* cell = Cell::of(it))
                        cell->setTextQuietly(t);
                    else
                        it->setText(t);
                } else if (t.isEmpty()) {
                    continue; // reads as "" already
                } else {
                    table_->setItem(r, c, newItem(t));
                }
                top = std::min(top, r);
                bottom = std::max(bottom, r);
                left = std::min(left, c);
                right = std::max(right, c);
            }
        }
    }
    if (bottom >= 0) {
        QAbstractItemModel* m = table_->model();
        // One notice covers the bounding box of all changed cells; unchanged cells inside it are
        // included.
        emit m->dataChanged(m->index(top, left), m->index(bottom, right), {Qt::DisplayRole, Qt::EditRole});
    }
}

int FlexGrid::defaultRowPixels() const
{
    return defaultRowPixels_;
}

int FlexGrid::defaultColPixels() const
{
    return kDefaultColPixels;
}

int FlexGrid::rowPixels(int row) const
{
    // heights_ is indexed directly, so row must be in range; −1 means the default height, and
    // other values are twips.
    const int t = heights_[row];
    return t < 0 ? defaultRowPixels() : twips::toPixels(t);
}

int FlexGrid::colPixels(int col) const
{
    const int t = widths_[col];
    return t < 0 ? defaultColPixels() : twips::toPixels(t);
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    // Returns twips; a default column reports its default pixels converted back to twips.
    return widths_[col] < 0 ? twips::fromPixels(defaultColPixels()) : widths_[col];
}

void FlexGrid::setColWidth(int col, int t)
{
    if (col < 0 || col >= cols())
        return;
    // Any negative width resets the column to the default.
    widths_[col] = t < 0 ? -1 : t;
    applyCol(col);
    layOut();
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    return heights_[row] < 0 ? twips::fromPixels(defaultRowPixels()) : heights_[row];
}

void FlexGrid::setRowHeight(int row, int t)
{
    if (row < 0 || row >= rows())
        return;
    heights_[row] = t < 0 ? -1 : t;
    applyRow(row);
    layOut();
}

// One layOut for the whole run instead of one per row; rows out of range are skipped.
void FlexGrid::setRowHeights(int first, const std::vector<int>& twips)
{
    for (std::size_t i = 0; i < twips.size(); ++i) {
        const int row = first + static_cast<int>(i);
        if (row < 0 || row >= rows())
            continue;
        heights_[row] = twips[i] < 0 ? -1 : twips[i];
        applyRow(row);
    }
    layOut();
}

void FlexGrid::applyRow(int row)
{
    const int px = rowPixels(row);
    // A row is hidden when its height is zero or it lies between the fixed rows and topRow_, that
    // is, scrolled off above. Each table call is made only when it differs from the table's
    // present state.
    const bool hidden = px == 0 || (row >= fixedRows_ && row < topRow_);
    if (hidden) {
        if (!table_->isRowHidden(row))
            table_->setRowHidden(row, true);
        return;
    }
    if (table_->isRowHidden(row))
        table_->setRowHidden(row, false);
    if (table_->rowHeight(row) != px)
        table_->setRowHeight(row, px);
}

void FlexGrid::applyCol(int col)
{
    const int px = colPixels(col);
    const bool hidden = px == 0 || (col >= fixedCols_ && col < leftCol_);
    if (hidden) {
        if (!table_->isColumnHidden(col))
            table_->setColumnHidden(col, true);
        return;
    }
    if (table_->isColumnHidden(col))
        table_->setColumnHidden(col, false);
    if (table_->columnWidth(col) != px)
        table_->setColumnWidth(col, px);
}

void FlexGrid::applyAllRows()
{
    for (int r = 0; r < rows(); ++r)
        applyRow(r);
}

void FlexGrid::applyAllCols()
{
    for (int c = 0; c < cols(); ++c)
        applyCol(c);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= cols())
        return;
    colAlign_[col] = int(withVertical(a));
    table_->viewport()->update();
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment a)
{
    if (QTableWidgetItem* it = itemToWrite(row, col))
        it->setTextAlignment(withVertical(a));
}

Qt::Alignment FlexGrid::cellAlignment(int row, int col) const
{
    // Precedence: the cell's own alignment, then the column's, then right for text that parses as
    // a number and left for anything else, vertically centred.
    if (const QTableWidgetItem* it = item(row, col)) {
        const QVariant own = it->data(Qt::TextAlignmentRole);
        if (own.isValid())
            return Qt::Alignment(own.toInt());
    }
    if (col >= 0 && col < cols() && colAlign_[col] != 0)
        return Qt::Alignment(colAlign_[col]);
    const bool number = genericNumber(textMatrix(row, col)).has_value();
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QColor FlexGrid::cellBackground(int row, int col) const
{
    if (const QTableWidgetItem* it = item(row, col)) {
        const QVariant v = it->data(Qt::BackgroundRole);
        if (v.isValid())
            return v.value<QBrush>().color();
    }
    return isFixed(row, col) ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
}

void FlexGrid::setCellBackground(int row, int col, const QColor& c)
{
    if (QTableWidgetItem* it = itemToWrite(row, col))
        it->setData(Qt::BackgroundRole, c.isValid() ? QVariant(QBrush(c)) : QVariant());
}

QColor FlexGrid::cellForeground(int row, int col) const
{
    if (const QTableWidgetItem* it = item(row, col)) {
        const QVariant v = it->data(Qt::ForegroundRole);
        if (v.isValid())
            return v.value<QBrush>().color();
    }
    return isFixed(row, col) ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Text);
}

void FlexGrid::setCellForeground(int row, int col, const QColor& c)
{
    if (QTableWidgetItem* it = itemToWrite(row, col))
        it->setData(Qt::ForegroundRole, c.isValid() ? QVariant(QBrush(c)) : QVariant());
}

void FlexGrid::setCellPicture(int row, int col, const QPixmap& p)
{
    if (QTableWidgetItem* it = itemToWrite(row, col))
        it->setData(Qt::DecorationRole, p.isNull() ? QVariant() : QVariant(p));
}

void FlexGrid::setCurrentCell(int row, int col)
{
    // With no rows or no columns the position resets to 0, 0 without touching the table.
    if (rows() == 0 || cols() == 0) {
        row_ = col_ = 0;
        return;
    }
    row_ = std::clamp(row, 0, rows() - 1);
    col_ = std::clamp(col, 0, cols() - 1);
    // Tells the table's currentChanged and scrollTo that this move comes from the grid, not the
    // user.
    settingCurrent_ = true;
    // In row selection mode the whole row becomes selected; otherwise only the current index
    // moves.
    const auto how = byRow_ ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                            : QItemSelectionModel::NoUpdate;
    table_->selectionModel()->setCurrentIndex(table_->model()->index(row_, col_), how);
    settingCurrent_ = false;
}

void FlexGrid::userMovedCurrent(int row, int col)
{
    row_ = row;
    col_ = col;
    ensureVisible(row, col);
}

bool FlexGrid::emitKeyDown(QKeyEvent* e)
{
    // Marked ignored before the signal, so a handler claims the key by accepting it; an unclaimed
    // key is accepted again for the table's default handling.
    e->ignore();
    emit keyDown(e);
    if (e->isAccepted())
        return true;
    e->accept();
    return false;
}

FlexGrid::Placement FlexGrid::placement() const
{
    int totalHeight = 0;
    for (int r = 0; r < rows(); ++r)
        totalHeight += rowPixels(r);
    int totalWidth = 0;
    for (int c = 0; c < cols(); ++c)
        totalWidth += colPixels(c);
    const QRect cr = contentsRect();
    // During layOut the sizes cached in barSizes_ are used instead of asking the style.
    const int vw = barSizes_ ? barSizes_->width() : vbar_->sizeHint().width();
    const int hh = barSizes_ ? barSizes_->height() : hbar_->sizeHint().height();
    Placement p;
    // Two passes, because either bar takes room that can make the other needed. E.g. content
    // 290×250 in a 300×200 area with 16 px bars: the first pass gives only a vertical bar, and the
    // second then finds 290 > 284 and adds the horizontal one.
    for (int pass = 0; pass < 2; ++pass) {
        p.hbar = totalWidth > cr.width() - (p.vbar ? vw : 0);
        p.vbar = totalHeight > cr.height() - (p.hbar ? hh : 0);
    }
    p.table = QRect(cr.left(), cr.top(), std::max(0, cr.width() - (p.vbar ? vw : 0)),
                    std::max(0, cr.height() - (p.hbar ? hh : 0)));
    return p;
}

int FlexGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r)
        h += rowPixels(r);
    return h;
}

int FlexGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c)
        w += colPixels(c);
    return w;
}

int FlexGrid::lastTopRow() const
{
    // The smallest top row that still shows the last row: rows are added upward from the last
    // while they fit in the height left below the fixed rows. E.g. 100 px free and 30 px rows:
    // three rows fit (90 px), so the top row is rows() − 3.
    const int avail = placement().table.height() - fixedHeight();
    int t = rows() - 1;
    if (t < fixedRows_)
        return fixedRows_;
    int sum = rowPixels(t);
    while (t - 1 >= fixedRows_ && sum + rowPixels(t - 1) <= avail)
        sum += rowPixels(--t);
    return t;
}

int FlexGrid::lastLeftCol() const
{
    const int avail = placement().table.width() - fixedWidth();
    int c = cols() - 1;
    if (c < fixedCols_)
        return fixedCols_;
    int sum = colPixels(c);
    while (c - 1 >= fixedCols_ && sum + colPixels(c - 1) <= avail)
        sum += colPixels(--c);
    return c;
}

void FlexGrid::layOut()
{
    // The scroll bars' sizes hold for this whole pass; asking the style for
    // them is dear and every placement below needs them.
    const QSize bars(vbar_->sizeHint().width(), hbar_->sizeHint().height());
    // Sets barSizes_ for this pass and puts the previous value back on every exit.
    const struct Restore {
        std::optional<QSize>& sizes;
        std::optional<QSize> outer;
        ~Restore() { sizes = outer; }
    } restore{barSizes_, std::exchange(barSizes_, bars)};
    const Placement p = placement();
    const QRect& t = p.table;
    table_->setGeometry(t);
    // The bars sit just right of and just below the table area, placed even while hidden.
    vbar_->setGeometry(t.right() + 1, t.top(), bars.width(), t.height());
    hbar_->setGeometry(t.left(), t.bottom() + 1, t.width(), bars.height());
    vbar_->setVisible(p.vbar);
    hbar_->setVisible(p.hbar);
    // A grid that grew or shrank may no longer scroll as far as before.
    if (topRow_ > lastTopRow())
        setTopRow(lastTopRow());
    if (leftCol_ > lastLeftCol())
        setLeftCol(lastLeftCol());
    syncScrollBars();
}

void FlexGrid::syncScrollBars()
{
    syncing_ = true;
    // Bar values count scrolling rows from the first one, and the range ends at the last top row;
    // e.g. one fixed row, lastTopRow 8 and topRow_ 3 give range 0..7 and value 2.
    vbar_->setRange(0, std::max(0, lastTopRow() - fixedRows_));
    vbar_->setValue(topRow_ - fixedRows_);
    vbar_->setPageStep(std::max(1, visibleRows() - 1));
    hbar_->setRange(0, std::max(0, lastLeftCol() - fixedCols_));
    hbar_->setValue(leftCol_ - fixedCols_);
    hbar_->setPageStep(std::max(1, visibleCols() - 1));
    syncing_ = false;
}

void FlexGrid::setTopRow(int r)
{
    // Clamped between fixedRows_ and lastTopRow(), and never below fixedRows_.
    r = std::clamp(r, fixedRows_, std::max(fixedRows_, lastTopRow()));
    if (r == topRow_)
        return;
    // Only the rows between the old and the new top change their hidden state, so only those are
    // reapplied.
    const int from = std::min(r, topRow_);
    const int to = std::max(r, topRow_);
    topRow_ = r;
    for (int i = from; i < to && i < rows(); ++i)
        applyRow(i);
    syncScrollBars();
    emit scrolled();
}

void FlexGrid::setLeftCol(int c)
{
    c = std::clamp(c, fixedCols_, std::max(fixedCols_, lastLeftCol()));
    if (c == leftCol_)
        return;
    const int from = std::min(c, leftCol_);
    const int to = std::max(c, leftCol_);
    leftCol_ = c;
    for (int i = from; i < to && i < cols(); ++i)
        applyCol(i);
    syncScrollBars();
    emit scrolled();
}

void FlexGrid::ensureVisible(int row, int col)
{
    if (!valid(row, col))
        return;
    const QRect view = placement().table;
    if (row >= fixedRows_) {
        // Scrolls as little as needed: starting from the current top, or from the row if it lies
        // above, rows drop off the top until the span through the target fits below the fixed
        // rows. E.g. top 5, target 12, 20 px rows and 100 px free: rows 5..12 take 160 px,
        // dropping rows 5, 6 and 7 leaves 100 px, and the top becomes 8.
        int t = std::min(topRow_, row);
        int sum = 0;
        for (int r = t; r <= row; ++r)
            sum += rowPixels(r);
        while (t < row && sum > view.height() - fixedHeight())
            sum -= rowPixels(t++);
        setTopRow(t);
    }
    if (col >= fixedCols_) {
        int l = std::min(leftCol_, col);
        int sum = 0;
        for (int c = l; c <= col; ++c)
            sum += colPixels(c);
        while (l < col && sum > view.width() - fixedWidth())
            sum -= colPixels(l++);
        setLeftCol(l);
    }
}

QRect FlexGrid::cellRect(int row, int col) const
{
    if (!valid(row, col))
        return QRect();
    // Fixed cells from the corner; the others from the first scrolling one.
    auto offset = [](int index, int fixed, int fixedSize, int first, auto size) {
        int pos = 0;
        if (index < fixed) {
            for (int i = 0; i < index; ++i)
                pos += size(i);
            return pos;
        }
        pos = fixedSize;
        for (int i = first; i < index; ++i)
            pos += size(i);
        // A scrolling cell before the first shown one gets a position inside or before the fixed
        // area, less the sizes between it and the first shown cell.
        for (int i = index; i < first; ++i)
            pos -= size(i);
        return pos;
    };
    const int x = offset(col, fixedCols_, fixedWidth(), leftCol_, [this](int i) { return colPixels(i); });
    const int y = offset(row, fixedRows_, fixedHeight(), topRow_, [this](int i) { return rowPixels(i); });
    // In the grid's own coordinates, offset by the contents rectangle.
    return QRect(contentsRect().topLeft() + QPoint(x, y), QSize(colPixels(col), rowPixels(row)));
}

QFont FlexGrid::cellFont(int row, int col) const
{
    if (!isFixed(row, col))
        return table_->font();
    QString text = textMatrix(row, col);
    text.remove(u'\r');
    // Fitted to the heading room of the cell's present rectangle, so a fixed cell's font follows
    // its size and text; this runs each time the delegate prepares the cell.
    return fitted_font(table_->font(), text, flexgrid_detail::headingRoom(cellRect(row, col)).size(),
                       cellAlignment(row, col));
}

bool FlexGrid::cellInView(int row, int col) const
{
    // Cells scrolled off are out; otherwise the whole cell rectangle must lie inside the table
    // area.
    if (!valid(row, col) || (row >= fixedRows_ && row < topRow_) || (col >= fixedCols_ && col < leftCol_))
        return false;
    return placement().table.contains(cellRect(row, col));
}

int FlexGrid::visibleRows() const
{
    // Adds row heights in twips from row 0 until the sum reaches the grid's height, and returns
    // that row's index less the fixed rows; e.g. a 1500-twip height, one fixed row and 300-twip
    // rows reach the sum at row 4, giving 3. If the height is never reached, the result is rows().
    const int h = twips::fromPixels(height());
    int sum = 0;
    for (int r = 0; r < rows(); ++r) {
        sum += twips::fromPixels(rowPixels(r));
        if (sum >= h)
            return r - fixedRows_;
    }
    return rows();
}

int FlexGrid::visibleCols() const
{
    // The same count for columns, over the fixed columns first and then from leftCol_ on.
    const int w = twips::fromPixels(width());
    int sum = 0;
    for (int c = 0; c < fixedCols_; ++c)
        sum += twips::fromPixels(colPixels(c));
    for (int c = leftCol_; c < cols(); ++c) {
        sum += twips::fromPixels(colPixels(c));
        if (sum >= w)
            return c - fixedCols_;
    }
    return cols();
}

void FlexGrid::sort(int col, Sort how)
{
    // Sorts the scrolling rows.
    sort(col, how, fixedRows_, rows() - 1);
}

void FlexGrid::sort(int col, Sort how, int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, rows() - 1);
    // With fewer than two rows in range there is nothing to do.
    if (col < 0 || col >= cols() || firstRow >= lastRow)
        return;
    const int n = lastRow - firstRow + 1;
    // Keys are read once, before sorting.
    std::vector<QString> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = textMatrix(firstRow + i, col);
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal keys in their present order; descending swaps the arguments rather
    // than negating the test, so equal keys keep their order there too.
    auto by = [&](auto less) { std::stable_sort(order.begin(), order.end(), less); };
    switch (how) {
    case Sort::GenericAscending:
        by([&](int x, int y) { return compareGeneric(keys[x], keys[y]) < 0; });
        break;
    case Sort::GenericDescending:
        by([&](int x, int y) { return compareGeneric(keys[y], keys[x]) < 0; });
        break;
    case Sort::NumericAscending:
        by([&](int x, int y) { return leadingNumber(keys[x]) < leadingNumber(keys[y]); });
        break;
    case Sort::NumericDescending:
        by([&](int x, int y) { return leadingNumber(keys[y]) < leadingNumber(keys[x]); });
        break;
    }
    const int c = cols();
    // Rows move whole: every item of each row is taken out and set back in sorted order, and empty
    // cells stay empty. Row heights stay with the row positions, not with the moved rows.
    std::vector<QTableWidgetItem*> taken(size_t(n) * c);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < c; ++k)
            taken[size_t(i) * c + k] = table_->takeItem(firstRow + i, k);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < c; ++k)
            if (QTableWidgetItem* it = taken[size_t(order[i]) * c + k])
                table_->setItem(firstRow + i, k, it);
}

void FlexGrid::clear()
{
    // Cells go to the pool; cellsWritten_ stays false until the grid creates a cell again.
    keepItems(0, rows() - 1, 0, cols() - 1);
    cellsWritten_ = false;
    table_->clearContents();
}

void FlexGrid::setSelectByRow(bool byRow)
{
    byRow_ = byRow;
    table_->setSelectionMode(byRow ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    table_->setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Reapplies the current cell, so that the row becomes selected in row mode.
    setCurrentCell(row_, col_);
}

void FlexGrid::setOutsideColour(const QColor& c)
{
    QPalette pal = table_->palette();
    pal.setColor(QPalette::Base, c);
    table_->setPalette(pal);
}

void FlexGrid::setSelectionColour(const QColor& c)
{
    QPalette pal = table_->palette();
    pal.setColor(QPalette::Active, QPalette::Highlight, c);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, c);
    // Selected text keeps the grid's normal text colour, in active and in inactive windows alike.
    pal.setColor(QPalette::Active, QPalette::HighlightedText, palette().color(QPalette::Text));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, palette().color(QPalette::Text));
    table_->setPalette(pal);
}

void FlexGrid::setFocusRectVisible(bool visible)
{
    focusRect_ = visible;
    table_->viewport()->update();
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    // The table, the bars and the scroll limits follow the new size.
    layOut();
}

void FlexGrid::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The default row height follows the font, at its height plus 4 px; rows with heights set
        // in twips keep theirs.
        defaultRowPixels_ = fontMetrics().height() + 4;
        table_->verticalHeader()->setDefaultSectionSize(defaultRowPixels());
        applyAllRows();
        layOut();
    }
}
