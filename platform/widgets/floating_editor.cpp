/*
 * Floats a line editor, and optionally combo-box choosers, over a FlexGrid so that its cells can
 * be edited in place. Placing the editor points editRow_ and editCol_ at the grid's current cell,
 * and follow() and followBothWays() use that cell to keep the widget over it as the grid scrolls.
 * Without a commit hook, text is written into the grid as it is typed, a change puts "1" in the
 * flag column, and storeRow() passes flagged rows to the store callback. With a commit hook, the
 * screen sees the text only when the turn ends. A turn starts on the first FocusIn and ends when
 * focus leaves the field.
 */
#include "platform/widgets/floating_editor.h"

#include "platform/coded_item.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/twips.h"
#include "platform/value.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

// The editor's geometry is the grid's position plus the cell's offset, so it is parented beside
// the grid rather than inside it. The grid is filtered only for font changes.
FloatingEditor::FloatingEditor(FlexGrid* grid, Columns columns, StoreRow store)
    : QObject(grid), grid_(grid), columns_(std::move(columns)), store_(std::move(store))
{
    editor_ = new QLineEdit(grid->parentWidget() ? grid->parentWidget() : grid);
    editor_->setObjectName(QStringLiteral("atai"));
    editor_->setFrame(false);
    editor_->setFont(grid->font());
    // 1365 by 270 twips; without a commit hook place() keeps this height rather than the cell's.
    editor_->resize(twips::toPixels(1365), twips::toPixels(270));
    QPalette p = editor_->palette();
    p.setColor(QPalette::Base, FieldFocus::focusColour());
    editor_->setPalette(p);
    editor_->hide();
    editor_->installEventFilter(this);
    grid->installEventFilter(this);
    connect(editor_, &QLineEdit::textChanged, this, &FloatingEditor::edited);
    connect(grid, &FlexGrid::clicked, this, [this] {
        if (!columns_.editable.contains(grid_->col()))
            return;
        if (place())
            editor_->setFocus(Qt::MouseFocusReason);
    });
    connect(grid, &FlexGrid::scrolled, this, &FloatingEditor::follow);
}

// Does nothing without an editable column or a scrolling row. The editor keeps focus but is pushed
// 5000 twips left, out of sight, until a click places it.
void FloatingEditor::activate()
{
    if (columns_.editable.isEmpty() || grid_->rows() <= grid_->fixedRows())
        return;
    // Still in its turn from before (the window lost its activation): the
    // row it was over is finished first.
    if (turn_) {
        turn_ = false;
        storeRow(editRow_);
    }
    grid_->setCurrentCell(grid_->fixedRows(), columns_.editable.first());
    place();
    editor_->move(twips::toPixels(-5000), editor_->y());
    editor_->setFocus(Qt::OtherFocusReason);
    if (!turn_) // no focus event while the window is not active
        beginTurn();
}

// turn_ is set even on a column that cannot be edited, so the next FocusOut still ends the turn.
// In hook mode fill() is skipped while text is open, so text typed before the window lost
// activation survives.
void FloatingEditor::beginTurn()
{
    turn_ = true;
    if (!columns_.editable.contains(grid_->col()))
        return;
    editRow_ = grid_->row();
    editCol_ = grid_->col();
    if (hooks_.commit) {
        if (!open_)
            fill();
        editor_->selectAll();
        return;
    }
    editor_->setText(grid_->textMatrix(editRow_, editCol_));
    editor_->deselect();
}

// The editor is hidden before it is cleared, so the textChanged from clear() is ignored by
// edited().
void FloatingEditor::endTurn()
{
    turn_ = false;
    if (hooks_.commit) {
        commit();
        editor_->hide();
        return;
    }
    editor_->hide();
    editor_->clear();
    // The row the editor was over, wherever the grid's current cell went.
    storeRow(editRow_);
}

void FloatingEditor::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
}

// The shown hook lets a screen put text in the editor that differs from the cell's. open_ marks
// that text as waiting for commit().
void FloatingEditor::fill()
{
    editor_->setText(hooks_.shown ? hooks_.shown(editRow_, editCol_) : grid_->textMatrix(editRow_, editCol_));
    open_ = true;
}

// open_ is cleared before the hook runs, so each fill() commits at most once.
void FloatingEditor::commit()
{
    if (!open_)
        return;
    open_ = false;
    const QString text = editor_->text();
    editor_->clear();
    hooks_.commit(editRow_, editCol_, text);
}

