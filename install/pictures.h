#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace install {

// A delivered picture: its file name as the screens spell it, the pressed
// picture's name (empty for a heading), its label and its size in twips.
struct ButtonPicture {
    QString file;
    QString pressedFile;
    QString label;
    int widthTwips;
    int heightTwips;
};

// Every button and heading picture the screens load from the picture folder.
const std::vector<ButtonPicture>& buttonPictures();

// Draws into the picture folder under root every picture that is missing
// (matched ignoring case); pictures already there are kept. Returns the files
// written. Needs a QGuiApplication.
QStringList drawButtonPictures(const QString& root);

} // namespace install
