/*
 * Tests syain_copy's insertRow, which converts each named text by its column's declared type
 * before inserting, and missingFields, which reports names that are not columns of the table. It
 * also checks that a column name is handled as an identifier, never as SQL text.
 */
#include "masters/basic/syain_copy.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

class TestSyainCopy : public QObject {
    Q_OBJECT
private slots:
    void conversionByFieldType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // typeof|value
        // Number columns take the leading digits, so "12abc" becomes 12. Empty text or text with
        // no digits becomes 0.
        QTest::newRow("number from leading digits") << "INTEGER" << "12abc" << "integer|12";
        QTest::newRow("empty text in a number field") << "INTEGER" << "" << "integer|0";
        QTest::newRow("no digits in a number field") << "INTEGER" << "abc" << "integer|0";
        QTest::newRow("real field") << "REAL" << "1.5" << "real|1.5";
        QTest::newRow("text trimmed of half-width spaces") << "TEXT" << " 山田 " << "text|山田";
        // Only half-width spaces are trimmed; the leading full-width space stays in the value.
        QTest::newRow("full-width space kept") << "TEXT" << "　山田 " << "text|　山田";
        QTest::newRow("empty text stays empty") << "TEXT" << "" << "text|";
        // Digits in a TEXT column stay text, so leading zeros survive trimming.
        QTest::newRow("digits into a text field") << "TEXT" << " 007 " << "text|007";
    }
    void conversionByFieldType()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        FixtureTree t(false);
        // A fresh database per data row lets each row declare a different column type for f.
        Db db(t.root() + QStringLiteral("/x.mdb"), FixtureTree::key(), Db::Open::CreateIfMissing);
        db.execScript(QStringLiteral("CREATE TABLE syain (f %1, other TEXT)").arg(type));
        syain_copy::insertRow(db, QStringLiteral("syain"), {{QStringLiteral("f"), text}});
        // typeof reports the SQLite storage class, which shows the conversion, not just the value.
        const QString got = db.scalar(QStringLiteral("SELECT typeof(f) || '|' || f FROM syain")).toText();
        QCOMPARE(got, stored);
        QVERIFY(db.scalar(QStringLiteral("SELECT other FROM syain")).isEmpty()); // not named: default
    }

    void unknownFieldIsAnErrorAndNamesAreNotSql()
    {
        FixtureTree t;
        Db db = t.syudata();
        // Only names absent from the table come back, in the order given; 社員名 exists in syain.
        QCOMPARE(syain_copy::missingFields(db, QStringLiteral("syain"),
                                           {QStringLiteral("社員名"), QStringLiteral("所属"), QStringLiteral("a\"b")}),
                 QStringList({QStringLiteral("所属"), QStringLiteral("a\"b")}));
        // The hostile name is taken as one unknown column, so the insert fails with DbError
        // instead of running the DROP.
        QVERIFY_THROWS_EXCEPTION(DbError, syain_copy::insertRow(db, QStringLiteral("syain"),
                                                                {{QStringLiteral("x\" TEXT); DROP TABLE syain; --"),
                                                                  QStringLiteral("1")}}));
        QVERIFY(db.hasTable(QStringLiteral("syain")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM syain")).toNumber(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestSyainCopy)
#include "test_syain_copy.moc"
