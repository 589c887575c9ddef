/*
 * Tests the week namespace behind the work-type editor. week::Buffer stores typed grid text as
 * cell values per day, band row and column, and shownDay formats them back. switchDay stores the
 * edited grid under the selector's previous choice and returns the grid for the next one.
 * committedTime checks a typed time per column, and keyMove moves the cursor around the grid. In
 * the selector, values 0 to 6 are single days from Sunday; 7, 8 and 9 are the groups 毎日, 月-土 and
 * 月-金, which ask a question first and then show Monday.
 */
#include "masters/worktime/week_buffer.h"
#include "tests/support/shown_value.h"

#include <QTest>

using namespace week;

namespace {

// A buffer whose band 1 starts at d:00 on day d (Sunday 0:00 ... Saturday 6:00).
Buffer markedWeek()
{
    Buffer b;
    for (int d = 0; d < kDays; ++d)
        b.setCell(d, 1, 1, Value(QString::number(d * 100)));
    return b;
}

// The starts of band 1, Sunday first, as the grid would show them.
QString starts(const Buffer& b)
{
    QStringList out;
    for (int d = 0; d < kDays; ++d)
        out << b.shownDay(d)[1][1];
    return out.join(u' ');
}

} // namespace

class TestWeekBuffer : public QObject {
    Q_OBJECT
private slots:
    void storeAndShowADay()
    {
        DayCells grid;
        // Entries are indexed by column. Column 1 holds "0:00", which must become the number 0,
        // and column 3 holds padded text, which must be trimmed. Column 4's "12" stays text, while
        // column 8's "1:00" becomes the number 100.
        grid[2] = {"", "0:00", "24:00", " 通常 ", "12", "通常", "0", "7:00", "1:00", "", "", "", ""};
        // Row 5 has only an end and a 0:00 break; its empty start must stay empty, not 0.
        grid[5] = {"", "", "17:30", "", "", "", "", "0:00", "", "", "", "", ""};
        Buffer b;
        b.storeDay(3, grid);
        QCOMPARE(shown(b.cell(3, 2, 1)), QStringLiteral("number 0"));
        QCOMPARE(shown(b.cell(3, 2, 2)), QStringLiteral("number 2400"));
        QCOMPARE(shown(b.cell(3, 2, 3)), QStringLiteral("text \"通常\""));
        QCOMPARE(shown(b.cell(3, 2, 4)), QStringLiteral("text \"12\""));
        QCOMPARE(shown(b.cell(3, 2, 8)), QStringLiteral("number 100"));
        QCOMPARE(shown(b.cell(3, 5, 1)), QStringLiteral("empty"));
        QCOMPARE(shown(b.cell(3, 5, 7)), QStringLiteral("number 0"));

        const DayCells back = b.shownDay(3);
        // A start of 0 still shows as 0:00.
        QCOMPARE(back[2][1], QStringLiteral("0:00")); // a band from midnight
        QCOMPARE(back[2][2], QStringLiteral("24:00"));
        QCOMPARE(back[2][3], QStringLiteral("通常"));
        QCOMPARE(back[2][7], QStringLiteral("7:00"));
        QCOMPARE(back[5][7], QString()); // a break of 0:00 shows empty
        // A day that was never stored shows empty cells.
        QCOMPARE(b.shownDay(4)[2][1], QString());
    }

