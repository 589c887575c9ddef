#pragma once

#include "masters/worktime/screens/form_parts.h"

#include <QWidget>

#include <array>

class FlexGrid;
class FloatingEditor;
class PictureButton;
class QLabel;
class QLineEdit;

// The work-kind master: the kinds listed in a grid, each row stored as the
// editor leaves it; delete by button.
class mst_kinsyu : public QWidget {
    Q_OBJECT
public:
    explicit mst_kinsyu(QWidget* parent = nullptr);

    QLabel* midasi = nullptr;
    FlexGrid* hyou = nullptr;
    QLineEdit* atai = nullptr;
    QLineEdit* toubotan = nullptr;
    QWidget* pic_bota = nullptr;
    std::array<PictureButton*, 3> botan{}; // 0 close, 2 delete (no 1)
    PictureButton* imghelp = nullptr;

private:
    void 書式設定();
    void マスター呼出();
    bool マスター登録(int get_hyouy);
    void マスター削除();
    void botan_Click(int index);

    FloatingEditor* editor_ = nullptr;
    KeptDb syudata_;
};
