/*
 * Tests next_number, which draws the next value of a named counter kept in the comsys bangou
 * table. A draw adds 1 to the stored number and saves it, or stores 1 in a new row when the name
 * has none, and it leaves other counters' rows alone. When a name has several rows, only the first
 * by rowid is read and updated. Draws from several connections at once never repeat a number, and
 * a draw blocked by another writer waits in SQLite's busy wait, then continues from that writer's
 * committed number.
 */
#include "platform/db.h"
#include "platform/deployment.h"
#include "shell/counters.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/waits.h"

#include <QTest>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Inserts a counter row through bound parameters; repeated calls for the same name add duplicate
// rows.
void addCounter(Db& db, const QString& name, const Value& number)
{
    db.exec(QStringLiteral(R"(INSERT INTO "bangou" ("番号名称","番号") VALUES (?,?))"), {name, number});
}

// Returns every stored number for the name in rowid order, so the tests see both the value and
// whether a row was added or a duplicate updated.
QList<double> storedNumbers(Db& db, const QString& name)
{
    Stmt st(db, QStringLiteral(R"(SELECT "番号" FROM "bangou" WHERE "番号名称"=? ORDER BY rowid)"));
    st.bind(1, name);
    QList<double> out;
    while (st.next())
        out << st.value(0).toNumber();
    return out;
}

// Whether the thread comes to sleep in a timed wait, as SQLite's busy wait
// does (false on a hang).
bool fallsAsleep(pid_t thread)
{
    // While the thread is blocked in a call, this file starts with that call's number; a running
    // thread gives text that does not parse as one.
    const std::string state = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    // Polls until the thread sits in nanosleep or clock_nanosleep, or the hang timeout passes;
    // this only works on Linux.
    return test_waits::until(
        [&] {
            std::ifstream in(state);
            long call = -1; // "running" reads as none
            return in >> call && (call == SYS_nanosleep || call == SYS_clock_nanosleep);
        },
        QStringLiteral("the draw asleep in its busy wait"));
}

} // namespace

class TestCounters : public QObject {
    Q_OBJECT
private slots:
    void init() { shared() = SharedState(); }

    void draws_data()
    {
        QTest::addColumn<QString>("otherRow"); // a row of another counter, or none
        QTest::addColumn<bool>("hasRow");
        // The number already stored for 社員番号, used only when hasRow is set.
        QTest::addColumn<int>("stored");
        // The number the first draw must return; for example, stored 41 gives 42, then 43.
        QTest::addColumn<int>("first");
        // With no row, the first draw stores 1 in a new row and the second turns it into 2, so
        // exactly one row exists after each draw.
        QTest::newRow("empty table") << "" << false << 0 << 1;
        QTest::newRow("name missing") << "勤務種類" << false << 0 << 1;
        QTest::newRow("stored 41") << "" << true << 41 << 42;
        QTest::newRow("stored 0") << "勤務種類" << true << 0 << 1;
        QTest::newRow("before 9999") << "" << true << 9998 << 9999;
    }
    void draws()
    {
        QFETCH(QString, otherRow);
        QFETCH(bool, hasRow);
        QFETCH(int, stored);
        QFETCH(int, first);
        FixtureTree t;
        shared().server_root = t.root();
        Db comsys = t.comsys();
        if (!otherRow.isEmpty())
            addCounter(comsys, otherRow, 7);
        if (hasRow)
            addCounter(comsys, "社員番号", stored);

        QCOMPARE(next_number("社員番号"), first);
        QCOMPARE(storedNumbers(comsys, "社員番号"), QList<double>{double(first)});
        QCOMPARE(next_number("社員番号"), first + 1);
        QCOMPARE(storedNumbers(comsys, "社員番号"), QList<double>{double(first + 1)});
        // The other counter's row keeps its 7.
        if (!otherRow.isEmpty())
            QCOMPARE(storedNumbers(comsys, otherRow), QList<double>{7});
    }

    void nameIsLiteralAndFirstRowCounts()
    {
        FixtureTree t;
        shared().server_root = t.root();
        Db comsys = t.comsys();
        addCounter(comsys, "休暇種類", 5);
        addCounter(comsys, "休暇種類", 90);
        // Of the two rows 5 and 90, only the first is used: the draw returns 6 and the 90 row is
        // left unchanged.
        QCOMPARE(next_number("休暇種類"), 6);
        QCOMPARE(storedNumbers(comsys, "休暇種類"), QList<double>({6, 90}));
        // A quoted name is compared as plain text: it matches no row, so the draw returns 1 and
        // the 休暇種類 rows stay as they were.
        QCOMPARE(next_number("x' OR '1'='1"), 1);
        QCOMPARE(storedNumbers(comsys, "休暇種類"), QList<double>({6, 90}));
    }

    // Connections drawing at the same time never get the same number.
    void concurrentDrawsAreUnique()
    {
        FixtureTree t;
        shared().server_root = t.root();
        deployment(); // read once before the threads
        constexpr int kThreads = 4;
        constexpr int kPerThread = 10;
        // Each thread appends only to its own vector, so the threads share nothing but the
        // database.
        std::vector<std::vector<long long>> drawn(kThreads);
        std::vector<std::thread> threads;
        for (auto& out : drawn)
            threads.emplace_back([&out] {
                for (int i = 0; i < kPerThread; ++i)
                    out.push_back(next_number("勤務時間"));
            });
        for (auto& th : threads)
            th.join();
        std::vector<long long> all;
        for (const auto& out : drawn)
            all.insert(all.end(), out.begin(), out.end());
        std::sort(all.begin(), all.end());
        std::vector<long long> expected(kThreads * kPerThread);
        // Four threads drawing ten each must yield exactly 1..40 once sorted: a repeated or
        // skipped number breaks the equality.
        std::iota(expected.begin(), expected.end(), 1);
        QCOMPARE(all, expected);
        Db comsys = t.comsys();
        // Only the single row for the name remains, holding 40, the last number drawn.
        QCOMPARE(storedNumbers(comsys, "勤務時間"), QList<double>{double(kThreads * kPerThread)});
    }

    // A draw waits for another PC's write and continues from its number.
    void waitsForAnotherWriter()
    {
        FixtureTree t;
        shared().server_root = t.root();
        Db other = t.comsys();
        addCounter(other, "勤務種類", 41);
        // BEGIN IMMEDIATE takes the write lock, and the uncommitted update to 42 keeps it held
        // while the draw starts.
        other.execScript("BEGIN IMMEDIATE");
        other.exec(R"(UPDATE "bangou" SET "番号" = 42)");
        // The other writer commits once the draw waits for it.
        const pid_t drawing = gettid();
        bool drawWaited = false;
        // Commits only once the draw is asleep, or after the wait times out, so the draw is first
        // made to wait and is then released either way.
        std::thread release([&] {
            drawWaited = fallsAsleep(drawing);
            other.execScript("COMMIT");
        });
        long long n = 0;
        // A DbError is caught and only logged, so release is still joined; leaving with a joinable
        // std::thread would call std::terminate.
        try {
            n = next_number("勤務種類");
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
        release.join();
        QVERIFY2(drawWaited, qPrintable(test_waits::hangMessage(QStringLiteral("the draw asleep in its busy wait"))));
        // The draw sees the committed 42 and returns 43.
        QCOMPARE(n, 43);
    }

    void missingDatabaseFails()
    {
        FixtureTree t(false);
        shared().server_root = t.root();
        // With no database in the tree, the draw throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, next_number("社員番号"));
    }
};

QTEST_GUILESS_MAIN(TestCounters)
#include "test_counters.moc"
