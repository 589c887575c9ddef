#pragma once

#include "reception/program_run.h"
#include "tables/queue_record.h"

#include <QStringList>

#include <vector>

class Db;

// Moves queued reception records into the attendance tables.
namespace reception {

using tables::QueueRecord;

// The whole queue table jyusin in the order the records were appended:
// fields "1" .. kLastRecordField as text, "" for no value; null fields at
// the end are left out (QueueRecord::field reads them as "").
std::vector<QueueRecord> readQueue(Db& queue);

struct ImportResult {
    int imported = 0;     // records of the kinds of recordKinds()
    QStringList warnings; // skipped kinds and bad fields, one line each
};

// Imports the records of the kinds of recordKinds(), kind by kind, each kind in
// queue order, in one transaction on syudata: for each record every row with
// its key values is deleted, then its row is added. Records of other kinds
// are skipped. Throws DbError, with nothing changed, when a step fails.
ImportResult importRecords(Db& syudata, const std::vector<QueueRecord>& records);

} // namespace reception

namespace reception {

// dravinet's run: imports the queue of channel 01 into syudata.mdb of the
// default root, leaving the queue as it is. 0 imported (or nothing to do),
// 1 failed with nothing changed, 2 another import is running.
ProgramEnd run_import();

} // namespace reception
