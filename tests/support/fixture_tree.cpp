/*
 * Builds installation trees for tests. One tree is laid out by the installer's code on first use
 * and kept for the process; each FixtureTree gets its own temporary folder and, unless told not
 * to, a copy of that tree. The constructor points VELMORA_WQ_ROOT and VELMORA_WQ_CONFIG into the
 * folder, writes a deployment file holding the fixture key, then calls resetDeployment. The
 * database accessors open the tree's files with that same key.
 */
#include "tests/support/fixture_tree.h"

#include "install/layout.h"
#include "platform/deployment.h"
#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>

namespace {

// A tree laid out by the installer's code once per process; each fixture
// tree is a copy of its folders and files.
const QString& laidOutOnce()
{
    static QTemporaryDir dir;
    // The lambda runs only on the first call, so the installer lays the tree out once however many
    // fixtures are made.
    static const QString root = [] {
        const QString r = dir.path() + QStringLiteral("/wq");
        install::layOutTree(r, FixtureTree::key());
        return r;
    }();
    return root;
}

} // namespace

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // The target keeps the entry's path below from: from "/t/wq" and entry "/t/wq/db/a" give
        // to + "/db/a".
        const QString target = to + entry.absoluteFilePath().mid(from.size());
        // Folders are made with their parents and files copied one by one; a failed QFile::copy,
        // including one onto an existing file, throws.
        const bool copied = entry.isDir() ? QDir().mkpath(target) : QFile::copy(entry.absoluteFilePath(), target);
        if (!copied)
            throw DbError(target, QStringLiteral("cannot copy the tree"));
    }
}

FixtureTree::FixtureTree(bool layOut)
{
    root_ = dir_.path() + QStringLiteral("/wq");
    QDir().mkpath(root_);
    qputenv("VELMORA_WQ_ROOT", QFile::encodeName(root_));
    qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(configPath()));
    Deployment d;
    d.databasePassword = key();
    d.infoServerBase = QStringLiteral("http://127.0.0.1:9/");
    writeDeployment(configPath(), d);
    resetDeployment();
    // With layOut false the root stays an empty folder.
    if (layOut)
        copyTree(laidOutOnce(), root_);
}

FixtureTree::~FixtureTree()
{
    resetDeployment();
}

QString FixtureTree::configPath() const
{
    return dir_.path() + QStringLiteral("/wq.conf");
}

Db FixtureTree::comsys() const { return open(tree::comsysDb(root_)); }
Db FixtureTree::syudata() const { return open(tree::syudataDb(root_)); }
Db FixtureTree::losys() const { return open(tree::losysDb(root_)); }
Db FixtureTree::allsystem() const { return open(tree::allsystemDb(root_)); }
