#pragma once

#include <QList>

class QComboBox;

// The list of a chooser whose items are coded items (fixed-width fields
// counted in characters: the name, then codes right-aligned). In a
// proportional font equal numbers of characters are not equal widths, so the
// list draws each field in a column of its own: the first left-aligned, the
// others right-aligned, each column as wide as its widest text. The items'
// texts stay as they are; the last field runs to the end of the text.
void showCodedItemsInColumns(QComboBox* box, QList<int> fieldWidths);
