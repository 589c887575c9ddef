/*
 * Exercises run_exit_backup, which on exit copies the databases into a folder numbered by weekday:
 * all four to comdata/data/bk/N under the server root when the backup question is answered yes,
 * and losys.mdb alone to data/bk/N under the program folder. Each test builds a FixtureTree
 * through layOut, points both shared roots at it and scripts the question and any message with
 * ScriptedPrompt. snapshot records each live file's rows and inode before a run, and
 * verifyUnchanged checks afterwards that the live files were neither replaced nor altered. Rows
 * are compared through dump, so copies and compacted files match by content, not by bytes. Further
 * tests force a failing source, a crash mid-backup, a held lock and a busy reader.
 */
#include "platform/db.h"
#include "platform/paths.h"
#include "shell/exit_backup.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

namespace {

// The question asked before a shared backup; tests answer it through ScriptedPrompt.
const QString kAsk = QStringLiteral("バックアップしますか？");
// The file names of a complete shared set, in the name order QDir returns.
const QStringList kSetNames = {"allsystem.mdb", "comsys.mdb", "losys.mdb", "syudata.mdb"};

// Every table's rows, in table order, as text.
QString dump(const QString& path)
{
    Db db(path, FixtureTree::key());
    QStringList out;
    // Tables in name order and rows in rowid order make two files with the same rows give the same
    // text whatever their page layout.
    Stmt tables(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (tables.next()) {
        const QString t = tables.value(0).toText();
        out << t;
        Stmt rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteIdent(t)));
        while (rows.next()) {
            QStringList cells;
            for (int i = 0; i < rows.columnCount(); ++i)
                cells << rows.value(i).toText();
            out << cells.join(u'|');
        }
    }
    return out.join(u'\n');
}

// The stat result is not checked; a failed call leaves st zeroed and returns 0. Comparing inodes
// tells a file changed in place from one replaced under the same name.
ino_t inode(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// The set of a folder: its file names, then each file's rows.
QStringList setIn(const QString& folder)
{
    // Names come first, then each file's rows in the same order; only plain files count, so a
    // subfolder such as keep does not change the result.
    QStringList out = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& n : QDir(folder).entryList(QDir::Files, QDir::Name))
        out << dump(folder + u'/' + n);
    return out;
}

// One live database as it stood before a run: its path, its dumped rows and its inode.
struct Live {
    QString path;
    QString content;
    ino_t ino;
};

} // namespace

class TestExitBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<FixtureTree> t_;

    QString root() const { return t_->root(); }
    // The shared set folder for weekday n, under the server root.
    QString sharedFolder(int n) const { return root() + QStringLiteral("/comdata/data/bk/") + QString::number(n); }
    // The local set folder for weekday n, under the tree's program folder.
    QString localFolder(int n) const { return tree::programDir(root()) + QStringLiteral("/data/bk/") + QString::number(n); }
    QStringList liveShared() const
    {
        return {tree::syudataDb(root()), tree::comsysDb(root()), tree::allsystemDb(root())};
    }

    std::vector<Live> snapshot() const
    {
        std::vector<Live> out;
        // The three shared databases come first, so before[0] is syudata.mdb, which
        // busyDatabaseIsNotCompacted relies on.
        const QStringList files = liveShared() << tree::losysDb(root());
        for (const QString& p : files)
            out.push_back({p, dump(p), inode(p)});
        return out;
    }

    // Live files are the same files with the same rows.
    static void verifyUnchanged(const std::vector<Live>& before)
    {
        for (const Live& l : before) {
            // Fails if the backup moved or replaced a live file instead of copying it.
            QCOMPARE(inode(l.path), l.ino);
            QCOMPARE(dump(l.path), l.content);
        }
    }

    // A fresh tree with a row in each database.
    void layOut()
    {
        // A new tree for each test; cleanup drops it.
        t_ = std::make_unique<FixtureTree>();
        shared().server_root = root();
        shared().local_root = root();
        const auto put = [](Db db, const char* table, const QString& v) {
            // Each database gets one row under the key 鍵, so every dump has rows to compare.
            db.exec(QStringLiteral(R"(INSERT INTO %1 ("項目名","データ") VALUES ('鍵',?))").arg(quoteIdent(table)), {v});
        };
        put(t_->comsys(), "kihon", QStringLiteral("共通"));
        put(t_->syudata(), "syu_kihon", QStringLiteral("集計"));
        put(t_->losys(), "losystem", QStringLiteral("端末"));
        t_->allsystem().exec(QStringLiteral(R"(INSERT INTO "allsystem" ("製品番号") VALUES ('R700'))"));
        // Leave free pages behind so that compaction has work to do.
        Db s = t_->syudata();
        // The dropped table held the hex of 50000 zero bytes, 100000 characters, and its freed
        // pages let the file shrink when compacted.
        s.execScript(QStringLiteral(R"(CREATE TABLE "scratch" (x TEXT); INSERT INTO "scratch" VALUES (hex(zeroblob(50000))); DROP TABLE "scratch")"));
    }

