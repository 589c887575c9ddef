#include "tests/support/fixture_tree.h"

#include "install/layout.h"
#include "platform/deployment.h"
#include "platform/paths.h"

#include <QDir>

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
    if (layOut)
        install::layOutTree(root_, key());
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
