// wq-install: lays out a fresh installation tree under the default root.
#include "install/help_pages.h"
#include "install/layout.h"
#include "install/options.h"
#include "install/pictures.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/fonts/font_substitutes.h"
#include "platform/paths.h"
#include "platform/side_file.h"
#include "tables/reception_files.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

// Printed whole for --help or -h; the run then exits 0 without touching the disk.
const char* const kUsage =
    "usage: wq-install [--server-root DIR] [--usage 0|1|2] [--lock-server HOST] [--help]\n"
    "\n"
    "Lays out the installation tree under the default root and creates what is\n"
    "missing: the folders comdata/ and ridavi700/, every database with its tables\n"
    "(the reception databases included; encrypted with the deployment file's\n"
    "database_password), the button pictures and the help pages; it copies the\n"
    "built programs into the tree. An existing database is never overwritten.\n"
    "A PC that works on a server root elsewhere (--server-root, or the one an\n"
    "earlier run stored) gets only its own part: ridavi700/ with losys.mdb, the\n"
    "pictures, the help pages and the programs ridavi and dravinet, and\n"
    "comdata/data/bk/ for its backups at exit; no shared database.\n"
    "\n"
    "When no deployment file exists, it writes one (mode 600) with the delivered\n"
    "password.\n"
    "\n"
    "Default root: $VELMORA_WQ_ROOT, else root= of the deployment file, else\n"
    "$XDG_DATA_HOME/velmora/wq (~/.local/share/velmora/wq).\n"
    "Deployment file: $VELMORA_WQ_CONFIG, else $XDG_CONFIG_HOME/velmora/wq.conf\n"
    "(~/.config/velmora/wq.conf), else /etc/velmora/wq.conf.\n"
    "\n"
    "Settings of this PC (losys.mdb of the tree):\n"
    "  --server-root DIR   the server root this PC works on (サーバーＰＣ): an\n"
    "                      absolute path holding comdata/, the server's tree\n"
    "                      mounted at the same path on every PC\n"
    "  --usage 0|1|2       usage kind (使用区分): 0 stand-alone, 1 and 2 networked\n"
    "                      (every save takes the lock server's lock; 2 also makes\n"
    "                      no reception databases at start and no backup at exit)\n"
    "Shared setting (comsys.mdb of the server root):\n"
    "  --lock-server HOST  host of the lock server (サーバー名); needed with\n"
    "                      --usage 1 or 2 unless one is stored there already\n"
    "\n"
    "An option value out of range, a server root that is missing or holds no\n"
    "comdata/, a server root whose comsys.mdb is missing, does not open or\n"
    "cannot be written, or a networked usage without a lock server is refused\n"
    "with nothing laid out or written.\n"
    "\n"
    "Every file is put in place only once it reads back whole. A run that stops\n"
    "part way (a full disk, a server root that went away) says what it laid out;\n"
    "running it again completes the tree, replacing pictures and help pages that\n"
    "are not whole and removing what an interrupted run left.\n"
    "\n"
    "  -h, --help          show this text and change nothing\n";

// A step of a run once the checks passed.
struct Step {
    // Shown in the partial-run message, as done or not done.
    QString name;
    // Reports a failure by throwing one of the exceptions main catches.
    std::function<void()> run;
};

// What a run that stopped at step `stopped` says of the tree.
QString partlyLaidOut(const QString& laidOutTree, const std::vector<Step>& steps, std::size_t stopped)
{
    QStringList done;
    QStringList left;
    // Steps before stopped finished. The one at stopped threw and counts as not done, with all
    // after it. Example: five steps stopped at 2 list the first two as done and the last three as
    // not done.
    for (std::size_t i = 0; i < steps.size(); ++i)
        (i < stopped ? done : left) << steps[i].name;
    QString text = laidOutTree + QStringLiteral(" is not complete");
    // When the first step failed, only the not-done list is given.
    if (!done.isEmpty())
        text += QStringLiteral("; done: ") + done.join(QStringLiteral(", "));
    return text + QStringLiteral("; not done: ") + left.join(QStringLiteral(", "))
        + QStringLiteral(". Run wq-install again to complete it.");
}

} // namespace

