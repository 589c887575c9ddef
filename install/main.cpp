// wq-install: lays out a fresh installation tree under the default root.
#include "install/layout.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (!cipherAvailable()) {
            err << "wq-install: the SQLCipher library does not answer PRAGMA cipher_version\n";
            return 1;
        }
        const QString configPath = deploymentFilePath();
        if (!QFileInfo::exists(configPath)) {
            Deployment d;
            d.databasePassword = QByteArrayLiteral("qalmor");
            writeDeployment(deploymentWritePath(), d);
            out << "wrote deployment file " << deploymentWritePath() << "\n";
            resetDeployment();
        }
        const Deployment& d = deployment();
        const QString root = tree::defaultRoot();
        const install::Report r = install::layOutTree(root, d.databasePassword);
        for (const QString& c : r.created)
            out << "created " << c << "\n";
        for (const QString& p : install::copyPrograms(root, QCoreApplication::applicationDirPath()))
            out << "installed " << p << "\n";
        out << "installation tree: " << root << "\n";
        return 0;
    } catch (const DeploymentError& e) {
        err << "wq-install: " << e.message() << "\n";
    } catch (const DbError& e) {
        err << "wq-install: " << e.file() << ": " << e.message() << "\n";
    }
    return 1;
}
