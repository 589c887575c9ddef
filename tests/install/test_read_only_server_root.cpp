#include "platform/paths.h"
#include "tests/install/installer_run.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/tree_contents.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Runs the command with folder mounted read-only in a mount namespace of its
// own (root writes whatever the modes say).
Run runOnReadOnlyMount(const QString& folder, const QStringList& command)
{
    const QString script =
        QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" || exit 1; shift; exec \"$@\"");
    return run(QStringLiteral("unshare"), QStringList{"-m", "sh", "-c", script, "sh", folder} + command);
}

// The installer run while folder cannot be written: a read-only mount for
// root, else the modes.
Run installWhileReadOnly(const QString& folder, const QStringList& args)
{
    if (::geteuid() == 0)
        return runOnReadOnlyMount(folder, QStringList{installer()} + args);
    QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    const QString comsys = tree::comsysDb(folder);
    const QString mst = QFileInfo(comsys).absolutePath();
    const QFile::Permissions fileModes = QFile::permissions(comsys), folderModes = QFile::permissions(mst);
    QFile::setPermissions(comsys, fileModes & ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther | QFile::WriteUser));
    QFile::setPermissions(mst, readOnly);
    const Run r = runInstaller(args);
    QFile::setPermissions(mst, folderModes);
    QFile::setPermissions(comsys, fileModes);
    return r;
}

} // namespace

// Apart from the other cases of the command: ctest shows this one skipped
// where no read-only mount can be made.
class TestReadOnlyServerRoot : public QObject {
    Q_OBJECT
private slots:
    // Where no mount namespace can be made, unshare fails before the script
    // runs, so the case's own run cannot tell: asked first with a command
    // that does nothing.
    void initTestCase()
    {
        if (::geteuid() != 0)
            return;
        QTemporaryDir dir;
        if (runOnReadOnlyMount(dir.path(), {"true"}).exitCode != 0)
            QSKIP("this machine cannot mount a folder read-only in a mount namespace of its own");
    }

    // A server root that cannot be written: refused before either tree
    // changes.
    void readOnlyServerRootChangesNothing()
    {
        FixtureTree first;
        const QStringList before = treeContents(first.root());
        FixtureTree second(false);
        QVERIFY(QFile::remove(second.configPath()));
        const Run r = installWhileReadOnly(first.root(), {"--server-root", first.root(), "--usage", "1", "--lock-server", "h"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("comsys.mdb cannot be written")), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QVERIFY(!QFileInfo::exists(second.configPath()));
        QCOMPARE(QDir(second.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(treeContents(first.root()), before);
    }
};

QTEST_GUILESS_MAIN(TestReadOnlyServerRoot)
#include "test_read_only_server_root.moc"
