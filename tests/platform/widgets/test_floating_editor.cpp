#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/floating_editor.h"
#include "platform/twips.h"
#include "tests/support/waits.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// A work-kind style screen: key, name and change flag; rows stored into a list.
struct Screen {
    QWidget form;
    FlexGrid* grid;
    QLineEdit* stop;
    std::unique_ptr<FloatingEditor> ed;
    QStringList stored; // "key:name" in the order stored
    int nextKey = 1;
    bool storeFails = false;

    explicit Screen(const QStringList& names, int visibleRows = 0)
    {
        form.resize(646, 496);
        grid = new FlexGrid(&form);
        grid->setObjectName(QStringLiteral("hyou"));
        const int height = visibleRows ? 2 + 20 * (visibleRows + 1) : twips::toPixels(5865);
        grid->setGeometry(24, 90, twips::toPixels(5115), height);
        grid->setCols(3);
        grid->setFixedCols(0);
        grid->setRows(names.size() + 2);
        for (int r = 0; r < grid->rows(); ++r)
            grid->setRowHeight(r, 300);
        grid->setColWidth(0, 0);
        grid->setColWidth(1, 4800);
        grid->setColWidth(2, 0);
        grid->setTextMatrix(0, 1, QStringLiteral("勤務種類名称"));
        for (int i = 0; i < names.size(); ++i) {
            grid->setTextMatrix(i + 1, 0, QString::number(100 + i));
            grid->setTextMatrix(i + 1, 1, names[i]);
        }
        nextKey = 100 + names.size();
        stop = makeFocusStop(&form);
        ed = std::make_unique<FloatingEditor>(grid, FloatingEditor::Columns{{1}, 2}, [this](int row) {
            if (storeFails)
                return false;
            if (grid->textMatrix(row, 0).isEmpty())
                grid->setTextMatrix(row, 0, QString::number(nextKey++));
            stored << grid->textMatrix(row, 0) + u':' + grid->textMatrix(row, 1);
            return true;
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form, test_waits::untilHangMs()));
    }

    QLineEdit* editor() const { return ed->editor(); }

    void type(const QString& text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(editor(), &e);
    }

    void clickCell(int row)
    {
        QWidget* vp = grid->table()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, grid->cellRect(row, 1).center() - grid->table()->geometry().topLeft());
    }

    // The editor lies exactly over the cell.
    bool overCell(int row) const
    {
        const QRect cell = grid->cellRect(row, 1).translated(grid->pos());
        return editor()->isVisible() && editor()->pos() == cell.topLeft() && editor()->width() == cell.width();
    }
};

// A band-grid style screen edited cell by cell: a fixed row and column, time
// columns 1 and 2, a chooser over column 3 writing its code into hidden 4,
// more columns than fit across.
struct CellScreen {
    QWidget form;
    FlexGrid* grid;
    QComboBox* chooser;
    std::unique_ptr<FloatingEditor> ed;

    CellScreen()
    {
        form.resize(700, 400);
        grid = new FlexGrid(&form);
        grid->setGeometry(10, 60, twips::toPixels(4800), twips::toPixels(2100)); // 5 rows of 400
        grid->setRows(6);
        grid->setCols(7);
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        for (int r = 0; r < 6; ++r)
            grid->setRowHeight(r, 400);
        const int widths[7] = {600, 1200, 1200, 1800, 0, 1200, 1200};
        for (int c = 0; c < 7; ++c)
            grid->setColWidth(c, widths[c]);
        ed = std::make_unique<FloatingEditor>(grid, FloatingEditor::Columns{{1, 2, 5, 6}, -1}, [](int) { return true; });
        ed->setHooks({[this](int row, int col) { return grid->textMatrix(row, col).remove(u':'); },
                      [this](int row, int col, const QString& typed) {
                          grid->setTextMatrix(row, col, typed.isEmpty() ? typed : QStringLiteral("%1=%2").arg(col).arg(typed));
                      },
                      nullptr});
        ed->setFollowBothWays(true);
        chooser = new QComboBox(&form);
        chooser->addItem(QStringLiteral("早朝").leftJustified(40) + QStringLiteral("7").rightJustified(10), QStringLiteral("7"));
        chooser->addItem(QStringLiteral("残業").leftJustified(40) + QStringLiteral("9").rightJustified(10), QStringLiteral("9"));
        ed->addChooser({chooser, 3, 4, -1});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form, test_waits::untilHangMs()));
    }

    QLineEdit* editor() const { return ed->editor(); }
    void clickCell(int row, int col)
    {
        QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {},
                          grid->cellRect(row, col).center() - grid->table()->geometry().topLeft());
    }
    bool over(QWidget* w, int row, int col) const
    {
        return w->isVisible() && w->pos() == grid->cellRect(row, col).translated(grid->pos()).topLeft();
    }
};

} // namespace

