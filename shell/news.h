#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// One row of the news grid. Row 0 is the heading row; each item after the
// first is preceded by an empty spacer row.
struct NewsRow {
    QString picture; // a plain file name, or empty
    QString text;    // lines joined with "\n\r" after each
    QString link;
    bool spacer = false;
};

struct News {
    std::vector<NewsRow> rows; // two at least
    int lastRow = 0;           // the row the last line went to
};

// Limits far beyond any news file the information server sends (a handful
// of items); what lies past them is left out, so a broken or hostile file
// cannot hold up the start-up or start downloads without end.
inline constexpr qint64 kNewsMaxBytes = 1 << 20;         // the file, and its download
inline constexpr int kNewsMaxItems = 1000;
inline constexpr int kNewsMaxPictures = 100;            // pictures named (and fetched) per file
inline constexpr qint64 kNewsMaxPictureBytes = 4 << 20; // one picture's download

// The rows of a news file (CP932, lines of a two-digit type and a text):
// type 1 starts an item with its picture, 2 gives its link, any other adds a
// text line. Items past kNewsMaxItems are left out, and pictures past
// kNewsMaxPictures (their items stay).
News parse_news(const QByteArray& cp932);

// The news file's first kNewsMaxBytes, cut after the last whole line when
// the file is longer; nothing when it cannot be read.
std::optional<QByteArray> read_news_file(const QString& path);

// A picture name from the news file is used only when it is a plain file name.
bool is_plain_file_name(const QString& name);

// Address below the information server's base: base + "info/" + name.
QUrl info_server_url(const QString& name);
