/*
 * Turns the information server's news file into grid rows and reads that file up to a size limit.
 * parse_news decodes the bytes as CP932 and splits them into lines. It routes each line by its
 * two-character type into the current row. read_news_file supplies the bytes, is_plain_file_name
 * decides which picture names are kept, and info_server_url builds the download address for a
 * name.
 */
#include "shell/news.h"

#include "platform/deployment.h"
#include "platform/value.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

News parse_news(const QByteArray& cp932)
{
    QStringDecoder decoder("CP932");
    Q_ASSERT(decoder.isValid());
    const QString text = decoder.decode(cp932);
    QStringList lines = text.split(QStringLiteral("\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // after the last line end

    News news;
    std::vector<NewsRow>& rows = news.rows;
    // Row 0 is the heading and r starts there, so any text before the first type-1 line goes into
    // row 0.
    rows.resize(2);
    std::size_t r = 0;
    int items = 0;
    int pictures = 0;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const double type = leadingNumber(line.left(2));
        const QString body = trimBlanks(line.mid(2));
        if (type == 1) {
            // The line that starts item 1001 ends the parse, and every line after it, of any type,
            // is dropped.
            if (++items > kNewsMaxItems)
                break;
            // From the second item on, a spacer row and then the item's row are pushed, so items
            // 1, 2 and 3 land in rows 1, 3 and 5 with spacers in rows 2 and 4.
            ++r;
            if (r > 1) {
                rows.push_back(NewsRow{});
                rows.back().spacer = true;
                ++r;
                rows.push_back(NewsRow{});
            }
            // The picture count rises only for plain names, so a rejected name does not use up one
            // of the allowed pictures.
            if (is_plain_file_name(body) && ++pictures <= kNewsMaxPictures)
                rows[r].picture = body;
        } else if (type == 2) {
            rows[r].link = body;
        } else {
            // Every text line, the last included, keeps "\n\r" after it.
            rows[r].text += body + QStringLiteral("\n\r");
        }
    }
    news.lastRow = static_cast<int>(r);
    return news;
}

std::optional<QByteArray> read_news_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = f.read(kNewsMaxBytes + 1);
    if (data.size() > kNewsMaxBytes) {
        data.truncate(kNewsMaxBytes);
        // Cuts back to just after the last newline in the capped bytes; if there is no newline,
        // lastIndexOf gives -1 and the data becomes empty.
        data.truncate(data.lastIndexOf('\n') + 1);
    }
    return data;
}

bool is_plain_file_name(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

QUrl info_server_url(const QString& name)
{
    const QUrl base(deployment().infoServerBase);
    // The name is one path segment: "?", "#" and the like stay part of it.
    return base.resolved(QUrl(QStringLiteral("info/") + QString::fromLatin1(QUrl::toPercentEncoding(name)),
                              QUrl::StrictMode));
}
