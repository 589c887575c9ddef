/*
 * Runs the import under the dravinet run marker. It reads channel 1's whole queue, releasing the
 * queue handle before syudata opens, and imports only when there are records. The import's
 * warnings become the error lines, while the exit code stays 0.
 */
#include "reception/import.h"

#include "platform/db.h"
#include "platform/tree_files.h"

namespace reception {

ProgramEnd run_import()
{
    return run_marked(QStringLiteral("dravinet"), QStringLiteral("another import is running"), [](ProgramEnd& end) {
        const TreeFiles files = TreeFiles::atDefaultRoot();
        std::vector<QueueRecord> records;
        {
            Db queue = files.reception(1);
            records = readQueue(queue);
        }
        if (records.empty())
            return;
        Db syudata = files.syudata();
        end.errors = importRecords(syudata, records).warnings;
    });
}

} // namespace reception
