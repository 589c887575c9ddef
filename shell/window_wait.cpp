/*
 * Polls the named program's run marker while keeping user input out, and turns the outcome into
 * the 0/1 code that callers test.
 */
#include "shell/window_wait.h"

#include "platform/event_wait.h"
#include "platform/paths.h"
#include "platform/run_marker.h"
#include "shell/shared_state.h"

int wait_window_closed(const QString& title, std::chrono::milliseconds limit, std::chrono::milliseconds step)
{
    // An empty server_root falls back to the default root.
    const QString root = shared().server_root.isEmpty() ? tree::defaultRoot() : shared().server_root;
    const QString marker = tree::runMarker(root, title);
    // Only a save waits here: keep the user's input out meanwhile.
    const bool closed = waitUntil([&] { return !RunMarker::isHeld(marker); }, limit, step,
                                  QEventLoop::ExcludeUserInputEvents);
    return closed ? 0 : 1;
}
