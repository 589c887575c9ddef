/*
 * A clickable widget that draws a picture loaded from disk, or a styled push button with text when
 * there is no picture. It switches to a pressed look while the left mouse button is held or while
 * a linked widget has focus. setPicture loads both pictures, the mouse events and the focus filter
 * drive showPressed, and paintEvent reads the shared pressed state. drawLabelPicture separately
 * paints a bevelled label image in a raised or sunk look.
 */
#include "platform/picture_button.h"

#include "platform/field_focus.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

PictureButton::PictureButton(QWidget* parent) : QWidget(parent)
{
    // The button takes no focus, so clicking it leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

QString PictureButton::pressedFileName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return fileName + QStringLiteral("_b");
    return fileName.left(dot) + QStringLiteral("_b") + fileName.mid(dot);
}

void PictureButton::setPicture(const QString& dir, const QString& fileName, bool withPressed)
{
    auto load = [&](const QString& name) {
        QPixmap p;
        const QString path = tree::findCaseInsensitive(dir, name);
        if (QFileInfo(path).isFile())
            p.load(path);
        return p;
    };
    normal_ = load(fileName);
    // The pressed picture is tried only when asked for and only once the normal one has loaded; a
    // missing file leaves a null pixmap, which paintEvent makes up for by darkening the normal
    // picture.
    pressed_ = withPressed && !normal_.isNull() ? load(pressedFileName(fileName)) : QPixmap();
    // sizeHint follows the picture size, so layouts must be told that it may have changed.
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
    // Without a picture the hint is the text width plus 16 pixels and the font height plus 10
    // pixels.
    return QSize(fontMetrics().horizontalAdvance(text_) + 16, fontMetrics().height() + 10);
}

void PictureButton::linkFocusStop(QWidget* stop)
{
    // Only one stop is watched at a time: the filter moves from the old widget to the new one, and
    // a null stop just detaches it.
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
    if (event->type() == QEvent::FocusIn)
        showPressed(true);
    else if (event->type() == QEvent::FocusOut && leavesField(static_cast<QFocusEvent*>(event)->reason()))
        showPressed(false);
    // Returning false lets the stop widget still handle its own focus events.
    return false;
}

void PictureButton::showPressed(bool pressed)
{
    if (pressed == pressedShown_)
        return;
    pressedShown_ = pressed;
    update();
}

void PictureButton::mousePressEvent(QMouseEvent* e)
{
    // Other mouse buttons are ignored, so the event passes on to the parent.
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    mouseDown_ = true;
    showPressed(true);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A release with no press seen by this widget first is passed on.
    if (e->button() != Qt::LeftButton || !mouseDown_) {
        e->ignore();
        return;
    }
    mouseDown_ = false;
    showPressed(false);
    // As with a push button, a release outside the widget cancels the click.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!normal_.isNull()) {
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

QImage drawLabelPicture(QSize size, const QString& label, bool pressed)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    const QRectF r(0, 0, size.width(), size.height());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (pressed) {
        g.setColorAt(0, QColor(40, 70, 150));
        g.setColorAt(1, QColor(70, 110, 200));
    } else {
        g.setColorAt(0, QColor(250, 252, 255));
        g.setColorAt(1, QColor(185, 205, 240));
    }
    p.fillRect(r, g);
    // Raised: light top and left; sunk: dark top and left.
    const QColor light(255, 255, 255);
    const QColor dark(30, 45, 90);
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    p.setPen(pressed ? dark : light);
    p.drawLine(0, 0, w, 0);
    p.drawLine(0, 0, 0, h);
    p.setPen(pressed ? light : dark);
    p.drawLine(0, h, w, h);
    p.drawLine(w, 0, w, h);
    p.setPen(QColor(90, 110, 160));
    p.drawRect(1, 1, w - 2, h - 2);

    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setWeight(QFont::Bold);
    // The text starts at 9/20 of the height, at least 8 px, and shrinks one pixel at a time until
    // it fits in the width less 10. A 40 px high button starts at 18 px, and a label too wide even
    // at 8 px is still drawn at 8 px.
    int px = std::max(8, size.height() * 9 / 20);
    for (; px > 7; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(label) <= size.width() - 10)
            break;
    }
    p.setFont(f);
    p.setPen(pressed ? QColor(255, 255, 255) : QColor(20, 40, 100));
    const QRectF text = pressed ? r.translated(1, 1) : r;
    p.drawText(text, Qt::AlignCenter, label);
    return img;
}
