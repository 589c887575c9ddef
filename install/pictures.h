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
// (matched ignoring case) or not whole (short, or not a picture that reads);
// whole pictures already there are kept. Each is put in place only once it
// reads back whole at its size; what an interrupted run left beside it is
// removed. Returns the files written; throws side_file::WriteError naming
// the picture that could not be written. Needs a QGuiApplication.
QStringList drawButtonPictures(const QString& root);

} // namespace install