    // The day switch as the selector drives it: what is stored where, what is
    // asked and which day is shown.
    void daySwitch_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::addColumn<QString>("starts");   // band 1 of 日 to 土 afterwards
        QTest::addColumn<int>("shownDay");
        const QString none;
        // Moving between single days asks nothing, stores the grid into Monday only, and shows
        // Tuesday.
        QTest::newRow("月 -> 火") << 1 << 2 << true << none << "0:00 9:15 2:00 3:00 4:00 5:00 6:00" << 2;
        QTest::newRow("日 -> 月-金") << 0 << 9 << true << none << "9:15 1:00 2:00 3:00 4:00 5:00 6:00" << 1;
        // Leaving 毎日 asks first. With はい all seven days get the grid; with いいえ nothing is stored,
        // and the Wednesday that was asked for is still shown.
        QTest::newRow("毎日 -> 水, はい") << 7 << 3 << true << "毎日、この設定で変更しますか？"
                                   << "9:15 9:15 9:15 9:15 9:15 9:15 9:15" << 3;
        QTest::newRow("毎日 -> 水, いいえ") << 7 << 3 << false << "毎日、この設定で変更しますか？"
                                     << "0:00 1:00 2:00 3:00 4:00 5:00 6:00" << 3;
        QTest::newRow("月-土 -> 日, はい") << 8 << 0 << true << "月曜～土曜まで、この設定で変更しますか？"
                                    << "0:00 9:15 9:15 9:15 9:15 9:15 9:15" << 0;
        QTest::newRow("月-土 -> 日, いいえ") << 8 << 0 << false << "月曜～土曜まで、この設定で変更しますか？"
                                      << "0:00 1:00 2:00 3:00 4:00 5:00 6:00" << 0;
        // 月-金 writes days 1 to 5 only, so Saturday keeps 6:00. Switching to 毎日 shows Monday.
        QTest::newRow("月-金 -> 毎日, はい") << 9 << 7 << true << "月曜～金曜まで、この設定で変更しますか？"
                                     << "0:00 9:15 9:15 9:15 9:15 9:15 6:00" << 1;
        QTest::newRow("月-金 -> 月-金, いいえ") << 9 << 9 << false << "月曜～金曜まで、この設定で変更しますか？"
                                        << "0:00 1:00 2:00 3:00 4:00 5:00 6:00" << 1;
    }
    void daySwitch()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, starts);
        QFETCH(int, shownDay);
        Buffer b = markedWeek();
        DayCells grid;
        grid[1][1] = QStringLiteral("9:15");
        grid[1][8] = QStringLiteral("1:00");
        QStringList asked;
        // The callback records the title and question and answers with the row's yes value. It is
        // not called for single days.
        const DayCells shownCells = switchDay(b, before, after, grid, [&](const QString& q, const QString& title) {
            asked << title + u'|' + q;
            return yes;
        });
        QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{kRangeTitle + u'|' + question});
        QCOMPARE(::starts(b), starts);
        // The returned cells must equal the stored view of the day the selector now shows.
        QVERIFY(shownCells == b.shownDay(shownDay));
        // A break typed in the template is stored as a time value in each day written.
        for (int d = 0; d < kDays; ++d)
            if (b.shownDay(d)[1][1] == QStringLiteral("9:15"))
                QCOMPARE(shown(b.cell(d, 1, 8)), QStringLiteral("number 100"));
    }

    void committedTime_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::newRow("830") << 1 << "830" << "8:30";
        QTest::newRow("2359") << 1 << "2359" << "23:59";
        QTest::newRow("0") << 1 << "0" << "0:00";
        QTest::newRow("7") << 1 << "7" << "0:07";
        QTest::newRow("empty") << 1 << "" << "";
        // A minute of 60 or more is rejected, leaving an empty cell.
        QTest::newRow("860, minute 60") << 1 << "860" << "";
        QTest::newRow("-830, hour -8") << 1 << "-830" << "";
        // Hyphens are dropped before parsing, so 8-30 reads as 830.
        QTest::newRow("8-30") << 1 << "8-30" << "8:30";
        QTest::newRow("08-30") << 1 << "08-30" << "8:30";
        QTest::newRow("12345, hour 123") << 1 << "12345" << "";
        QTest::newRow("10030, hour 100") << 2 << "10030" << "";
        QTest::newRow("12400") << 2 << "12400" << "";
        // 2400 is accepted only in column 2, the end column. Columns 1, 7 and 12 reject it, as
        // does 2401 in column 2.
        QTest::newRow("2400 start") << 1 << "2400" << "";
        QTest::newRow("2400 end") << 2 << "2400" << "24:00";
        QTest::newRow("2401 end") << 2 << "2401" << "";
        QTest::newRow("2400 break work time") << 7 << "2400" << "";
        QTest::newRow("2400 break") << 12 << "2400" << "";
        QTest::newRow("700 break work time") << 9 << "700" << "7:00";
        // A 402-digit number gives an empty cell.
        QTest::newRow("402-digit start ending in 00") << 1 << u'1' + QString(401, u'0') << "";
    }
    void committedTime()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QCOMPARE(week::committedTime(col, typed), cell);
    }

    void keyMove_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("toRow"); // 0: stays
        QTest::addColumn<int>("toCol");
        // Enter moves from column 1 to column 2 on the same row.
        QTest::newRow("Enter in 開始時間") << int(Qt::Key_Return) << 10 << 1 << 10 << 2;
        // Enter in the last column wraps to column 1 of the next row.
        QTest::newRow("Enter in column 12") << int(Qt::Key_Return) << 4 << 12 << 5 << 1;
        // Enter on the end column of the last row, row 10, gives no move.
        QTest::newRow("Enter in 終了時間 of row 10") << int(Qt::Key_Enter) << 10 << 2 << 0 << 0;
        // Right from column 2 skips columns 3 to 6 and lands on 7; Left from 7 skips them back to
        // 2.
        QTest::newRow("Right from 終了時間") << int(Qt::Key_Right) << 3 << 2 << 3 << 7;
        QTest::newRow("Right in column 8") << int(Qt::Key_Right) << 3 << 8 << 3 << 9;
        QTest::newRow("Right in column 12") << int(Qt::Key_Right) << 3 << 12 << 0 << 0;
        QTest::newRow("Left from 7") << int(Qt::Key_Left) << 3 << 7 << 3 << 2;
        QTest::newRow("Left in column 1") << int(Qt::Key_Left) << 3 << 1 << 0 << 0;
        QTest::newRow("Down") << int(Qt::Key_Down) << 9 << 7 << 10 << 7;
        QTest::newRow("Down in row 10") << int(Qt::Key_Down) << 10 << 7 << 0 << 0;
        QTest::newRow("Up") << int(Qt::Key_Up) << 2 << 1 << 1 << 1;
        QTest::newRow("Up in row 1") << int(Qt::Key_Up) << 1 << 1 << 0 << 0;
        // Keys without a rule, such as Tab, return no cell.
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 1 << 1 << 0 << 0;
    }
    void keyMove()
    {
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        const std::optional<Cell> to = week::keyMove(key, row, col);
        // A toRow of 0 in the data stands for "no move expected".
        QCOMPARE(to.has_value(), toRow != 0);
        if (to)
            QCOMPARE(*to, (Cell{toRow, toCol}));
    }
};

QTEST_GUILESS_MAIN(TestWeekBuffer)
#include "test_week_buffer.moc"
