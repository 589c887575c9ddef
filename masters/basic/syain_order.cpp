/*
 * Keeps the employee list order as a "0" or "1" setting. Reads the syain rows, dropping those
 * without a 社員番号, and sorts them in that order.
 */
#include "masters/basic/syain_order.h"

#include "platform/value.h"
#include "shell/settings_store.h"

#include <algorithm>
#include <tuple>

namespace syain_order {

Order fromSetting(const QString& stored)
{
    // Any nonzero leading number means number order, e.g. "2" as well as "1".
    return leadingNumber(stored) == 0 ? Order::Registration : Order::Number;
}

QString settingText(Order order)
{
    return order == Order::Registration ? QStringLiteral("0") : QStringLiteral("1");
}

Order read()
{
    return fromSetting(read_setting(settings_keys::kEmployeeOrder, 0));
}

void write(Order order)
{
    write_setting(settings_keys::kEmployeeOrder, settingText(order), 0);
}

std::vector<Row> listed(Db& db, Order order)
{
    std::vector<Row> rows;
    // Rows are read in rowid order, but the sort below alone decides the result.
    Stmt st(db, QStringLiteral(R"(SELECT "社員番号","社員名","システム番号" FROM "syain" ORDER BY rowid)"));
    while (st.next()) {
        const QString number = trimBlanks(st.value(0).toText());
        if (number.isEmpty())
            continue;
        rows.push_back({number, trimBlanks(st.value(1).toText()),
                        wholeOf<long long>(st.value(2).toNumber())});
    }
    // Ties go to the other key and then the name, so the input order never counts.
    const auto byNumber = [](const Row& a, const Row& b) {
        // The generic compare puts "9" before "10" by value, and numbers before texts.
        if (const int c = compareGeneric(a.number, b.number))
            return c < 0;
        return std::tie(a.systemNumber, a.name) < std::tie(b.systemNumber, b.name);
    };
    const auto bySystemNumber = [](const Row& a, const Row& b) {
        // Registration order sorts by system number first (e.g. 3 before 12), then by 社員番号, then
        // by name.
        if (a.systemNumber != b.systemNumber)
            return a.systemNumber < b.systemNumber;
        if (const int c = compareGeneric(a.number, b.number))
            return c < 0;
        return a.name < b.name;
    };
    if (order == Order::Number)
        std::sort(rows.begin(), rows.end(), byNumber);
    else
        std::sort(rows.begin(), rows.end(), bySystemNumber);
    return rows;
}

} // namespace syain_order
