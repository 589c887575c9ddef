#pragma once

#include "attendance/day_computation.h"
#include "attendance/grid_model.h"
#include "attendance/period.h"
#include "attendance/reception_records.h"
#include "attendance/save_sequence.h"
#include "attendance/work_type.h"
#include "platform/db.h"

#include <QWidget>

#include <array>
#include <optional>

class FlexGrid;
class FloatingEditor;
class PictureButton;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class ScreenRegistry;

// The attendance entry screen: one employee's attendance period in a day
// grid, edited, computed and saved as queued reception records.
class ent_ridavi : public QWidget {
    Q_OBJECT
public:
    explicit ent_ridavi(QWidget* parent = nullptr);
    ~ent_ridavi() override;

    // The save's limits and clock; tests shorten and pin them.
    using SaveOptions = attendance::SaveOptions;
    static SaveOptions& saveOptions();

    // Reloads the grids for the chosen employee and the chosen month.
    void 社員選択処理();
    // Recomputes a day row after the editor left edit_cell, then the month.
    void 出勤集計処理(int g_hy);
    // Recounts the holiday kinds: 0 every day, else adds that day's kind.
    void 休暇出勤日計算処理(int get_hyouy);
    // Places the editor that fits hyou's current cell over it.
    void 入力フォーム();
    // Commits the open editor into its cell and runs a pending recompute.
    void commitEditing();
    // Sends the changed days to the reception queue.
    void 保存処理();

    const attendance::Sheet& sheet() const { return sheet_; }
    const attendance::Period& period() const { return period_; }
    const attendance::DefaultKinds& defaultKinds() const { return defaults_; }
    const attendance::WorkType& workType() const { return workType_; }

    // (0) column, (1) row of the hyou cell under the editor.
    std::array<int, 2> edit_cell{2, 1};

    QLabel* midasi = nullptr;
    FlexGrid* hyou = nullptr;
    FlexGrid* hyou_day = nullptr;
    FlexGrid* hyou_syain = nullptr;
    std::array<QComboBox*, 2> ym{};
    std::array<QLabel*, 3> lab{};
    QLabel* msglab = nullptr;
    std::array<QLabel*, 3> syalab{};
    std::array<QRadioButton*, 2> sortlist{};
    std::array<QRadioButton*, 2> kyuflg{};
    QComboBox* kyucom = nullptr;
    QLineEdit* atai = nullptr;
    QLineEdit* toubotan = nullptr;
    QLineEdit* syainsyscd = nullptr;
    QLineEdit* kintypecd = nullptr;
    std::array<PictureButton*, 2> botan{};
    PictureButton* imghelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Db& syudata();
    void リスト初期設定();
    void 書式設定();
    void 書式設定_日();
    void 書式設定_社員();
    void 社員マスター全呼出();
    void 社員リストソート処理();
    // Shows the employee's work type in kintypecd and lab(2); its code.
    long long 時間外フォーム呼出処理(Db& db);
    void chooseEmployee();
    // Lays the grids out and fills them with the chosen employee's stored
    // period, read from the file there now (the connection is opened again
    // when another file took its place); false, with the employee forgotten
    // and the user told (notRead leading the box), when it cannot be read.
    bool loadPeriod(const QString& notRead);
    // After a save that was imported: the period as stored now, the current
    // cells and the scroll positions kept.
    void showSavedPeriod();
    // After a save, with an employee chosen: the current cell takes its
    // editor or chooser with the focus, as a click on it gives them; a cell
    // that takes neither leaves the focus on the day grid.
    void resumeTyping();
    void setEmployee(std::optional<attendance::Employee> employee);
    void forgetEmployee();
    attendance::Period chosenPeriod() const;

    // Copying the sheet into the grids.
    void drawDayGrid();
    void drawCountGrid();
    void showDay(int row);
    void showTotalsAndCounts();
    void showSheet();

    attendance::DayRules dayRules() const;

    // Editing.
    bool employeeChosen() const;
    void tellNoEmployee();
    bool editableCell(int row, int col) const;
    void runPendingRecompute();
    bool beforeTextEditor(int row, int col);
    void commitCell(int row, int col, const QString& text);
    void markTyped();
    bool moveEditor(int key);
    void placeChooser(int row);
    void chooserPicked(int index);
    void gridClicked();
    void gridScrolled();
    void countKey(QKeyEvent* e);
    void parkChooser(int leftTwips);

    attendance::Sheet sheet_;
    attendance::Period period_;
    attendance::WorkType workType_;
    attendance::DefaultKinds defaults_;
    std::optional<attendance::Employee> employee_; // shown in syainsyscd and syalab(0)
    attendance::SaveTarget shown_; // the stored period the grids were filled from
    std::optional<Db> db_;
    FloatingEditor* editor_ = nullptr;
    bool loaded_ = false;
    bool placingChooser_ = false;
    bool saving_ = false;
};

// Registers ent_ridavi with the program's screens.
void registerAttendanceScreens(ScreenRegistry& registry);
