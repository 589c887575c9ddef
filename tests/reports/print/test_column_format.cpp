/*
 * Checks the tables and helpers that turn a report screen into printed columns. Each report kind
 * and column maps to a ColumnFormat, and kind 400 is the error list. describe flattens a format
 * into one pipe-separated string, so a single comparison checks all seven fields. The tests also
 * cover the rule that centres a column's text, the Shift JIS byte length, how a cell's text is
 * padded or cut, and the font size that fits a text into its width.
 */
#include "reports/print/column_format.h"

#include "tests/reports/print/recording_printer.h"

#include <QTest>

namespace {

// The fields are joined in the order heading|kind|len|format|width|offset|rightline. The
// two-argument arg fills %1 and %2 together, and each later arg fills the lowest placeholder left.
QString describe(const ColumnFormat& f)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(f.heading, f.kind)
        .arg(f.len)
        .arg(f.format)
        .arg(f.width)
        .arg(f.offset)
        .arg(f.rightline);
}

} // namespace

class TestColumnFormat : public QObject {
    Q_OBJECT
private slots:
    // heading|kind|len|format|width|offset|rightline
    void values_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1/0") << 1 << 0 << "|9|3|####|8|C|0";
        QTest::newRow("1/2") << 1 << 2 << "社　　員　　名|あ|15||59|1|0";
        QTest::newRow("1/3") << 1 << 3 << "勤務タイプ|あ|13||85|1|0";
        // Columns a kind does not list come back all zero. For kinds 2, 4, 5 and 6 the rows expect
        // rightline 1 even then, while kinds 1 and 7 expect 0.
        QTest::newRow("1/4 unlisted") << 1 << 4 << "|0|0|0|0|0|0";
        QTest::newRow("2/1") << 2 << 1 << "勤務種類名|あ|30||100|1|1";
        QTest::newRow("2/2 unlisted keeps the closing line") << 2 << 2 << "|0|0|0|0|0|1";
        QTest::newRow("3/2") << 3 << 2 << "曜|あ|1||5|C|0";
        // The heading comes from row 0 of the grid. Kind 3 expects " 始時間 " trimmed, while kinds 4
        // and 5 expect " 早朝 " and " 残業 " with their spaces.
        QTest::newRow("3/4 grid heading trimmed") << 3 << 4 << "始時間|A|5|@|12|1|0";
        QTest::newRow("3/6") << 3 << 6 << "時間計算|あ|5||19|1|0";
        QTest::newRow("3/12 grid heading trimmed") << 3 << 12 << "加算休3|A|5|@|12|1|0";
        QTest::newRow("4/0") << 4 << 0 << "日|9|2||8|C|1";
        QTest::newRow("4/6") << 4 << 6 << "備　考|あ|8|@|30|1|1";
        QTest::newRow("4/9 grid heading unchanged") << 4 << 9 << " 早朝 |A|6|@|14|1|1";
        // A width of 0 keeps the column off the page.
        QTest::newRow("5/1 hidden key") << 5 << 1 << "|9|1||0|C|1";
        QTest::newRow("5/3") << 5 << 3 << "社員名|あ|20||30|1|1";
        QTest::newRow("5/12 grid heading unchanged") << 5 << 12 << " 残業 |A|6|@|14|1|1";
        QTest::newRow("6/0") << 6 << 0 << "名称|あ|10|@|40|1|1";
        QTest::newRow("6/1") << 6 << 1 << "休暇・出勤|あ|10||30|C|1";
        QTest::newRow("6/3 unlisted") << 6 << 3 << "|0|0|0|0|0|1";
        QTest::newRow("unknown kind") << 7 << 0 << "|0|0|0|0|0|0";
    }
    void values()
    {
        QFETCH(int, kind);
        QFETCH(int, col);
        QFETCH(QString, expected);
        TableView grid;
        // Only columns 4, 9 and 12 of the heading row are filled, and these are the columns the
        // grid-heading rows read. Kind 5 finds " 残業 " in column 12 instead.
        grid.rows = {{"", "", "", "", " 始時間 ", "", "", "", "", " 早朝 ", "", "", " 加算休3 "}};
        if (kind == 5)
            grid.rows[0][12] = QStringLiteral(" 残業 ");
        QCOMPARE(describe(report_column_format(col, kind, grid)), expected);
    }

    void errorList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("expected");
        // The message column has width 0, so it takes no room on the page.
        QTest::newRow("message column takes no room") << 400 << 0 << "エラー内容|9|0|####|0|0|0";
        QTest::newRow("1") << 400 << 1 << "|9|2||6|C|0";
        QTest::newRow("6") << 400 << 6 << "合　計|9|13|#,###,###,###|24|1|0";
        QTest::newRow("7") << 400 << 7 << "備　考|あ|10||55|1|0";
        QTest::newRow("8 unlisted") << 400 << 8 << "|0|0|0|0|0|0";
        QTest::newRow("other kind") << 1 << 1 << "|0|0|0|0|0|0";
    }
    void errorList()
    {
        QFETCH(int, kind);
        QFETCH(int, col);
        QFETCH(QString, expected);
        QCOMPARE(describe(error_list_column_format(col, kind)), expected);
    }

    void centring_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<bool>("centred");
        // Only a single C, in either case and in half or full width, means centred. The rows for
        // "CC" and "1" expect false.
        QTest::newRow("C") << "C" << true;
        QTest::newRow("c") << "c" << true;
        QTest::newRow("full-width Ｃ") << "Ｃ" << true;
        QTest::newRow("full-width ｃ") << "ｃ" << true;
        QTest::newRow("number") << "1" << false;
        QTest::newRow("CC") << "CC" << false;
    }
    void centring()
    {
        QFETCH(QString, offset);
        QFETCH(bool, centred);
        ColumnFormat f;
        f.offset = offset;
        QCOMPARE(f.centred(), centred);
    }

    // The expected 11.7 fits (30 − 4 × 1.65) / 2, that is 1.65 mm a Shift JIS byte centred in the
    // 30 mm column.
    void centredOffset()
    {
        // "出勤" (4 bytes) in a 30 mm column starts 11.7 mm in.
        QCOMPARE(centred_offset(30, QStringLiteral("出勤")), 11.7);
        // In Shift JIS the half-width katakana and the digit take one byte each and the hiragana
        // takes two, 1 + 1 + 2 = 4.
        QCOMPARE(sjis_length(QStringLiteral("ｱ1あ")), 4);
    }

    void cellText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("len");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("printed");
        // Text columns are trimmed and cut to len characters: 16 full-width characters become 15.
        QTest::newRow("text trimmed") << "あ" << 15 << "" << " 山田　太郎 " << "山田　太郎";
        QTest::newRow("text cut to its length")
            << "あ" << 15 << "" << "一二三四五六七八九十一二三四五六" << "一二三四五六七八九十一二三四五";
        // Number columns are right-aligned to len characters, and a number longer than len is
        // printed whole rather than cut.
        QTest::newRow("number right-aligned") << "9" << 3 << "####" << "7" << "  7";
        QTest::newRow("leading zeros dropped") << "9" << 4 << "####" << "0012" << "  12";
        QTest::newRow("empty number: spaces only") << "9" << 3 << "####" << "" << "   ";
        QTest::newRow("a long number is kept whole") << "9" << 3 << "####" << "1234" << "1234";
        // The pattern adds thousands separators before padding: "1,234,567" is 9 characters, so it
        // gets 2 spaces for len 11, and "-1,234" gets 5.
        QTest::newRow("thousands") << "9" << 11 << "#,###,###,###" << "1234567" << "  1,234,567";
        QTest::newRow("negative thousands") << "9" << 11 << "#,###,###,###" << "-1234" << "     -1,234";
        // Time columns with "@" are right-aligned but never cut, so "100:30" keeps all 6
        // characters in a len of 5.
        QTest::newRow("time unchanged") << "A" << 5 << "@" << "8:30" << " 8:30";
        QTest::newRow("long time whole") << "A" << 5 << "@" << "100:30" << "100:30";
        QTest::newRow("no pattern") << "9" << 2 << "" << "5" << " 5";
    }
    void cellText()
    {
        QFETCH(QString, kind);
        QFETCH(int, len);
        QFETCH(QString, format);
        QFETCH(QString, cell);
        QFETCH(QString, printed);
        ColumnFormat f;
        f.kind = kind;
        f.len = len;
        f.format = format;
        f.width = 20;
        QCOMPARE(column_cell_text(f, cell), printed);
    }

    void fitFontSize_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        const QString ten = QStringLiteral("abcdefghij"); // 10 bytes
        // The size follows the millimetres a byte, (width − offset) / Shift JIS bytes, which the
        // row names give. 2.8 a byte, and empty text, get the default 9 passed as the last
        // argument.
        QTest::newRow("empty: default") << 1.0 << 0.0 << "" << 9.0;
        QTest::newRow("2.8 a byte: default") << 28.0 << 0.0 << ten << 9.0;
        QTest::newRow("2.1") << 21.0 << 0.0 << ten << 12.0;
        QTest::newRow("1.95") << 19.5 << 0.0 << ten << 11.0;
        QTest::newRow("1.8") << 18.0 << 0.0 << ten << 10.0;
        QTest::newRow("1.7") << 17.0 << 0.0 << ten << 9.0;
        QTest::newRow("1.6") << 16.0 << 0.0 << ten << 8.0;
        QTest::newRow("1.3") << 13.0 << 0.0 << ten << 7.0;
        QTest::newRow("1.1") << 11.0 << 0.0 << ten << 6.0;
        QTest::newRow("0.9") << 9.0 << 0.0 << ten << 5.0;
        QTest::newRow("under 0.9") << 8.9 << 0.0 << ten << 4.0;
        // The offset counts: (25 − 1) / 24 bytes = 1.0, which lies between the 0.9 and 1.1 rows,
        // so the size is 5.
        QTest::newRow("offset counts") << 25.0 << 1.0 << "一二三四五六七八九十一二" << 5.0;
        // Here 24 / 12 = 2.0, which lies between 1.95 and 2.1, so the size is 11. In the next row
        // 24 / 4 = 6.0, which gets the default.
        QTest::newRow("6 full-width in 25 mm") << 25.0 << 1.0 << "一二三四五六" << 11.0;
        QTest::newRow("4 half-width in 25 mm") << 25.0 << 1.0 << "abcd" << 9.0;
        // Here 58 / 30 ≈ 1.93, which gives 10. In the next row 24 / 30 = 0.8, which falls under
        // 0.9 and gives 4.
        QTest::newRow("15 full-width in report 1's name") << 59.0 << 1.0 << "一二三四五六七八九十一二三四五" << 10.0;
        QTest::newRow("15 full-width in report 3's type") << 25.0 << 1.0 << "一二三四五六七八九十一二三四五" << 4.0;
    }
    void fitFontSize()
    {
        QFETCH(double, width);
        QFETCH(double, offset);
        QFETCH(QString, text);
        QFETCH(double, size);
        QCOMPARE(fit_font_size(width, offset, text, 9), size);
    }
};

QTEST_GUILESS_MAIN(TestColumnFormat)
#include "test_column_format.moc"