private slots:
    void cleanup() { t_.reset(); }

    void weekdayNumber_data()
    {
        // Sunday is folder 1 and each later day adds one, so Wednesday 2024-05-08 is folder 4, the
        // folder the other tests use.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("folder");
        for (int i = 0; i < 7; ++i) // 2024-05-05 is a Sunday
            QTest::addRow("%d", 5 + i) << QDate(2024, 5, 5 + i) << i + 1;
    }

    void weekdayNumber()
    {
        QFETCH(QDate, day);
        QFETCH(int, folder);
        QCOMPARE(backup_weekday_number(day), folder);
    }

    void writesTheDaysSets()
    {
        layOut();
        const QDate day(2024, 5, 8);
        const int folder = 4;
        // Mode 1 asks the question; answering yes writes the shared set.
        shared().server_mode = 1;
        const auto before = snapshot();
        // Taken before the run so compaction of syudata.mdb shows as a smaller file.
        const qint64 syudataSize = QFileInfo(tree::syudataDb(root())).size();
        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true);
            run_exit_backup(day);
        }
        QCOMPARE(QDir(sharedFolder(folder)).entryList(QDir::Files, QDir::Name),
                 kSetNames);
        for (const Live& l : before)
            QCOMPARE(dump(sharedFolder(folder) + u'/' + QFileInfo(l.path).fileName()), l.content);
        QCOMPARE(QDir(localFolder(folder)).entryList(QDir::Files), QStringList{"losys.mdb"});
        QCOMPARE(dump(localFolder(folder) + QStringLiteral("/losys.mdb")), dump(tree::losysDb(root())));

        verifyUnchanged(before);
        QVERIFY(QFileInfo(tree::syudataDb(root())).size() < syudataSize); // compacted in place
        // Hidden entries are listed too, so a leftover work folder with a leading dot would show
        // up beside 4.
        QCOMPARE(QDir(root() + QStringLiteral("/comdata/data/bk")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QString::number(folder)}); // no work folder left
    }

    void onlyTheLocalCopy_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asked");
        // Mode 0 asks and is answered No; mode 2 runs without asking; in both only the local copy
        // is made.
        QTest::newRow("kind 0 answered No") << 0 << true;
        QTest::newRow("kind 2 is not asked") << 2 << false;
    }

    void onlyTheLocalCopy()
    {
        layOut();
        QFETCH(int, mode);
        QFETCH(bool, asked);
        shared().server_mode = mode;
        const auto before = snapshot();
        {
            ScriptedPrompt p;
            if (asked)
                p.expectAsk(kAsk, false);
            run_exit_backup(QDate(2024, 5, 8));
        }
        QVERIFY(!QFileInfo::exists(sharedFolder(4)));
        QCOMPARE(dump(localFolder(4) + QStringLiteral("/losys.mdb")), dump(tree::losysDb(root())));
        verifyUnchanged(before);
    }

    void sameDayAgainReplacesTheSet()
    {
        layOut();
        shared().server_mode = 0;
        // Folder 4 is seeded with a subfolder, a stray file and a wrong syudata.mdb, and the local
        // folder with an extra database.
        QDir().mkpath(sharedFolder(4) + QStringLiteral("/keep"));
        QFile stale(sharedFolder(4) + QStringLiteral("/old.txt"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QFile::copy(tree::comsysDb(root()), sharedFolder(4) + QStringLiteral("/syudata.mdb")); // last week's
        QDir().mkpath(localFolder(4));
        QFile::copy(tree::comsysDb(root()), localFolder(4) + QStringLiteral("/notes.mdb"));

        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true);
            run_exit_backup(QDate(2024, 5, 8));
        }
        // The stray old.txt is gone and only the four set files remain.
        QCOMPARE(QDir(sharedFolder(4)).entryList(QDir::Files, QDir::Name),
                 kSetNames);
        QVERIFY(QFileInfo(sharedFolder(4) + QStringLiteral("/keep")).isDir()); // folders are left alone
        // The wrong syudata.mdb, copied from comsys.mdb, is replaced by the live one.
        QCOMPARE(dump(sharedFolder(4) + QStringLiteral("/syudata.mdb")), dump(tree::syudataDb(root())));
        // The local set only replaces its one file.
        QVERIFY(QFileInfo::exists(localFolder(4) + QStringLiteral("/notes.mdb")));
    }

    void failureKeepsThePreviousSet()
    {
        layOut();
        shared().server_mode = 1;
        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true);
            // The first run builds the set that the second run will fail to replace.
            run_exit_backup(QDate(2024, 5, 8));
        }
        QStringList previous;
        for (const QString& n : kSetNames)
            previous << dump(sharedFolder(4) + u'/' + n);

        // A new row, then a registry that cannot be read.
        t_->syudata().exec(QStringLiteral(R"(INSERT INTO "syu_kihon" ("項目名","データ") VALUES ('新','値'))"));
        QFile bad(tree::allsystemDb(root()));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of 'x' are not a database the backup can read, so the second run fails on
        // allsystem.mdb.
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        const qint64 syudataSize = QFileInfo(tree::syudataDb(root())).size();

        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true).expectTell(QStringLiteral("allsystem.mdb のバックアップを作成できませんでした"));
            run_exit_backup(QDate(2024, 5, 8));
        }
        QStringList now;
        for (const QString& n : kSetNames)
            now << dump(sharedFolder(4) + u'/' + n);
        // The previous set survives whole, without the new row.
        QCOMPARE(now, previous);
        QCOMPARE(QDir(root() + QStringLiteral("/comdata/data/bk")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"4"});
        QCOMPARE(QFileInfo(tree::syudataDb(root())).size(), syudataSize); // nothing compacted without a backup
        // The broken live file is left as it was.
        QCOMPARE(QFileInfo(tree::allsystemDb(root())).size(), 4096);
    }

    // A backup killed at any step leaves one whole set, the previous one or
    // the new one; the next backup sweeps what the killed one left.
    void killedBackupLeavesAWholeSet_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("newSet"); // else the previous set is kept
        // A crash after the new set is written or after the old set is moved aside still keeps the
        // previous set; only a crash once the new set is in place yields the new one.
        QTest::newRow("new set written") << QStringLiteral("written") << false;
        QTest::newRow("previous set moved aside") << QStringLiteral("aside") << false;
        QTest::newRow("new set in place") << QStringLiteral("in-place") << true;
    }
    void killedBackupLeavesAWholeSet()
    {
        QFETCH(QString, step);
        QFETCH(bool, newSet);
        layOut();
        shared().server_mode = 1;
        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true);
            run_exit_backup(QDate(2024, 5, 8));
        }
        // The keep folder checks that subfolders survive both the crash and the later sweep.
        QDir().mkpath(sharedFolder(4) + QStringLiteral("/keep"));
        const QStringList previous = setIn(sharedFolder(4));
        t_->syudata().exec(QStringLiteral(R"(INSERT INTO "syu_kihon" ("項目名","データ") VALUES ('新','値'))"));
        const QStringList sources = liveShared() << tree::losysDb(root());
        // Names, then rows in name order, the layout setIn produces, taken from the live files
        // after the new row.
        QStringList next = kSetNames; // as the set would hold them
        for (const QString& n : kSetNames)
            for (const QString& s : sources)
                if (QFileInfo(s).fileName() == n)
                    next << dump(s);

        QProcess child;
        // The helper gets the step to crash at, the day's folder and the live files to back up.
        child.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_backup_child"),
                    QStringList{step, sharedFolder(4)} + sources);
        WQ_WAIT_FINISHED(child, QStringLiteral("wq_backup_child to end"));
        // The helper must die at the step rather than exit normally.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString bk = root() + QStringLiteral("/comdata/data/bk");
        const QStringList left = QDir(bk).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        // More than one entry means the killed run left something besides folder 4.
        QVERIFY(left.size() > 1);
        if (step == QLatin1String("aside")) {
            // Between the two renames: the previous set lies whole beside the day.
            QVERIFY(!QFileInfo::exists(sharedFolder(4)));
            const QStringList aside = left.filter(QStringLiteral(".4.old-"));
            QCOMPARE(aside.size(), 1);
            QCOMPARE(setIn(bk + u'/' + aside.first()), previous);
        } else {
            QCOMPARE(setIn(sharedFolder(4)), newSet ? next : previous);
        }

        // The next backup fails: what the killed one left is swept, the set stays whole.
        QFile bad(tree::allsystemDb(root()));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true).expectTell(QStringLiteral("allsystem.mdb のバックアップを作成できませんでした"));
            run_exit_backup(QDate(2024, 5, 8));
        }
        QCOMPARE(QDir(bk).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"4"});
        // Even in the aside case, where folder 4 was missing, the failed run leaves folder 4
        // holding the previous set.
        QCOMPARE(setIn(sharedFolder(4)), newSet ? next : previous);
        QVERIFY(QFileInfo(sharedFolder(4) + QStringLiteral("/keep")).isDir());
    }

    void anotherBackupRunningIsNotDisturbed()
    {
        layOut();
        shared().server_mode = 1;
        const QString bk = root() + QStringLiteral("/comdata/data/bk");
        QDir().mkpath(bk + QStringLiteral("/.4.new-abc123")); // the other run's set being written
        QProcess other;
        // The helper is given the shared folder's .backup.lock, and the test waits for its first
        // line before starting the backup.
        other.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_hold_marker"),
                    {bk + QStringLiteral("/.backup.lock")});
        QVERIFY(test_waits::lineReady(other, QStringLiteral("wq_hold_marker's first line")));
        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true).expectTell(QStringLiteral("別の端末がバックアップ中のため"));
            run_exit_backup(QDate(2024, 5, 8));
        }
        other.kill();
        WQ_WAIT_FINISHED(other, QStringLiteral("killed wq_hold_marker to end"));
        // The other run's work folder is not swept while its lock is held.
        QVERIFY(QFileInfo(bk + QStringLiteral("/.4.new-abc123")).isDir());
        QVERIFY(!QFileInfo::exists(sharedFolder(4)));
        QVERIFY(QFileInfo::exists(localFolder(4) + QStringLiteral("/losys.mdb"))); // another folder, another lock
    }

    void busyDatabaseIsNotCompacted()
    {
        layOut();
        shared().server_mode = 1;
        const auto before = snapshot();
        Db reader = t_->syudata();
        // An open transaction with a stepped SELECT keeps a read going on a second connection.
        reader.execScript(QStringLiteral("BEGIN"));
        Stmt hold(reader, QStringLiteral(R"(SELECT * FROM "syu_kihon")"));
        QVERIFY(hold.next()); // a read in progress on another connection

        {
            ScriptedPrompt p;
            p.expectAsk(kAsk, true).expectTell(QStringLiteral("syudata.mdb は使用中のため最適化しませんでした。"));
            run_exit_backup(QDate(2024, 5, 8));
        }
        // The copy is still made and holds the live rows; only compaction is skipped, with the
        // message above.
        QCOMPARE(dump(sharedFolder(4) + QStringLiteral("/syudata.mdb")), before[0].content);
        verifyUnchanged(before);
    }
};

QTEST_GUILESS_MAIN(TestExitBackup)
#include "test_exit_backup.moc"
