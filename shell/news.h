#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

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

// The rows of a news file (CP932, lines of a two-digit type and a text):
// type 1 starts an item with its picture, 2 gives its link, any other adds a
// text line.
News parse_news(const QByteArray& cp932);

// A picture name from the news file is used only when it is a plain file name.
bool is_plain_file_name(const QString& name);

// Address below the information server's base: base + "info/" + name.
QUrl info_server_url(const QString& name);
