/*
 * Creates the installation tree's folders and databases, and copies the built programs into it.
 * layOutTree gathers the folders of the scope, makes those not yet there, removes side files
 * beside each database of the scope, then creates each database that is missing. It records in a
 * Report what it made and what it found already present. copyPrograms copies each executable found
 * in binDir. It skips the shared programs when only this PC's part is laid out.
 */
#include "install/layout.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "platform/side_file.h"
#include "tables/reception_files.h"
#include "tables/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace install {

namespace {

// createDatabaseFile's result sorts the path: true puts it in created, false in kept. Side files
// are removed before the database is opened or created.
void createDatabase(const QString& path, const QByteArray& key, const std::function<void(Db&)>& tables,
                    Report& report)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    side_file::removeSideFiles(path);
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
    // The reception, master, shared-program and run folders belong to the whole tree only.
    if (scope == Scope::WholeTree)
        folders << tree::receptionDir(root) << tree::under(root, QStringLiteral("comdata/mst")) << tree::sharedExeDir(root)
                << tree::runDir(root);
    // Only folders absent before this run are reported. A failed mkpath stops the run with DbError
    // before any database is made.
    for (const QString& f : folders) {
        if (!QFileInfo::exists(f)) {
            if (!QDir().mkpath(f))
                throw DbError(f, QStringLiteral("cannot create the folder"));
            report.created << f;
        }
    }
    if (scope == Scope::WholeTree) {
        // Also beside the reception databases, which their own routine makes.
        for (int channel = 1; channel <= kReceptionChannels; ++channel)
            side_file::removeSideFiles(tree::receptionDb(root, channel));
        createDatabase(tree::comsysDb(root), key, schema::createComsysTables, report);
        createDatabase(tree::allsystemDb(root), key, schema::createAllsystemTables, report);
        createDatabase(tree::syudataDb(root), key, schema::createSyudataTables, report);
    }
    // losys.mdb is made in either scope. It is the one database a ThisPcOnly tree gets.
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
    // copied lists destination paths in this order.
    const Place places[] = {
        {"ridavi", tree::programDir(root), false},
        {"corsalix", tree::sharedExeDir(root), true},
        {"plunbera", tree::sharedExeDir(root), true},
        {"dravinet", tree::programExeDir(root), false},
    };
    QStringList copied;
    for (const Place& p : places) {
        // A shared program lives in the server's tree, so this PC's part never receives one.
        if (p.shared && scope == Scope::ThisPcOnly)
            continue;
        const QString from = binDir + u'/' + QString::fromLatin1(p.name);
        // A program absent from binDir, or not executable there, is skipped without error.
        if (!QFileInfo(from).isExecutable())
            continue;
        QDir().mkpath(p.dir);
        const QString to = p.dir + u'/' + QString::fromLatin1(p.name);
        side_file::removeSideFiles(to);
        QFile program(from);
        if (!program.open(QIODevice::ReadOnly))
            throw side_file::ReadError(from, program.errorString());
        // Renamed over a running program's file, which runs on unharmed.
        side_file::putInPlace(to, program.readAll(), {}, program.permissions());
        copied << to;
    }
    return copied;
}

} // namespace install
