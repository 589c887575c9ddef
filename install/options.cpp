/*
 * Parses the installer's options, checks them against the disk, and writes them into the settings
 * databases. parseOptions validates each value as it reads it. sharedSettingsRoot and treeScope
 * decide which comsys.mdb holds the shared settings and how much of the tree is laid out.
 * checkOptions opens and probes that database, so a refusal comes before anything is written.
 * applyOptions then stores the lock server's host in comsys.mdb and this PC's own settings in
 * losys.mdb. Errors from a server file that vanished are reworded to say it is missing.
 */
#include "install/options.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "tables/schema.h"
#include "tables/settings_keys.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace install {

namespace {

const QString kServerRoot = QStringLiteral("--server-root");
const QString kUsage = QStringLiteral("--usage");
const QString kLockServer = QStringLiteral("--lock-server");

int usageValue(const QString& text)
{
    // Only the exact single digits pass; "01" or " 1", which toInt would accept, are refused.
    if (text == QLatin1String("0") || text == QLatin1String("1") || text == QLatin1String("2"))
        return text.toInt();
    throw OptionError(QStringLiteral("--usage takes 0, 1 or 2, not '%1'").arg(text));
}

QString serverRootValue(const QString& text)
{
    if (!QDir::isAbsolutePath(text))
        throw OptionError(QStringLiteral("--server-root takes an absolute path, not '%1'").arg(text));
    // The marker of the default root is the only setting with angle brackets.
    if (text.contains(u'<') || text.contains(u'>'))
        throw OptionError(QStringLiteral("--server-root: a path with '<' or '>' is not taken"));
    // cleanPath also drops a trailing slash and dot segments; "/srv/wq/" is stored as "/srv/wq".
    return QDir::cleanPath(text);
}

QString hostValue(const QString& text)
{
    // The whole text: '$' alone would let a final line break through.
    static const QRegularExpression host(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._:-]{1,253}")));
    // The leading-dash check refuses an option name taken as the value. Example: "--lock-server
    // --usage" refuses "--usage".
    if (!host.match(text).hasMatch() || text.startsWith(u'-'))
        throw OptionError(QStringLiteral("--lock-server takes a host name or address, not '%1'").arg(text));
    return text;
}

// A file of the server root that is not there: a share unmounted, or a
// server root removed, whatever SQLite said of it.
bool missing(const QString& serverFile)
{
    return !QFileInfo::exists(serverFile);
}

const QString kMissing = QStringLiteral("is missing (is the server root mounted?)");

OptionError serverFileRefused(const QString& serverFile, const QString& problem, const DbError& e)
{
    // Existence is checked after the failure, so a share unmounted mid-check is reported as
    // missing rather than with SQLite's message.
    if (missing(serverFile))
        return OptionError(QStringLiteral("the server root's %1 %2").arg(serverFile, kMissing));
    // e.file() is used here, which may name a different file than serverFile.
    return OptionError(QStringLiteral("the server root's %1 %2: %3").arg(e.file(), problem, e.message()));
}

// The shared settings' comsys.mdb, refused when it is missing, does not open
// with the key or holds no kihon.
Db openSharedSettings(const QString& comsys, const QByteArray& key)
{
    try {
        Db db(comsys, key);
        if (!db.hasTable(QString::fromUtf8(settings_keys::kKihon)))
            throw DbError(comsys, QStringLiteral("no table kihon"));
        return db;
    } catch (const DbError& e) {
        throw serverFileRefused(comsys, QStringLiteral("cannot be used"), e);
    }
}

QString losysSetting(const QString& root, const QByteArray& key, const settings_keys::Key& setting)
{
    const QString path = tree::losysDb(root);
    // On a fresh tree there is no losys.mdb yet. The empty result makes sharedSettingsRoot fall
    // back to root.
    if (!QFileInfo::exists(path))
        return QString();
    Db db(path, key);
    return schema::readSetting(db, quoteIdent(setting.tableName()), setting.keyName());
}

// Settings of one database, in one transaction.
void store(const QString& path, const QByteArray& key, const QList<std::pair<settings_keys::Key, QString>>& settings)
{
    Db db(path, key);
    // The settings are committed together, by the single commit after the loop.
    Tx tx(db);
    for (const auto& [setting, value] : settings)
        schema::storeSetting(db, quoteIdent(setting.tableName()), setting.keyName(), value);
    tx.commit();
}

} // namespace

Options parseOptions(const QStringList& args)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Help does not end parsing, so a bad option beside --help still fails with exit 2.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        QString name = arg;
        std::optional<QString> value;
        const qsizetype eq = arg.indexOf(u'=');
        // "--usage=1" splits into name and value. "--usage=" gives an empty value, which
        // usageValue refuses. A word without the leading "--" keeps the whole text as its name and
        // is refused as unknown.
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        if (name != kServerRoot && name != kUsage && name != kLockServer)
            throw OptionError(QStringLiteral("unknown option '%1'").arg(arg));
        if (!value) {
            if (i + 1 >= args.size())
                throw OptionError(QStringLiteral("%1 needs a value").arg(name));
            // The next argument is taken even if it starts with "--". "--usage --help" sends
            // "--help" to usageValue, which refuses it.
            value = args[++i];
        }
        if (name == kServerRoot) {
            // Each option may appear once. A second one is refused rather than overriding the
            // first.
            if (o.serverRoot)
                throw OptionError(QStringLiteral("%1 given twice").arg(name));
            o.serverRoot = serverRootValue(*value);
        } else if (name == kUsage) {
            if (o.usage)
                throw OptionError(QStringLiteral("%1 given twice").arg(name));
            o.usage = usageValue(*value);
        } else {
            if (o.lockServer)
                throw OptionError(QStringLiteral("%1 given twice").arg(name));
            o.lockServer = hostValue(*value);
        }
    }
    return o;
}

