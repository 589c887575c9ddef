/*
 * Tests fit_remark, which fits an edited remark to a length limit. Each row marks the cursor with
 * "|". The test strips the mark, passes the text and the cursor, and puts "|" back at the returned
 * cursor to compare. The rows imply a limit of 255 UTF-16 units. The excess is cut from what sits
 * just before the cursor, or from the end when the cursor is at the start.
 */
#include "attendance/cell_text.h"

#include <QTest>

using namespace attendance;

class TestCellText : public QObject {
    Q_OBJECT
private slots:
    // The remark as the editor leaves it after an insertion that ends at
    // the cursor ("|" in the texts).
    void fitRemark_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("fitted");
        const QString a(250, u'a');
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("short text stays") << "ab|c" << "ab|c";
        QTest::newRow("line breaks, CR LF one blank") << "a\r\nb\n|c\u2028d" << "a b |c d";
        // 1 + 5 + 128 + 1 + 121 = 256 units, so the Z just typed is dropped to reach 255.
        QTest::newRow("typed in the middle at the limit") << "x" + QString(5, u'b') + a.left(128) + "Z|" + a.left(121)
                                                         << "x" + QString(5, u'b') + a.left(128) + "|" + a.left(121);
        QTest::newRow("pasted in the middle: its end cut") << a.left(100) + "123456789|" + a.left(150)
                                                           << a.left(100) + "12345|" + a.left(150);
        // 250 + 1 + 2 + 2 + 1 = 256 units: a whole emoji (a surrogate pair) goes, leaving 254
        // rather than a lone surrogate.
        QTest::newRow("no half emoji before the cursor") << a + "b" + emoji + emoji + "|" + "c"
                                                         << a + "b" + emoji + "|" + "c";
        QTest::newRow("cursor near the start: the end cut") << "|" + a + "bbbbbbbbbb" << "|" + a + "bbbbb";
        QTest::newRow("cut at the end before an emoji") << "|" + QString(254, u'a') + emoji << "|" + QString(254, u'a');
    }
    void fitRemark()
    {
        QFETCH(QString, edited);
        QFETCH(QString, fitted);
        // The "|" index before removal equals the cursor position in the stripped text.
        const qsizetype cursor = edited.indexOf(u'|');
        const EditedText out = fit_remark(QString(edited).remove(u'|'), cursor);
        QCOMPARE(QString(out.text).insert(out.cursor, u'|'), fitted);
    }
};

QTEST_GUILESS_MAIN(TestCellText)
#include "test_cell_text.moc"