class TestFloatingEditor : public QObject {
    Q_OBJECT
private slots:
    void typingInTheEmptyTableAddsARowAndEnterStoresIt()
    {
        Screen s({});
        QCOMPARE(s.grid->rows(), 2);
        s.ed->activate();
        QVERIFY(s.editor()->hasFocus());
        QVERIFY(s.editor()->x() < 0); // out of sight, but typing edits row 1
        s.type(QStringLiteral("早"));
        QCOMPARE(s.grid->textMatrix(1, 1), QStringLiteral("早"));
        QCOMPARE(s.grid->textMatrix(1, 2), QStringLiteral("1"));
        QCOMPARE(s.grid->rows(), 3); // the next empty row
        s.type(QStringLiteral("朝 "));
        QCOMPARE(s.grid->textMatrix(1, 1), QStringLiteral("早朝"));
        QCOMPARE(s.grid->rows(), 3);
        QVERIFY(s.stored.isEmpty());

        QTest::keyClick(s.editor(), Qt::Key_Return);
        QCOMPARE(s.stored, QStringList{"100:早朝"});
        QCOMPARE(s.grid->textMatrix(1, 0), QStringLiteral("100"));
        QCOMPARE(s.grid->textMatrix(1, 2), QString());
        QCOMPARE(s.grid->row(), 2);
        QVERIFY(s.overCell(2));
        QCOMPARE(s.editor()->text(), QString());
        // Enter on the (empty) last row does nothing and stores nothing.
        QTest::keyClick(s.editor(), Qt::Key_Return);
        QCOMPARE(s.grid->row(), 2);
        QCOMPARE(s.stored.size(), 1);
    }

    void clickingACellPlacesTheEditorWithItsText()
    {
        Screen s({QStringLiteral("早朝"), QStringLiteral("通常"), QStringLiteral("残業")});
        s.ed->activate();
        s.clickCell(2);
        QVERIFY(s.overCell(2));
        QVERIFY(s.editor()->hasFocus());
        QCOMPARE(s.editor()->text(), QStringLiteral("通常"));
        QVERIFY(!s.editor()->hasSelectedText());
        QCOMPARE(s.editor()->palette().color(QPalette::Base), FieldFocus::focusColour());
        QVERIFY(s.stored.isEmpty()); // nothing was changed
    }

    void leavingTheEditorStoresTheRowItWasOver()
    {
        Screen s({QStringLiteral("早朝"), QStringLiteral("通常"), QStringLiteral("残業")});
        s.ed->activate();
        s.clickCell(1);
        s.editor()->selectAll();
        s.type(QStringLiteral("深夜"));
        QCOMPARE(s.grid->textMatrix(1, 2), QStringLiteral("1"));
        // Clicking another row stores the edited row, not the clicked one.
        s.clickCell(3);
        QCOMPARE(s.stored, QStringList{"100:深夜"});
        QVERIFY(s.overCell(3));
        QCOMPARE(s.editor()->text(), QStringLiteral("残業"));

        // A button first moves the focus to the stop: the row is stored.
        s.type(QStringLiteral("2"));
        commitToFocusStop(s.stop);
        QCOMPARE(s.stored, QStringList({"100:深夜", "102:残業2"}));
        QVERIFY(s.editor()->isHidden());
        QCOMPARE(s.editor()->text(), QString());
        QCOMPARE(s.grid->textMatrix(3, 1), QStringLiteral("残業2"));

        // Leaving an unchanged row stores nothing.
        s.clickCell(2);
        commitToFocusStop(s.stop);
        QCOMPARE(s.stored.size(), 2);
    }

