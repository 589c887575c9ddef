/*
 * Tests FlexGrid, a grid widget built over a QTableWidget that table() exposes, with fixed heading
 * rows and columns, text cells addressed by row and column, cell formats and sizes given in twips.
 * In these cases, 15 twips make one pixel. The helpers build a grid with one key column, whose
 * second column records each row's original index, so sorts can be checked to move whole rows.
 * Cases cover the generic and numeric sorts, single-cell and block writes with one dataChanged
 * notice, how emptied cells come back plain, and edits made through the table. Others cover row
 * height from the font, smaller fonts for long headings, hidden rows and columns, scrolling,
 * visible counts, clicks and keys, row selection and drawn colours.
 */
#include "platform/widgets/flex_grid.h"
#include "tests/support/drawn_texts.h"
#include "tests/support/waits.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

QStringList column(const FlexGrid& g, int col)
{
    QStringList out;
    // Reading starts at fixedRows(), so the heading rows are left out of a column.
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        out << g.textMatrix(r, col);
    return out;
}

// A grid of one fixed row, one column, filled with the given texts.
void fill(FlexGrid& g, const QStringList& texts)
{
    // No fixed columns, so the sorts below treat column 0 as data; column 1 holds each row's
    // original index.
    g.setCols(2);
    g.setFixedCols(0);
    // One row more than the texts for the fixed heading row, which the writes below skip by
    // starting at row 1.
    g.setRows(texts.size() + 1);
    for (int i = 0; i < texts.size(); ++i) {
        g.setTextMatrix(i + 1, 0, texts[i]);
        g.setTextMatrix(i + 1, 1, QString::number(i)); // where the row came from
    }
}

