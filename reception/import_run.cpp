#include "reception/import.h"

#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/run_marker.h"
#include "platform/tree_files.h"

namespace reception {

ProgramEnd run_import()
{
    ProgramEnd end;
    RunMarker marker;
    if (!marker.acquire(tree::runMarker(tree::defaultRoot(), QStringLiteral("dravinet")))) {
        end.exitCode = 2;
        end.errors << QStringLiteral("another import is running");
        return end;
    }
    try {
        const TreeFiles files = TreeFiles::atDefaultRoot();
        std::vector<QueueRecord> records;
        {
            Db queue = files.reception(1);
            records = readQueue(queue);
        }
        if (records.empty())
            return end;
        Db syudata = files.syudata();
        end.errors = importRecords(syudata, records).warnings;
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
