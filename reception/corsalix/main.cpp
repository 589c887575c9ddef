// The reception manager: corsalix [channel]
#include "platform/db.h"
#include "reception/manager.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Without encryption in the database library nothing is run and the exit code is 1.
    if (!cipherAvailable()) {
        std::fprintf(stderr, "corsalix: the database library has no encryption\n");
        return 1;
    }
    // Only the run's exit code is used.
    return reception::処理(app.arguments().mid(1)).exitCode;
}
