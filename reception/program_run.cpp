/*
 * Wraps a reception program's work in its run marker below the default root. A held marker gives
 * exit code 2 with the busy message, and a marker that cannot be made gives 1 with its reason.
 * DbError and DeploymentError thrown by work become exit code 1 with one line; other exceptions
 * pass through.
 */
#include "reception/program_run.h"

#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/run_marker.h"

namespace reception {

ProgramEnd run_marked(const QString& program, const QString& busyMessage, const std::function<void(ProgramEnd&)>& work)
{
    ProgramEnd end;
    RunMarker marker;
    const RunMarker::Acquisition taken = marker.acquire(tree::runMarker(tree::defaultRoot(), program));
    if (taken.outcome == RunMarker::Outcome::Held) {
        end.exitCode = 2;
        end.errors << busyMessage;
        return end;
    }
    if (taken.outcome == RunMarker::Outcome::CannotMake) {
        end.exitCode = 1;
        end.errors << taken.reason;
        return end;
    }
    try {
        // work may fill end itself; when it throws, the lines it already added stay and the reason
        // is appended after them.
        work(end);
    } catch (const DbError& e) {
        end.exitCode = 1;
        end.errors << e.file() + QStringLiteral(": ") + e.message();
    } catch (const DeploymentError& e) {
        end.exitCode = 1;
        end.errors << e.message();
    }
    return end;
}

} // namespace reception
