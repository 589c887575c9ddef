#include "platform/value.h"

#include <QTest>

class TestValue : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "830" << 830.0;
        QTest::newRow("hours colon") << "8:" << 8.0;
        QTest::newRow("colon first") << ":30" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("blanks skipped") << "  1 2" << 12.0;
        QTest::newRow("negative") << "-3.5x" << -3.5;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("decimal only") << ".5" << 0.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("full-width digits are not digits") << "１２" << 0.0;
        QTest::newRow("time text") << "12:30" << 12.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(::leadingNumber(text), number);
        QCOMPARE(Value(text).toNumber(), number);
    }

    void texts_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("fraction") << 0.5 << "0.5";
        QTest::newRow("negative") << -830.0 << "-830";
        QTest::newRow("large") << 1e20 << "100000000000000000000";
        QTest::newRow("date") << 20261214.0 << "20261214";
        QTest::newRow("tenth") << 0.1 << "0.1";
    }
    void texts()
    {
        QFETCH(double, number);
        QFETCH(QString, text);
        QCOMPARE(Value(number).toText(), text);
    }

    void emptyValue()
    {
        const Value v;
        QVERIFY(v.isEmpty());
        QCOMPARE(v.toText(), QString());
        QCOMPARE(v.toNumber(), 0.0);
        QVERIFY(!(v == Value(QString())));
        QVERIFY(!(v == Value(0)));
    }
};

QTEST_GUILESS_MAIN(TestValue)
#include "test_value.moc"
