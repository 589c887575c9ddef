#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

class FlexGrid;
class QComboBox;
class QLineEdit;

// The cell editor of a master screen's grid: one borderless text box laid
// over the current cell of an editable column. What is typed goes into the
// cell at once (without blanks at either end), a changed row gets "1" in its
// hidden flag column, a name typed into the last row adds an empty row after
// it, and a flagged row is stored when the editor leaves it (Enter, Down or
// Up to the next or previous row, or the focus going elsewhere). The screen
// supplies its columns and the routine that stores one row.
class FloatingEditor : public QObject {
    Q_OBJECT
public:
    struct Columns {
        QList<int> editable; // the columns the editor is laid over
        int flag = -1;       // the hidden change flag: "1" while unstored
    };
    // Stores one grid row (giving a new row its key as well); false when it
    // could not, which leaves the row flagged.
    using StoreRow = std::function<bool(int row)>;

    // The editor is made as a sibling of the grid, named "atai", 1365 x 270
    // twips, with the focus colour as its background.
    FloatingEditor(FlexGrid* grid, Columns columns, StoreRow store);

    QLineEdit* editor() const { return editor_; }
    // The cell under the editor.
    int editRow() const { return editRow_; }
    int editCol() const { return editCol_; }

    // For the screen's activation: the first data row's first editable cell
    // becomes current and the editor takes the focus out of sight, so that
    // typing edits that row until a cell is clicked.
    void activate();
    // Lays the editor over the grid's current cell, scrolling it into view;
    // nothing happens outside the editable columns.
    void place();
    // Stores row when it is flagged and clears the flag once it is stored.
    bool storeRow(int row);

    // Cell by cell instead of row by row, for grids whose columns hold
    // different things: no change flag and nothing written while typing. The
    // text box gets load() of its cell, all selected; when it leaves, the cell
    // under it (not the grid's current cell) gets commit() of the typed text.
    // move() gives the cell (row, col) a key leads to, or nothing.
    struct CellRules {
        std::function<QString(int col, const QString& cell)> load;
        std::function<QString(int col, const QString& typed)> commit;
        std::function<std::optional<std::pair<int, int>>(int key, int row, int col)> move;
    };
    void setCellRules(CellRules rules);

    // A drop-down list laid over nameCol instead of the text box (with cell
    // rules). Its items carry their codes as item data. Each time it is
    // placed it gets placedIndex (-1: none) while still hidden; when it gets
    // the focus it chooses the item of the row's code. Choosing an item while
    // it shows writes the item's name (first 40 characters) and code into the
    // row; Backspace empties both.
    struct Chooser {
        QComboBox* box = nullptr;
        int nameCol = -1;
        int codeCol = -1;
        int placedIndex = -1;
    };
    void addChooser(const Chooser& chooser);

    // Ends the editor's turn now, as if the focus had gone elsewhere.
    void commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginTurn();
    void endTurn();
    void edited(const QString& text);
    void follow();
    void moveTo(int row);
    const Chooser* chooserAt(int col) const;
    void placeChooser(const Chooser& chooser);
    void choose(const Chooser& chooser, int index);
    bool chooserEvent(const Chooser& chooser, QEvent* event);
    void commitCell();
    void moveToCell(int row, int col);
    void followCell();

    FlexGrid* grid_;
    QLineEdit* editor_;
    Columns columns_;
    StoreRow store_;
    int editRow_ = 0;
    int editCol_ = 0;
    bool turn_ = false; // the editor has the focus as far as the screen knows
    std::optional<CellRules> cellRules_;
    QList<Chooser> choosers_;
};
