/*
 * Runs the wq-install program as a child process against throwaway fixture trees and checks its
 * exit code, its stdout and stderr lines, and the files and settings it leaves. Most cases make a
 * second tree with FixtureTree(false) and delete its deployment file, so any write the installer
 * makes is visible afterwards. Settings are then read back through setting(), from this PC's
 * losys.mdb and from the first tree's comsys.mdb. Refusal cases compare treeContents snapshots
 * taken before and after the run to show that nothing changed. The last case also runs run_startup
 * in this process, after clearing shared() and the deployment, so startup works only from what the
 * installer wrote.
 */
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "shell/shared_state.h"
#include "shell/startup.h"
#include "tables/schema.h"
#include "tests/install/installer_run.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/tree_contents.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The keys are Japanese text, so both the table and the key are decoded as UTF-8; the table name
// is also quoted as an identifier before schema::readSetting gets it.
QString setting(Db& db, const char* table, const char* key)
{
    return schema::readSetting(db, quoteIdent(QString::fromUtf8(table)), QString::fromUtf8(key));
}

} // namespace

class TestInstallCommand : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the arguments, the exit code and a fragment that stdout and stderr must each
    // contain. An empty fragment always matches, because every string contains the empty string.
    // So "--help" only has to print usage and exit 0, while unknown words exit 2.
    void optionsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outPart");
        QTest::addColumn<QString>("errPart");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage: wq-install" << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "never overwritten" << "";
        QTest::newRow("unknown option") << QStringList{"--root=/x"} << 2 << "" << "unknown option '--root=/x'";
        QTest::newRow("unknown after --help") << QStringList{"--help", "now"} << 2 << "" << "unknown option 'now'";
        QTest::newRow("a stray word") << QStringList{"install"} << 2 << "" << "wq-install --help";
    }
    void optionsChangeNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, outPart);
        QFETCH(QString, errPart);
        // The deployment file is removed so the checks below can show that these options did not
        // write it again.
        FixtureTree t(false);
        QVERIFY(QFile::remove(t.configPath()));
        const Run r = runInstaller(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.contains(outPart), qPrintable(r.out));
        QVERIFY2(r.err.contains(errPart), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(t.configPath()));
        // The tree root must still have no entries, not even a folder, after any of these option
        // runs.
        QCOMPARE(QDir(t.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void saysWhereItInstalled()
    {
        FixtureTree t(false);
        QVERIFY(QFile::remove(t.configPath()));
        const Run r = runInstaller({});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFileInfo::exists(tree::losysDb(t.root())));
        // Splitting into lines and using contains requires each expected text to be a whole line.
        // A prefix or trailing text on the line would fail the check.
        const QStringList lines = r.out.split(u'\n');
        QVERIFY(lines.contains(QStringLiteral("wrote deployment file ") + t.configPath()));
        QVERIFY(lines.contains(QStringLiteral("installation tree: ") + t.root()));
        QVERIFY(lines.contains(QStringLiteral("deployment file: ") + t.configPath()));
    }

    // The reception programs find their databases before ridavi ever started.
    void receptionProgramsRunOnAFreshTree()
    {
        FixtureTree t(false);
        QVERIFY(QFile::remove(t.configPath()));
        const Run r = runInstaller({});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // With no arguments, the import program must end with 0 and write nothing to stderr. It
        // runs on the tree the installer just laid out.
        const Run import = run(tree::receptionImport(t.root()), {});
        QVERIFY2(import.exitCode == 0 && import.err.isEmpty(), qPrintable(import.err));
        // Nothing registered yet: the manager keeps the queue and says only why.
        const Run manager = run(tree::sharedExeDir(t.root()) + QStringLiteral("/corsalix"), {QStringLiteral("01")});
        // The manager is given "01" and must end with 1, and its whole stderr, trimmed, must be
        // exactly this one sentence.
        QVERIFY2(manager.exitCode == 1
                     && manager.err.trimmed()
                         == QStringLiteral("corsalix: the import ") + tree::receptionImport(t.root())
                             + QStringLiteral(" did not run; the queue is kept"),
                 qPrintable(manager.err));
        // The queue table must already exist, or the count query fails. The count is compared as a
        // number, so 0.0 rather than 0.
        Db queue = t.open(tree::receptionDb(t.root(), 20));
        QCOMPARE(queue.scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toNumber(), 0.0);
    }

    // %A: a laid-out tree; %E: an empty folder; %C: a folder with only
    // comdata/; %K: a tree whose comsys.mdb has another password.
    void refusalsWriteNothing_data()
    {
        // Placeholders in both columns are replaced at run time by fill(). Every row must end with
        // exit code 2 and print nothing on stdout.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("errPart");
        QTest::newRow("usage 3") << QStringList{"--usage", "3"} << "--usage takes 0, 1 or 2, not '3'";
        QTest::newRow("usage -1") << QStringList{"--usage=-1"} << "not '-1'";
        QTest::newRow("usage 1.0") << QStringList{"--usage", "1.0"} << "not '1.0'";
        QTest::newRow("usage blank") << QStringList{"--usage", " 1"} << "not ' 1'";
        QTest::newRow("usage without value") << QStringList{"--usage"} << "--usage needs a value";
        QTest::newRow("usage twice") << QStringList{"--usage", "1", "--usage", "2"} << "--usage given twice";
        QTest::newRow("relative root") << QStringList{"--server-root", "wq"} << "absolute path";
        QTest::newRow("root missing") << QStringList{"--server-root", "%E/none"} << "%E/none is missing";
        QTest::newRow("root without comdata") << QStringList{"--server-root=%E"} << "holds no comdata/";
        QTest::newRow("root without comsys") << QStringList{"--server-root", "%C"} << "comsys.mdb is missing";
        QTest::newRow("root of another password") << QStringList{"--server-root", "%K"} << "comsys.mdb cannot be used";
        QTest::newRow("root with marker") << QStringList{"--server-root", "/srv/<default>"} << "'<' or '>'";
        QTest::newRow("empty host") << QStringList{"--lock-server", ""} << "host name or address";
        QTest::newRow("host with blank") << QStringList{"--lock-server", "lock host"} << "host name or address";
        QTest::newRow("host like an option") << QStringList{"--lock-server", "-x"} << "host name or address";
        QTest::newRow("host ending in a line break") << QStringList{"--lock-server", "lock\n"} << "host name or address";
        QTest::newRow("good root, bad usage") << QStringList{"--server-root", "%A", "--usage", "4"} << "not '4'";
        QTest::newRow("good root, bad host") << QStringList{"--server-root", "%A", "--lock-server", "a;b"}
                                             << "host name or address";
        // The bad host comes after valid options, so the host is still checked when every other
        // value is good.
        QTest::newRow("bad host last") << QStringList{"--usage", "1", "--server-root", "%A", "--lock-server", "a/b"}
                                       << "host name or address";
        // Every save of a networked PC would wait for a lock server nobody named.
        QTest::newRow("networked, no host given or stored")
            << QStringList{"--server-root", "%A", "--usage", "1"}
            << "--usage 1 needs the lock server's host: give --lock-server";
        // A tree of its own has no stored host to fall back on, so usage 2 without --lock-server
        // is refused here.
        QTest::newRow("networked tree of its own, no host") << QStringList{"--usage=2"} << "give --lock-server HOST";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, errPart);
        // first is a complete tree used as a valid --server-root (%A). The folders under other
        // give the empty (%E), comdata-only (%C) and other-password (%K) roots.
        FixtureTree first;
        QTemporaryDir other;
        const QString empty = other.path() + QStringLiteral("/empty");
        const QString bare = other.path() + QStringLiteral("/bare");
        const QString foreign = other.path() + QStringLiteral("/foreign");
        QVERIFY(QDir().mkpath(empty) && QDir().mkpath(bare + QStringLiteral("/comdata")));
        QVERIFY(QDir().mkpath(QFileInfo(tree::comsysDb(foreign)).absolutePath()));
        // This comsys.mdb is created with the password "another", so the installer must open it
        // and reject it, not just find it missing.
        QVERIFY(createDatabaseFile(tree::comsysDb(foreign), QByteArrayLiteral("another"), schema::createComsysTables));
        // The snapshot covers every root a row can name. The comparison at the end therefore
        // catches a write to any of them, not only to the second tree.
        const QStringList before = treeContents(other.path()) + treeContents(first.root());

        FixtureTree second(false);
        QVERIFY(QFile::remove(second.configPath()));
        // text is taken by value, so the chained replace calls change a copy. It is applied to
        // errPart too, so that expected messages containing paths match.
        const auto fill = [&](QString text) {
            return text.replace("%A", first.root()).replace("%E", empty).replace("%C", bare).replace("%K", foreign);
        };
        for (QString& a : args)
            a = fill(a);
        errPart = fill(errPart);
        const Run r = runInstaller(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(errPart), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QVERIFY(!QFileInfo::exists(second.configPath()));
        QCOMPARE(QDir(second.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(treeContents(other.path()) + treeContents(first.root()), before);
    }

    // The lock server's host may come from kihon of the server root; a
    // stand-alone PC needs none.
    void usageWithoutALockServerOption_data()
    {
        // An empty storedHost means no server name is written to kihon before the run.
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("storedHost");
        QTest::newRow("stand-alone, no host") << "0" << "";
        QTest::newRow("networked, host stored") << "1" << "lock.example";
    }
    void usageWithoutALockServerOption()
    {
        QFETCH(QString, usage);
        QFETCH(QString, storedHost);
        FixtureTree first;
        if (!storedHost.isEmpty()) {
            Db kihon = first.comsys();
            // The host is stored in the first tree's comsys.mdb, which is where the installer must
            // look when --lock-server is absent.
            schema::storeSetting(kihon, QStringLiteral("\"kihon\""), QStringLiteral("サーバー名"), storedHost);
        }
        FixtureTree second(false);
        const Run r = runInstaller({"--server-root", first.root(), "--usage", usage});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        Db losys = second.losys();
        // The usage argument must be stored as the same text in losystem of this PC.
        QCOMPARE(setting(losys, "losystem", "使用区分"), usage);
        Db kihon = first.comsys();
        // kihon must keep what it had: empty for the stand-alone row, the stored host for the
        // networked one.
        QCOMPARE(setting(kihon, "kihon", "サーバー名"), storedHost);
    }

    // The server root goes away between the check and the write of the
    // shared setting: the server's comsys.mdb is a link to a file that the
    // run takes for what an interrupted run left beside this PC's losys.mdb,
    // and removes.
    void serverRootGoneAfterTheCheck()
    {
        FixtureTree first;
        FixtureTree second(false);
        QTemporaryDir share;
        const QString server = share.path() + QStringLiteral("/wq");
        const QString comsys = tree::comsysDb(server);
        const QString system = QFileInfo(tree::losysDb(second.root())).absolutePath();
        // The name looks like what an interrupted run leaves beside losys.mdb. The run removes
        // that leftover, so the server's comsys.mdb, a link to it, stops resolving partway through
        // the run.
        const QString vanishing = system + QStringLiteral("/.losys.mdb.00000000000000aa");
        // The system folder is made in advance so the leftover file can be placed there before the
        // installer runs.
        QVERIFY(QDir().mkpath(QFileInfo(comsys).absolutePath()) && QDir().mkpath(system));
        QVERIFY(QFile::copy(tree::comsysDb(first.root()), vanishing));
        QVERIFY(QFile::link(vanishing, comsys));

        const Run r = runInstaller({"--server-root", server, "--usage", "1", "--lock-server", "lockhost"});
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = r.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^wq-install: ")));
        // Only lines starting with "wq-install: " are kept, and there must be exactly two: the
        // missing file, then the list of steps done and not done.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("wq-install: %1: is missing (is the server root mounted?)").arg(comsys));
        QCOMPARE(lines[1], QStringLiteral("wq-install: this PC's part of the tree under %1 is not complete; "
                                          "done: the folders and databases; not done: the settings, the button "
                                          "pictures, the help pages, the programs. Run wq-install again to "
                                          "complete it.")
                               .arg(second.root()));
        QVERIFY2(!r.out.contains(QLatin1String(kInstalledLine)), qPrintable(r.out));
        // The databases step did finish, and the leftover, along with the link's target, is gone.
        QVERIFY(QFileInfo::exists(tree::losysDb(second.root())));
        QVERIFY(!QFileInfo::exists(vanishing));

        // With the server root back, a run completes the tree.
        const Run again = runInstaller({"--server-root", first.root(), "--usage", "1", "--lock-server", "lockhost"});
        QVERIFY2(again.exitCode == 0 && !again.err.contains(QStringLiteral("wq-install:")), qPrintable(again.err));
        QVERIFY(again.out.contains(QLatin1String(kInstalledLine)));
        QVERIFY(QFileInfo::exists(tree::helpDir(second.root()) + QStringLiteral("/index.html")));
        Db losys = second.losys();
        QCOMPARE(setting(losys, "losystem", "サーバーＰＣ"), first.root());
    }

    // A program beside the installer that cannot be read is told as a
    // failure to read it, with the step it left undone.
    void unreadableProgramIsAReadFailure()
    {
        FixtureTree t(false);
        QTemporaryDir bin;
        // The copy runs from a temporary folder, so the programs it installs are looked up beside
        // the copy, not beside the built installer.
        const QString copy = bin.filePath(QStringLiteral("wq-install"));
        QVERIFY(QFile::copy(installer(), copy));
        const QString dravinet = bin.filePath(QStringLiteral("dravinet"));
        // A directory passes an executable check but fails on read. This drives the "cannot read"
        // path instead of a "missing" one.
        QVERIFY(QDir().mkpath(dravinet)); // as executable as a program, but no file to read

        const Run r = run(copy, {});
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = r.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^wq-install: ")));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("wq-install: cannot read %1: ").arg(dravinet)), qPrintable(r.err));
        QVERIFY2(lines[1].endsWith(QStringLiteral("not done: the programs. Run wq-install again to complete it.")),
                 qPrintable(r.err));
        // The program that could not be read must not appear in the tree's program folder.
        QVERIFY(!QFileInfo::exists(tree::programExeDir(t.root()) + QStringLiteral("/dravinet")));
    }

    // A second PC: its own tree for the program, the first tree's root for
    // every shared file.
    void secondPcStartsOnTheServerFiles()
    {
        FixtureTree first;
        FixtureTree second(false);
        // A networked run names the first tree as server root and gives the host. The host must
        // end up in the first tree's kihon table, not in this PC's files.
        const Run r = runInstaller({"--server-root", first.root(), "--usage", "1", "--lock-server", "lock.example"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        {
            Db losys = second.losys();
            QCOMPARE(setting(losys, "losystem", "サーバーＰＣ"), first.root());
            QCOMPARE(setting(losys, "losystem", "使用区分"), QStringLiteral("1"));
            Db kihon = first.comsys();
            QCOMPARE(setting(kihon, "kihon", "サーバー名"), QStringLiteral("lock.example"));
        }
        // This PC's part only: no shared file to work on by mistake.
        const QStringList ownPart = {"/comdata/data/bk", "/ridavi700/data/system/losys.mdb", "/ridavi700/ridavi",
                                     "/ridavi700/system/exe/exe/dravinet", "/ridavi700/help/index.html"};
        for (const QString& path : ownPart)
            QVERIFY2(QFileInfo::exists(second.root() + path), qPrintable(path));
        // Under comdata this PC gets only data/bk. Shared folders such as mst stay in the first
        // tree alone.
        QCOMPARE(QDir(second.root() + QStringLiteral("/comdata")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"data"});
        QCOMPARE(QDir(second.root() + QStringLiteral("/comdata/data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"bk"});
        // The output must not mention creating mst here or anything named hanjyusin, even in
        // passing.
        QVERIFY2(!r.out.contains(second.root() + QStringLiteral("/comdata/mst")) && !r.out.contains(QStringLiteral("hanjyusin")),
                 qPrintable(r.out));

        // Process-wide state is cleared so that run_startup reads the deployment file and settings
        // the installer wrote, not values left over from this process.
        shared() = SharedState();
        resetDeployment();
        // A ScriptedPrompt with nothing scripted is held while startup runs. The case expects
        // startup to reach FirstStart on the installed settings alone.
        ScriptedPrompt noBoxes;
        Value syokai_flg;
        QCOMPARE(run_startup(syokai_flg), StartupNext::FirstStart);
        const SharedState& s = shared();
        QCOMPARE(s.server_root, first.root());
        QCOMPARE(s.local_root, second.root());
        QCOMPARE(s.server_mode, 1);
        QCOMPARE(s.server_name, QStringLiteral("lock.example"));
        // The registry row and the data version went to the first tree.
        const auto rows = [](Db db, const char* sql) { return db.scalar(QString::fromUtf8(sql)).toNumber(); };
        // Exactly one registry row and one data-version row must have been written, both in the
        // first tree.
        QCOMPARE(rows(first.allsystem(), R"(SELECT count(*) FROM "allsystem")"), 1.0);
        QCOMPARE(rows(first.syudata(), R"(SELECT count(*) FROM "syu_kihon")"), 1.0);
        // This snapshot is taken after startup, so the rerun below is compared with the tree as
        // startup left it.
        const QStringList afterStart = treeContents(second.root() + QStringLiteral("/comdata"));

        // Running the installer again on the second PC keeps its settings,
        // and its part of the tree.
        const Run again = runInstaller({"--usage", "2"});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        Db losys = second.losys();
        QCOMPARE(setting(losys, "losystem", "サーバーＰＣ"), first.root());
        QCOMPARE(setting(losys, "losystem", "使用区分"), QStringLiteral("2"));
        QCOMPARE(treeContents(second.root() + QStringLiteral("/comdata")), afterStart);
        // The rerun must not create a comsys.mdb of its own in the second tree.
        QVERIFY(!QFileInfo::exists(tree::comsysDb(second.root())));
    }
};

QTEST_MAIN(TestInstallCommand)
#include "test_install_command.moc"
