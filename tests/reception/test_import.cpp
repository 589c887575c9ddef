/*
 * Tests run_import against a ReceptionTree fixture that holds the data database, the queue
 * database and the run markers. Each test seeds stored rows or queued records, runs the import and
 * compares its exit code, its error lines, the resulting table rows and the queue count. The
 * `_data` slots feed QTest row tables to the slot of the same name. The cases cover replacing rows
 * by key, parsing text fields into numbers, skipping unknown kinds, rolling back a failed write, a
 * missing queue file and contention for the run marker.
 */
#include "reception/import.h"
#include "platform/run_marker.h"
#include "tests/reception/reception_tree.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>

#include <memory>

using namespace reception;

namespace {

using Records = std::vector<QStringList>;

// Field numbers are 1-based, so withField(r, 5, "abc") overwrites r[4]; field must lie between 1
// and the record's size.
QStringList withField(QStringList record, int field, const QString& text)
{
    record[field - 1] = text;
    return record;
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

    std::unique_ptr<ReceptionTree> tree_;

private slots:
    // One tree serves the whole test case; init resets it before every test function and data row,
    // so no stored rows, queued records or files carry over.
    void initTestCase() { tree_ = std::make_unique<ReceptionTree>(); }
    void init() { tree_->reset(); }

    // Rows already stored, the records queued, and what the table holds after.
    void replacesRowsByKey_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<Records>("queued");
        QTest::addColumn<QStringList>("expected");

        // Leading columns shared by each expected syumei row built from an attendanceRecord for
        // key 7; the differing columns are appended per row.
        const QString s = QStringLiteral("51|0|20261214093000|20261214093000|E7|7|社員7|0|");
        // The three stored rows of employee 7 on 20260401 collapse into the single queued one,
        // while employee 8's row stays and comes first; the queued "  遅刻 " is stored trimmed.
        QTest::newRow("three old rows of the key become one")
            << "syumei"
            << QStringList{"INSERT INTO syumei (社員システム番号,出社日,出社時間) VALUES (7,20260401,800),(7,20260401,900),(7,20260401,1000),(8,20260401,830)"}
            << Records{attendanceRecord(7, 20260401, 830, 1730, 100, 800, "  遅刻 ")}
            << QStringList{"|||||8|||20260401|830|||||", s + "20260401|830|20260401|1730|100|800|遅刻"};
        // The stored row of key (7, 20260432) is replaced rather than added to, and a departure of
        // 2530 is stored as given.
        QTest::newRow("departure after midnight, totals row replaced")
            << "syumei"
            << QStringList{"INSERT INTO syumei (社員システム番号,出社日,勤務時間) VALUES (7,20260432,9000)"}
            << Records{attendanceRecord(7, 20260401, 2200, 2530, 0, 330), attendanceRecord(7, 20260432, 0, 0, 0, 16030)}
            << QStringList{s + "20260401|2200|20260401|2530|0|330|", s + "20260432|0|20260432|0|0|16030|"};
        // The third record has the same key as the first, (20260401, 7, 3), so only two rows
        // result, with the replacing row after the (…, 4) row.
        QTest::newRow("later record of one key wins")
            << "kinjisyu" << QStringList{}
            << Records{worktimeRecord(20260401, 7, 3, 100, 8), worktimeRecord(20260401, 7, 4, 200, 9),
                       worktimeRecord(20260401, 7, 3, 300, 8)}
            << QStringList{"20260401|7|4|200|9", "20260401|7|3|300|8"};
        // Only an exact four-value match is replaced: (202604,7,-1,0) is replaced, but
        // (202604,7,5,2) does not match the stored (202604,7,5,1), so both of those rows remain.
        QTest::newRow("day count replaces only its four key values")
            << "kinnisu"
            << QStringList{"INSERT INTO kinnisu VALUES (202604,7,-1,0,20,0,0),(202604,7,-2,0,3,0,0),(202604,7,5,1,2,0,0)"}
            << Records{daycountRecord(202604, 7, -1, 0, 21), daycountRecord(202604, 7, 5, 2, 1)}
            << QStringList{"202604|7|-2|0|3|0|0", "202604|7|5|1|2|0|0", "202604|7|-1|0|21|0|0",
                           "202604|7|5|2|1|0|0"};
        // Code 0 deletes 20260401's row and adds nothing for 20260403, where no row existed;
        // 20260402 is replaced and its blank-padded texts are trimmed.
        QTest::newRow("holiday code 0 removes the day's holiday")
            << "kyumei"
            << QStringList{"INSERT INTO kyumei VALUES (20260401,7,5,'有給',0),(20260402,7,5,'有給',0)"}
            << Records{holidayRecord(20260401, 7, 0, "", ""), holidayRecord(20260403, 7, 0, "", ""),
                       holidayRecord(20260402, 7, 6, " 振休 ", " 1 ")}
            << QStringList{"20260402|7|6|振休|1"};
    }
    void replacesRowsByKey()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, stored);
        QFETCH(Records, queued);
        QFETCH(QStringList, expected);
        ReceptionTree& t = *tree_;
        {
            Db& db = t.syudata();
            for (const QString& sql : stored)
                db.execScript(sql);
        }
        // Stored rows go in first, through the data database, so that the queued records meet
        // them.
        t.queueRecords(queued);
        const ProgramEnd end = run_import();
        QCOMPARE(end.exitCode, 0);
        QCOMPARE(end.errors, QStringList());
        QCOMPARE(t.rows(table), expected);
        // The queue stays; the same queue imported again gives the same rows.
        QCOMPARE(t.queueCount(), static_cast<int>(queued.size()));
        QCOMPARE(run_import().exitCode, 0);
        QCOMPARE(t.rows(table), expected);
    }

    void fieldValues_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("errors");

        const QStringList r = worktimeRecord(20260401, 7, 3, 100, 8);
        // Blanks are dropped anywhere in a number, so " 1 2 " becomes 12.
        QTest::newRow("blanks around a number") << withField(r, 5, " 1 2 ") << "20260401|7|3|12|8" << QStringList{};
        // With no leading digits the value falls back to 0 and an error names the record, its kind
        // and the field.
        QTest::newRow("letters only") << withField(r, 5, "abc") << "20260401|7|3|0|8"
                                      << QStringList{"record 1, kind 52: field 5 is not a number"};
        // The leading digits are kept (8) but the trailing letter is still reported.
        QTest::newRow("number then letters") << withField(r, 6, "8x") << "20260401|7|3|100|8"
                                             << QStringList{"record 1, kind 52: field 6 is not a number"};
        const QStringList notNumber{"record 1, kind 52: field 5 is not a number"};
        QTest::newRow("exponent") << withField(r, 5, "1e5") << "20260401|7|3|100000|8" << QStringList{};
        QTest::newRow("exponent with its sign") << withField(r, 5, "2.5E+2") << "20260401|7|3|250|8" << QStringList{};
        // -125e-2 traces to -1.25, and the stored value keeps its fraction.
        QTest::newRow("negative exponent") << withField(r, 5, "-125e-2") << "20260401|7|3|-1.25|8" << QStringList{};
        QTest::newRow("blanks inside the exponent") << withField(r, 5, " 1 e 3 ") << "20260401|7|3|1000|8"
                                                    << QStringList{};
        // As with "8x", the parsed part (5e3 = 5000) is stored and the trailing text is reported.
        QTest::newRow("exponent then letters") << withField(r, 5, "5e3x") << "20260401|7|3|5000|8" << notNumber;
        // An exponent without digits is ignored for the value (1) yet counts as bad text.
        QTest::newRow("e without digits") << withField(r, 5, "1e") << "20260401|7|3|1|8" << notNumber;
        QTest::newRow("e and sign without digits") << withField(r, 5, "1e+") << "20260401|7|3|1|8" << notNumber;
        QTest::newRow("e before any digit") << withField(r, 5, "e5") << "20260401|7|3|0|8" << notNumber;
        // An underflowing value becomes 0 without any error.
        QTest::newRow("too small to tell from 0") << withField(r, 5, "1e-400") << "20260401|7|3|0|8" << QStringList{};
        // An empty number field silently becomes 0, unlike an empty key field on the next row,
        // which is reported.
        QTest::newRow("empty number") << withField(r, 5, "") << "20260401|7|3|0|8" << QStringList{};
        QTest::newRow("empty key") << withField(r, 3, " ") << "20260401|0|3|100|8"
                                   << QStringList{"record 1, kind 52: field 3 is empty"};
        QTest::newRow("negative and decimal") << withField(withField(r, 4, "-2"), 5, "1.5") << "20260401|7|-2|1.5|8"
                                              << QStringList{};
    }
    void fieldValues()
    {
        QFETCH(QStringList, record);
        QFETCH(QString, row);
        QFETCH(QStringList, errors);
        ReceptionTree& t = *tree_;
        t.queueRecords({record});
        const ProgramEnd end = run_import();
        QCOMPARE(end.exitCode, 0);
        QCOMPARE(end.errors, errors);
        QCOMPARE(t.rows("kinjisyu"), QStringList{row});
    }

    void queueShapes_data()
    {
        QTest::addColumn<Records>("queued");
        QTest::addColumn<QStringList>("counts"); // syumei, kinjisyu, kinnisu, kyumei
        QTest::addColumn<QStringList>("errors");

        const QStringList a = attendanceRecord(7, 20260401, 830, 1730, 100, 800);
        const QStringList w = worktimeRecord(20260401, 7, 3, 100, 8);
        const QStringList d = daycountRecord(202604, 7, -1, 0, 21);
        const QStringList h = holidayRecord(20260401, 7, 5, "有給", "0");
        // The second w has w's key, so it replaces rather than adds, and each table ends with one
        // row whatever the queue order.
        QTest::newRow("all kinds in any order") << Records{h, d, w, a, w} << QStringList{"1", "1", "1", "1"}
                                                << QStringList{};
        QTest::newRow("51 and 53 only") << Records{d, a} << QStringList{"1", "0", "1", "0"} << QStringList{};
        // The kind field is itself parsed as a number: "5.2e1" is read as 52 and " 530E-1 " as 53.
        QTest::newRow("kinds with exponents") << Records{withField(w, 1, "5.2e1"), withField(d, 1, " 530E-1 ")}
                                              << QStringList{"0", "1", "1", "0"} << QStringList{};
        // Each unknown kind yields one summary line with its count, ordered by kind text (""
        // first) rather than by queue position; the known records are still imported.
        QTest::newRow("other kinds skipped, the rest imported")
            << Records{withField(a, 1, "50"), a, withField(w, 1, "515"), w, withField(h, 1, "60"),
                       withField(h, 1, "60"), withField(d, 1, ""), h}
            << QStringList{"1", "1", "0", "1"}
            << QStringList{"kind \"\": 1 record(s) skipped", "kind \"50\": 1 record(s) skipped",
                           "kind \"515\": 1 record(s) skipped", "kind \"60\": 2 record(s) skipped"};
    }
    void queueShapes()
    {
        QFETCH(Records, queued);
        QFETCH(QStringList, counts);
        QFETCH(QStringList, errors);
        ReceptionTree& t = *tree_;
        t.queueRecords(queued);
        const ProgramEnd end = run_import();
        QCOMPARE(end.exitCode, 0);
        QCOMPARE(end.errors, errors);
        QStringList got;
        for (const char* table : {"syumei", "kinjisyu", "kinnisu", "kyumei"})
            got << QString::number(t.rows(table).size());
        QCOMPARE(got, counts);
        // Skipped records are not removed from the queue either.
        QCOMPARE(t.queueCount(), static_cast<int>(queued.size()));
    }

    void emptyQueueLeavesTheDataFileAlone()
    {
        ReceptionTree& t = *tree_;
        const QString file = tree::syudataDb(t.root());
        // With the queue empty, the run must succeed without the data file; the file is renamed
        // back before the check, so a failing check still leaves the tree whole.
        QVERIFY(QFile::rename(file, file + ".away"));
        const int code = run_import().exitCode;
        QVERIFY(QFile::rename(file + ".away", file));
        QCOMPARE(code, 0);
    }

    void failedWriteChangesNothing()
    {
        ReceptionTree& t = *tree_;
        {
            Db& db = t.syudata();
            // The trigger aborts only the kyumei insert whose システム番号 is 99, which is the fourth
            // queued record.
            db.execScript(QStringLiteral(R"(INSERT INTO syumei (社員システム番号,出社日,出社時間) VALUES (7,20260401,800);
              CREATE TRIGGER refuse BEFORE INSERT ON kyumei WHEN NEW."システム番号"=99
              BEGIN SELECT RAISE(ABORT,'refused'); END)"));
        }
        t.queueRecords({attendanceRecord(7, 20260401, 900, 1800, 100, 800), worktimeRecord(20260401, 7, 3, 100, 8),
                        holidayRecord(20260401, 7, 5, "有給", "0"), holidayRecord(20260402, 7, 99, "x", "0")});
        // Because of that one refusal, the earlier writes are undone as well: syumei keeps its
        // stored 800 row, and kinjisyu and kyumei stay empty.
        const ProgramEnd end = run_import();
        QCOMPARE(end.exitCode, 1);
        QCOMPARE(end.errors.size(), 1);
        // The single error line names both the data file and the database's refusal text.
        QVERIFY2(end.errors.first().contains("syudata.mdb") && end.errors.first().contains("refused"),
                 qPrintable(end.errors.first()));
        QCOMPARE(t.rows("syumei"), QStringList{"|||||7|||20260401|800|||||"});
        QCOMPARE(t.rows("kinjisyu"), QStringList{});
        QCOMPARE(t.rows("kyumei"), QStringList{});
        // All four records remain queued after the failed run.
        QCOMPARE(t.queueCount(), 4);
    }

    void missingQueueFails()
    {
        ReceptionTree& t = *tree_;
        // The queue file for channel 1 is moved away; the error must name that file.
        const QString file = tree::receptionDb(t.root(), 1);
        QVERIFY(QFile::rename(file, file + ".away"));
        const ProgramEnd end = run_import();
        QVERIFY(QFile::rename(file + ".away", file));
        QCOMPARE(end.exitCode, 1);
        QVERIFY(end.errors.value(0).contains("hanjyusin01.mdb"));
    }

    void secondImportWaitsItsTurn()
    {
        ReceptionTree& t = *tree_;
        t.queueRecords({worktimeRecord(20260401, 7, 3, 100, 8)});
        RunMarker other;
        // Another holder of the dravinet marker makes the import end with code 2 and leave the
        // table untouched.
        QVERIFY(other.acquire(tree::runMarker(t.root(), "dravinet")));
        QCOMPARE(run_import().exitCode, 2);
        QCOMPARE(t.rows("kinjisyu"), QStringList{});
    }

    void unmakeableMarkerFails()
    {
        ReceptionTree& t = *tree_;
        t.queueRecords({worktimeRecord(20260401, 7, 3, 100, 8)});
        const QString marker = tree::runMarker(t.root(), "dravinet");
        // A directory in the marker's path makes creating the marker fail with EISDIR; the guard
        // removes that directory even if a check fails.
        QFile::remove(marker); // an earlier test's marker file
        QVERIFY(QDir().mkpath(marker));
        const auto removeFolder = qScopeGuard([&] { QDir(marker).removeRecursively(); });
        const ProgramEnd end = run_import();
        QCOMPARE(end.exitCode, 1);
        QCOMPARE(end.errors, QStringList{"cannot make the run marker " + marker + ": " + qt_error_string(EISDIR)});
        QCOMPARE(t.rows("kinjisyu"), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
