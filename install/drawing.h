#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A labelled button picture, raised, or sunk and darker when pressed; the
// installer draws the delivered pictures with it.
QImage drawLabelPicture(QSize size, const QString& label, bool pressed);

// Maps the fonts the screens name to the Noto CJK fonts: "ＭＳ Ｐゴシック" and
// "ＭＳ ゴシック" to Noto Sans CJK JP, "ＭＳ 明朝" to Noto Serif CJK JP. Each
// program calls it once, after creating its application object.
void installFontSubstitutes();
