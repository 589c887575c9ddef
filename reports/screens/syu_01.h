#pragma once

#include "masters/basic/syain_order.h"
#include "platform/db.h"
#include "reports/report_grid.h"
#include "shell/csv_export.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class FlexGrid;
class PictureButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The report screen: the criteria of one report (fixed for the life of the
// form), its grid, extract, print, CSV file and help. The report's own
// procedures fill the grid; the print and the CSV export read the screen
// through ReportView.
class syu_01 : public QWidget, public ReportView {
    Q_OBJECT
public:
    explicit syu_01(QWidget* parent = nullptr);
    ~syu_01() override;

    // What one report number plugs into the screen. Each may be empty.
    struct Procedures {
        std::function<void(syu_01&)> layout;  // shapes the grids, titles and criteria
        std::function<void(syu_01&)> extract; // runs the layout, then fills the grids
        std::function<void(syu_01&)> print;   // prints what the grids hold now
    };
    // Replaces the procedures of a report number (1..6); all six are built in.
    static void setProcedures(int reportNo, Procedures procedures);
    static Procedures procedures(int reportNo);

    int reportNo() const; // the number in chouno, 0 when none

    // Criteria panels; a layout shows those it names and hides the others.
    enum Criterion {
        DateRange = 0x1,     // pic_ymd_t1
        YearMonth = 0x2,     // Pic_yyyymm
        EmployeeRange = 0x4, // pic_tantou with tancd(0) and tancd(1)
        ReportFourChecks = 0x8, // print_zero and print_flg
    };
    void showCriteria(int criteria);

    // Hides hyou, sets the titles (midasi(0) the title, (1) and (2) empty)
    // and lays the grid out empty with one data row; shows it again.
    void applyLayout(const reports::GridLayout& layout);
    // Rows 1..n of hyou (hidden while filled).
    void fillRows(const reports::GridRows& rows);

    // syudata.mdb of the tree, opened on first use and kept for the screen.
    Db& syudata();
    // The employee order of this PC, read once for the screen.
    syain_order::Order employeeOrder();

    // Button activation: 0 close, 1 extract, 2 print. Ignored while busy.
    void activate(int index);
    bool busy() const { return busy_; }

    // ReportView
    QString heading(int index) const override;
    QString reportNumber() const override;
    int rowCount() const override;
    int colCount() const override;
    int colWidth(int col) const override;
    QString cellText(int row, int col) const override;
    void setStatus(const QString& text) override;

    // Controls, by their names.
    QLabel* Image1 = nullptr;
    std::array<PictureButton*, 3> botan{}; // close, extract, print
    PictureButton* imghelp = nullptr;
    QWidget* csvex = nullptr;
    QWidget* pic_ymd_t1 = nullptr;
    QWidget* Pic_yyyymm = nullptr;
    QWidget* pic_tantou = nullptr;
    std::array<QLineEdit*, 2> ymd{};
    std::array<QComboBox*, 2> yyyymm{};
    std::array<QLineEdit*, 2> tancd{};
    std::array<QLineEdit*, 2> ntancd{};
    std::array<QLineEdit*, 2> systancd{};
    QCheckBox* print_zero = nullptr;
    QCheckBox* print_flg = nullptr;
    QLabel* chulab = nullptr;
    QLabel* jyoulab = nullptr;
    FlexGrid* hyou = nullptr;
    FlexGrid* hyou_day = nullptr;
    QWidget* pic_msg = nullptr;
    std::array<QLabel*, 5> midasi{};
    QLineEdit* chouno = nullptr;
    QLineEdit* karibotan = nullptr;
    QLineEdit* botabox = nullptr;
    QLineEdit* toubotan = nullptr;

    // The last accepted texts of the year and month boxes.
    std::array<QString, 2> yyyymmAccepted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formLoad();
    void formActivate();
    void 帳票画面作成メイン();
    void focusAfter(int index);
    void tancdLostFocus(int i);
    void tancdSearch(int i);
    void ymdGotFocus(int i);
    void ymdLostFocus(int i);
    void yyyymmLostFocus(int i);
    void yyyymmChosen(int i);
    void Image1_Click();
    // The event filter's handlers, one per box; true when the event is used up.
    bool image1Event(QEvent* event);
    bool tancdEvent(int i, QEvent* event);
    bool ntancdEvent(int i, QEvent* event);
    bool ymdEvent(int i, QEvent* event);
    bool yyyymmEvent(int i, bool lineEdit, QEvent* event);
    bool focusStopEvent(QLineEdit* stop, QEvent* event);

    std::optional<Db> syudata_;
    std::optional<syain_order::Order> employeeOrder_;
    bool busy_ = false;
    bool leavingYyyymm_ = false;
    int clicks_ = 0;
};