// When it returns false, editRow_ and editCol_ keep their old cell. ensureVisible() runs first, so
// cellRect() gives the position after any scroll.
bool FloatingEditor::place()
{
    const int r = grid_->row();
    const int c = grid_->col();
    if (!columns_.editable.contains(c))
        return false;
    if (hooks_.beforePlace && !hooks_.beforePlace(r, c))
        return false;
    editRow_ = r;
    editCol_ = c;
    grid_->ensureVisible(r, c);
    const QRect cell = grid_->cellRect(r, c);
    const int height = hooks_.commit ? cell.height() : editor_->height();
    editor_->setGeometry(grid_->x() + cell.x(), grid_->y() + cell.y(), cell.width(), height);
    editor_->show();
    editor_->raise();
    if (hooks_.commit) {
        fill();
        editor_->selectAll();
    }
    return true;
}

// When the grid scrolls the editor stays over its cell while the cell is in
// view and is not the last row that fits; otherwise it goes out of sight.
void FloatingEditor::follow()
{
    if (grid_->isHidden())
        return;
    if (bothWays_) {
        followBothWays();
        return;
    }
    const int v = grid_->visibleRows();
    const int top = grid_->topRow();
    const QRect cell = grid_->cellRect(editRow_, editCol_);
    const bool colShown =
        editCol_ < grid_->fixedCols() || (grid_->leftCol() <= editCol_ && cell.x() < grid_->width());
    if (top <= editRow_ && editRow_ < top + v - 1 && colShown)
        editor_->move(grid_->x() + cell.x(), grid_->y() + cell.y());
    else
        editor_->move(editor_->x(), twips::toPixels(-1000));
}

// Typing a non-blank text in the last row adds a row, so an empty row stays at the bottom. The
// flag is written only when the trimmed text differs from the cell's.
void FloatingEditor::edited(const QString& text)
{
    if (hooks_.commit || editor_->isHidden() || editRow_ >= grid_->rows())
        return;
    const QString trimmed = trimBlanks(text);
    const QString old = grid_->textMatrix(editRow_, editCol_);
    if (editRow_ == grid_->rows() - 1 && !trimmed.isEmpty())
        grid_->addRow();
    if (old != trimmed)
        grid_->setTextMatrix(editRow_, columns_.flag, QStringLiteral("1"));
    grid_->setTextMatrix(editRow_, editCol_, trimmed);
}

// Returns false for a fixed or missing row, and true without calling the store callback when the
// flag is empty. The flag is cleared only after the callback succeeds, so a failed row is offered
// again next time.
bool FloatingEditor::storeRow(int row)
{
    if (row < grid_->fixedRows() || row >= grid_->rows())
        return false;
    if (grid_->textMatrix(row, columns_.flag).isEmpty())
        return true;
    if (!store_(row))
        return false;
    grid_->setTextMatrix(row, columns_.flag, QString());
    return true;
}

// The old row is stored before the current cell moves.
void FloatingEditor::moveTo(int row)
{
    storeRow(editRow_);
    grid_->setCurrentCell(row, editCol_);
    place();
    editor_->setText(grid_->textMatrix(editRow_, editCol_));
}

