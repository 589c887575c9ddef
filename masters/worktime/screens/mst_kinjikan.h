#pragma once

#include "masters/worktime/kinsyu_store.h"
#include "masters/worktime/screens/form_parts.h"
#include "masters/worktime/week_buffer.h"

#include <QWidget>

#include <array>
#include <vector>

class FlexGrid;
class FloatingEditor;
class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The work-time table editor: a work type's week of time bands, one weekday
// at a time, edited in the band grid and registered or deleted whole.
class mst_kinjikan : public QWidget {
    Q_OBJECT
public:
    explicit mst_kinjikan(QWidget* parent = nullptr);

    // The band-grid cell under the shown editor as (column, row); (0, 0)
    // when none is.
    std::array<int, 2> edit_cell() const;
    const week::Buffer& weekBuffer() const { return week_buffer; }

    // The day switch: get_bf the selector column left, get_af the one chosen.
    void 仮データー処理(int get_bf, int get_af);
    // 1 registers the shown type, 2 deletes it.
    void 登録削除処理(int syori_atai);

    QLabel* midasi = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* kinjikanmei = nullptr;
    QLineEdit* kinjino = nullptr; // hidden
    QLabel* msglab = nullptr;
    FlexGrid* hyou_youbi = nullptr;
    FlexGrid* hyou = nullptr;
    FlexGrid* hyoulist = nullptr;
    QLineEdit* atai = nullptr;
    std::array<QComboBox*, 2> atai_com{};
    QLineEdit* toubotan = nullptr;
    std::array<PictureButton*, 3> botan{};
    PictureButton* imghelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commitEditor();
    void 書式設定();
    void 書式設定_曜日();
    void 表初期設リスト();
    void 勤務種類リスト設定();
    void 勤務タイプリスト表示();
    void 勤務タイプ表示();
    void hyou_youbi_Click();
    void hyoulist_Click();
    void botan_Click(int index);
    week::DayCells shownCells() const;
    void showDay(const week::DayCells& cells);
    void message(const QString& text);

    FloatingEditor* editor_ = nullptr;
    week::Buffer week_buffer;
    std::vector<kinsyu_store::Kind> kinds_; // as the kind chooser shows them
    KeptDb syudata_;
};
