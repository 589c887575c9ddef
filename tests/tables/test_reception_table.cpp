#include "platform/db.h"
#include "tables/queue_record.h"
#include "tables/schema.h"
#include "tests/helpers/queue_layout_before.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kKey = QByteArrayLiteral("qalmor");

// Every row as "number:field 1", in number order.
QStringList numberedRows(Db& queue)
{
    Stmt st(queue, QStringLiteral(R"(SELECT CAST(rowid AS TEXT),"1" FROM "jyusin" ORDER BY rowid)"));
    QStringList out;
    while (st.next())
        out << st.value(0).toText() + u':' + st.value(1).toText();
    return out;
}

// Appends a record the way the save does, leaving the number to the table.
QString append(Db& queue, const QString& field1)
{
    queue.exec(QStringLiteral(R"(INSERT INTO "jyusin" ("1") VALUES (?))"), {field1});
    return queue.scalar(QStringLiteral("SELECT CAST(last_insert_rowid() AS TEXT)")).toText();
}

void numberForGood(Db& queue)
{
    Tx tx(queue);
    schema::neverReuseQueueNumbers(queue);
    tx.commit();
}

} // namespace

class TestReceptionTable : public QObject {
    Q_OBJECT
private slots:
    // A queue laid out now or before the record number, with rows numbered
    // as given: after the upgrade every row keeps its number and no number
    // comes again, also once the queue has been emptied.
    void numbersAreNeverHandedOutAgain_data()
    {
        QTest::addColumn<bool>("laidOutBefore");
        QTest::addColumn<QStringList>("numbers"); // rows already queued
        QTest::addColumn<QString>("next");        // the number of the next record
        QTest::newRow("laid out now") << false << QStringList{"1", "2", "3"} << "4";
        QTest::newRow("laid out before, with gaps") << true << QStringList{"3", "8", "12"} << "13";
        QTest::newRow("laid out before, empty") << true << QStringList{} << "1";
    }
    void numbersAreNeverHandedOutAgain()
    {
        QFETCH(bool, laidOutBefore);
        QFETCH(QStringList, numbers);
        QFETCH(QString, next);
        QTemporaryDir dir;
        Db queue(dir.path() + QStringLiteral("/hanjyusin01.mdb"), kKey, Db::Open::CreateIfMissing);
        if (laidOutBefore)
            layOutQueueAsBefore(queue);
        else
            schema::createReceptionTable(queue);
        QStringList rows;
        for (const QString& n : numbers) {
            queue.exec(QStringLiteral(R"(INSERT INTO "jyusin" (rowid,"0","1","49") VALUES (CAST(? AS INTEGER),'',?,'end'))"),
                       {n, QStringLiteral("r") + n});
            rows << n + QStringLiteral(":r") + n;
        }

        numberForGood(queue);
        QCOMPARE(numberedRows(queue), rows);
        QCOMPARE(queue.scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin" WHERE "0"='' AND "49"='end')")).toInteger(),
                 static_cast<long long>(numbers.size()));
        const QString layout = queue.scalar(QStringLiteral(R"(SELECT "sql" FROM "sqlite_master" WHERE "name"='jyusin')")).toText();
        QVERIFY2(layout.contains(QStringLiteral("AUTOINCREMENT")), qPrintable(layout));
        // A second upgrade finds nothing to do.
        numberForGood(queue);
        QCOMPARE(queue.scalar(QStringLiteral(R"(SELECT "sql" FROM "sqlite_master" WHERE "name"='jyusin')")).toText(), layout);
        QCOMPARE(numberedRows(queue), rows);

        QCOMPARE(append(queue, QStringLiteral("a")), next);
        queue.execScript(QStringLiteral(R"(DELETE FROM "jyusin")"));
        const QString after = append(queue, QStringLiteral("b"));
        QCOMPARE(after, QString::number(next.toLongLong() + 1));
        // The text fields are still "0" .. "49", the number after them.
        const std::vector<ColumnInfo> cols = queue.columns(QStringLiteral("jyusin"));
        QCOMPARE(cols.size(), size_t(tables::kQueueTableFields + 1));
        QCOMPARE(cols.front().name, QStringLiteral("0"));
        QCOMPARE(cols[tables::kQueueTableFields - 1].name, QStringLiteral("49"));
        QCOMPARE(cols.back().name, QString::fromUtf8(tables::kQueueRecordNumber));
    }
};

QTEST_GUILESS_MAIN(TestReceptionTable)
#include "test_reception_table.moc"
