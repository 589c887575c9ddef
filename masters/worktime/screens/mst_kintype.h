#pragma once

#include "masters/worktime/screens/form_parts.h"
#include "platform/value.h"

#include <QWidget>

#include <array>

class FlexGrid;
class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The employee work-type screen: each employee with a work type, picked from
// a chooser over the row and stored at once.
class mst_kintype : public QWidget {
    Q_OBJECT
public:
    explicit mst_kintype(QWidget* parent = nullptr);

    // Gives the employee (システム番号) the work type; nothing when either
    // reads as 0. False when the database refused it.
    bool 保存処理(const Value& get_syain, const Value& get_type);

    QLabel* midasi = nullptr;
    FlexGrid* hyou = nullptr;
    QComboBox* atai_com = nullptr;
    QLineEdit* toubotan = nullptr;
    QWidget* pic_bota = nullptr;
    std::array<PictureButton*, 1> botan{};
    PictureButton* imghelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void 書式設定();
    void 勤務タイプリスト表示();
    void 社員マスター全呼出();
    void 入力フォーム();
    void atai_com_Click(int index);
    void botan_Click(int index);

    KeptDb syudata_;
};