int main(int argc, char** argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The command line is read before the application object takes its own
    // options out of it.
    QStringList args;
    // argv[0] is skipped. Each argument is decoded with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    install::Options options;
    try {
        options = install::parseOptions(args);
    } catch (const install::OptionError& e) {
        err << "wq-install: " << e.message() << "\nTry 'wq-install --help'.\n";
        // Exit 2 marks a command line error. It is returned before the application object exists.
        return 2;
    }
    if (options.help) {
        out << kUsage;
        return 0;
    }
    // The button pictures are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed for the fonts and pictures, and for applicationDirPath in the programs step.
    QGuiApplication app(argc, argv);
    installFontSubstitutes();
    std::vector<Step> steps;
    // Advanced only after a step returns, so on a throw it holds the failing step's index for
    // partlyLaidOut.
    std::size_t stepsDone = 0;
    QString laidOutTree;
    try {
        // Returns before any step is queued, so no partial-run message follows.
        if (!cipherAvailable()) {
            err << "wq-install: the SQLCipher library does not answer PRAGMA cipher_version\n";
            return 1;
        }
        // Everything is checked before anything is written.
        const QString configPath = deploymentFilePath();
        const bool newDeployment = !QFileInfo::exists(configPath);
        // Without a deployment file the delivered password is the key, for the checks and for the
        // file written later. Otherwise the file's database password is used.
        const QByteArray key = newDeployment ? QByteArrayLiteral("qalmor") : deployment().databasePassword;
        const QString root = tree::defaultRoot();
        // Both calls may open losys.mdb and comsys.mdb with this key. An OptionError from them
        // reaches the exit-2 handler with steps still empty.
        install::checkOptions(options, root, key);
        const install::Scope scope = install::treeScope(options, root, key);
        // Used only in the partial-run message.
        laidOutTree = (scope == install::Scope::WholeTree ? QStringLiteral("the tree under ")
                                                   : QStringLiteral("this PC's part of the tree under "))
            + root;

        // Queued first, so the deployment file exists before any database is created with its key.
        if (newDeployment)
            steps.push_back({QStringLiteral("the deployment file"), [&] {
                                 Deployment d;
                                 d.databasePassword = key;
                                 writeDeployment(deploymentWritePath(), d);
                                 out << "wrote deployment file " << deploymentWritePath() << "\n";
                                 // Called after the write, before any later step reads the
                                 // deployment.
                                 resetDeployment();
                             }});
        steps.push_back({QStringLiteral("the folders and databases"), [&] {
                             for (const QString& c : install::layOutTree(root, key, scope).created)
                                 out << "created " << c << "\n";
                             // Reception databases are made only for the whole tree;
                             // createReceptionFiles returns the paths it made.
                             if (scope == install::Scope::WholeTree)
                                 for (const QString& c : schema::createReceptionFiles(root, key))
                                     out << "created " << c << "\n";
                         }});
        // Queued only when an option was given. It follows the databases step, so root's losys.mdb
        // and, for the whole tree, comsys.mdb exist before settings go into them.
        if (options.serverRoot || options.usage || options.lockServer)
            steps.push_back({QStringLiteral("the settings"), [&] {
                                 for (const QString& s : install::applyOptions(options, root, key))
                                     out << "set " << s << "\n";
                             }});
        steps.push_back({QStringLiteral("the button pictures"), [&] {
                             for (const QString& p : install::drawButtonPictures(root))
                                 out << "drew " << p << "\n";
                         }});
        steps.push_back({QStringLiteral("the help pages"), [&] {
                             install::installHelpPages(root);
                             out << "help pages: " << tree::helpDir(root) << "\n";
                         }});
        // The programs are copied from the folder this installer runs from.
        steps.push_back({QStringLiteral("the programs"), [&] {
                             for (const QString& p :
                                  install::copyPrograms(root, QCoreApplication::applicationDirPath(), scope))
                                 out << "installed " << p << "\n";
                         }});
        // Each step runs in queue order. The first one to throw ends the loop.
        for (; stepsDone < steps.size(); ++stepsDone)
            steps[stepsDone].run();
        out << "installation tree: " << root << "\n";
        // Asked again because the first step may have written a new file.
        out << "deployment file: " << deploymentFilePath() << "\n";
        return 0;
    } catch (const install::OptionError& e) {
        err << "wq-install: " << e.message() << "\nTry 'wq-install --help'.\n";
        // Returns without the partial-run message.
        return 2;
    } catch (const DeploymentError& e) {
        err << "wq-install: " << e.message() << "\n";
    } catch (const DbError& e) {
        err << "wq-install: " << e.file() << ": " << e.message() << "\n";
    } catch (const side_file::ReadError& e) {
        err << "wq-install: cannot read " << e.file() << ": " << e.reason() << "\n";
    } catch (const side_file::WriteError& e) {
        err << "wq-install: " << e.file() << ": " << e.reason() << "\n";
    }
    // An empty queue means the failure came during the checks, before anything was written.
    if (!steps.empty())
        err << "wq-install: " << partlyLaidOut(laidOutTree, steps, stepsDone) << "\n";
    // Every failure other than an option error exits 1.
    return 1;
}
