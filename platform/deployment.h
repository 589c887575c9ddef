#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The deployment file: where the tree lies and the one database password.
struct Deployment {
    QString root;           // empty: the default below XDG_DATA_HOME
    QByteArray databasePassword;
    QString infoServerBase; // base address of the information server
    int lockPort = 1001;
};

class DeploymentError : public std::runtime_error {
public:
    explicit DeploymentError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// VELMORA_WQ_CONFIG when set; else the first of the XDG config file and
// /etc/velmora/wq.conf that exists; else the XDG path (not yet written).
QString deploymentFilePath();
// Where a new deployment file goes: VELMORA_WQ_CONFIG or the XDG config path.
QString deploymentWritePath();

// Reads one deployment file of key=value lines; a value is the whole text
// after the first "=" with the blanks at either end taken off. Throws
// DeploymentError when it is missing, is readable by group or others, sets a
// key twice, gives a value in double quotes, or has no database password.
Deployment loadDeployment(const QString& path);

// The process's deployment, read once from deploymentFilePath().
const Deployment& deployment();
// Forget the cached deployment (tests change the environment).
void resetDeployment();
// Write a new deployment file with mode 0600. Throws DeploymentError for a
// value that would not read back as given.
void writeDeployment(const QString& path, const Deployment& d);
