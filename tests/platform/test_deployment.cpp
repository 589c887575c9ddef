/*
 * Checks how the deployment settings file is read and written, and how the data root is chosen.
 * Tests write settings files with chosen permission bits through writeFile, call loadDeployment
 * and writeDeployment, then inspect the fields, the error messages, the file mode through modeOf
 * and the folder listing. FileSizeLimit caps file growth for one scope so that a write fails part
 * way. The root tests set environment variables and the current folder, and call resetDeployment
 * so that a deployment already loaded does not carry into later checks.
 */
#include "platform/deployment.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Returns the permission bits of path, set-id and sticky bits included, or -1 when stat fails.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// No file of this process grows past `bytes` while it lives (root too): a
// disk that fills up part way.
class FileSizeLimit {
public:
    // Reads the current limits first so that the destructor can put them back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
        // process.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops. The hard limit stays as it was, so the destructor can raise
        // the soft limit back without privilege.
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit before_{};
    // The SIGXFSZ handler that was in place before; the destructor puts it back.
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

class TestDeployment : public QObject {
    Q_OBJECT
private:
    static void writeFile(const QString& path, const QByteArray& text, QFileDevice::Permissions perms)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QVERIFY(f.setPermissions(perms));
    }

private slots:
    void readsOwnerOnlyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/wq.conf");
        // Owner-only mode 0600, and every key here has its own field in Deployment.
        writeFile(path, "root=/srv/wq\ndatabase_password=s3cret\ninfo_server_base=http://news.example/\nlock_port=1201\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const Deployment d = loadDeployment(path);
        QCOMPARE(d.root, QStringLiteral("/srv/wq"));
        QCOMPARE(d.databasePassword, QByteArray("s3cret"));
        QCOMPARE(d.infoServerBase, QStringLiteral("http://news.example/"));
        // lock_port comes back as a number.
        QCOMPARE(d.lockPort, 1201);
    }