    void activatingAgainFinishesTheRowBeingEdited()
    {
        Screen s({QStringLiteral("早朝"), QStringLiteral("通常")});
        s.ed->activate();
        s.clickCell(2);
        s.type(QStringLiteral("X"));
        QVERIFY(s.editor()->hasFocus());
        s.ed->activate(); // the screen becomes the active one again, the editor still focused
        QCOMPARE(s.stored, QStringList{"101:通常X"});
        QCOMPARE(s.ed->editRow(), 1);
        QCOMPARE(s.editor()->text(), QStringLiteral("早朝"));
        s.type(QStringLiteral("Y"));
        QCOMPARE(s.grid->textMatrix(1, 1), QStringLiteral("早朝Y"));
        QCOMPARE(s.grid->textMatrix(2, 1), QStringLiteral("通常X"));
    }

    void erasedNameIsStoredEmpty()
    {
        Screen s({QStringLiteral("通常")});
        s.ed->activate();
        s.clickCell(1);
        s.editor()->selectAll();
        QTest::keyClick(s.editor(), Qt::Key_Delete);
        QCOMPARE(s.grid->textMatrix(1, 1), QString());
        QTest::keyClick(s.editor(), Qt::Key_Down);
        QCOMPARE(s.stored, QStringList{"100:"});
        QCOMPARE(s.grid->rows(), 3); // no row added for an empty name
    }

    void aFailedStoreKeepsTheRowFlagged()
    {
        Screen s({QStringLiteral("通常")});
        s.ed->activate();
        s.clickCell(1);
        s.type(QStringLiteral("A"));
        s.storeFails = true;
        commitToFocusStop(s.stop);
        QVERIFY(s.stored.isEmpty());
        QCOMPARE(s.grid->textMatrix(1, 2), QStringLiteral("1"));
        s.storeFails = false;
        s.clickCell(1);
        commitToFocusStop(s.stop);
        QCOMPARE(s.stored, QStringList{"100:通常A"});
        QCOMPARE(s.grid->textMatrix(1, 2), QString());
    }

    void upAndDownStopAtTheEnds()
    {
        Screen s({QStringLiteral("a"), QStringLiteral("b")});
        s.ed->activate();
        s.clickCell(1);
        QTest::keyClick(s.editor(), Qt::Key_Up);
        QCOMPARE(s.grid->row(), 1);
        QTest::keyClick(s.editor(), Qt::Key_Down);
        QTest::keyClick(s.editor(), Qt::Key_Down);
        QCOMPARE(s.grid->row(), 3); // the empty last row
        QTest::keyClick(s.editor(), Qt::Key_Down);
        QCOMPARE(s.grid->row(), 3);
        s.type(QStringLiteral("c"));
        QTest::keyClick(s.editor(), Qt::Key_Up);
        QCOMPARE(s.grid->row(), 2);
        QCOMPARE(s.stored, QStringList{"102:c"});
        QCOMPARE(s.editor()->text(), QStringLiteral("b"));
        QVERIFY(s.overCell(2));
    }

    void scrollingMovesTheEditorWithItsCellOrOutOfSight()
    {
        QStringList names;
        for (int i = 1; i <= 20; ++i)
            names << QStringLiteral("種類%1").arg(i);
        Screen s(names, 5); // the heading and five rows fit, the fifth ends at the edge
        QCOMPARE(s.grid->visibleRows(), 5);
        s.ed->activate();
        s.clickCell(2);
        QVERIFY(s.overCell(2));
        const int x = s.editor()->x();

        s.grid->setTopRow(2);
        QVERIFY(s.overCell(2));
        s.grid->setTopRow(3); // the row scrolled away
        QCOMPARE(s.editor()->y(), twips::toPixels(-1000));
        QCOMPARE(s.editor()->x(), x);
        s.grid->setTopRow(1);
        QVERIFY(s.overCell(2));
        // Moving down to a row beyond the window scrolls the grid to it.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(s.editor(), Qt::Key_Down);
        QCOMPARE(s.grid->row(), 10);
        QVERIFY(s.overCell(10));
        QCOMPARE(s.grid->topRow(), 6); // row 10 is the last row that fits
        s.grid->setTopRow(7);
        QVERIFY(s.overCell(10));
        // As the last row that fits it goes out of sight when the grid scrolls.
        s.grid->setTopRow(6);
        QCOMPARE(s.editor()->y(), twips::toPixels(-1000));
    }

