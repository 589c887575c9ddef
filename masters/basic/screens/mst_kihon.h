#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class FieldFocus;
class PictureButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The basic settings: year form of dates, first day of the attendance
// month, the list reports' printer with its print-position adjustment, and
// whether the news is downloaded at start-up.
class mst_kihon : public QWidget {
    Q_OBJECT
public:
    // printers: the installed printers' names, in the platform's order.
    explicit mst_kihon(QWidget* parent = nullptr);
    explicit mst_kihon(const QStringList& printers, QWidget* parent = nullptr);

    // atai_1..atai_6 carry 和西暦表示, プリンター１, プリンター１Ｙ,
    // プリンター１Ｘ, ネット情報 and 月初日付; 1, 2 and 5 are hidden.
    std::array<QLineEdit*, 7> atai{};
    std::array<QRadioButton*, 2> waseireki{};
    QComboBox* prconb_0 = nullptr;
    QCheckBox* ck = nullptr;
    QLabel* syouolab = nullptr;
    QLabel* msglab = nullptr;
    std::array<PictureButton*, 2> botan{};
    PictureButton* imghelp = nullptr;

private:
    void 基本マスター呼出();
    void 基本情報マスター登録_転記();
    bool 基本情報マスター登録();
    void botan_Click(int index);

    FieldFocus* focus_ = nullptr;
};
