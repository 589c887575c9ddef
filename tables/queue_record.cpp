#include "tables/queue_record.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tables {

const std::vector<RecordKind>& recordKinds()
{
    static const std::vector<RecordKind> kinds = {
        {51, "syumei",
         {
             {"データー区分", 0, false, false, 51},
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
         }},
        {52, "kinjisyu",
         {
             {"年月日", 2, false, true},
             {"社員システム番号", 3, false, true},
             {"勤務種類", 4, false, true},
             {"時間", 5, false, false},
             {"システム管理用", 6, false, false},
         }},
        {53, "kinnisu",
         {
             {"年月", 2, false, true},
             {"社員システム番号", 3, false, true},
             {"システム番号", 4, false, true},
             {"休暇残業", 5, false, true},
             {"日数１", 6, false, false},
             {"日数２", 7, false, false},
             {"日数３", 8, false, false},
         }},
        {54, "kyumei",
         {
             {"年月日", 2, false, true},
             {"社員システム番号", 3, false, true},
             {"システム番号", 4, false, false},
             {"休暇名", 5, true, false},
             {"休出", 6, false, false},
         },
         4},
    };
    return kinds;
}

int RecordKind::fieldOf(const char* column) const
{
    for (const TableField& f : fields)
        if (std::strcmp(f.column, column) == 0)
            return f.recordField;
    return 0;
}

int RecordKind::lastField() const
{
    int last = 1;
    for (const TableField& f : fields)
        last = std::max(last, f.recordField);
    return last;
}

const RecordKind& layoutOf(int kind)
{
    for (const RecordKind& k : recordKinds())
        if (k.kind == kind)
            return k;
    throw std::logic_error("queue record: no layout for the kind");
}

RecordBuilder::RecordBuilder(int kind) : kind_(&layoutOf(kind))
{
    record_.fields.resize(kind_->lastField());
    record_.fields[0] = QString::number(kind);
}

RecordBuilder& RecordBuilder::set(const char* column, const QString& value)
{
    const int n = kind_->fieldOf(column);
    if (n < 2)
        throw std::logic_error("queue record: no field for the column");
    record_.fields[n - 1] = value;
    return *this;
}

} // namespace tables
