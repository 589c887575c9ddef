/*
 * Builds the information window and fills its grid with the information server's news. The
 * constructor lays out the widgets in twips and wires the buttons. When net_info_flag is 1, it
 * starts インフォメーション取得処理, which reads the news file if one exists and downloads it first otherwise.
 * ニュース読込 parses the file into the grid and starts one picture download per picture row. pending_
 * counts the news step and each picture, and finishedOne emits newsFetched when the count falls to
 * zero.
 */
#include "shell/screens/info_window.h"

#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/widgets/flex_grid.h"
#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "platform/value.h"
#include "shell/news.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "shell/startup.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QSaveFile>

namespace {

// ネット情報 of this PC: "1" the news is fetched when the window opens.
void storeReception(bool on)
{
    // A failed write only shows a box naming the settings file; the check box and net_info_flag
    // keep the new choice.
    try {
        write_setting(settings_keys::kNetInfo, on ? QStringLiteral("1") : QStringLiteral("0"), 0);
    } catch (const DbError& e) {
        prompt().tell(QStringLiteral("設定を保存できませんでした。（%1）").arg(QFileInfo(e.file()).fileName()),
                      QStringLiteral("インフォメーション"));
    }
}

} // namespace

bool open_info_link(const QString& link)
{
    // Only http or https addresses with a host pass; a relative, file: or mailto: link returns
    // false without opening anything.
    const QUrl url(trimBlanks(link));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return false;
    // True means the link was accepted, not that a browser actually opened.
    QDesktopServices::openUrl(url);
    return true;
}

QString info::newsFilePath()
{
    return tree::newsFile(tree::defaultRoot());
}

QString info::pictureFolder()
{
    return tree::programDir(shared().local_root) + QStringLiteral("/data/trn/info");
}

info::info(QWidget* parent, std::chrono::milliseconds downloadLimit)
    : QWidget(parent)
    , Label1(new QLabel(QStringLiteral("製品番号："), this))
    , seihin_no(new QLabel(this))
    , intjyuflg(new QCheckBox(QStringLiteral("インターネットから情報を受信する"), this))
    , osirase(new PictureButton(this))
    , down(new PictureButton(this))
    , pic_info(new QWidget(this))
    , hyou(new FlexGrid(pic_info))
    , net_(new QNetworkAccessManager(this))
    , limit_(downloadLimit)
{
    setObjectName(QStringLiteral("info"));
    setWindowTitle(QStringLiteral("インフォメーション"));
    Label1->setObjectName(QStringLiteral("Label1"));
    seihin_no->setObjectName(QStringLiteral("seihin_no"));
    intjyuflg->setObjectName(QStringLiteral("intjyuflg"));
    osirase->setObjectName(QStringLiteral("osirase"));
    down->setObjectName(QStringLiteral("down"));
    pic_info->setObjectName(QStringLiteral("pic_info"));
    hyou->setObjectName(QStringLiteral("hyou"));
    osirase->setText(QStringLiteral("お知らせ"));
    down->setText(QStringLiteral("ホームページ"));

    setFixedSize(twips::toPixels(9840), twips::toPixels(6420));
    Label1->setGeometry(twips::rect(120, 180, 1000, 255));
    seihin_no->setGeometry(twips::rect(1120, 180, 1800, 255));
    intjyuflg->setGeometry(twips::rect(120, 480, 4500, 300));
    osirase->setGeometry(twips::rect(6540, 120, 1500, 540));
    down->setGeometry(twips::rect(8220, 120, 1500, 540));
    pic_info->setGeometry(twips::rect(120, 840, 9600, 5460));
    // The grid fills the picture area, whose geometry was set on the line before.
    hyou->setGeometry(0, 0, pic_info->width(), pic_info->height());

    connect(intjyuflg, &QCheckBox::toggled, this, &info::受信設定);
    connect(osirase, &PictureButton::clicked, this, [this] {
        // Set before fetching, so a missing news file does not store reception as off in the same
        // click that turns it on.
        byButton_ = true;
        インフォメーション取得処理();
        pic_info->show();
        // If the box was unticked, ticking it here fires 受信設定, which stores "1" and sets
        // net_info_flag.
        intjyuflg->setChecked(true);
        osirase->hide();
    });
    connect(down, &PictureButton::clicked, this, [] { open_info_link(deployment().infoServerBase); });
    // Column 2 holds each item's link as show_news wrote it, and a row with no http link does
    // nothing when clicked.
    connect(hyou, &FlexGrid::clicked, this, [this] { open_info_link(hyou->textMatrix(hyou->row(), 2)); });

    // Load
    seihin_no->setText(QString::fromLatin1(kEditionVersion));
    書式設定_インフォメーション();
    // The stored reception choice decides whether the news is fetched at once or the news button
    // is offered instead.
    if (shared().net_info_flag == 1) {
        intjyuflg->setChecked(true);
        osirase->hide();
        インフォメーション取得処理();
    } else {
        intjyuflg->setChecked(false);
        osirase->show();
    }
}

