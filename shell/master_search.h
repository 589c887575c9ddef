#pragma once

#include "platform/value.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class FieldFocus;
class FlexGrid;
class PictureButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWindow;

// Typed conditions; an empty text sets no condition.
struct SearchConditions {
    QString name;
    QString number;
    QString kana;
    QString price; // kind 2 only
};

struct MasterRecord {
    QString number;
    QString name;
    QString systemNo;
};

// Records of the kind that satisfy every condition, by システム番号. Texts
// match literally, anywhere in the field, ignoring letter case and width; the
// price must equal the typed number. Nothing when the table has no rows or
// is missing from comsys.mdb (the suite's other masters).
std::optional<std::vector<MasterRecord>> find_master_records(int kind, const SearchConditions& conditions);

// Kana picker: the five letters of a row head (1 あ .. 10 わ, 0 none) in a
// letter mode (0 通常, 1 濁音, 2 半濁音, 3 小文字); "　" marks an empty slot.
QString picker_letters(int rowHead, int mode);
QString picker_mode_name(int mode);
int next_picker_mode(int mode);
// A picked letter as the kana box takes it: full-width katakana, blanks removed.
QString picker_kana(const QString& letter);

// Shows the search dialog for a kind (its text "1" to "5") and waits for it;
// returns the picked number, "" when it closed without a pick.
QString run_master_search(const Value& kind);

// The search dialog. Shown by run_master_search; a pick, the end button or
// another window of the program becoming active closes it.
class ken_mst : public QWidget {
    Q_OBJECT
public:
    ken_mst(int kind, QWidget* mainWindow);

    QLabel* midasi;
    std::array<QFrame*, 4> Shape1;
    std::array<QLabel*, 4> lab;
    std::array<QLineEdit*, 4> kenatai; // name, number, kana, price
    FlexGrid* hyou_go;
    QLabel* Label1;
    QPushButton* mojikirikae;
    FlexGrid* hyou;
    std::array<PictureButton*, 2> botan; // end, search
    QLineEdit* trnbotan;

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void 書式設定_抽出リスト();
    void 書式設定_五十音();
    void 抽出処理();
    void 五十音クリック();
    void 文字切替();
    void 行表示();
    void 選択(bool trim);
    void 終了();
    void activeWindowChanged(QWindow* w);

    int kind_;
    FieldFocus* focus_;
    int 母音 = 0;     // chosen row head, 1..10
    int 濁点区分 = 0; // letter mode
    bool wasActive_ = false;
    bool done_ = false;
};
