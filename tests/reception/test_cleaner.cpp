/*
 * Runs the cleaner in process through run_cleaner against a ReceptionTree that is made once and
 * reset before each case. Each case queues five records on channels 1 and 3, then checks the exit
 * code, whether errors were reported, and how many records each queue keeps.
 */
#include "reception/cleaner.h"
#include "tests/reception/reception_tree.h"

#include <QTest>

#include <memory>

using namespace reception;

class TestCleaner : public QObject {
    Q_OBJECT

    std::unique_ptr<ReceptionTree> tree_;

private slots:
    void initTestCase() { tree_ = std::make_unique<ReceptionTree>(); }
    void init() { tree_->reset(); }

    // Five records queued on channels 01 and 03 each.
    void deletes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("left01");
        QTest::addColumn<int>("left03");
        // The first argument picks the channel by the channel rule and the second sets a
        // watermark: records numbered up to it are deleted, so "3" keeps rowids 4 and 5. A
        // watermark of 0 deletes nothing, while "3x" or "-1" fails with exit code 1, and with
        // nothing registered no record is deleted.
        QTest::newRow("by hand: the whole queue") << QStringList{"01"} << true << 0 << 0 << 5;
        QTest::newRow("no argument is channel 01") << QStringList{} << true << 0 << 0 << 5;
        QTest::newRow("21 is channel 01") << QStringList{"21"} << true << 0 << 0 << 5;
        QTest::newRow("2.5 is channel 01") << QStringList{"2.5"} << true << 0 << 0 << 5;
        QTest::newRow("channel 3") << QStringList{"3"} << true << 0 << 5 << 0;
        QTest::newRow("up to the watermark") << QStringList{"01", "3"} << true << 0 << 2 << 5;
        QTest::newRow("watermark 0") << QStringList{"01", "0"} << true << 0 << 5 << 5;
        QTest::newRow("bad watermark") << QStringList{"01", "3x"} << true << 1 << 5 << 5;
        QTest::newRow("negative watermark") << QStringList{"01", "-1"} << true << 1 << 5 << 5;
        QTest::newRow("empty registry") << QStringList{"01"} << false << 0 << 5 << 5;
    }
    void deletes()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, registered);
        QFETCH(int, exitCode);
        QFETCH(int, left01);
        QFETCH(int, left03);
        ReceptionTree& t = *tree_;
        std::vector<QStringList> five;
        for (int d = 1; d <= 5; ++d)
            five.push_back(worktimeRecord(20260400 + d, 7, 3, 100, 8));
        t.queueRecords(five, 1);
        t.queueRecords(five, 3);
        if (registered) {
            t.registerImport();
            t.registerPath(QStringLiteral("/elsewhere/exe/exe/other.exe"));
        }
        const ProgramEnd end = run_cleaner(args);
        QCOMPARE(end.exitCode, exitCode);
        // Errors are reported exactly when the exit code is not 0.
        QCOMPARE(end.errors.isEmpty(), exitCode == 0);
        QCOMPARE(t.queueCount(1), left01);
        QCOMPARE(t.queueCount(3), left03);
        if (left01 == 2) {
            // The records above the watermark are the ones kept.
            QCOMPARE(t.queue(1).scalar(R"(SELECT group_concat(rowid) FROM "jyusin")").toText(), QString("4,5"));
        }
    }

    void missingQueueFails()
    {
        ReceptionTree& t = *tree_;
        t.registerImport();
        const QString file = tree::receptionDb(t.root(), 9);
        // Moving the channel 09 queue away makes opening it fail; it is put back before any check,
        // so a failed check cannot leave the tree broken.
        QVERIFY(QFile::rename(file, file + ".away"));
        const ProgramEnd end = run_cleaner({"09"});
        QVERIFY(QFile::rename(file + ".away", file));
        QCOMPARE(end.exitCode, 1);
        // The first error names the queue file that could not be opened.
        QVERIFY(end.errors.value(0).contains("hanjyusin09.mdb"));
    }
};

QTEST_GUILESS_MAIN(TestCleaner)
#include "test_cleaner.moc"
