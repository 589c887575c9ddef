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

#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    "usage: wq-install [--help]\n"
    "\n"
    "Lays out the installation tree under the default root and creates what is\n"
    "missing: the folders comdata/ and ridavi700/, every database with its tables\n"
    "(encrypted with the deployment file's database_password), the button\n"
    "pictures and the help pages; it copies the built programs into the tree.\n"
    "An existing database is never overwritten.\n"
    "\n"
    "When no deployment file exists, it writes one (mode 600) with the delivered\n"
    "password.\n"
    "\n"
    "Default root: $VELMORA_WQ_ROOT, else root= of the deployment file, else\n"
    "$XDG_DATA_HOME/velmora/wq (~/.local/share/velmora/wq).\n"
    "Deployment file: $VELMORA_WQ_CONFIG, else $XDG_CONFIG_HOME/velmora/wq.conf\n"
    "(~/.config/velmora/wq.conf), else /etc/velmora/wq.conf.\n"
    "\n"
    "  -h, --help   show this text and change nothing\n";

} // namespace

int main(int argc, char** argv)
{
    // Nothing is installed unless the command line is empty.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0) {
            std::fprintf(stderr, "wq-install: unknown option '%s'\nTry 'wq-install --help'.\n", argv[i]);
            return 2;
        }
    }
    if (argc > 1) {
        std::fputs(kUsage, stdout);
        return 0;
    }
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
        out << "deployment file: " << deploymentFilePath() << "\n";
        return 0;
    } catch (const DeploymentError& e) {
        err << "wq-install: " << e.message() << "\n";
    } catch (const DbError& e) {
        err << "wq-install: " << e.file() << ": " << e.message() << "\n";
    }
    return 1;
}
