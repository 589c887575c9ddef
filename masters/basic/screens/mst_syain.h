#pragma once

#include "masters/basic/syain_copy.h"

#include <QWidget>

#include <array>

class FieldFocus;
class FlexGrid;
class PictureButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The employee master: the employees of syudata.mdb listed, one shown in
// three boxes, registered or deleted in every copy of the employee table.
class mst_syain : public QWidget {
    Q_OBJECT
public:
    explicit mst_syain(QWidget* parent = nullptr);

    // Shows the employee of that system number; 0 shows nothing.
    void 社員表示処理(const QString& get_syscd);
    // Register (any value but 3) or delete (3) the employee in the boxes.
    void 全体マスター変更処理(int syoriflg);

    // atai_0 (hidden) システム番号, atai_1 社員番号, atai_2 社員名, atai_3 フリガナ
    std::array<QLineEdit*, 4> atai{};
    std::array<QLabel*, 4> lab{};
    QLineEdit* toubotan = nullptr;
    FlexGrid* hyou = nullptr;
    // The record buffer: every field of the shown employee's row.
    syain_copy::FieldTexts hyou_syain;
    std::array<QRadioButton*, 2> sortlist{};
    QPushButton* Command1 = nullptr;
    std::array<PictureButton*, 3> botan{};
    PictureButton* imghelp = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void 書式設定_社員リスト();
    void 社員マスター全呼出();
    void 画面クリア();
    void botan_Click(int index);

    FieldFocus* focus_ = nullptr;
};
