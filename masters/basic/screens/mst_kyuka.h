#pragma once

#include <QWidget>

#include <array>

class FieldFocus;
class FlexGrid;
class PictureButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The holiday-kind master: kinds of leave and of work on a day off, listed,
// added, renamed, reclassified and deleted.
class mst_kyuka : public QWidget {
    Q_OBJECT
public:
    explicit mst_kyuka(QWidget* parent = nullptr);

    // 0 saves the kind in the boxes, 1 deletes it.
    void 休暇リスト登録(int get_syori);

    // atai_0 (hidden) システム番号, atai_1 休暇名, atai_2 (hidden) 通常,
    // atai_3 (hidden) 休出
    std::array<QLineEdit*, 4> atai{};
    std::array<QRadioButton*, 2> Op_kyusyu{};
    QCheckBox* ch_hyou = nullptr;
    FlexGrid* hyou = nullptr;
    std::array<PictureButton*, 3> botan{};
    PictureButton* imghelp = nullptr;
    QLineEdit* toubotan = nullptr;

private:
    void 書式設定_休暇リスト();
    void 休暇マスターリスト表示();
    void 休暇リスト転記(int row);
    void botan_Click(int index);

    FieldFocus* focus_ = nullptr;
};
