/*
 * Finds a kind's layout and fills its queue record by column name; each record is sized to its
 * kind's last field, with the kind in field "1".
 */
#include "tables/queue_record.h"

#include <cstring>
#include <stdexcept>

namespace tables {

int RecordKind::fieldOf(const char* column) const
{
    for (const TableField& f : fields)
        if (std::strcmp(f.column, column) == 0)
            return f.recordField;
    return 0;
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
    // Field 1 is the kind, and 0 means a constant or unknown column, so only fields 2 onward take
    // data.
    if (n < 2)
        throw std::logic_error("queue record: no field for the column");
    record_.fields[n - 1] = value;
    return *this;
}

} // namespace tables
