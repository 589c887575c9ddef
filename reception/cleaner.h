#pragma once

#include "reception/program_run.h"

#include <QStringList>

namespace reception {

// plunbera's run, for the arguments after the program name: {channel} or
// {channel, watermark}. Empties the channel's queue jyusin, or with a
// watermark (digits only, at most 2^63-1) deletes the records numbered up to
// it, in one transaction, and only when the suite registry allsystem has a
// row. 0 done, 1 failed or a bad watermark (nothing deleted), 2 another
// cleaner is running.
ProgramEnd run_cleaner(const QStringList& arguments);

} // namespace reception