    void refusesFileReadableByOthers()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/wq.conf");
        writeFile(path, "database_password=s3cret\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        try {
            loadDeployment(path);
            QFAIL("a 0644 deployment file was accepted");
        } catch (const DeploymentError& e) {
            // The refusal names the file and the chmod remedy, but must not echo the password.
            QVERIFY(e.message().contains(path));
            QVERIFY(e.message().contains(QStringLiteral("chmod 600")));
            QVERIFY(!e.message().contains(QStringLiteral("s3cret")));
        }
    }

    void missingPasswordOrFileIsAnError()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/wq.conf");
        // Two cases are refused: no file at all, then a file without database_password.
        QVERIFY_THROWS_EXCEPTION(DeploymentError, loadDeployment(path));
        writeFile(path, "lock_port=1001\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY_THROWS_EXCEPTION(DeploymentError, loadDeployment(path));
    }

    // The password is every character after the first "=", never cut by
    // quoting, comment, list or escape rules.
    void passwordIsTheWholeValue_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("password"); // empty: refused
        QTest::newRow("semicolon") << QByteArray("database_password=pa;ss\n") << QByteArray("pa;ss");
        QTest::newRow("backslash") << QByteArray("database_password=pa\\ss\n") << QByteArray("pa\\ss");
        QTest::newRow("comma") << QByteArray("database_password=pa,ss\n") << QByteArray("pa,ss");
        QTest::newRow("hash and equals") << QByteArray("database_password=a#b=c\n") << QByteArray("a#b=c");
        // Blanks, a tab and a CR around the key and the value are dropped. The blank inside the
        // value stays.
        QTest::newRow("blanks around, one inside")
            << QByteArray("  database_password =\t pa ss  \r\n") << QByteArray("pa ss");
        QTest::newRow("non-ASCII") << QByteArray("database_password=パス\n") << QByteArray("パス");
        // A comment line and a [General] header before the key do not stop it being read.
        QTest::newRow("under [General], after a comment")
            << QByteArray("; written by hand\n[General]\ndatabase_password=x%y\n") << QByteArray("x%y");
        // A key under any other section is ignored, so the first value is the one read.
        QTest::newRow("another section is not ours")
            << QByteArray("database_password=mine\n[old]\ndatabase_password=theirs\n") << QByteArray("mine");
        QTest::newRow("no final line end") << QByteArray("database_password=tail") << QByteArray("tail");
        // Quoting is not undone, so a quoted value is refused rather than read with its quotes.
        QTest::newRow("in quotes") << QByteArray("database_password=\"pa;ss\"\n") << QByteArray();
        // A key given twice is refused, not resolved to either value.
        QTest::newRow("set twice") << QByteArray("database_password=a\ndatabase_password=b\n") << QByteArray();
        QTest::newRow("empty") << QByteArray("database_password=  \n") << QByteArray();
    }
    void passwordIsTheWholeValue()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, password);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/wq.conf");
        writeFile(path, file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // An empty expected password marks a row that the loader must refuse.
        if (password.isEmpty()) {
            try {
                loadDeployment(path);
                QFAIL("accepted");
            } catch (const DeploymentError& e) {
                QVERIFY(e.message().contains(QStringLiteral("database_password")));
                // The refusal names the key but must not repeat the value found in the file.
                QVERIFY(!e.message().contains(QStringLiteral("pa;ss")));
            }
            return;
        }
        QCOMPARE(loadDeployment(path).databasePassword, password);

        // What the installer writes reads back the same.
        Deployment d;
        // The root and info URL hold characters an INI writer might quote or escape: non-ASCII
        // text, ';', ',', '?', '=' and a blank.
        d.root = QStringLiteral("/srv/勤怠 data;1");
        d.databasePassword = password;
        d.infoServerBase = QStringLiteral("http://news.example/a,b?c=d");
        // Writes over the hand-made file at the same path. The row's password and both strings
        // must read back unchanged.
        writeDeployment(path, d);
        const Deployment back = loadDeployment(path);
        QCOMPARE(back.databasePassword, password);
        QCOMPARE(back.root, d.root);
        QCOMPARE(back.infoServerBase, d.infoServerBase);
    }

    void valueThatCannotBeKeptIsNotWritten_data()
    {
        QTest::addColumn<QByteArray>("password");
        // Each value would read back differently: a line break splits the line, a trailing blank
        // is trimmed, and quotes are refused.
        QTest::newRow("line break") << QByteArray("a\nb");
        QTest::newRow("blank at the end") << QByteArray("ab ");
        QTest::newRow("in quotes") << QByteArray("\"ab\"");
    }
    void valueThatCannotBeKeptIsNotWritten()
    {
        QFETCH(QByteArray, password);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/wq.conf");
        Deployment d;
        d.databasePassword = password;
        QVERIFY_THROWS_EXCEPTION(DeploymentError, writeDeployment(path, d));
        // The refusal comes before any file is created.
        QVERIFY(!QFile::exists(path));
    }

    void writtenFileIsPrivateAndReadsBack()
    {
        QTemporaryDir dir;
        // The sub folder does not exist yet, so writeDeployment must create it.
        const QString path = dir.path() + QStringLiteral("/sub/wq.conf");
        Deployment d;
        d.databasePassword = "qalmor";
        writeDeployment(path, d);
        // Owner read and write only, which is the mode loadDeployment accepts.
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(loadDeployment(path).databasePassword, QByteArray("qalmor"));
        // d sets no lock port, and 1001 comes back.
        QCOMPARE(loadDeployment(path).lockPort, 1001);

        // Written again over the first and beside what a stopped write left:
        // one file, still private.
        QFile leftover(dir.path() + QStringLiteral("/sub/.wq.conf.0123456789abcdef"));
        // A hidden file named like a temporary from an interrupted write. The listing at the end
        // requires it to be gone after the next write.
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        d.databasePassword = "second";
        d.lockPort = 1201;
        writeDeployment(path, d);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(loadDeployment(path).databasePassword, QByteArray("second"));
        QCOMPARE(loadDeployment(path).lockPort, 1201);
        // Only wq.conf remains: the leftover has been cleared and no temporary stays behind.
        QCOMPARE(QDir(dir.path() + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"wq.conf"});
    }

    // A write that fails part way (here a disk that fills) leaves the file
    // there before whole and nothing beside it.
    void failedWriteKeepsThePreviousFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/wq.conf");
        Deployment d;
        d.databasePassword = "old";
        writeDeployment(path, d);
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray previous = before.readAll();
        before.close();

        // A 200-byte password cannot fit under the 40-byte limit set below.
        d.databasePassword = QByteArray(200, 'n');
        std::optional<QString> refusal;
        {
            // The limit lives only in this block, so the reads after it are not capped.
            FileSizeLimit full(40);
            try {
                writeDeployment(path, d);
            } catch (const DeploymentError& e) {
                refusal = e.message();
            }
        }
        QVERIFY2(refusal, "written past the end of the disk");
        // The message starts with the path and carries the system's EFBIG text. The next check
        // makes sure it leaves out the password.
        QVERIFY2(refusal->startsWith(QStringLiteral("Cannot write %1").arg(path)), qPrintable(*refusal));
        QVERIFY2(refusal->contains(QStringLiteral("File too large")), qPrintable(*refusal));
        QVERIFY(!refusal->contains(QStringLiteral("nnnn")));
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The earlier contents survive byte for byte.
        QCOMPARE(before.readAll(), previous);
        QCOMPARE(modeOf(path), 0600);
        // No temporary file is left next to it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wq.conf"});
    }

    void defaultRootOrder()
    {
        QTemporaryDir dir;
        const QString conf = dir.path() + QStringLiteral("/wq.conf");
        writeFile(conf, "root=/from/file\ndatabase_password=x\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Points the loader at this file, and the fallback data folder at a path inside the
        // temporary folder.
        qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(conf));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/xdg")));
        // Drops any deployment already loaded, so this file is the one read.
        resetDeployment();

        qputenv("VELMORA_WQ_ROOT", "/from/env");
        // The environment root wins over root= in the file.
        QCOMPARE(tree::defaultRoot(), QStringLiteral("/from/env"));
        qunsetenv("VELMORA_WQ_ROOT");
        // No reset comes between these two calls, so the environment is consulted on each call.
        QCOMPARE(tree::defaultRoot(), QStringLiteral("/from/file"));
        writeFile(conf, "database_password=x\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The rewritten file has no root. The reset makes it be read again, and the root falls
        // back to a folder under XDG_DATA_HOME.
        resetDeployment();
        QCOMPARE(tree::defaultRoot(), dir.path() + QStringLiteral("/xdg/velmora/wq"));
        // Leaves no loaded deployment behind for later tests.
        resetDeployment();
    }

    // A relative root names a folder below the current one, wherever it is set.
    void relativeRootIsTakenFromTheCurrentFolder_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QByteArray>("fileRoot");
        QTest::addColumn<QString>("below"); // the root below the current folder
        // A root of "." is the current folder itself, so nothing is added to it.
        QTest::newRow("env .") << QByteArray(".") << QByteArray() << QString();
        // The path is also cleaned: ".." steps back and doubled or trailing slashes go, giving
        // current + "/srv/wq".
        QTest::newRow("env with ..") << QByteArray("a/../srv//wq/") << QByteArray() << QStringLiteral("/srv/wq");
        // A relative root in the environment still wins over an absolute one in the file.
        QTest::newRow("env over the file") << QByteArray("wq") << QByteArray("/from/file") << QStringLiteral("/wq");
        QTest::newRow("root= .") << QByteArray() << QByteArray(".") << QString();
        QTest::newRow("root= below") << QByteArray() << QByteArray("./data/wq") << QStringLiteral("/data/wq");
    }
    void relativeRootIsTakenFromTheCurrentFolder()
    {
        QFETCH(QByteArray, env);
        QFETCH(QByteArray, fileRoot);
        QFETCH(QString, below);
        QTemporaryDir dir;
        const QString conf = dir.path() + QStringLiteral("/wq.conf");
        // root= is written only for rows that give one.
        writeFile(conf, (fileRoot.isEmpty() ? QByteArray() : "root=" + fileRoot + "\n") + "database_password=x\n",
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(conf));
        resetDeployment();
        if (env.isEmpty())
            qunsetenv("VELMORA_WQ_ROOT");
        else
            qputenv("VELMORA_WQ_ROOT", env);
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Read after the change, so current is the folder as the process reports it, which can
        // differ from dir.path() through symbolic links.
        const QString current = QDir::currentPath();
        const QString root = tree::defaultRoot();
        // Folder and environment are restored before comparing, so a failed check leaves neither
        // changed.
        QVERIFY(QDir::setCurrent(before));
        qunsetenv("VELMORA_WQ_ROOT");
        resetDeployment();
        QCOMPARE(root, current + below);
    }

    void caseInsensitiveLookup()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + QStringLiteral("/zen_end.BMP"), "x", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The stored name differs from the one asked for only in case. The result keeps the file's
        // own case.
        QCOMPARE(tree::findCaseInsensitive(dir.path(), QStringLiteral("zen_end.bmp")),
                 dir.path() + QStringLiteral("/zen_end.BMP"));
        // With no match, the path is built from the name as asked.
        QCOMPARE(tree::findCaseInsensitive(dir.path(), QStringLiteral("none.bmp")),
                 dir.path() + QStringLiteral("/none.bmp"));
        // A backslash-separated Windows path gives the base name, as stored, without its
        // extension.
        QCOMPARE(tree::programNameFromStoredPath(QStringLiteral("C:\\Program Files\\x\\dravinet.EXE")),
                 QStringLiteral("dravinet"));
    }
};

QTEST_GUILESS_MAIN(TestDeployment)
#include "test_deployment.moc"
