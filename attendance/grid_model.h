#pragma once

#include <QString>

#include <vector>

namespace attendance {

// The cell texts of one grid, rows x cols, every cell "" at first.
class TextGrid {
public:
    TextGrid() = default;
    TextGrid(int rows, int cols) { resize(rows, cols); }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Keeps the texts of the cells that remain; new cells are "".
    void resize(int rows, int cols);
    void setCols(int cols) { resize(rows_, cols); }
    // Every cell "", the size kept.
    void clear();

    // "" outside the grid.
    const QString& text(int row, int col) const;
    // Ignored outside the grid.
    void set(int row, int col, const QString& text);

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<QString> cells_;
};

// Layout of the day grid hyou.
namespace col {
inline constexpr int Day = 0;       // 日
inline constexpr int Weekday = 1;   // 曜
inline constexpr int Arrival = 2;   // 出社時間
inline constexpr int Departure = 3; // 退社時間
inline constexpr int Break = 4;     // 休憩時間
inline constexpr int Work = 5;      // 勤務時間
inline constexpr int Remark = 6;    // 備考
inline constexpr int Kind = 7;      // 出勤・休暇
inline constexpr int FirstWorkKind = 8;
inline constexpr int Fixed = 8;     // columns before the work kinds
} // namespace col

namespace row {
inline constexpr int FirstDay = 1;
inline constexpr int LastDay = 31;
inline constexpr int Totals = 32; // 合計
inline constexpr int Codes = 40;  // 勤務TypeCD: work-kind codes
inline constexpr int Count = 41;
} // namespace row

// Columns of the hidden twin hyou_system.
namespace sys {
inline constexpr int Code = 0;   // holiday-kind code
inline constexpr int Name = 1;   // holiday-kind name
inline constexpr int Flag = 2;   // flag::Unchanged, Changed or Recompute
inline constexpr int DayOff = 3; // 休出 of the kind
inline constexpr int Cols = 4;
} // namespace sys

// The values of a day's flag in hyou_system.
namespace flag {
inline const QString Unchanged;
inline const QString Changed = QStringLiteral("1");
inline const QString Recompute = QStringLiteral("2"); // a time was typed
} // namespace flag

// A day's holiday kind: code, name and 休出 as hyou_system holds them.
struct DayKind {
    QString code, name, dayOff;
};

// Rows of the day-count grid hyou_day.
namespace daycount {
inline constexpr int Name = 0;
inline constexpr int Code = 1;  // "-1", "-2", "k<n>", "s<n>" or a work-kind code
inline constexpr int Count = 2;
inline constexpr int LaidOutCols = 10;
// A typed count takes at most 999,999,999 days, which the stored count's
// 32 bits hold.
inline constexpr long long MaxTyped = 999'999'999;
} // namespace daycount

// The three grids of the attendance screen as texts.
struct Sheet {
    TextGrid hyou;        // day grid: 41 rows, 8 + work-kind columns
    TextGrid hyou_system; // per day: code, name, flag, 休出
    TextGrid hyou_day;    // day counts: name, code, count

    // True when the row is a day of the period (its day cell is filled).
    bool isDayRow(int r) const;
    // True for a cell of a day row that takes input: arrival to the last
    // work kind.
    bool isEntryCell(int r, int c) const { return isDayRow(r) && c >= col::Arrival && c < hyou.cols(); }
};

} // namespace attendance
