#include "platform/widgets/flex_grid.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

QStringList column(const FlexGrid& g, int col)
{
    QStringList out;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        out << g.textMatrix(r, col);
    return out;
}

// A grid of one fixed row, one column, filled with the given texts.
void fill(FlexGrid& g, const QStringList& texts)
{
    g.setCols(2);
    g.setFixedCols(0);
    g.setRows(texts.size() + 1);
    for (int i = 0; i < texts.size(); ++i) {
        g.setTextMatrix(i + 1, 0, texts[i]);
        g.setTextMatrix(i + 1, 1, QString::number(i)); // where the row came from
    }
}

} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void genericSort_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("numbers by value") << QStringList{"10", "9", "100", "-1", "2.5"}
                                          << QStringList{"-1", "2.5", "9", "10", "100"};
        QTest::newRow("numbers before texts")
            << QStringList{"b", "10", "a", "9", "A01"} << QStringList{"9", "10", "A01", "a", "b"};
        QTest::newRow("blanks are texts") << QStringList{"3", "", "x", " ", "1"}
                                          << QStringList{"1", "3", "", " ", "x"};
        QTest::newRow("padded numbers count by value, then by text")
            << QStringList{" 7", "07", "7", "7.0", "8x"} << QStringList{" 7", "07", "7", "7.0", "8x"};
        QTest::newRow("signs and fractions") << QStringList{"+3", ".5", "-0.25", "1e3", "3."}
                                             << QStringList{"-0.25", ".5", "+3", "3.", "1e3"};
        QTest::newRow("japanese employee numbers")
            << QStringList{"社員2", "12", "社員10", "２", "3"} << QStringList{"3", "12", "社員10", "社員2", "２"};
    }

    void genericSort()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, ascending);
        FlexGrid g;
        fill(g, cells);
        g.sort(0, FlexGrid::Sort::GenericAscending);
        QCOMPARE(column(g, 0), ascending);
        // Whole rows move with their key.
        for (int r = 1; r < g.rows(); ++r)
            QCOMPARE(cells.at(g.textMatrix(r, 1).toInt()), g.textMatrix(r, 0));

        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        g.sort(0, FlexGrid::Sort::GenericDescending);
        QCOMPARE(column(g, 0), descending);
    }

    void genericOrderIsTotal()
    {
        // Antisymmetric and transitive over a mix, so every sort ends the
        // same whatever order the rows start in.
        const QStringList mix = {"", " ", "0", "00", "-0", "1", "1.0", "01", "10", "9", "a", "A", "1a",
                                 "a1", ".", "-", "+", "2.", ".2", "１", "社員", " 3 ", "3"};
        for (const QString& a : mix) {
            QCOMPARE(FlexGrid::compareGeneric(a, a), 0);
            for (const QString& b : mix) {
                const int ab = FlexGrid::compareGeneric(a, b);
                QCOMPARE(ab > 0, FlexGrid::compareGeneric(b, a) < 0);
                if (a != b)
                    QVERIFY2(ab != 0, qPrintable(a + u'|' + b));
                for (const QString& c : mix)
                    if (ab < 0 && FlexGrid::compareGeneric(b, c) < 0)
                        QVERIFY2(FlexGrid::compareGeneric(a, c) < 0, qPrintable(a + u'|' + b + u'|' + c));
            }
        }
        FlexGrid g;
        fill(g, mix);
        g.sort(0, FlexGrid::Sort::GenericAscending);
        const QStringList once = column(g, 0);
        QStringList shuffled = mix;
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        fill(g, shuffled);
        g.sort(0, FlexGrid::Sort::GenericAscending);
        QCOMPARE(column(g, 0), once);
    }

    void numericSortKeepsEqualKeysInOrder()
    {
        FlexGrid g;
        fill(g, {"10", "abc", "9", "", "2x", "9.0", "-1"});
        g.sort(0, FlexGrid::Sort::NumericAscending);
        // "abc" and "" read as 0 and keep their order; "2x" reads as 2.
        QCOMPARE(column(g, 0), QStringList({"-1", "abc", "", "2x", "9", "9.0", "10"}));
        g.sort(0, FlexGrid::Sort::NumericDescending);
        QCOMPARE(column(g, 0), QStringList({"10", "9", "9.0", "2x", "abc", "", "-1"}));
        // The fixed heading row never moves.
        g.setTextMatrix(0, 0, QStringLiteral("見出し"));
        g.sort(0, FlexGrid::Sort::NumericAscending);
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("見出し"));
    }

    void textMatrixRoundTrip()
    {
        FlexGrid g;
        g.setRows(4);
        g.setCols(3);
        const QString multi = QStringLiteral("一行目\n\r二行目");
        g.setTextMatrix(2, 1, QStringLiteral("勤務種類名称"));
        g.setTextMatrix(3, 2, multi);
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("勤務種類名称"));
        QCOMPARE(g.textMatrix(3, 2), multi);
        QCOMPARE(g.textMatrix(1, 1), QString());
        QCOMPARE(g.textMatrix(9, 9), QString()); // outside the grid
        g.setTextMatrix(9, 9, QStringLiteral("x")); // ignored
        QCOMPARE(g.rows(), 4);

        g.setCurrentCell(2, 1);
        QCOMPARE(g.text(), QStringLiteral("勤務種類名称"));
        g.setText(QStringLiteral("早朝"));
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("早朝"));

        // Shrinking drops rows; growing brings empty ones.
        g.setRows(3);
        g.addRow();
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.textMatrix(3, 2), QString());
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("早朝"));

        // clear() empties texts and cell formats, keeps size and widths.
        g.setColWidth(1, 4800);
        g.setCellBackground(2, 1, QColor(255, 200, 200));
        g.clear();
        QCOMPARE(g.textMatrix(2, 1), QString());
        QCOMPARE(g.cellBackground(2, 1), g.palette().color(QPalette::Base));
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.colWidth(1), 4800);
    }

    void hiddenRowsAndColumns()
    {
        FlexGrid g;
        g.resize(400, 200);
        g.setRows(4);
        g.setCols(3);
        g.setFixedCols(0);
        g.setColWidth(0, 0);
        g.setColWidth(1, 4800);
        g.setColWidth(2, 0);
        g.setTextMatrix(1, 0, QStringLiteral("17"));
        g.setTextMatrix(1, 2, QStringLiteral("1"));
        QCOMPARE(g.colWidth(0), 0);
        QVERIFY(g.table()->isColumnHidden(0));
        QVERIFY(g.table()->isColumnHidden(2));
        QVERIFY(!g.table()->isColumnHidden(1));
        QCOMPARE(g.cellRect(1, 0).width(), 0);
        // The visible column starts where the hidden one would have.
        QCOMPARE(g.cellRect(1, 1).left(), g.cellRect(1, 0).left());
        QCOMPARE(g.cellRect(1, 1).width(), 320);
        // Hidden cells keep their keys and flags.
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("17"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("1"));

        g.setRowHeight(2, 0);
        QVERIFY(g.table()->isRowHidden(2));
        QCOMPARE(g.cellRect(3, 1).top(), g.cellRect(2, 1).top());
        g.setRowHeight(2, 300);
        QVERIFY(!g.table()->isRowHidden(2));
        QCOMPARE(g.rowHeight(2), 300);
        QCOMPARE(g.cellRect(3, 1).top(), g.cellRect(2, 1).top() + 20);
        g.setColWidth(0, 1200);
        QVERIFY(!g.table()->isColumnHidden(0));
        QCOMPARE(g.cellRect(1, 1).left(), g.cellRect(1, 0).left() + 80);
    }

    void scrollingKeepsFixedCellsAndMovesRects()
    {
        FlexGrid g;
        g.resize(300, 2 + 6 * 20); // the frame and six rows of 20 pixels
        g.setCols(3);
        g.setRows(21);
        g.setFixedCols(1);
        for (int r = 0; r < g.rows(); ++r)
            g.setRowHeight(r, 300);
        const QPoint origin = g.contentsRect().topLeft();
        QCOMPARE(g.cellRect(0, 0).topLeft(), origin);
        QCOMPARE(g.cellRect(3, 1).top(), origin.y() + 60);
        QCOMPARE(g.cellRectTwips(3, 1).top(), (origin.y() + 60) * 15);

        QSignalSpy scrolled(&g, &FlexGrid::scrolled);
        g.setTopRow(5);
        QCOMPARE(g.topRow(), 5);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(g.cellRect(0, 1).top(), origin.y());      // the heading stays
        QCOMPARE(g.cellRect(5, 1).top(), origin.y() + 20); // first row under it
        QVERIFY(g.cellRect(3, 1).top() < origin.y() + 20); // scrolled away upwards
        QVERIFY(g.table()->isRowHidden(3));
        QVERIFY(!g.table()->isRowHidden(0));
        // What is drawn agrees with the rectangles.
        const QRect drawn = g.table()->visualRect(g.table()->model()->index(7, 1));
        QCOMPARE(drawn.translated(g.table()->geometry().topLeft()).adjusted(0, 0, 1, 1), g.cellRect(7, 1)); // less the grid line

        // Setting the current cell never scrolls; ensureVisible scrolls the least.
        g.setCurrentCell(20, 1);
        QCOMPARE(g.topRow(), 5);
        g.ensureVisible(20, 1);
        QVERIFY(g.cellRect(20, 1).bottom() <= g.table()->geometry().bottom());
        QVERIFY(g.cellRect(g.topRow() - 1, 1).top() < origin.y() + 20);
        g.ensureVisible(2, 1);
        QCOMPARE(g.topRow(), 2);
        // The top row cannot pass the last one that still fills the grid.
        g.setTopRow(100);
        QVERIFY(g.topRow() < 20);
        QVERIFY(g.cellRect(20, 1).bottom() <= g.table()->geometry().bottom());
        g.setTopRow(0); // into the fixed rows: the first scrolling row
        QCOMPARE(g.topRow(), 1);
    }

    void visibleRows_data()
    {
        QTest::addColumn<int>("gridHeight"); // pixels
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("expected");
        // Rows of 300 twips (20 pixels); a row ending exactly at the edge does not fit.
        QTest::newRow("four rows end at the edge") << 80 << 1 << 2;
        QTest::newRow("one pixel more") << 81 << 1 << 3;
        QTest::newRow("no fixed row") << 81 << 0 << 4;
        QTest::newRow("all rows fit") << 400 << 1 << 10;
    }

    void visibleRows()
    {
        QFETCH(int, gridHeight);
        QFETCH(int, fixedRows);
        QFETCH(int, expected);
        FlexGrid g;
        g.setRows(10);
        g.setFixedRows(fixedRows);
        for (int r = 0; r < 10; ++r)
            g.setRowHeight(r, 300);
        g.resize(200, gridHeight);
        g.setTopRow(4); // plays no part
        QCOMPARE(g.visibleRows(), expected);
    }

    void visibleColsCountFromLeftCol()
    {
        FlexGrid g;
        g.setCols(6);
        g.setFixedCols(1);
        g.setColWidth(0, 750);           // 50 px fixed
        for (int c = 1; c < 6; ++c)
            g.setColWidth(c, c == 3 ? 3000 : 1500); // 100 px, column 3 200 px
        g.resize(251, 100);
        QCOMPARE(g.visibleCols(), 2); // 50 + 100 + 100 stays below 251; column 3 passes it
        g.setLeftCol(3);
        QCOMPARE(g.leftCol(), 3);
        QCOMPARE(g.visibleCols(), 3); // 50 + 200 + 100 passes at column 4
    }

    void clicksAndKeysMoveTheCurrentCellOutsideTheFixedArea()
    {
        FlexGrid g;
        g.resize(300, 2 + 5 * 20);
        g.setRows(12);
        g.setCols(3);
        for (int r = 0; r < g.rows(); ++r)
            g.setRowHeight(r, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy clicked(&g, &FlexGrid::clicked);
        g.setCurrentCell(0, 2); // a screen may park it on the heading
        QWidget* vp = g.table()->viewport();

        QTest::mouseClick(vp, Qt::LeftButton, {}, g.cellRect(0, 1).center() - g.table()->geometry().topLeft());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(g.row(), 0); // a heading click leaves the current cell
        QCOMPARE(g.col(), 2);

        QTest::mouseClick(vp, Qt::LeftButton, {}, g.cellRect(3, 2).center() - g.table()->geometry().topLeft());
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(g.row(), 3);
        QCOMPARE(g.col(), 2);

        // Keys move within the scrolling cells and scroll the grid along.
        QTest::keyClick(g.table(), Qt::Key_Left);
        QTest::keyClick(g.table(), Qt::Key_Left);
        QCOMPARE(g.col(), 1);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(g.table(), Qt::Key_Down);
        QCOMPARE(g.row(), 11);
        QVERIFY(g.topRow() > 1);
        QVERIFY(g.cellRect(11, 1).bottom() <= g.table()->geometry().bottom());
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(g.table(), Qt::Key_Up);
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.topRow(), 1);

        // A screen can take a key before the grid does.
        connect(&g, &FlexGrid::keyDown, &g, [](QKeyEvent* e) {
            if (e->key() == Qt::Key_Down)
                e->accept();
        });
        QTest::keyClick(g.table(), Qt::Key_Down);
        QCOMPARE(g.row(), 1);
    }

    void rowSelectionFollowsTheCurrentRow()
    {
        FlexGrid g;
        g.setRows(4);
        g.setCols(4);
        g.resize(300, 120);
        g.setSelectByRow(true);
        g.setSelectionColour(QColor(128, 128, 255));
        g.setFocusRectVisible(false);
        g.setCurrentCell(1, 1);
        QItemSelectionModel* sel = g.table()->selectionModel();
        QVERIFY(sel->isRowSelected(1, {}));
        g.show();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        QTest::keyClick(g.table(), Qt::Key_Down);
        QCOMPARE(g.row(), 2);
        QVERIFY(sel->isRowSelected(2, {}));
        QVERIFY(!sel->isRowSelected(1, {}));
        const QImage img = g.grab().toImage();
        QCOMPARE(QColor(img.pixel(g.cellRect(2, 3).center())), QColor(128, 128, 255));
        // Parked on the heading: no data row stays highlighted.
        g.setCurrentCell(0, 3);
        QVERIFY(!sel->isRowSelected(2, {}));
    }

    void alignmentAndColours()
    {
        FlexGrid g;
        g.setRows(3);
        g.setCols(3);
        g.setTextMatrix(1, 1, QStringLiteral("12"));
        g.setTextMatrix(2, 1, QStringLiteral("名前"));
        // Without settings numbers go right, texts left.
        QCOMPARE(g.cellAlignment(1, 1), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(g.cellAlignment(2, 1), Qt::AlignLeft | Qt::AlignVCenter);
        g.setColAlignment(1, Qt::AlignHCenter);
        QCOMPARE(g.cellAlignment(1, 1), Qt::AlignHCenter | Qt::AlignVCenter);
        g.setCellAlignment(0, 1, Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(g.cellAlignment(0, 1), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(g.cellAlignment(2, 1), Qt::AlignHCenter | Qt::AlignVCenter);

        const QColor total(255, 200, 200);
        g.setCellBackground(2, 2, total);
        g.setCellForeground(2, 2, QColor(255, 0, 0));
        QCOMPARE(g.cellBackground(2, 2), total);
        QCOMPARE(g.cellForeground(2, 2), QColor(255, 0, 0));
        QCOMPARE(g.cellBackground(2, 1), g.palette().color(QPalette::Base));
        g.setCellBackground(2, 2, QColor());
        QCOMPARE(g.cellBackground(2, 2), g.palette().color(QPalette::Base));

        // What is drawn: a coloured cell, a plain one, a heading and the space beyond.
        g.setOutsideColour(QColor(224, 224, 224));
        g.setCellBackground(2, 2, total);
        g.setCellBackground(1, 0, QColor(Qt::white)); // a fixed cell may be coloured too
        g.resize(400, 150);
        const QImage img = g.grab().toImage();
        auto at = [&](int r, int c) { return QColor(img.pixel(g.cellRect(r, c).center())); };
        QCOMPARE(at(2, 2), total);
        QCOMPARE(at(1, 2), g.palette().color(QPalette::Base));
        QCOMPARE(at(1, 0), QColor(Qt::white));
        QVERIFY(at(0, 2) != g.palette().color(QPalette::Base));
        QCOMPARE(QColor(img.pixel(390, 140)), QColor(224, 224, 224));
    }
};

QTEST_MAIN(TestFlexGrid)
#include "test_flex_grid.moc"
