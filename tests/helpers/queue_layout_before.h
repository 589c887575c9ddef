#pragma once

// The queue table jyusin as reception files laid out before the record
// number hold it: the text fields only, rows numbered by SQLite's rowid.
#include "platform/db.h"
#include "tables/queue_record.h"

#include <QStringList>

inline void layOutQueueAsBefore(Db& queue)
{
    QStringList fields;
    for (int i = 0; i < tables::kQueueTableFields; ++i)
        fields << quoteIdent(QString::number(i)) + QStringLiteral(" TEXT");
    queue.execScript(QStringLiteral(R"(DROP TABLE IF EXISTS "jyusin"; CREATE TABLE "jyusin" (%1))")
                         .arg(fields.join(QStringLiteral(", "))));
}
