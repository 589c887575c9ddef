/*
 * Checks reception::channelFromArgument, which keeps what it read from the argument in asRead and
 * derives a two-digit channel text and its number from it.
 */
#include "reception/channel.h"

#include <QTest>

class TestChannel : public QObject {
    Q_OBJECT

private slots:
    void channelRule_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("asRead");
        QTest::addColumn<QString>("channel");
        // By these rows 7 and 20 are kept, while 0, 25, negatives, fractions and an empty argument
        // give channel 01; "3x" reads as 3 and "ab" as 0.
        QTest::newRow("none") << "" << "0" << "01";
        QTest::newRow("7") << "7" << "7" << "07";
        QTest::newRow("20") << "20" << "20" << "20";
        QTest::newRow("25") << "25" << "25" << "01";
        QTest::newRow("0") << "0" << "0" << "01";
        QTest::newRow("-3") << "-3" << "-3" << "01";
        QTest::newRow("2.5") << "2.5" << "2.5" << "01";
        QTest::newRow("letters") << "ab" << "0" << "01";
        QTest::newRow("number then letters") << "3x" << "3" << "03";
    }
    void channelRule()
    {
        QFETCH(QString, argument);
        QFETCH(QString, asRead);
        QFETCH(QString, channel);
        const reception::Channel c = reception::channelFromArgument(argument);
        QCOMPARE(c.asRead, asRead);
        QCOMPARE(c.text, channel);
        QCOMPARE(c.number, channel.toInt());
    }
};

QTEST_GUILESS_MAIN(TestChannel)
#include "test_channel.moc"
