#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The reception queue: the table jyusin of each hanjyusinNN.mdb holds text
// fields "0" to "49"; the attendance save appends records (field "1" is the
// record kind, the data follows from field "2") and the import moves each
// kind into its table of syudata.mdb. This is the one description of the
// record, for both sides.
namespace tables {

// Fields of jyusin: "0" .. "49", text.
inline constexpr int kQueueTableFields = 50;

struct TableField {
    const char* column;
    int recordField; // the queue field "n"; 0: the constant below
    bool text;       // else a number
    bool key;        // the rows with the record's key values are replaced
    int constant = 0;
};

struct RecordKind {
    int kind;          // the number in queue field "1"
    const char* table; // syumei, kinjisyu, kinnisu, kyumei
    std::vector<TableField> fields; // in the table's column order
    // A record whose number in this field is 0 only removes the old rows;
    // 0: every record adds its row.
    int addUnlessZero = 0;

    // The queue field that fills the column; 0 when the column takes a
    // constant or is not in the table.
    int fieldOf(const char* column) const;
    // The record's last field.
    int lastField() const;
};

// The four kinds, 51 to 54, in the order they are imported.
const std::vector<RecordKind>& recordKinds();
// The layout of one of them; throws std::logic_error for another kind.
const RecordKind& layoutOf(int kind);

// Queue fields the import reads: "1" (the kind) to this one.
inline constexpr int kLastRecordField = 15;

// One queued record: field "1" is the kind, data from field "2". Fields not
// set stay null.
struct QueueRecord {
    QStringList fields; // fields[i] is field "i+1"
    qint64 rowid = 0;   // the queue row it was read from
    QString field(int n) const { return n >= 1 && n <= fields.size() ? fields[n - 1] : QString(); }
    QString kind() const { return field(1); }
};

// Fills a record of one kind by the columns its fields go to: the record
// runs from field "1" (the kind) to the kind's last field, every other field
// null until set.
class RecordBuilder {
public:
    explicit RecordBuilder(int kind); // one of recordKinds()
    RecordBuilder& set(const char* column, const QString& value);
    QueueRecord record() const { return record_; }

private:
    const RecordKind* kind_;
    QueueRecord record_;
};

} // namespace tables
