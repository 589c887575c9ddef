/*
 * Draws a widget that acts as a button from one or two pictures, and draws an ordinary styled push
 * button with its text when no picture loaded. Its whole look hangs on the pressedShown_ flag. A
 * left mouse press sets the flag and its release clears it, and so do a linked focus stop's
 * focus-in and field-leaving focus-out through the event filter. setPicture reloads both pictures
 * and asks for a new layout, since sizeHint follows the normal picture's size.
 */
#include "platform/widgets/picture_button.h"

#include "platform/widgets/field_focus.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

PictureButton::PictureButton(QWidget* parent) : QWidget(parent)
{
    // Clicking it leaves the keyboard focus where it was, on the fields.
    setFocusPolicy(Qt::NoFocus);
}

QString PictureButton::pressedFileName(const QString& fileName)
{
    return tree::pressedPictureName(fileName);
}

void PictureButton::setPicture(const QString& dir, const QString& fileName, bool withPressed)
{
    // Gives a null pixmap when no file matches, so a missing picture leads to the text fallback
    // and raises no error.
    auto load = [&](const QString& name) {
        QPixmap p;
        const QString path = tree::findCaseInsensitive(dir, name);
        if (QFileInfo(path).isFile())
            p.load(path);
        return p;
    };
    normal_ = load(fileName);
    // The pressed picture is looked for only when the normal one loaded; when it is missing
    // pressed_ stays null and paintEvent shades the normal picture instead.
    pressed_ = withPressed && !normal_.isNull() ? load(pressedFileName(fileName)) : QPixmap();
    // Layouts read sizeHint again, which now follows the new picture.
    updateGeometry();
    update();
}

void PictureButton::setText(const QString& t)
{
    text_ = t;
    update();
}

QSize PictureButton::sizeHint() const
{
    if (!normal_.isNull())
        return normal_.size();
    // Text fallback: text width plus 16 by line height plus 10, e.g. text 60 pixels wide in a
    // 14-pixel line gives 76 x 24.
    return QSize(fontMetrics().horizontalAdvance(text_) + 16, fontMetrics().height() + 10);
}

void PictureButton::linkFocusStop(QWidget* stop)
{
    // The filter is taken off the previous stop, so only one widget drives the pressed look.
    if (stop_)
        stop_->removeEventFilter(this);
    stop_ = stop;
    if (stop)
        stop->installEventFilter(this);
}

bool PictureButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != stop_)
        return false;
    // A focus-out counts only when leavesField judges its reason a move away from the field;
    // otherwise the pressed look stays.
    if (event->type() == QEvent::FocusIn)
        showPressed(true);
    else if (event->type() == QEvent::FocusOut && leavesField(static_cast<QFocusEvent*>(event)->reason()))
        showPressed(false);
    return false;
}

void PictureButton::showPressed(bool pressed)
{
    // No repaint when nothing changes, e.g. a mouse press while the focus stop already shows it
    // pressed.
    if (pressed == pressedShown_)
        return;
    pressedShown_ = pressed;
    update();
}

void PictureButton::mousePressEvent(QMouseEvent* e)
{
    // Other mouse buttons are ignored so the event goes on to the parent.
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    mouseDown_ = true;
    showPressed(true);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A release whose press was not seen here is ignored, so it cannot click.
    if (e->button() != Qt::LeftButton || !mouseDown_) {
        e->ignore();
        return;
    }
    mouseDown_ = false;
    showPressed(false);
    // Released outside the widget: the press ends with no click.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!normal_.isNull()) {
        // Without a pressed picture the normal one gets a translucent black fill (alpha 60 of 255)
        // as its pressed look.
        if (pressedShown_ && !pressed_.isNull()) {
            p.drawPixmap(0, 0, pressed_);
        } else {
            p.drawPixmap(0, 0, normal_);
            if (pressedShown_ && pressed_.isNull())
                p.fillRect(rect(), QColor(0, 0, 0, 60));
        }
        return;
    }
    // No picture: an ordinary button with the text.
    QStyleOptionButton o;
    o.initFrom(this);
    o.text = text_;
    o.state |= pressedShown_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButton, &o, &p, this);
}

