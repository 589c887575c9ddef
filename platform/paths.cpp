/*
 * Builds the paths of the installation tree from a server or local root, and picks the default
 * root from the environment, the deployment file or the XDG data folder. Each path function joins
 * fixed parts under a root, so a caller first turns a stored setting into a root with
 * rootFromSetting and then asks for files beneath it. Helpers also match names ignoring case, and
 * derive program names and pressed-picture names from stored strings.
 */
#include "platform/paths.h"

#include "platform/deployment.h"

#include <QDir>
#include <QFileInfo>

namespace tree {

namespace {

// A relative folder names the folder below the current one; no program
// changes its current folder, so this is what it named at the start.
QString absoluteFolder(const QString& folder)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

} // namespace

QString defaultRoot()
{
    const QString env = qEnvironmentVariable("VELMORA_WQ_ROOT");
    if (!env.isEmpty())
        return absoluteFolder(env);
    // deployment() may throw DeploymentError; the root then falls through to the XDG folder
    // instead of failing.
    try {
        const Deployment& d = deployment();
        if (!d.root.isEmpty())
            return absoluteFolder(d.root);
    } catch (const DeploymentError&) {
        // A program that needs the file reports it; the root has a default.
    }
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return absoluteFolder(base + QStringLiteral("/velmora/wq"));
}

QString rootFromSetting(const QString& stored)
{
    // The marker is compared after trimming, so " <default> " also means the default root; any
    // other setting is returned untrimmed.
    if (stored.isEmpty() || stored.trimmed() == QLatin1String(kDefaultRootSetting))
        return defaultRoot();
    return stored;
}

QString under(const QString& root, const QString& relative)
{
    // cleanPath folds doubled slashes and dot parts: root "/srv/wq/" with "comdata/mst" gives
    // "/srv/wq/comdata/mst".
    return QDir::cleanPath(root + u'/' + relative);
}

QString comsysDb(const QString& r) { return under(r, QStringLiteral("comdata/mst/comsys.mdb")); }
QString allsystemDb(const QString& r) { return under(r, QStringLiteral("comdata/mst/allsystem.mdb")); }
QString dataDir(const QString& r) { return under(r, QStringLiteral("comdata/data")); }
QString syudataDb(const QString& r) { return under(r, QStringLiteral("comdata/data/syudata.mdb")); }
QString receptionDir(const QString& r) { return under(r, QStringLiteral("comdata/data/jyusin")); }
QString receptionDb(const QString& r, int channel)
{
    // The channel is padded to at least two digits: 3 gives hanjyusin03.mdb and 12 gives
    // hanjyusin12.mdb.
    return receptionDir(r) + QStringLiteral("/hanjyusin%1.mdb").arg(channel, 2, 10, QLatin1Char('0'));
}
QString sharedExeDir(const QString& r) { return under(r, QStringLiteral("comdata/exe/exe")); }
QString runDir(const QString& r) { return under(r, QStringLiteral("comdata/run")); }
QString runMarker(const QString& r, const QString& program)
{
    return runDir(r) + u'/' + program + QStringLiteral(".lock");
}

QString receptionLog(const QString& r) { return under(r, QStringLiteral("comdata/logdata.dat")); }

QString programDir(const QString& r) { return under(r, QString::fromLatin1(kProgramFolder)); }
QString losysDb(const QString& r) { return programDir(r) + QStringLiteral("/data/system/losys.mdb"); }
QString programExeDir(const QString& r) { return programDir(r) + QStringLiteral("/system/exe/exe"); }
QString receptionImport(const QString& r) { return programExeDir(r) + QStringLiteral("/dravinet"); }
QString buttonPictureDir(const QString& r) { return programDir(r) + QStringLiteral("/system/pic/botan"); }
QString helpDir(const QString& r) { return programDir(r) + QStringLiteral("/help"); }
QString newsFile(const QString& r) { return programDir(r) + QStringLiteral("/data/trn/info/intinfsyu.dat"); }

QString findCaseInsensitive(const QString& dir, const QString& name)
{
    const QString exact = dir + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    // The exact name missed, which on a case-sensitive file system may be only a difference of
    // case; hidden entries are searched too.
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + u'/' + e;
    // With no match the result is still dir/name, so callers must check themselves whether the
    // path exists.
    return exact;
}

QString programNameFromStoredPath(const QString& stored)
{
    QString s = stored;
    // Backslashes become slashes so a stored Windows path splits too: C:\exe\Menu.EXE gives
    // "Menu".
    s.replace(u'\\', u'/');
    QString name = s.section(u'/', -1);
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString pressedPictureName(const QString& fileName)
{
    // The last dot marks the extension: "ok.bmp" gives "ok_b.bmp", "ok" gives "ok_b", and
    // "a.b.bmp" gives "a.b_b.bmp".
    const int dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return fileName + QStringLiteral("_b");
    return fileName.left(dot) + QStringLiteral("_b") + fileName.mid(dot);
}

} // namespace tree
