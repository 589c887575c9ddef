// Seeds a freshly installed tree as the first-start screen does with its
// defaults, so that ridavi starts straight into its main window.
#include "masters/worktime/first_start_seed.h"
#include "platform/tree_files.h"
#include "shell/shared_state.h"
#include "shell/startup.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const TreeFiles files = TreeFiles::atDefaultRoot();
    shared().server_root = files.serverRoot();
    shared().local_root = files.localRoot();
    try {
        初期セットアップ(); // the registry row of this program
        first_start::Choices c;
        c.bands = {first_start::Band{QStringLiteral("0000"), QStringLiteral("0800"), QString(), QString()},
                   first_start::Band{QStringLiteral("0800"), QStringLiteral("1700"), QStringLiteral("0700"),
                                     QStringLiteral("0100")},
                   first_start::Band{QStringLiteral("1700"), QStringLiteral("2400"), QString(), QString()}};
        c.monthStart = QStringLiteral("1");
        first_start::seed(c, files.serverRoot(), files.localRoot(), files.key());
    } catch (const DbError& e) {
        std::fprintf(stderr, "seed: %s: %s\n", qPrintable(e.file()), qPrintable(e.message()));
        return 1;
    }
    return 0;
}