// Every cell's text, row by row, cells joined with '|'.
QStringList texts(const FlexGrid& g)
{
    QStringList out;
    for (int r = 0; r < g.rows(); ++r) {
        QStringList line;
        for (int c = 0; c < g.cols(); ++c)
            line << g.textMatrix(r, c);
        // Cells are joined with '|', and the block tests split them back on it.
        out << line.join(u'|');
    }
    return out;
}

} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void genericSort_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("ascending");
        // Numbers sort by value, not as text: "9" comes before "10" and "100".
        QTest::newRow("numbers by value") << QStringList{"10", "9", "100", "-1", "2.5"}
                                          << QStringList{"-1", "2.5", "9", "10", "100"};
        // Any text that is a number sorts before every other text.
        QTest::newRow("numbers before texts")
            << QStringList{"b", "10", "a", "9", "A01"} << QStringList{"9", "10", "A01", "a", "b"};
        // The empty text and a blank count as texts, so they sort after the numbers.
        QTest::newRow("blanks are texts") << QStringList{"3", "", "x", " ", "1"}
                                          << QStringList{"1", "3", "", " ", "x"};
        // The four sevens tie on value and then order by text, where a blank sorts before '0' and
        // '0' before '7'.
        QTest::newRow("padded numbers count by value, then by text")
            << QStringList{" 7", "07", "7", "7.0", "8x"} << QStringList{" 7", "07", "7", "7.0", "8x"};
        // "+3" and "3." tie at 3 and fall back to text order, where '+' sorts before '3'.
        QTest::newRow("signs and fractions") << QStringList{"+3", ".5", "-0.25", "1e3", "3."}
                                             << QStringList{"-0.25", ".5", "+3", "3.", "1e3"};
        // The full-width "２" is not a number, so it sorts among the texts.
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

        // Because the generic order has no ties between distinct texts, the descending sort is
        // exactly the reverse of the ascending one.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        g.sort(0, FlexGrid::Sort::GenericDescending);
        QCOMPARE(column(g, 0), descending);
    }

    void genericSortEndsTheSameFromAnyOrder()
    {
        // The order is total (see the value tests), so a shuffled column
        // sorts to the same result.
        const QStringList mix = {"", " ", "0", "00", "-0", "1", "1.0", "01", "10", "9", "a", "A", "1a",
                                 "a1", ".", "-", "+", "2.", ".2", "１", "社員", " 3 ", "3"};
        FlexGrid g;
        fill(g, mix);
        g.sort(0, FlexGrid::Sort::GenericAscending);
        const QStringList once = column(g, 0);
        QStringList shuffled = mix;
        // The global generator shuffles differently on each run, so a failure here may not repeat
        // on the next run.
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
        // The numeric sort is stable in both directions: "abc" and "" both read as 0, and "9" and
        // "9.0" both read as 9, and each pair keeps its original order even when descending.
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
        // A text with line breaks is stored and read back unchanged.
        const QString multi = QStringLiteral("一行目\n\r二行目");
        g.setTextMatrix(2, 1, QStringLiteral("勤務種類名称"));
        g.setTextMatrix(3, 2, multi);
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("勤務種類名称"));
        QCOMPARE(g.textMatrix(3, 2), multi);
        QCOMPARE(g.textMatrix(1, 1), QString());
        // Reads outside the grid give an empty text, and writes there are dropped without growing
        // the grid.
        QCOMPARE(g.textMatrix(9, 9), QString()); // outside the grid
        g.setTextMatrix(9, 9, QStringLiteral("x")); // ignored
        QCOMPARE(g.rows(), 4);

        g.setCurrentCell(2, 1);
        QCOMPARE(g.text(), QStringLiteral("勤務種類名称"));
        g.setText(QStringLiteral("早朝"));
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("早朝"));

        // Shrinking drops rows; growing brings empty ones.
        g.setRows(3);
        // setRows(3) dropped row 3 with its text, so the added row comes back empty.
        g.addRow();
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.textMatrix(3, 2), QString());
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("早朝"));

        // clear() empties texts and cell formats, keeps size and widths.
        g.setColWidth(1, 4800);
        // After clear, a coloured cell reads as the palette's Base colour, while the 4800-twip
        // column width stays.
        g.setCellBackground(2, 1, QColor(255, 200, 200));
        g.clear();
        QCOMPARE(g.textMatrix(2, 1), QString());
        QCOMPARE(g.cellBackground(2, 1), g.palette().color(QPalette::Base));
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.colWidth(1), 4800);
    }

    void textBlock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QList<QStringList>>("block");
        QTest::addColumn<QStringList>("expected");
        // The grid is 3 by 3 and holds "a" at (1,1) and "b" at (2,2) before each case.
        QTest::newRow("inside") << 1 << 0 << QList<QStringList>{{"x", "y"}, {"z"}}
                                << QStringList{"||", "x|y|", "z||b"};
        // Writes past the last row or column are dropped; the rest of the block still lands.
        QTest::newRow("cut at the right and bottom edges")
            << 2 << 1 << QList<QStringList>{{"x", "y", "lost"}, {"lost"}} << QStringList{"||", "|a|", "|x|y"};
        // At row -1, column -1, the block's first row and first column fall outside; "x" and "y"
        // land at (0,0) and (0,1).
        QTest::newRow("cut above and left of the grid")
            << -1 << -1 << QList<QStringList>{{"lost", "lost"}, {"lost", "x", "y"}} << QStringList{"x|y|", "|a|", "||b"};
        // The empty texts clear "a" at (1,1); the old "b" at (2,2) is cleared the same way.
        QTest::newRow("an empty text empties a cell") << 1 << 1 << QList<QStringList>{{"", "c"}, {"", ""}}
                                                      << QStringList{"||", "||c", "||"};
        // An empty list still takes up a row, so the next lists land at rows 1 and 2.
        QTest::newRow("rows of any length") << 0 << 0 << QList<QStringList>{{}, {"x", "y", "z"}, {"w"}}
                                            << QStringList{"||", "x|y|z", "w||b"};
    }

    // A block writes what setTextMatrix would, and the view hears of every
    // changed cell in one notice.
    void textBlock()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QList<QStringList>, block);
        QFETCH(QStringList, expected);
        FlexGrid g;
        g.setRows(3);
        g.setCols(3);
        g.setTextMatrix(1, 1, QStringLiteral("a"));
        g.setTextMatrix(2, 2, QStringLiteral("b"));
        const QStringList before = texts(g);
        // Spying on the model's dataChanged catches every notice the view would hear.
        QSignalSpy changed(g.table()->model(), &QAbstractItemModel::dataChanged);

        g.setTextBlock(row, col, std::vector<QStringList>(block.begin(), block.end()));
        const QStringList after = texts(g);
        QCOMPARE(after, expected);
        // A block sends at most one notice, whatever its size.
        QVERIFY(changed.count() <= 1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Each cell whose text changed must lie inside the range of that one notice.
                if (before[r].split(u'|')[c] == after[r].split(u'|')[c])
                    continue;
                QCOMPARE(changed.count(), 1);
                const auto from = changed[0][0].value<QModelIndex>();
                const auto to = changed[0][1].value<QModelIndex>();
                QVERIFY2(from.row() <= r && r <= to.row() && from.column() <= c && c <= to.column(),
                         qPrintable(QStringLiteral("(%1,%2) changed unseen").arg(r).arg(c)));
            }
    }

    void emptiedCellsComeBackPlain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("clear") << "clear";
        QTest::newRow("fewer rows") << "rows";
        QTest::newRow("fewer columns") << "cols";
    }

    // Cells emptied and written again show nothing of what they held.
    void emptiedCellsComeBackPlain()
    {
        QFETCH(QString, how);
        FlexGrid g;
        g.setRows(3);
        g.setCols(3);
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                g.setTextMatrix(r, c, QStringLiteral("名前"));
                g.setCellBackground(r, c, QColor(255, 200, 200));
                g.setCellForeground(r, c, QColor(255, 0, 0));
                g.setCellAlignment(r, c, Qt::AlignCenter);
                g.setCellPicture(r, c, picture);
            }
        // Three ways of emptying cells: clear every cell, drop rows, or drop columns.
        if (how == "clear")
            g.clear();
        else if (how == "rows")
            g.setRows(1);
        else
            g.setCols(1);
        // Growing back to 3 by 3 brings the emptied cells back, to be written fresh.
        g.setRows(3);
        g.setCols(3);
        g.setTextMatrix(1, 1, QStringLiteral("12"));
        g.setTextBlock(2, 0, {{"34", "", "x"}});
        // (1,2) gets a format but no text, so it exists without content.
        g.setCellForeground(1, 2, QColor()); // a cell made with no text

        // Dropping rows keeps row 0 and dropping columns keeps column 0, each with its old text;
        // clear keeps none.
        const QStringList expected = how == "clear"  ? QStringList{"||", "|12|", "34||x"}
                                     : how == "rows" ? QStringList{"名前|名前|名前", "|12|", "34||x"}
                                                     : QStringList{"名前||", "名前|12|", "34||x"};
        // In all three ways, the cells checked below were emptied before being written again.
        QCOMPARE(texts(g), expected);
        // These were all emptied.
        for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) {
            const QString at = QStringLiteral("(%1,%2)").arg(r).arg(c);
            QVERIFY2(g.cellBackground(r, c) == g.palette().color(QPalette::Base), qPrintable(at));
            QVERIFY2(g.cellForeground(r, c) == g.palette().color(QPalette::Text), qPrintable(at));
            const bool number = r == 1 && c == 1;
            // The old AlignCenter must be gone: "12" reads as a number and goes right, the other
            // cells go left.
            QVERIFY2(g.cellAlignment(r, c) == ((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                     qPrintable(at));
            // An emptied cell may have no item at all; when it does, it must carry no picture and
            // must not be editable.
            if (const QTableWidgetItem* it = g.table()->item(r, c)) {
                QVERIFY2(!it->data(Qt::DecorationRole).isValid(), qPrintable(at));
                QVERIFY2(!(it->flags() & Qt::ItemIsEditable), qPrintable(at));
            }
        }
    }

    // Texts written through the table underneath read and notify as the
    // grid's own do.
    void writesThroughTheTable()
    {
        FlexGrid g;
        g.setRows(3);
        g.setCols(3);
        // cellChanged carries the row and column of the changed cell.
        QSignalSpy changed(g.table(), &QTableWidget::cellChanged);
        g.setTextMatrix(1, 1, QStringLiteral("a"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last(), (QList<QVariant>{1, 1}));
        changed.clear();
        // Writing the same text again sends no notice.
        g.setTextMatrix(1, 1, QStringLiteral("a"));
        QCOMPARE(changed.count(), 0); // no change, no notice

        // A text set on the table's item reads back through textMatrix and sends a notice, as the
        // grid's own write does.
        g.table()->item(1, 1)->setText(QStringLiteral("b"));
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("b"));
        QCOMPARE(changed.count(), 1);
        QAbstractItemModel* m = g.table()->model();
        QVERIFY(m->setData(m->index(2, 2), QStringLiteral("c")));
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("c"));
        // An integer given through the model reads back as its text, and it aligns right as a
        // number.
        QVERIFY(m->setData(m->index(2, 2), 42));
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("42"));
        QCOMPARE(g.cellAlignment(2, 2), Qt::AlignRight | Qt::AlignVCenter);
        // Three notices: the item's setText, the "c" and the 42.
        QCOMPARE(changed.count(), 3);
        // A cell never written has no data in the model, and neither does a cell with only a
        // format.
        QCOMPARE(m->data(m->index(2, 1)), QVariant()); // never written
        g.setCellBackground(2, 0, QColor(Qt::yellow));
        QCOMPARE(m->data(m->index(2, 0)), QVariant()); // a format but no text
    }

    // The default row height follows the grid's font.
    void rowHeightFollowsTheFont()
    {
        FlexGrid g;
        g.setRows(3);
        const int before = g.rowHeight(1);
        QFont big = g.font();
        // The new font is three times the old font's height, so the rows must grow.
        big.setPixelSize(QFontMetrics(g.font()).height() * 3);
        g.setFont(big);
        QVERIFY(g.rowHeight(1) > before);
        // The default row height is the font's height plus 4 pixels.
        QCOMPARE(g.table()->rowHeight(1), QFontMetrics(big).height() + 4);
        g.resize(200, 100);
        // cellRect gives the same height once the grid has a size.
        QCOMPARE(g.cellRect(2, 1).height(), QFontMetrics(big).height() + 4);
    }

    // Text is drawn in cellFont: the grid's font, and a heading too long for
    // its cell a smaller size of it.
    void cellsAreDrawnInCellFont()
    {
        FlexGrid g;
        QFont font(g.font());
        font.setPixelSize(16);
        g.setFont(font);
        g.setRows(2);
        g.setCols(3);
        g.setFixedRows(1);
        g.setFixedCols(1);
        // Columns 0 and 1 are 600 twips (40 pixels) wide, and column 2 is 1500 twips (100 pixels).
        g.setColWidth(0, 600);
        g.setColWidth(1, 600);
        g.setColWidth(2, 1500);
        const QStringList heading{"右", "長見出表題名称", "見出"}; // one script each: drawn as one run
        for (int c = 0; c < 3; ++c)
            g.setTextMatrix(0, c, heading[c]);
        g.setTextMatrix(1, 1, QStringLiteral("長内容文字列"));
        g.resize(300, 100);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g, test_waits::untilHangMs()));
        DrawnTexts device;
        {
            QPainter p(&device);
            // DrawnTexts records each text run drawn, with the font it was drawn in.
            g.table()->viewport()->render(&p);
        }
        auto drawnSize = [&](const QString& text) {
            for (const DrawnTexts::Run& run : device.runs)
                if (run.text == text)
                    return QFontInfo(run.font).pixelSize();
            return 0;
        };
        // The long heading in a 40-pixel column gets a font below 16 pixels.
        QVERIFY(QFontInfo(g.cellFont(0, 1)).pixelSize() < 16);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(drawnSize(heading[c]), QFontInfo(g.cellFont(0, c)).pixelSize());
        QCOMPARE(drawnSize(QStringLiteral("長内容文字列")), 16);
        // A body cell of the same width keeps the grid's 16 pixels: only headings are made
        // smaller.
        QCOMPARE(QFontInfo(g.cellFont(1, 1)).pixelSize(), 16);
    }

    void hiddenRowsAndColumns()
    {
        FlexGrid g;
        g.resize(400, 200);
        g.setRows(4);
        g.setCols(3);
        g.setFixedCols(0);
        // A width of 0 hides a column rather than drawing it with no width.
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
        // 4800 twips is 320 pixels.
        QCOMPARE(g.cellRect(1, 1).width(), 320);
        // Hidden cells keep their keys and flags.
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("17"));
        // Hidden cells still keep their texts.
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("1"));

        g.setRowHeight(2, 0);
        QVERIFY(g.table()->isRowHidden(2));
        // A hidden row takes no space, so row 3 starts where row 2 would.
        QCOMPARE(g.cellRect(3, 1).top(), g.cellRect(2, 1).top());
        g.setRowHeight(2, 300);
        QVERIFY(!g.table()->isRowHidden(2));
        QCOMPARE(g.rowHeight(2), 300);
        // 300 twips is 20 pixels, so row 3 now starts 20 pixels below row 2.
        QCOMPARE(g.cellRect(3, 1).top(), g.cellRect(2, 1).top() + 20);
        g.setColWidth(0, 1200);
        QVERIFY(!g.table()->isColumnHidden(0));
        // 1200 twips is 80 pixels.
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
        // Rows 0 to 2 are 20 pixels each, so row 3 starts 60 pixels down.
        QCOMPARE(g.cellRect(3, 1).top(), origin.y() + 60);

        QSignalSpy scrolled(&g, &FlexGrid::scrolled);
        // setTopRow names the first scrolling row shown under the heading, and it sends scrolled
        // once.
        g.setTopRow(5);
        QCOMPARE(g.topRow(), 5);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(g.cellRect(0, 1).top(), origin.y());      // the heading stays
        QCOMPARE(g.cellRect(5, 1).top(), origin.y() + 20); // first row under it
        // Rows scrolled past lie above the heading's bottom, and the table hides them.
        QVERIFY(g.cellRect(3, 1).top() < origin.y() + 20); // scrolled away upwards
        QVERIFY(g.table()->isRowHidden(3));
        QVERIFY(!g.table()->isRowHidden(0));
        // What is drawn agrees with the rectangles.
        const QRect drawn = g.table()->visualRect(g.table()->model()->index(7, 1));
        // visualRect is in the table's coordinates, so it is moved by the table's place in the
        // grid and widened by the one-pixel grid line to match cellRect.
        QCOMPARE(drawn.translated(g.table()->geometry().topLeft()).adjusted(0, 0, 1, 1), g.cellRect(7, 1)); // less the grid line

        // Setting the current cell never scrolls; ensureVisible scrolls the least.
        g.setCurrentCell(20, 1);
        QCOMPARE(g.topRow(), 5);
        // ensureVisible scrolls just enough: row 20 ends inside the table, and the row before the
        // top row is still above the heading's bottom.
        g.ensureVisible(20, 1);
        QVERIFY(g.cellRect(20, 1).bottom() <= g.table()->geometry().bottom());
        QVERIFY(g.cellRect(g.topRow() - 1, 1).top() < origin.y() + 20);
        g.ensureVisible(2, 1);
        // A row above the top becomes the new top row.
        QCOMPARE(g.topRow(), 2);
        // The top row cannot pass the last one that still fills the grid.
        g.setTopRow(100);
        // A top row past the end is pulled back so that the last row still ends inside the grid.
        QVERIFY(g.topRow() < 20);
        QVERIFY(g.cellRect(20, 1).bottom() <= g.table()->geometry().bottom());
        g.setTopRow(0); // into the fixed rows: the first scrolling row
        // A top row inside the fixed rows becomes row 1, the first scrolling row.
        QCOMPARE(g.topRow(), 1);
    }

    void visibleRows_data()
    {
        QTest::addColumn<int>("gridHeight"); // pixels
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("expected");
        // Rows of 300 twips (20 pixels); a row ending exactly at the edge does not fit.
        QTest::newRow("four rows end at the edge") << 80 << 1 << 2;
        // At 80 pixels the fourth 20-pixel row ends exactly at the edge and is not counted, which
        // leaves two rows beyond the heading; one pixel more lets a third fit.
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
        // visibleRows does not depend on the top row.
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
        QVERIFY(QTest::qWaitForWindowExposed(&g, test_waits::untilHangMs()));
        QSignalSpy clicked(&g, &FlexGrid::clicked);
        g.setCurrentCell(0, 2); // a screen may park it on the heading
        QWidget* vp = g.table()->viewport();

        // cellRect is in grid coordinates, so the table's place is taken off to get a point in the
        // viewport.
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
        // From column 2, two Lefts stop at column 1, because column 0 is fixed.
        QCOMPARE(g.col(), 1);
        // Eight Downs from row 3 reach row 11, the last, scrolling the grid so that row 11 shows.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(g.table(), Qt::Key_Down);
        QCOMPARE(g.row(), 11);
        QVERIFY(g.topRow() > 1);
        QVERIFY(g.cellRect(11, 1).bottom() <= g.table()->geometry().bottom());
        // Twenty Ups stop at row 1, the first scrolling row, and scroll back to top row 1.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(g.table(), Qt::Key_Up);
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.topRow(), 1);

        // A screen can take a key before the grid does.
        connect(&g, &FlexGrid::keyDown, &g, [](QKeyEvent* e) {
            if (e->key() == Qt::Key_Down)
                e->accept();
        });
        // The keyDown handler above accepts Down, so the grid leaves the current row where it was.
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
        // With select by row, the current cell's whole row is selected.
        QVERIFY(sel->isRowSelected(1, {}));
        g.show();
        QVERIFY(QTest::qWaitForWindowActive(&g, test_waits::untilHangMs()));
        QTest::keyClick(g.table(), Qt::Key_Down);
        QCOMPARE(g.row(), 2);
        QVERIFY(sel->isRowSelected(2, {}));
        QVERIFY(!sel->isRowSelected(1, {}));
        const QImage img = g.grab().toImage();
        // Column 3 is not the current column, yet it is drawn in the selection colour, so the
        // whole row is painted.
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
        // The column's horizontal alignment replaces the number-right and text-left default and
        // keeps the vertical centre.
        g.setColAlignment(1, Qt::AlignHCenter);
        QCOMPARE(g.cellAlignment(1, 1), Qt::AlignHCenter | Qt::AlignVCenter);
        g.setCellAlignment(0, 1, Qt::AlignLeft | Qt::AlignTop);
        // A cell's own alignment wins over its column's; other cells in the column keep the
        // column's.
        QCOMPARE(g.cellAlignment(0, 1), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(g.cellAlignment(2, 1), Qt::AlignHCenter | Qt::AlignVCenter);

        const QColor total(255, 200, 200);
        g.setCellBackground(2, 2, total);
        g.setCellForeground(2, 2, QColor(255, 0, 0));
        QCOMPARE(g.cellBackground(2, 2), total);
        QCOMPARE(g.cellForeground(2, 2), QColor(255, 0, 0));
        QCOMPARE(g.cellBackground(2, 1), g.palette().color(QPalette::Base));
        g.setCellBackground(2, 2, QColor());
        // An invalid QColor gives the cell back the palette's Base colour.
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
        // The heading is drawn unlike the body's Base colour.
        QVERIFY(at(0, 2) != g.palette().color(QPalette::Base));
        // (390, 140) lies past the last row and column of the 400 by 150 grid, where the outside
        // colour is drawn.
        QCOMPARE(QColor(img.pixel(390, 140)), QColor(224, 224, 224));
    }
};

QTEST_MAIN(TestFlexGrid)
#include "test_flex_grid.moc"
