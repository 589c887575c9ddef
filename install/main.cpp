// wq-install: lays out a fresh installation tree under the default root.
#include "install/help_pages.h"
#include "install/layout.h"
#include "install/pictures.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "install/drawing.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The button pictures are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutes();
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
        for (const QString& p : install::drawButtonPictures(root))
            out << "drew " << p << "\n";
        install::installHelpPages(root);
        out << "help pages: " << tree::helpDir(root) << "\n";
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
