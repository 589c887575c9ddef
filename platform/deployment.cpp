#include "platform/deployment.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <optional>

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
    return xdg;
}

Deployment loadDeployment(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw DeploymentError(DeploymentError::Kind::Missing, path,
                              QStringLiteral("The deployment file %1 does not exist. Run wq-install first.").arg(path));
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        throw DeploymentError(DeploymentError::Kind::Exposed, path,
                              QStringLiteral("The deployment file %1 is readable by other users; "
                                             "allow only its owner (chmod 600 %1).")
                                  .arg(path));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw DeploymentError(DeploymentError::Kind::Unreadable, path,
                              QStringLiteral("The deployment file %1 cannot be read.").arg(path));
    Deployment d;
    d.root = ini.value(QStringLiteral("root")).toString().trimmed();
    d.databasePassword = ini.value(QStringLiteral("database_password")).toString().toUtf8();
    d.infoServerBase = ini.value(QStringLiteral("info_server_base")).toString().trimmed();
    bool ok = false;
    const int port = ini.value(QStringLiteral("lock_port")).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        d.lockPort = port;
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written through QSettings into a private file, then narrowed to 0600
    // before anything else can read it.
    QFile::remove(path + QStringLiteral(".new"));
    {
        QFile f(path + QStringLiteral(".new"));
        if (!f.open(QIODevice::WriteOnly))
            throw DeploymentError(QStringLiteral("Cannot write %1.").arg(path));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    {
        QSettings ini(path + QStringLiteral(".new"), QSettings::IniFormat);
        if (!d.root.isEmpty())
            ini.setValue(QStringLiteral("root"), d.root);
        ini.setValue(QStringLiteral("database_password"), QString::fromUtf8(d.databasePassword));
        ini.setValue(QStringLiteral("info_server_base"), d.infoServerBase);
        ini.setValue(QStringLiteral("lock_port"), d.lockPort);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw DeploymentError(QStringLiteral("Cannot write %1.").arg(path));
    }
    QFile::setPermissions(path + QStringLiteral(".new"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData()) != 0)
        throw DeploymentError(QStringLiteral("Cannot write %1.").arg(path));
}
