#pragma once

#include "platform/value.h"

#include <QString>
#include <QWidget>

#include <array>

class FieldFocus;
class FlexGrid;
class PictureButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWindow;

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
