#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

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
    // twips, with the focus colour as its background. It and the choosers
    // draw in the grid's font, and follow it when it changes.
    FloatingEditor(FlexGrid* grid, Columns columns, StoreRow store);

    QLineEdit* editor() const { return editor_; }
    // The cell under the editor.
    int editRow() const { return editRow_; }
    int editCol() const { return editCol_; }

    // A drop-down list laid over nameCol when that cell is clicked. Its items
    // carry their codes as item data. Each time it is placed it gets
    // placedIndex (-1: none) while still hidden; when it gets the focus it
    // chooses the item of the row's code. Choosing an item while it shows
    // writes the item's name (first 40 characters) and code into the row;
    // Backspace empties both. It hides when it loses the focus.
    struct Chooser {
        QComboBox* box = nullptr;
        int nameCol = -1;
        int codeCol = -1;
        int placedIndex = -1;
    };
    void addChooser(const Chooser& chooser);
    // The chooser shown over a cell, nullptr when none is.
    QComboBox* shownChooser() const;
    // While the grid scrolls either way, the editor or chooser over a cell
    // follows it as long as the cell lies whole in view and goes out of
    // sight otherwise.
    void setFollowBothWays(bool on) { bothWays_ = on; }

    // For the screen's activation: the first data row's first editable cell
    // becomes current and the editor takes the focus out of sight, so that
    // typing edits that row until a cell is clicked.
    void activate();
    // Lays the editor over the grid's current cell, scrolling it into view;
    // nothing happens (false) outside the editable columns or when the
    // hooks refuse the cell.
    bool place();
    // Stores row when it is flagged and clears the flag once it is stored.
    bool storeRow(int row);

    // A grid whose cells take the typed text only when the editor leaves
    // them: shown gives the editor's text for a cell, commit takes it back
    // (in place of writing as typed and storing rows), beforePlace may refuse
    // a placement. The screen handles the editor's keys itself.
    struct Hooks {
        std::function<QString(int row, int col)> shown;
        std::function<void(int row, int col, const QString& text)> commit;
        std::function<bool(int row, int col)> beforePlace;
    };
    void setHooks(Hooks hooks);
    void setEditable(QList<int> columns) { columns_.editable = std::move(columns); }
    // Hands the text of the open cell to commit now and empties the editor,
    // which keeps the focus; nothing when no cell is open.
    void commit();
    bool isOpen() const { return open_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginTurn();
    void endTurn();
    void takeGridFont();
    const Chooser* chooserAt(int col) const;
    void placeChooser(const Chooser& chooser);
    void choose(const Chooser& chooser, int index);
    bool chooserEvent(const Chooser& chooser, QEvent* event);
    void followBothWays();
    void edited(const QString& text);
    void follow();
    void moveTo(int row);
    void fill();

    FlexGrid* grid_;
    QLineEdit* editor_;
    Columns columns_;
    StoreRow store_;
    QList<Chooser> choosers_;
    bool bothWays_ = false;
    int editRow_ = 0;
    int editCol_ = 0;
    bool turn_ = false; // the editor has the focus as far as the screen knows
    Hooks hooks_;
    bool open_ = false; // with hooks: the editor holds a cell's text
};
