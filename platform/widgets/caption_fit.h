#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// The captions of the screens (texts of labels, buttons and grid headings)
// were laid out for other fonts: a caption that does not fit its box is drawn
// in a smaller size of its font rather than cut. A button's caption keeps a
// small margin inside its frame.

// font when every line of text fits room, its glyphs placed by alignment
// inside, else the largest smaller size of it that fits (in steps of half a
// point, or of a pixel for a font sized in pixels), down to a smallest size.
QFont fitted_font(const QFont& font, const QString& text, const QSize& room,
                  Qt::Alignment alignment = Qt::AlignVCenter);

// Fits the captions of the labels and buttons of every window as they are
// drawn; a caption that fits again (a shorter text) gets its own font back.
// Once, at start-up.
void installCaptionFit();
