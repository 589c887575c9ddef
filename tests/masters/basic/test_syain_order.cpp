/*
 * Tests syain_order: mapping the employee-order setting text to an Order and back, keeping that
 * setting in losystem on this PC, and listing employees in registration or number order. The list
 * test inserts its rows forwards and then backwards, so a passing order never depends on insertion
 * order.
 */
#include "masters/basic/syain_order.h"
#include "shell/shared_state.h"
#include "tables/settings_keys.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

#include <algorithm>

using namespace syain_order;

class TestSyainOrder : public QObject {
    Q_OBJECT
private slots:
    void setting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("byNumber");
        QTest::newRow("missing or empty") << QString() << false;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("not a number") << QStringLiteral("abc") << false;
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("other number") << QStringLiteral(" 2") << true;
        // Any nonzero leading number, including " 2" and "-1", selects Number. Empty, "0" and
        // non-numeric text select Registration.
        QTest::newRow("negative") << QStringLiteral("-1") << true;
    }
    void setting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, byNumber);
        const Order order = fromSetting(stored);
        QCOMPARE(order == Order::Number, byNumber);
        // Whatever order a setting gives must survive settingText and fromSetting unchanged.
        QCOMPARE(fromSetting(settingText(order)), order);
    }

    void storedOnThisPc()
    {
        FixtureTree t;
        shared().local_root = shared().server_root = t.root();
        // An empty fixture has no setting row, so read falls back to Registration.
        QCOMPARE(read(), Order::Registration);
        write(Order::Number);
        const Value stored =
            t.losys().scalar(QStringLiteral(R"(SELECT "データ" FROM "losystem" WHERE "項目名"=?)"), {settings_keys::kEmployeeOrder.keyName()});
        QCOMPARE(stored.toText(), QStringLiteral("1"));
        QCOMPARE(read(), Order::Number);
    }

    // Rows "システム番号:社員番号:社員名"; the result as 社員番号 texts.
    void list_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("byNumber");
        QTest::addColumn<QStringList>("expected");
        const QStringList nineTen{"10:9:a", "9:10:b", "2:2:c"};
        // Registration order sorts by system number (2, 9, 10), giving employee numbers 2, 10, 9.
        QTest::newRow("registration: 9 before 10") << nineTen << false << QStringList{"2", "10", "9"};
        QTest::newRow("number: 9 before 10") << nineTen << true << QStringList{"2", "9", "10"};
        // Numeric employee numbers sort first by value, with " 3 " listed as "3". The rest sort by
        // text, with uppercase before lowercase.
        QTest::newRow("numbers before texts, texts by text")
            << QStringList{"1:B:a", "2:10:b", "3:A1:c", "4:9:d", "5:abc:e", "6: 3 :f"} << true
            << QStringList{"3", "9", "10", "A1", "B", "abc"};
        // Empty and blank employee numbers are left out of the list.
        QTest::newRow("blank numbers are not listed")
            << QStringList{"1::a", "2:   :b", "3:7:c"} << false << QStringList{"7"};
        // All four equal 1 by value, so text order "01", "1", "1.0" decides, and the two "1" rows
        // go by system number.
        QTest::newRow("equal values ordered by text, then system number")
            << QStringList{"4:1:a", "3:01:b", "2:1:c", "1:1.0:d"} << true
            << QStringList{"01", "1", "1", "1.0"};
        // Equal system numbers fall back to the employee number, compared as a number, so 9
        // precedes 10.
        QTest::newRow("equal system numbers by employee number")
            << QStringList{"5:10:a", "5:9:b"} << false << QStringList{"9", "10"};
        const QString digits30(30, u'9');
        QTest::newRow("30-digit system numbers")
            << QStringList{digits30 + ":5:a", "-" + digits30 + ":6:b", "2:7:c"} << false << QStringList{"6", "7", "5"};
    }
    void list()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, byNumber);
        QFETCH(QStringList, expected);
        FixtureTree t;
        Db db = t.syudata();
        // Inserted forwards, then backwards: the result must not change.
        for (int pass = 0; pass < 2; ++pass) {
            // Clears rows from the previous pass, so the backward pass lists only its own rows.
            db.execScript(QStringLiteral(R"(DELETE FROM "syain")"));
            QStringList input = rows;
            if (pass == 1)
                std::reverse(input.begin(), input.end());
            for (const QString& r : input) {
                const QStringList f = r.split(u':');
                db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (?,?,?))"),
                        {Value(leadingNumber(f[0])), f[1].isEmpty() ? Value() : Value(f[1]), f[2]});
            }
            QStringList got;
            for (const Row& row : listed(db, byNumber ? Order::Number : Order::Registration))
                got << row.number;
            QCOMPARE(got, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestSyainOrder)
#include "test_syain_order.moc"
