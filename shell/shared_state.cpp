/*
 * Holds the process's single SharedState and builds this run's TreeFiles from its roots.
 */
#include "shell/shared_state.h"

#include "platform/deployment.h"

SharedState& shared()
{
    static SharedState state;
    return state;
}

TreeFiles treeFiles()
{
    const SharedState& s = shared();
    return TreeFiles(s.server_root, s.local_root, deployment().databasePassword);
}