void info::書式設定_インフォメーション()
{
    pic_info->setVisible(intjyuflg->isChecked());
    hyou->hide();
    hyou->clear();
    hyou->setCols(4);
    hyou->setRows(2);
    hyou->setFixedRows(1);
    hyou->setFixedCols(0);
    hyou->setRowHeight(0, 300);
    // Columns 2 and 3 get width 0; column 2 still carries the link that the click handler reads
    // back.
    const int widths[] = {2000, 7000, 0, 0};
    for (int c = 0; c < 4; ++c)
        hyou->setColWidth(c, widths[c]);
    hyou->setColAlignment(0, Qt::AlignCenter);
    hyou->setColAlignment(1, Qt::AlignLeft | Qt::AlignTop);
    hyou->setCellAlignment(0, 0, Qt::AlignCenter);
    hyou->setCellAlignment(0, 1, Qt::AlignCenter);
    hyou->show();
}

// Check box: stores the choice; it neither fetches nor clears the news.
void info::受信設定(bool on)
{
    storeReception(on);
    pic_info->setVisible(on);
    shared().net_info_flag = on ? 1 : 0;
}

void info::インフォメーション取得処理()
{
    // Only one fetch runs per window, so a later call (such as the news button after a fetch at
    // start-up) does nothing and pending_ is not counted twice.
    if (fetching_)
        return;
    fetching_ = true;
    // This count stands for the news step itself, and every path below ends it with exactly one
    // finishedOne.
    ++pending_;
    // An existing news file is read without downloading it again.
    if (QFileInfo::exists(newsFilePath())) {
        ニュース読込();
        return;
    }
    // The file is requested from the server under its local file name.
    download(info_server_url(QFileInfo(newsFilePath()).fileName()), newsFilePath(), kNewsMaxBytes, [this] {
        if (QFileInfo::exists(newsFilePath())) {
            ニュース読込();
            return;
        }
        // No news: reception stays off from the next start on. The news
        // button ticks the box in the same click, and its "1" stands.
        if (!byButton_)
            storeReception(false);
        finishedOne();
    });
}

void info::ニュース読込()
{
    // If the file cannot be read, the news step ends with the grid as 書式設定_インフォメーション left it.
    const std::optional<QByteArray> file = read_news_file(newsFilePath());
    if (!file) {
        finishedOne();
        return;
    }
    const News news = parse_news(*file);
    hyou->hide();
    show_news(*hyou, news);
    // Picture downloads start only after the rows are in the grid, so each callback sets the
    // picture of a row that already exists.
    for (int r = 0; r < static_cast<int>(news.rows.size()); ++r)
        if (const QString& picture = news.rows[static_cast<std::size_t>(r)].picture; !picture.isEmpty())
            画像取得(picture, r);
    hyou->setCurrentCell(news.lastRow, 0);
    hyou->show();
    finishedOne();
}

void show_news(FlexGrid& grid, const News& news)
{
    // Sized once: a grid laid out again for every row takes time that grows
    // with the square of the rows.
    const std::vector<NewsRow>& rows = news.rows;
    grid.setRows(static_cast<int>(rows.size()));
    // One height is given per row after the heading: 300 for a spacer and -1 for any other row;
    // parse_news always yields at least two rows, so this vector is never empty.
    std::vector<int> heights(rows.size() - 1);
    for (std::size_t r = 1; r < rows.size(); ++r)
        heights[r - 1] = rows[r].spacer ? 300 : -1;
    grid.setRowHeights(1, heights);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const NewsRow& row = rows[static_cast<std::size_t>(r)];
        // Empty texts and links are not written, so those cells keep what clear() left.
        if (!row.text.isEmpty())
            grid.setTextMatrix(r, 1, row.text);
        if (!row.link.isEmpty())
            grid.setTextMatrix(r, 2, row.link);
    }
}

void info::画像取得(const QString& name, int row)
{
    // Counted before the download starts, so finishedOne cannot reach zero while pictures are
    // still under way.
    ++pending_;
    // name has passed is_plain_file_name in parse_news, so the path stays a single file inside the
    // picture folder.
    const QString file = pictureFolder() + u'/' + name;
    download(info_server_url(name), file, kNewsMaxPictureBytes, [this, file, row] {
        // A failed download leaves the copy of an earlier one, if any.
        if (QFileInfo::exists(file))
            hyou->setCellPicture(row, 0, QPixmap(file));
        finishedOne();
    });
}

void info::download(const QUrl& url, const QString& file, qint64 maxBytes, std::function<void()> done)
{
    QNetworkRequest request(url);
    // The transfer timeout aborts a download that stays idle for limit_, which is 15 seconds by
    // default.
    request.setTransferTimeout(static_cast<int>(limit_.count()));
    QNetworkReply* reply = net_->get(request);
    // Too long an answer stops early and counts as a failed download.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        // total is the announced size and is -1 when unknown, which never exceeds the cap; a 5 MiB
        // picture is stopped as soon as its length is announced.
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, file, maxBytes, done = std::move(done)] {
        // deleteLater lets the reply still be read further down in this handler.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status == 200) {
            // Reading one byte past the cap tells a complete answer apart from an oversized one.
            const QByteArray body = reply->read(maxBytes + 1);
            QSaveFile out(file);
            // QSaveFile writes to a temporary file and replaces the target only on commit, so an
            // earlier copy survives a failed write.
            if (body.size() <= maxBytes && out.open(QIODevice::WriteOnly)) {
                out.write(body);
                out.commit();
            }
        }
        // done runs on every outcome, so every download ends its pending_ count.
        done();
    });
}

void info::finishedOne()
{
    if (--pending_ == 0)
        emit newsFetched();
}
