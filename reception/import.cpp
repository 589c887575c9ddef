/*
 * Moves queued reception records into syudata. readQueue loads jyusin in record-number order with
 * each field as text, and importRecords sorts the records by the kind in field 1 and writes each
 * into its kind's table. Each record first deletes the row with its key values and then inserts
 * its own, so a later record in the list with the same key replaces an earlier one. All kinds are
 * written in one transaction. Fields that are blank, partly numeric or out of range become
 * warnings, and the record is still written.
 */
#include "reception/import.h"

#include "platform/db.h"
#include "platform/value.h"
#include "tables/queue_record.h"

#include <QMap>

namespace reception {

using tables::kLastRecordField;
using tables::RecordKind;
using tables::recordKinds;
using tables::TableField;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The number of a record field: its leading number, exponent included.
NumberRead fieldNumber(QStringView text)
{
    return readLeadingNumber(text, Exponent::Read);
}

bool isBlankText(const QString& text)
{
    for (QChar c : text)
        if (!isBlank(c))
            return false;
    return true;
}

QString insertSql(const RecordKind& k)
{
    QStringList cols, marks;
    for (const TableField& f : k.fields) {
        cols << quoteIdent(QString::fromUtf8(f.column));
        // One placeholder per field, in field order, which is the order importRecords binds them
        // in by column number.
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoteIdent(QString::fromUtf8(k.table)), cols.join(u','), marks.join(u','));
}

QString deleteSql(const RecordKind& k)
{
    QStringList where;
    // Only key fields enter the WHERE, bound from 1 in field order to match keyIndex in
    // importRecords.
    for (const TableField& f : k.fields)
        if (f.key)
            where << quoteIdent(QString::fromUtf8(f.column)) + QStringLiteral("=?");
    return QStringLiteral("DELETE FROM %1 WHERE %2")
        .arg(quoteIdent(QString::fromUtf8(k.table)), where.join(QStringLiteral(" AND ")));
}

} // namespace

std::vector<QueueRecord> readQueue(Db& queue)
{
    // Field "0" is never written.
    QStringList cols;
    // The select lists fields "1" to kLastRecordField, so result column i holds record field i.
    for (int i = 1; i <= kLastRecordField; ++i)
        cols << quoteIdent(QString::number(i));
    // The record number as its digits: a double would round the large ones.
    Stmt rows(queue, QStringLiteral(R"(SELECT CAST(rowid AS TEXT),%1 FROM "jyusin" ORDER BY rowid)").arg(cols.join(u',')));
    std::vector<QueueRecord> out;
    while (rows.next()) {
        QueueRecord r;
        r.rowid = rows.value(0).toText().toLongLong();
        int last = kLastRecordField;
        // Trailing null fields are dropped but field 1 is always kept, e.g. fields 1 to 5 set and
        // the rest null gives 5 texts.
        while (last > 1 && rows.isNull(last))
            --last;
        r.fields.reserve(last);
        for (int i = 1; i <= last; ++i)
            r.fields << rows.value(i).toText();
        out.push_back(std::move(r));
    }
    return out;
}

ImportResult importRecords(Db& syudata, const std::vector<QueueRecord>& records)
{
    ImportResult result;
    // Kinds the import does not know, each reported once.
    QMap<QString, int> others;
    std::vector<std::vector<const QueueRecord*>> byKind(recordKinds().size());
    for (const QueueRecord& r : records) {
        const QString& kindText = r.field(1);
        // The kind is compared as a number, so "01" and "1.0" both match kind 1.
        const double kind = fieldNumber(kindText).value;
        bool known = false;
        for (size_t i = 0; i < recordKinds().size(); ++i) {
            if (kind == recordKinds()[i].kind) {
                byKind[i].push_back(&r);
                known = true;
                break;
            }
        }
        if (!known)
            ++others[trimBlanks(kindText)];
    }
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        result.warnings << QStringLiteral("kind \"%1\": %2 record(s) skipped").arg(it.key()).arg(it.value());

    Tx tx(syudata);
    for (size_t i = 0; i < recordKinds().size(); ++i) {
        // A kind with no records prepares no statements.
        if (byKind[i].empty())
            continue;
        const RecordKind& k = recordKinds()[i];
        Stmt remove(syudata, deleteSql(k));
        Stmt add(syudata, insertSql(k));
        for (const QueueRecord* r : byKind[i]) {
            int keyIndex = 0;
            int column = 0;
            for (const TableField& f : k.fields) {
                ++column;
                Value v;
                // Field 0 means the column takes the kind's constant, not a record field.
                if (f.recordField == 0) {
                    v = Value(f.constant);
                } else {
                    const QString& text = r->field(f.recordField);
                    if (f.text) {
                        v = Value(trimBlanks(text));
                    } else {
                        const NumberRead n = fieldNumber(text);
                        // A blank numeric field is still stored as the number read from it; it is
                        // warned about only when it is a key.
                        if (isBlankText(text)) {
                            if (f.key)
                                result.warnings << QStringLiteral("record %1, kind %2: field %3 is empty")
                                                       .arg(r->rowid).arg(k.kind).arg(f.recordField);
                        } else if (n.end != text.size()) {
                            result.warnings << QStringLiteral("record %1, kind %2: field %3 is not a number")
                                                   .arg(r->rowid).arg(k.kind).arg(f.recordField);
                        }
                        if (n.outOfRange)
                            result.warnings << QStringLiteral("record %1, kind %2: field %3 is out of range")
                                                   .arg(r->rowid).arg(k.kind).arg(f.recordField);
                        v = Value(n.value);
                    }
                }
                if (f.key)
                    remove.bind(++keyIndex, v);
                add.bind(column, v);
            }
            remove.run();
            // Reset so the same statements take the next record's values.
            remove.reset();
            // addUnlessZero names a record field; when that field reads 0 the old row is only
            // deleted and no new one is inserted, and addUnlessZero 0 means always insert.
            const bool adds = k.addUnlessZero == 0 || fieldNumber(r->field(k.addUnlessZero)).value != 0;
            if (adds)
                add.run();
            add.reset();
            // Counted even when the insert was left out.
            ++result.imported;
        }
    }
    // Every kind's deletes and inserts commit together here.
    tx.commit();
    return result;
}

} // namespace reception
