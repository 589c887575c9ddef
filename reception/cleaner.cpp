/*
 * Checks the optional watermark argument, then deletes records from one channel's reception queue
 * while the plunbera run marker keeps out a second cleaner. The suite registry is checked first in
 * a block of its own, and an empty one ends the run with nothing deleted. The deletion runs in one
 * transaction on the queue.
 */
#include "reception/cleaner.h"

#include "platform/db.h"
#include "platform/tree_files.h"
#include "reception/channel.h"

#include <optional>

namespace reception {

namespace {

// A record number written as plain digits, any the queue can hold (up to
// 2^63-1).
std::optional<qint64> watermarkOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Digits only, so a sign, a blank or "1e3" is refused.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool fits = false;
    const qint64 n = text.toLongLong(&fits);
    // Above 2^63-1, e.g. "9223372036854775808", toLongLong fails and the text is refused.
    if (!fits)
        return std::nullopt;
    return n;
}

} // namespace

ProgramEnd run_cleaner(const QStringList& arguments)
{
    const Channel channel = channelFromArgument(arguments.value(0));
    std::optional<qint64> watermark;
    if (arguments.size() >= 2) {
        watermark = watermarkOf(arguments.at(1));
        if (!watermark)
            return ProgramEnd{1, {QStringLiteral("not a record number: ") + arguments.at(1)}};
    }
    return run_marked(QStringLiteral("plunbera"), QStringLiteral("another cleaner is running"), [&](ProgramEnd&) {
        const TreeFiles files = TreeFiles::atDefaultRoot();
        {
            Db registry = files.allsystem();
            if (registry.scalar(QStringLiteral(R"(SELECT count(*) FROM "allsystem")")).toNumber() == 0)
                return;
        }
        Db queue = files.reception(channel.number);
        Tx tx(queue);
        if (watermark) {
            // Bound as its digits: a double would round the large numbers.
            queue.exec(QStringLiteral(R"(DELETE FROM "jyusin" WHERE rowid<=CAST(? AS INTEGER))"),
                       {QString::number(*watermark)});
        } else {
            queue.execScript(QStringLiteral(R"(DELETE FROM "jyusin")"));
        }
        tx.commit();
    });
}

} // namespace reception
