#pragma once

#include <QWidget>

#include <array>

class PictureButton;
class QFrame;
class QLabel;

// The master menu: one picture button per master screen, each with its
// description, and the end button. Keeps no data.
class mst_00 : public QWidget {
    Q_OBJECT
public:
    explicit mst_00(QWidget* parent = nullptr);

    std::array<PictureButton*, 6> botan{};
    std::array<QLabel*, 6> lab{};
    PictureButton* endbotan = nullptr;
    QWidget* pic_bota = nullptr;
    QLabel* midasi = nullptr;
    QFrame* Line1_1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void コメント表示();
    void botan_Click(int index);
    void endbotan_Click();
};
