/*
 * Builds test records for the "jyusin" queue as lists of text fields and writes them to it in one
 * transaction. Each builder puts its kind ("51" to "54") first and then its arguments as decimal
 * text. appendQueueRecords stores the field at position i in the column named i+1, so the kind
 * always lands in column "1".
 */
#include "tests/support/queue_writer.h"

#include "platform/db.h"

namespace {

// Decimal text of a number, e.g. 830 becomes "830", so every numeric field is stored as text.
QString n(long long v)
{
    return QString::number(v);
}

} // namespace

void appendQueueRecords(Db& queue, const std::vector<QStringList>& records)
{
    // One transaction covers the whole batch; the commit comes once, after the last insert.
    Tx tx(queue);
    for (const QStringList& r : records) {
        QStringList cols, marks;
        std::vector<Value> values;
        for (int i = 0; i < r.size(); ++i) {
            // Column names are 1-based positions, quoted as identifiers because they are numbers:
            // a three-field record writes columns "1","2","3" with placeholders ?,?,?. Columns
            // past the record's length are not named in the INSERT.
            cols << quoteIdent(QString::number(i + 1));
            marks << QStringLiteral("?");
            values.emplace_back(r.at(i));
        }
        // Fields are bound as parameters, not spliced into the SQL, so any text, quotes included,
        // is stored as given.
        queue.exec(QStringLiteral(R"(INSERT INTO "jyusin" (%1) VALUES (%2))").arg(cols.join(u','), marks.join(u',')),
                   values);
    }
    tx.commit();
}

QStringList attendanceRecord(int syain, int date, int arrival, int departure, int rest, int work,
                             const QString& remark)
{
    // Fields 3 and 4 of every attendance record get the same fixed stamp, so the records do not
    // depend on the clock.
    const QString stamp = QStringLiteral("20261214093000");
    return {QStringLiteral("51"), QStringLiteral("0"), stamp, stamp, QStringLiteral("E%1").arg(syain), n(syain),
            QStringLiteral("社員%1").arg(syain), QStringLiteral("0"), n(date), n(arrival), n(date), n(departure),
            n(rest), n(work), remark};
}

QStringList worktimeRecord(int date, int syain, int kind, int time, int column)
{
    return {QStringLiteral("52"), n(date), n(syain), n(kind), n(time), n(column)};
}

QStringList daycountRecord(int yearMonth, int syain, int code, int leaveKind, int count)
{
    return {QStringLiteral("53"), n(yearMonth), n(syain), n(code), n(leaveKind), n(count), QStringLiteral("0"),
            QStringLiteral("0")};
}

QStringList holidayRecord(int date, int syain, int code, const QString& name, const QString& dayOff)
{
    return {QStringLiteral("54"), n(date), n(syain), n(code), name, dayOff};
}
