/*
 * Renders a button face into an RGB32 image: a vertical gradient fill, a two-tone bevel whose
 * light and dark edges swap when pressed, an inner frame, then the label in bold, centred. The
 * font size starts at nine-twentieths of the height and shrinks one pixel at a time until the
 * label fits the width less ten pixels.
 */
#include "install/drawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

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
    // w - 2 and h - 2 keep this frame one pixel inside the bevel lines.
    p.drawRect(1, 1, w - 2, h - 2);

    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setWeight(QFont::Bold);
    // Example: height 40 starts at 40*9/20 = 18 px. Height 17 gives 7, raised to 8, so the loop
    // tries 8 once and keeps it even when the label is still too wide.
    int px = std::max(8, size.height() * 9 / 20);
    for (; px > 7; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(label) <= size.width() - 10)
            break;
    }
    p.setFont(f);
    p.setPen(pressed ? QColor(255, 255, 255) : QColor(20, 40, 100));
    // Pressed text moves one pixel right and down, so it seems to sink with the bevel.
    const QRectF text = pressed ? r.translated(1, 1) : r;
    p.drawText(text, Qt::AlignCenter, label);
    return img;
}
