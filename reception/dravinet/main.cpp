// The reception import: dravinet (any argument is ignored)
#include "platform/db.h"
#include "reception/import.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Without encryption in the database library nothing is imported and the exit code is 1.
    if (!cipherAvailable()) {
        std::fprintf(stderr, "dravinet: the database library has no encryption\n");
        return 1;
    }
    const reception::ProgramEnd end = reception::run_import();
    // Each error line of the run goes to stderr, one per line.
    for (const QString& line : end.errors)
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return end.exitCode;
}
