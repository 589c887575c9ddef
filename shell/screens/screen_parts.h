#pragma once

#include "platform/prompt.h"

#include <QString>

#include <array>
#include <functional>

class PictureButton;
class QLabel;
class QWidget;

// Pieces every master screen is built from.
namespace screen_parts {

// A picture button at a place in twips, showing fileName (and its pressed
// picture) from the picture folder, or text when the picture is missing.
PictureButton* pictureButton(QWidget* parent, const QString& objectName, const QString& fileName,
                             const QString& text, int leftTwips, int topTwips, int widthTwips = 1125,
                             int heightTwips = 540);

// The help picture "imghelp" on parent: opens the page of form's help.
PictureButton* helpPicture(QWidget* parent, QWidget* form, int leftTwips, int topTwips);

// The bottom button bar "pic_bota" of a child screen, laid at the bottom by
// the bar rule whenever the form resizes.
QWidget* bottomBar(QWidget* form, int leftTwips, int widthTwips, int heightTwips = 600);

struct BarButtons {
    std::array<PictureButton*, 3> botan{}; // close, register, delete
    PictureButton* imghelp = nullptr;
};

// The bottom bar of a master screen: register (botan_1), delete (botan_2,
// only withDelete) and close (botan_0) from the left, then the help picture
// "imghelp", which opens the form's help page. A click hands its index to
// onClick. The register picture shows pressed while focusStop (if any) holds
// the focus.
BarButtons masterBar(QWidget* form, QWidget* focusStop, bool withDelete, const std::function<void(int)>& onClick);

// The heading "midasi" of a screen: its title on a coloured band.
QLabel* heading(QWidget* form, const QString& title, int leftTwips, int topTwips, int widthTwips);

// Tells the user that the database could not be read or written, naming the
// file; the screen keeps its input.
using ::tellFailure;

} // namespace screen_parts
