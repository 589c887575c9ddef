#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <span>

// The reception queue: the table jyusin of each hanjyusinNN.mdb holds text
// fields "0", "1", ...; the attendance save appends records (field "1" is the
// record kind, the data follows from field "2") and the import moves each
// kind into its table of syudata.mdb. This is the one description of the
// record, for both sides.
namespace tables {

// Fields of jyusin, "0" onwards, text.
inline constexpr int kQueueTableFields = 50;
// The column after them: the record's number (the rowid), handed out in
// ascending order and never again, also once the queue has been emptied.
inline constexpr const char* kQueueRecordNumber = "レコード番号";

// The record kinds, the number in queue field "1", and the table each one
// goes to.
inline constexpr int kAttendanceRecord = 51; // syumei
inline constexpr int kWorkTimeRecord = 52;   // kinjisyu
inline constexpr int kDayCountRecord = 53;   // kinnisu
inline constexpr int kHolidayRecord = 54;    // kyumei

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
    std::span<const TableField> fields; // in the table's column order
    // A record whose number in this field is 0 only removes the old rows;
    // 0: every record adds its row.
    int addUnlessZero = 0;

    // The queue field that fills the column; 0 when the column takes a
    // constant or is not in the table.
    int fieldOf(const char* column) const;
    // The record's last field.
    constexpr int lastField() const
    {
        int last = 1;
        for (const TableField& f : fields)
            last = std::max(last, f.recordField);
        return last;
    }
};

inline constexpr TableField kAttendanceFields[] = {
    {"データー区分", 0, false, false, kAttendanceRecord},
    {"伝票区分", 2, false, false},
    {"データー作成日時", 3, true, false},
    {"データー最終更新日時", 4, true, false},
    {"社員番号", 5, true, false},
    {"社員システム番号", 6, false, true},
    {"社員名", 7, true, false},
    {"出勤管理番号", 8, false, false},
    {"出社日", 9, false, true},
    {"出社時間", 10, false, false},
    {"退社日", 11, false, false},
    {"退社時間", 12, false, false},
    {"休憩時間", 13, false, false},
    {"勤務時間", 14, false, false},
    {"備考", 15, true, false},
};

inline constexpr TableField kWorkTimeFields[] = {
    {"年月日", 2, false, true},
    {"社員システム番号", 3, false, true},
    {"勤務種類", 4, false, true},
    {"時間", 5, false, false},
    {"システム管理用", 6, false, false},
};

inline constexpr TableField kDayCountFields[] = {
    {"年月", 2, false, true},
    {"社員システム番号", 3, false, true},
    {"システム番号", 4, false, true},
    {"休暇残業", 5, false, true},
    {"日数１", 6, false, false},
    {"日数２", 7, false, false},
    {"日数３", 8, false, false},
};

inline constexpr TableField kHolidayFields[] = {
    {"年月日", 2, false, true},
    {"社員システム番号", 3, false, true},
    {"システム番号", 4, false, false},
    {"休暇名", 5, true, false},
    {"休出", 6, false, false},
};

// The four kinds in the order they are imported.
inline constexpr RecordKind kRecordKinds[] = {
    {kAttendanceRecord, "syumei", kAttendanceFields},
    {kWorkTimeRecord, "kinjisyu", kWorkTimeFields},
    {kDayCountRecord, "kinnisu", kDayCountFields},
    {kHolidayRecord, "kyumei", kHolidayFields, 4},
};

inline std::span<const RecordKind> recordKinds() { return kRecordKinds; }
// The layout of one of them; throws std::logic_error for another kind.
const RecordKind& layoutOf(int kind);

// Queue fields the import reads: "1" (the kind) to the last field of any kind.
inline constexpr int kLastRecordField = [] {
    int last = 1;
    for (const RecordKind& k : kRecordKinds)
        last = std::max(last, k.lastField());
    return last;
}();
static_assert(kLastRecordField < kQueueTableFields, "a queue record runs past the fields of jyusin");

// One queued record: field "1" is the kind, data from field "2". Fields not
// set stay null.
struct QueueRecord {
    QStringList fields; // fields[i] is field "i+1"
    qint64 rowid = 0;   // the queue row it was read from
    const QString& field(int n) const
    {
        static const QString none;
        return n >= 1 && n <= fields.size() ? fields[n - 1] : none;
    }
    const QString& kind() const { return field(1); }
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
