/*
 * Tests refusedByDigitsOnly, which decides from a key press whether a digits-only field drops it.
 * A one-character ASCII digit passes, as does a character listed in the also string. Letters,
 * blanks, full-width digits and texts of two characters are refused. Enter, Backspace and a key
 * with no text pass.
 */
#include "platform/widgets/digits_only.h"

#include <QKeyEvent>
#include <QtTest>

class TestDigitsOnly : public QObject {
    Q_OBJECT
private slots:
    void rule_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("also");
        QTest::addColumn<bool>("refused");
        QTest::newRow("digit") << int(Qt::Key_5) << "5" << "" << false;
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << "" << true;
        QTest::newRow("blank") << int(Qt::Key_Space) << " " << "" << true;
        // A full-width digit is refused: only ASCII digits count.
        QTest::newRow("full-width digit") << int(Qt::Key_unknown) << "５" << "" << true;
        QTest::newRow("minus refused") << int(Qt::Key_Minus) << "-" << "" << true;
        // Listing "-" in also lets the minus through; the row before shows it refused without
        // that.
        QTest::newRow("minus allowed") << int(Qt::Key_Minus) << "-" << "-" << false;
        // Two characters in one event are refused even when both are digits.
        QTest::newRow("two characters") << int(Qt::Key_unknown) << "12" << "" << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << "" << false;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << "" << false;
        // A key with no text, like Left, is never refused.
        QTest::newRow("Left") << int(Qt::Key_Left) << "" << "" << false;
    }
    void rule()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, also);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        // QTEST compares the result with this row's "refused" column.
        QTEST(refusedByDigitsOnly(&event, also), "refused");
    }
};

QTEST_GUILESS_MAIN(TestDigitsOnly)
#include "test_digits_only.moc"