    void cellByCellCommitsIntoTheCellUnderTheEditor()
    {
        CellScreen s;
        s.grid->setTextMatrix(2, 1, QStringLiteral("8:30"));
        s.clickCell(2, 1);
        QCOMPARE(s.editor()->text(), QStringLiteral("830"));
        QCOMPARE(s.editor()->selectedText(), QStringLiteral("830"));
        QTest::keyClicks(s.editor(), QStringLiteral("9"));
        QCOMPARE(s.grid->textMatrix(2, 1), QStringLiteral("8:30")); // nothing written while typing
        s.clickCell(2, 2);
        QCOMPARE(s.grid->textMatrix(2, 1), QStringLiteral("1=9"));
        QCOMPARE(s.ed->editCol(), 2);
        QTest::keyClicks(s.editor(), QStringLiteral("5"));
        // The grid's current cell moved before the editor gave up its text.
        s.grid->setCurrentCell(4, 6);
        s.ed->commit();
        QCOMPARE(s.grid->textMatrix(2, 2), QStringLiteral("2=5"));
        QCOMPARE(s.grid->textMatrix(4, 6), QString());
        QVERIFY(!s.ed->isOpen());
    }

    void chooserWritesNameAndCode()
    {
        CellScreen s;
        s.grid->setTextMatrix(3, 4, QStringLiteral("9"));
        s.clickCell(3, 3);
        QVERIFY(s.over(s.chooser, 3, 3));
        QCOMPARE(s.chooser->currentIndex(), 1); // the row's code
        QCOMPARE(s.grid->textMatrix(3, 3), QStringLiteral("残業"));
        QTest::keyClick(s.chooser, Qt::Key_Up);
        QCOMPARE(s.grid->textMatrix(3, 3), QStringLiteral("早朝"));
        QCOMPARE(s.grid->textMatrix(3, 4), QStringLiteral("7"));
        QTest::keyClick(s.chooser, Qt::Key_Backspace);
        QCOMPARE(s.grid->textMatrix(3, 3), QString());
        QCOMPARE(s.grid->textMatrix(3, 4), QString());
        s.grid->setLeftCol(1); // placing it scrolled column 3 into view
        QCOMPARE(s.ed->shownChooser(), s.chooser);
        s.clickCell(1, 1);
        QVERIFY(s.chooser->isHidden());
        QCOMPARE(s.ed->shownChooser(), nullptr);
        QVERIFY(s.over(s.editor(), 1, 1));
        QCOMPARE(s.ed->editCol(), 1);
    }

    // Either way the editor follows its cell while the cell is in view; a
    // column ending on the grid's right edge is not.
    void cellByCellFollowsBothWays()
    {
        CellScreen s;
        QCOMPARE(s.grid->visibleCols(), 2); // column 3 ends on the edge (600 + 1200 + 1200 + 1800 = 4800)
        s.clickCell(1, 2);
        QVERIFY(s.over(s.editor(), 1, 2));
        s.grid->setLeftCol(2);
        QVERIFY(s.over(s.editor(), 1, 2));
        s.grid->setLeftCol(3);
        QCOMPARE(s.editor()->x(), twips::toPixels(-5000));
        s.grid->setLeftCol(1);
        QVERIFY(s.over(s.editor(), 1, 2));
        // The chooser follows its cell the same way; ending on the edge is out of view.
        s.clickCell(2, 3);
        s.grid->setLeftCol(1);
        QCOMPARE(s.chooser->x(), twips::toPixels(-5000));
        s.grid->setLeftCol(2);
        QVERIFY(s.over(s.chooser, 2, 3));
        // Scrolled down, a row below the first window's last follows too.
        s.grid->setTopRow(3);
        s.clickCell(5, 2);
        QVERIFY(s.over(s.editor(), 5, 2));
        s.grid->setLeftCol(1);
        QVERIFY(s.over(s.editor(), 5, 2));
        s.grid->setTopRow(2); // row 5 cut at the bottom
        QCOMPARE(s.editor()->x(), twips::toPixels(-5000));
    }
};

QTEST_MAIN(TestFloatingEditor)
#include "test_floating_editor.moc"
