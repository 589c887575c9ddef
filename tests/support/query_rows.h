#pragma once

#include "platform/db.h"

#include <QString>
#include <QStringList>

// The rows a query gives, one line per row, the fields' texts joined by "|".
inline QStringList queryRows(Db& db, const QString& sql)
{
    QStringList out;
    Stmt st(db, sql);
    while (st.next()) {
        QStringList fields;
        for (int i = 0; i < st.columnCount(); ++i)
            fields << st.value(i).toText();
        out << fields.join(u'|');
    }
    return out;
}
