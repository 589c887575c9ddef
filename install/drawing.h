#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A labelled button picture, raised, or sunk and darker when pressed; the
// installer draws the delivered pictures with it.
QImage drawLabelPicture(QSize size, const QString& label, bool pressed);
