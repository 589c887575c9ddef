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
    // Why the file was refused; Other for anything else (writing included).
    enum class Kind { Missing, Exposed, Unreadable, NoPassword, Other };

    explicit DeploymentError(const QString& message)
        : DeploymentError(Kind::Other, QString(), message)
    {
    }
    DeploymentError(Kind kind, const QString& path, const QString& message)
        : std::runtime_error(message.toStdString())
        , kind_(kind)
        , path_(path)
        , message_(message)
    {
    }
    Kind kind() const { return kind_; }
    const QString& path() const { return path_; } // the file, when known
    const QString& message() const { return message_; } // English, for stderr

private:
    Kind kind_;
    QString path_;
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
// Writes the deployment file with mode 0600, put in place whole (owner-only
// from its first byte on). Throws DeploymentError for a value that would not
// read back as given, or for a file that could not be written, which leaves
// the file there before as it was.
void writeDeployment(const QString& path, const Deployment& d);
