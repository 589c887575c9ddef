/*
 * Tests side_file::putInPlace, which writes the bytes to a side file and lets an optional check
 * see that file before it is put at the path. One case records the side file's mode inside the
 * check under several umasks, and expects it to already equal the final mode. The other case has
 * the check return a reason, and expects a WriteError naming the target and that reason. The old
 * content must stay, and no side file may be left over.
 */
#include "platform/side_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    // Only the permission bits (07777) are kept; -1 when stat fails, so a missing side file never
    // matches an expected mode.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestSideFile : public QObject {
    Q_OBJECT
private slots:
    // The side file has its final mode while it is checked, whatever the
    // umask: a private file is never readable by others, not even beside
    // its place.
    void permissionsFromTheStart_data()
    {
        QTest::addColumn<int>("permissions"); // QFileDevice::Permissions
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto program = owner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QTest::newRow("owner only") << int(owner) << 022 << 0600;
        QTest::newRow("owner only, open umask") << int(owner) << 0 << 0600;
        // A umask of 077 would strip 0755 to 0700, yet 0755 is expected, so asked-for permissions
        // are set whatever the umask.
        QTest::newRow("program, strict umask") << int(program) << 077 << 0755;
        // Zero permissions choose the default, 0644 under umask 022.
        QTest::newRow("default") << 0 << 022 << 0644;
    }
    void permissionsFromTheStart()
    {
        QFETCH(int, permissions);
        QFETCH(int, umask);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/file");
        int whileChecked = -1;
        // umask is process-wide; the old value is put back right after the call so later cases see
        // it unchanged.
        const mode_t before = ::umask(mode_t(umask));
        side_file::putInPlace(
            path, "bytes",
            [&](const QString& side) {
                whileChecked = modeOf(side);
                // An empty returned QString lets the file go into place.
                return QString();
            },
            QFileDevice::Permissions(permissions));
        ::umask(before);
        QCOMPARE(whileChecked, mode);
        QCOMPARE(modeOf(path), mode);
        // QDir::Hidden is included so that a leftover dot-named side file would also show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});
    }

    void refusedFileLeavesThePreviousOne()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/file");
        // The first call has no check and makes the "old" file that the refused write must leave
        // alone.
        side_file::putInPlace(path, "old");
        try {
            side_file::putInPlace(path, "new", [](const QString&) { return QStringLiteral("is not whole"); });
            QFAIL("a file that is not whole was put in place");
        } catch (const side_file::WriteError& e) {
            QCOMPARE(e.file(), path);
            QCOMPARE(e.reason(), QStringLiteral("is not whole"));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The target still holds "old": a refused side file never replaces it.
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});
    }
};

QTEST_GUILESS_MAIN(TestSideFile)
#include "test_side_file.moc"
