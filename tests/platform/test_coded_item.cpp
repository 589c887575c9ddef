/*
 * Checks the fixed-width coded item format: make packs a name and a code into one string of set
 * widths, and name and code read them back. Each data row gives an input pair and what should read
 * back, so the trimming and cutting rules show in the expected columns.
 */
#include "platform/coded_item.h"
#include "platform/value.h"

#include <QTest>

class TestCodedItem : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("readName");
        QTest::addColumn<QString>("readCode");
        // 41 copies of one character, one more than the 40-wide name field that the default widths
        // give.
        const QString long41 = QString(41, u'勤');
        QTest::newRow("short name") << "通常" << "0" << "通常" << "0";
        QTest::newRow("blanks around the name") << "  早朝 " << "12" << "早朝" << "12";
        QTest::newRow("name cut to 40") << long41 << "3" << QString(40, u'勤') << "3";
        // Twelve digits going into a 10-wide field keep the last ten, so "123456789012" reads back
        // as "3456789012".
        QTest::newRow("code cut to its last 10") << "x" << "123456789012" << "x" << "3456789012";
        QTest::newRow("full-width blanks stay") << "　休暇　" << "5" << "　休暇　" << "5";
        QTest::newRow("no code") << "この時間が勤務開始" << "" << "この時間が勤務開始" << "";
    }

    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, readName);
        QFETCH(QString, readCode);
        const QString item = coded_item::make(name, code);
        // The default widths are 40 for the name and 10 for the code, so every item is padded or
        // cut to 50 characters.
        QCOMPARE(item.size(), 50);
        QCOMPARE(item.mid(40).trimmed(), readCode);
        QVERIFY(code.isEmpty() || item.endsWith(readCode)); // right-aligned
        QCOMPARE(coded_item::name(item), readName);
        QCOMPARE(coded_item::code(item), readCode);
    }

    void otherWidths()
    {
        // Widths 10 and 10 give a 20-character item. Ten more characters are appended to show that
        // name reads only its own field.
        const QString item = coded_item::make(QStringLiteral("有休"), QStringLiteral("7"), 10, 10) + QStringLiteral("         0");
        QCOMPARE(item.size(), 30);
        QCOMPARE(coded_item::name(item, 10), QStringLiteral("有休"));
        // The appended tail is cut off first, so the code is read from a string that ends at the
        // code field.
        QCOMPARE(coded_item::code(item.left(20), 10), QStringLiteral("7"));
    }

    void trimBlanksKeepsFullWidthBlanks()
    {
        // Only ASCII spaces are dropped. The inner space stays, and full-width blanks, tabs and
        // line ends are kept.
        QCOMPARE(trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
        QCOMPARE(trimBlanks(QStringLiteral("　a　")), QStringLiteral("　a　"));
        QCOMPARE(trimBlanks(QStringLiteral("\ta\n")), QStringLiteral("\ta\n"));
        QCOMPARE(trimBlanks(QStringLiteral("   ")), QString());
    }
};

QTEST_GUILESS_MAIN(TestCodedItem)
#include "test_coded_item.moc"
