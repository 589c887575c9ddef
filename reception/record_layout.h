#pragma once

#include <QString>

#include <vector>

// Which field of a queued reception record fills which column of the
// attendance tables of syudata.mdb, one table per record kind.
namespace reception {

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
};

// The four kinds, 51 to 54, in the order they are imported.
const std::vector<RecordKind>& recordKinds();

// Queue fields the import reads: "1" (the kind) to this one.
inline constexpr int kLastRecordField = 15;

} // namespace reception
