/*
 * Passes the shared server root and the tree's key to schema::createReceptionFiles and returns its
 * list.
 */
#include "shell/reception_files.h"

#include "platform/tree_files.h"
#include "shell/shared_state.h"

QStringList create_reception_files()
{
    return schema::createReceptionFiles(shared().server_root, treeFiles().key());
}
