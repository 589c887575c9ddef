#pragma once

#include "shell/news.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>

class FlexGrid;
class PictureButton;
class QCheckBox;
class QLabel;
class QNetworkAccessManager;

// The information window: the edition and the news of the information
// server (a picture, text lines and a link per item). Downloads run in the
// background with a time limit; the window never waits for them.
class info : public QWidget {
    Q_OBJECT
public:
    explicit info(QWidget* parent = nullptr, std::chrono::milliseconds downloadLimit = std::chrono::seconds(15));

    // The news file, below the default root; start-up deletes it.
    static QString newsFilePath();
    // Where the pictures of the news go, below the local root.
    static QString pictureFolder();

    QLabel* Label1;
    QLabel* seihin_no;
    QCheckBox* intjyuflg;
    PictureButton* osirase;
    PictureButton* down;
    QWidget* pic_info;
    FlexGrid* hyou;

signals:
    // The news has been read into the grid (or found missing) and every
    // picture download has ended.
    void newsFetched();

private:
    void インフォメーション取得処理();
    void 書式設定_インフォメーション();
    void ニュース読込();
    void 受信設定(bool on);
    void 画像取得(const QString& name, int row);
    // Downloads url into file, replacing it only with a complete answer of
    // status 200 and at most maxBytes; then calls done (also on failure).
    void download(const QUrl& url, const QString& file, qint64 maxBytes, std::function<void()> done);
    void finishedOne();

    QNetworkAccessManager* net_;
    std::chrono::milliseconds limit_;
    int pending_ = 0;     // downloads under way
    bool fetching_ = false;
    bool byButton_ = false; // the news button asked for the news
};

// The news rows into the grid of the information window (its columns laid
// out already): texts, links and the spacer heights; no pictures.
void show_news(FlexGrid& grid, const News& news);

// Opens a link of the news or the maker's page in the browser; only http
// and https links are opened. False when the link was refused.
bool open_info_link(const QString& link);
