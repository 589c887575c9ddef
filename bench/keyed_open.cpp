// One process that opens one database file of the tree with its key (the
// cost of a key derivation), or with "none" opens nothing.
#include "platform/tree_files.h"

#include <QCoreApplication>

#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "none") == 0)
        return 0;
    const Db db = TreeFiles::atDefaultRoot().losys();
    return db.handle() ? 0 : 1;
}
