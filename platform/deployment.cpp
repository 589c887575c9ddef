/*
 * Finds, reads, caches and writes the deployment file of key=value lines. An environment variable
 * overrides the path; otherwise the user's XDG config file is used, then a system-wide one.
 * loadDeployment refuses a missing file, or one open to group or others, before reading it; it
 * then parses the file with readKeys and demands a database password. deployment() loads once into
 * a static cache that resetDeployment clears. writeDeployment refuses any value that readKeys
 * would not give back unchanged.
 */
#include "platform/deployment.h"

#include "platform/side_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <map>
#include <optional>
#include <utility>

namespace {

QString xdgConfigPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/velmora/wq.conf");
}

std::optional<Deployment>& cached()
{
    // Empty until deployment() loads; a load that throws leaves it empty, so the next call tries
    // again.
    static std::optional<Deployment> d;
    return d;
}

} // namespace

QString deploymentWritePath()
{
    const QString env = qEnvironmentVariable("VELMORA_WQ_CONFIG");
    return env.isEmpty() ? xdgConfigPath() : env;
}

QString deploymentFilePath()
{
    const QString env = qEnvironmentVariable("VELMORA_WQ_CONFIG");
    if (!env.isEmpty())
        return env;
    const QString xdg = xdgConfigPath();
    if (QFileInfo::exists(xdg))
        return xdg;
    const QString etc = QStringLiteral("/etc/velmora/wq.conf");
    if (QFileInfo::exists(etc))
        return etc;
    // With neither file present the XDG path is returned, the same place deploymentWritePath gives
    // without the variable.
    return xdg;
}

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first).toString();
}

// key=value lines: the value is the whole text after the first "=" with the
// blanks at either end taken off; no quoting, escapes, lists or trailing
// comments, so every character of a password counts. Lines starting with
// ";" or "#" are comments; keys under a section other than [General] are
// not ours. A value in double quotes is refused: the quotes would become
// part of the password without a word.
std::map<QString, QString> readKeys(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DeploymentError(DeploymentError::Kind::Unreadable, path,
                              QStringLiteral("The deployment file %1 cannot be read.").arg(path));
    // Read as UTF-8; a leading byte-order mark is dropped so it does not join the first key.
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::map<QString, QString> keys;
    bool ours = true;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString bare = trimmed(line);
        if (bare.isEmpty() || bare.startsWith(u';') || bare.startsWith(u'#'))
            continue;
        if (bare.startsWith(u'[')) {
            // Each header switches: keys after [General], in any letter case, count, while those
            // after any other header are skipped until the next [General].
            ours = bare.compare(QStringLiteral("[General]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // The key is everything before the first "=", so a value may contain "=" itself: p=a=b
        // gives p the value a=b. A line with no "=" is skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (!ours || eq < 0)
            continue;
        const QString key = trimmed(line.left(eq));
        const QString value = trimmed(line.mid(eq + 1));
        if (keys.count(key))
            throw DeploymentError(DeploymentError::Kind::Other, path,
                                  QStringLiteral("The deployment file %1 sets %2 more than once.").arg(path, key));
        // Only a value of two or more characters that both opens and closes with a double quote is
        // refused; a lone quote character passes.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            throw DeploymentError(DeploymentError::Kind::Other, path, QStringLiteral("The deployment file %1 gives %2 in double quotes; write the value "
                                                 "without them (everything after the \"=\" is the value).")
                                      .arg(path, key));
        keys[key] = value;
    }
    return keys;
}

} // namespace

Deployment loadDeployment(const QString& path)
{
    struct stat st {};
    // The mode is checked before any read, so the password of a file open to others is never read.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw DeploymentError(DeploymentError::Kind::Missing, path,
                              QStringLiteral("The deployment file %1 does not exist. Run wq-install first.").arg(path));
    // Any group or other bit, read, write or execute, refuses the file: mode 0640 fails, while
    // 0600 and 0400 pass.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        throw DeploymentError(DeploymentError::Kind::Exposed, path,
                              QStringLiteral("The deployment file %1 is readable by other users; "
                                             "allow only its owner (chmod 600 %1).")
                                  .arg(path));
    const std::map<QString, QString> keys = readKeys(path);
    const auto value = [&](const char* key) {
        const auto it = keys.find(QString::fromLatin1(key));
        return it == keys.end() ? QString() : it->second;
    };
    Deployment d;
    d.root = value("root");
    d.databasePassword = value("database_password").toUtf8();
    d.infoServerBase = value("info_server_base");
    bool ok = false;
    // A lock_port that is missing, not a number, or outside 1 to 65535 leaves the default.
    const int port = value("lock_port").toInt(&ok);
    if (ok && port > 0 && port < 65536)
        d.lockPort = port;
    // A missing or empty database_password is refused, while an empty root is allowed.
    if (d.databasePassword.isEmpty())
        throw DeploymentError(DeploymentError::Kind::NoPassword, path,
                              QStringLiteral("The deployment file %1 sets no database_password.").arg(path));
    return d;
}

const Deployment& deployment()
{
    auto& d = cached();
    if (!d)
        d = loadDeployment(deploymentFilePath());
    return *d;
}

void resetDeployment()
{
    cached().reset();
}

void writeDeployment(const QString& path, const Deployment& d)
{
    const std::pair<const char*, QString> keys[] = {
        {"root", d.root},
        {"database_password", QString::fromUtf8(d.databasePassword)},
        {"info_server_base", d.infoServerBase},
        {"lock_port", QString::number(d.lockPort)},
    };
    QByteArray text;
    for (const auto& [key, value] : keys) {
        if (value.isEmpty() && QByteArray(key) == "root")
            continue;
        // Written only as it reads back whole.
        const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
        // A text that trims differently has blanks at either end that readKeys would strip; a line
        // break would split the entry.
        if (value.contains(u'\n') || value.contains(u'\r') || trimmed(value) != value || quoted)
            throw DeploymentError(QStringLiteral("Cannot write %1: the value of %2 cannot be kept in it as given "
                                                 "(a line break, blanks at either end, or double quotes around it).")
                                      .arg(path, QString::fromLatin1(key)));
        text += QByteArray(key) + '=' + value.toUtf8() + '\n';
    }

    QDir().mkpath(QFileInfo(path).absolutePath());
    side_file::removeSideFiles(path); // what a stopped write left
    try {
        // The file gets owner read and write only, the mode loadDeployment demands.
        side_file::putInPlace(path, text, {}, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const side_file::WriteError& e) {
        throw DeploymentError(QStringLiteral("Cannot write %1: %2.").arg(path, e.reason()));
    }
}
