#pragma once

#include <QWidget>

#include <array>

class PictureButton;
class QFrame;
class QLabel;

// The report menu: one picture button per report and the close button.
// Choosing a report opens the report screen for it and closes the menu.
class syu_00 : public QWidget {
    Q_OBJECT
public:
    explicit syu_00(QWidget* parent = nullptr);

    QLabel* midasi = nullptr;
    QFrame* Line1_1 = nullptr;
    QWidget* pic_bota = nullptr;
    PictureButton* endbotan = nullptr;
    std::array<PictureButton*, 7> botan{}; // 1..6, by report number

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void botan_Click(int reportNo);
    void endbotan_Click();
};