// Only the row-moving keys are consumed. Return, Enter or Down on the last row, and Up on the
// first scrolling row, are swallowed without moving.
bool FloatingEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_) {
        if (event->type() == QEvent::FontChange)
            takeGridFont();
        return false;
    }
    for (const Chooser& chooser : std::as_const(choosers_))
        if (watched == chooser.box)
            return chooserEvent(chooser, event);
    if (watched != editor_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Coming back to an active window is not a new turn.
        if (!turn_)
            beginTurn();
        break;
    case QEvent::FocusOut:
        if (turn_ && leavesField(static_cast<QFocusEvent*>(event)->reason()))
            endTurn();
        break;
    case QEvent::KeyPress: {
        if (hooks_.commit) // the screen moves the editor itself
            break;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            if (editRow_ < grid_->rows() - 1)
                moveTo(editRow_ + 1);
            return true;
        }
        if (key == Qt::Key_Up) {
            if (editRow_ > grid_->fixedRows())
                moveTo(editRow_ - 1);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// Choosers

void FloatingEditor::takeGridFont()
{
    editor_->setFont(grid_->font());
    for (const Chooser& chooser : std::as_const(choosers_))
        chooser.box->setFont(grid_->font());
}

// Lambdas capture the index rather than an element, because growing choosers_ can move its
// elements.
void FloatingEditor::addChooser(const Chooser& chooser)
{
    choosers_.append(chooser);
    chooser.box->setFont(grid_->font());
    chooser.box->hide();
    chooser.box->installEventFilter(this);
    const int i = choosers_.size() - 1;
    connect(grid_, &FlexGrid::clicked, this, [this, i] {
        if (grid_->col() != choosers_[i].nameCol || grid_->row() < grid_->fixedRows())
            return;
        placeChooser(choosers_[i]);
        choosers_[i].box->setFocus(Qt::MouseFocusReason);
    });
    // A program change writes as well as a pick, and picking the item shown
    // writes again.
    connect(chooser.box, &QComboBox::currentIndexChanged, this, [this, i](int index) { choose(choosers_[i], index); });
    connect(chooser.box, &QComboBox::activated, this, [this, i](int index) { choose(choosers_[i], index); });
}

// The first chooser on that column wins.
const FloatingEditor::Chooser* FloatingEditor::chooserAt(int col) const
{
    for (const Chooser& chooser : choosers_)
        if (chooser.nameCol == col)
            return &chooser;
    return nullptr;
}

QComboBox* FloatingEditor::shownChooser() const
{
    const Chooser* chooser = chooserAt(editCol_);
    return chooser && !chooser->box->isHidden() ? chooser->box : nullptr;
}

// The box shares editRow_ and editCol_ with the editor, so followBothWays() moves whichever one is
// shown.
void FloatingEditor::placeChooser(const Chooser& chooser)
{
    editRow_ = grid_->row();
    editCol_ = grid_->col();
    grid_->ensureVisible(editRow_, editCol_);
    const QRect cell = grid_->cellRect(editRow_, editCol_);
    chooser.box->setGeometry(grid_->x() + cell.x(), grid_->y() + cell.y(), cell.width(), chooser.box->height());
    chooser.box->setCurrentIndex(chooser.placedIndex); // hidden: writes nothing
    chooser.box->show();
    chooser.box->raise();
}

// Writes to the grid's current row. A hidden box or index -1, as after Backspace, writes nothing.
void FloatingEditor::choose(const Chooser& chooser, int index)
{
    if (chooser.box->isHidden() || index < 0)
        return;
    const int row = grid_->row();
    grid_->setTextMatrix(row, chooser.nameCol, coded_item::name(chooser.box->itemText(index)));
    grid_->setTextMatrix(row, chooser.codeCol, chooser.box->itemData(index).toString());
}

// On FocusIn, the item whose data has the same leading number as the row's code column is
// selected. Because the box is shown, that selection writes the same name and code back. A code of
// 0 leaves the selection as it is. Backspace empties both columns but still reaches the box.
bool FloatingEditor::chooserEvent(const Chooser& chooser, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const double code = leadingNumber(grid_->textMatrix(grid_->row(), chooser.codeCol));
        if (code == 0)
            break;
        for (int i = 0; i < chooser.box->count(); ++i) {
            if (leadingNumber(chooser.box->itemData(i).toString()) == code) {
                chooser.box->setCurrentIndex(i);
                break;
            }
        }
        break;
    }
    case QEvent::FocusOut:
        if (leavesField(static_cast<QFocusEvent*>(event)->reason()))
            chooser.box->hide();
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
            chooser.box->setCurrentIndex(-1);
            grid_->setTextMatrix(grid_->row(), chooser.nameCol, QString());
            grid_->setTextMatrix(grid_->row(), chooser.codeCol, QString());
        }
        break;
    default:
        break;
    }
    return false;
}

// A shown chooser on the edited column takes precedence over the editor. The widget goes 5000
// twips left when nothing is over the cell or the cell is not whole in view.
void FloatingEditor::followBothWays()
{
    QWidget* w = shownChooser();
    const bool over = w || isOpen();
    if (!w)
        w = editor_;
    if (over && grid_->cellInView(editRow_, editCol_)) {
        const QRect cell = grid_->cellRect(editRow_, editCol_);
        w->move(grid_->x() + cell.x(), grid_->y() + cell.y());
    } else {
        w->move(twips::toPixels(-5000), w->y());
    }
}
