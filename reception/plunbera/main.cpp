// The reception cleaner: plunbera [channel [last record number]]
#include "platform/db.h"
#include "reception/cleaner.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Without encryption in the database library, the process exits with 1 before run_cleaner is
    // called.
    if (!cipherAvailable()) {
        std::fprintf(stderr, "plunbera: the database library has no encryption\n");
        return 1;
    }
    // Arguments after the program name go to run_cleaner; its error lines go to stderr one each,
    // and its exit code becomes the process's.
    const reception::ProgramEnd end = reception::run_cleaner(app.arguments().mid(1));
    for (const QString& line : end.errors)
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return end.exitCode;
}
