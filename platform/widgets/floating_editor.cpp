#include "platform/widgets/floating_editor.h"

#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/twips.h"
#include "platform/value.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

FloatingEditor::FloatingEditor(FlexGrid* grid, Columns columns, StoreRow store)
    : QObject(grid), grid_(grid), columns_(std::move(columns)), store_(std::move(store))
{
    editor_ = new QLineEdit(grid->parentWidget() ? grid->parentWidget() : grid);
    editor_->setObjectName(QStringLiteral("atai"));
    editor_->setFrame(false);
    editor_->resize(twips::toPixels(1365), twips::toPixels(270));
    QPalette p = editor_->palette();
    p.setColor(QPalette::Base, FieldFocus::focusColour());
    editor_->setPalette(p);
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textChanged, this, &FloatingEditor::edited);
    connect(grid, &FlexGrid::clicked, this, [this] {
        if (!columns_.editable.contains(grid_->col()))
            return;
        if (place())
            editor_->setFocus(Qt::MouseFocusReason);
    });
    connect(grid, &FlexGrid::scrolled, this, &FloatingEditor::follow);
}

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

void FloatingEditor::fill()
{
    editor_->setText(hooks_.shown ? hooks_.shown(editRow_, editCol_) : grid_->textMatrix(editRow_, editCol_));
    open_ = true;
}

void FloatingEditor::commit()
{
    if (!open_)
        return;
    open_ = false;
    const QString text = editor_->text();
    editor_->clear();
    hooks_.commit(editRow_, editCol_, text);
}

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

void FloatingEditor::moveTo(int row)
{
    storeRow(editRow_);
    grid_->setCurrentCell(row, editCol_);
    place();
    editor_->setText(grid_->textMatrix(editRow_, editCol_));
}

bool FloatingEditor::eventFilter(QObject* watched, QEvent* event)
{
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