QString sharedSettingsRoot(const Options& options, const QString& root, const QByteArray& key)
{
    if (options.serverRoot)
        return *options.serverRoot;
    const QString stored = losysSetting(root, key, settings_keys::kServerRoot);
    // A stored server root is passed through tree::rootFromSetting before use.
    return stored.isEmpty() ? root : tree::rootFromSetting(stored);
}

Scope treeScope(const Options& options, const QString& root, const QByteArray& key)
{
    // Both sides are cleaned, so "/srv/wq/" and "/srv/wq" give WholeTree.
    return QDir::cleanPath(sharedSettingsRoot(options, root, key)) == QDir::cleanPath(root) ? Scope::WholeTree
                                                                                             : Scope::ThisPcOnly;
}

void checkOptions(const Options& options, const QString& root, const QByteArray& key)
{
    if (options.serverRoot) {
        if (!QFileInfo::exists(*options.serverRoot))
            throw OptionError(
                QStringLiteral("--server-root: %1 is missing (mount the server root first)").arg(*options.serverRoot));
        const QString comdata = tree::under(*options.serverRoot, QStringLiteral("comdata"));
        if (!QFileInfo(comdata).isDir())
            throw OptionError(QStringLiteral("--server-root: %1 holds no comdata/ folder (mount the server root first)")
                                  .arg(*options.serverRoot));
    }
    // A networked PC takes the lock server's lock at every save.
    const bool needsLockServer = options.usage.value_or(0) != 0 && !options.lockServer;
    // With only --usage 0, or no option at all, there is nothing on disk to check.
    if (!options.serverRoot && !options.lockServer && !needsLockServer)
        return;
    // This PC reads kihon there at every start, and the lock server's host
    // goes there.
    const QString shared = sharedSettingsRoot(options, root, key);
    const QString comsys = tree::comsysDb(shared);
    const bool elsewhere = QDir::cleanPath(shared) != QDir::cleanPath(root);
    std::optional<Db> db;
    // root's own comsys.mdb, when missing, is laid out below.
    if (elsewhere || (needsLockServer && QFileInfo::exists(comsys)))
        db.emplace(openSharedSettings(comsys, key));
    // The probe runs only when something will be written to a comsys.mdb outside root.
    if (elsewhere && (options.serverRoot || options.lockServer)) {
        try {
            // A write that is rolled back: a read-only share fails here.
            Tx tx(*db);
            db->exec(QStringLiteral(R"(CREATE TABLE "wq_install_probe" ("x"))"));
        } catch (const DbError& e) {
            throw serverFileRefused(comsys, QStringLiteral("cannot be written"), e);
        }
    }
    if (needsLockServer) {
        const settings_keys::Key& host = settings_keys::kLockServer;
        // With no database opened, nothing can be stored, so the host is required on the command
        // line.
        if (!db || schema::readSetting(*db, quoteIdent(host.tableName()), host.keyName()).isEmpty())
            throw OptionError(QStringLiteral("--usage %1 needs the lock server's host: give --lock-server HOST "
                                             "(no %2 is stored in %3)")
                                  .arg(*options.usage)
                                  .arg(host.keyName(), comsys));
    }
}

QStringList applyOptions(const Options& options, const QString& root, const QByteArray& key)
{
    QStringList written;
    try {
        // The shared setting first: this PC's settings then name a server
        // root that already knows the lock server.
        if (options.lockServer) {
            // Resolved the same way as in checkOptions, so the file written is the one checked.
            const QString comsys = tree::comsysDb(sharedSettingsRoot(options, root, key));
            try {
                store(comsys, key, {{settings_keys::kLockServer, *options.lockServer}});
            } catch (const DbError& e) {
                // comsys.mdb may have gone away since checkOptions. Then the error says missing,
                // and the original error is dropped.
                if (missing(comsys))
                    throw DbError(comsys, kMissing);
                throw;
            }
            written << QStringLiteral("%1=%2 in %3").arg(settings_keys::kLockServer.keyName(), *options.lockServer, comsys);
        }
        const QString losys = tree::losysDb(root);
        QList<std::pair<settings_keys::Key, QString>> own;
        if (options.usage)
            own.append({settings_keys::kUsage, QString::number(*options.usage)});
        if (options.serverRoot)
            own.append({settings_keys::kServerRoot, *options.serverRoot});
        if (!own.isEmpty()) {
            store(losys, key, own);
            for (const auto& [setting, value] : own)
                written << QStringLiteral("%1=%2 in %3").arg(setting.keyName(), value, losys);
        }
    } catch (const DbError& e) {
        // An error before any write passes unchanged. Example: the lock server is stored, then
        // losys.mdb fails; the new message ends with "(already set: " and the lock server's line.
        if (written.isEmpty())
            throw;
        throw DbError(e.file(), e.message() + QStringLiteral(" (already set: %1)").arg(written.join(QStringLiteral("; "))));
    }
    return written;
}

} // namespace install
