#include "install/layout.h"

#include "tables/schema.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace install {

namespace {

void createDatabase(const QString& path, const QByteArray& key, const std::function<void(Db&)>& tables,
                    Report& report)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    (createDatabaseFile(path, key, tables) ? report.created : report.kept) << path;
}

} // namespace

Report layOutTree(const QString& root, const QByteArray& key, Scope scope)
{
    Report report;
    QStringList folders = {
        tree::under(root, QStringLiteral("comdata/data/bk")),
        tree::programDir(root) + QStringLiteral("/data/system"),
        tree::programDir(root) + QStringLiteral("/data/bk"),
        tree::programDir(root) + QStringLiteral("/data/trn/info"),
        tree::programExeDir(root),
        tree::buttonPictureDir(root),
        tree::helpDir(root),
    };
    if (scope == Scope::WholeTree)
        folders << tree::receptionDir(root) << tree::under(root, QStringLiteral("comdata/mst")) << tree::sharedExeDir(root)
                << tree::runDir(root);
    for (const QString& f : folders) {
        if (!QFileInfo::exists(f)) {
            if (!QDir().mkpath(f))
                throw DbError(f, QStringLiteral("cannot create the folder"));
            report.created << f;
        }
    }
    if (scope == Scope::WholeTree) {
        createDatabase(tree::comsysDb(root), key, schema::createComsysTables, report);
        createDatabase(tree::allsystemDb(root), key, schema::createAllsystemTables, report);
        createDatabase(tree::syudataDb(root), key, schema::createSyudataTables, report);
    }
    createDatabase(tree::losysDb(root), key, schema::createLosysTables, report);
    return report;
}

QStringList copyPrograms(const QString& root, const QString& binDir, Scope scope)
{
    struct Place {
        const char* name;
        QString dir;
        bool shared;
    };
    const Place places[] = {
        {"ridavi", tree::programDir(root), false},
        {"corsalix", tree::sharedExeDir(root), true},
        {"plunbera", tree::sharedExeDir(root), true},
        {"dravinet", tree::programExeDir(root), false},
    };
    QStringList copied;
    for (const Place& p : places) {
        if (p.shared && scope == Scope::ThisPcOnly)
            continue;
        const QString from = binDir + u'/' + QString::fromLatin1(p.name);
        if (!QFileInfo(from).isExecutable())
            continue;
        QDir().mkpath(p.dir);
        const QString to = p.dir + u'/' + QString::fromLatin1(p.name);
        const QString tmp = to + QStringLiteral(".new");
        QFile::remove(tmp);
        if (!QFile::copy(from, tmp))
            throw DbError(to, QStringLiteral("cannot copy the program"));
        QFile::setPermissions(tmp, QFile(from).permissions());
        // rename() replaces a running program's file safely.
        if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(to).constData()) != 0)
            throw DbError(to, QStringLiteral("cannot put the program in place"));
        copied << to;
    }
    return copied;
}

} // namespace install
