/*
 * Tests the info window, which downloads a CP932 news file from the server base given in the
 * deployment config, lays its lines out in a FlexGrid, fetches the pictures it names and keeps the
 * reception choice in a setting. A loopback HttpServer plays the server: it records every
 * requested path and answers from a table. URL handlers for http, https, file and mailto send URLs
 * to captureUrl, so every open lands in opened_ and no program starts. Before each test, init
 * builds a fresh fixture tree and server, writes the server's base into the deployment, reloads it
 * and stores reception as on. openFetched opens a window with reception on and waits for
 * newsFetched.
 */
#include "platform/deployment.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "shell/screens/info_window.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "shell/startup.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/waits.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A small HTTP server on loopback. Paths it does not know get 404; a silent
// path gets no answer at all.
class HttpServer : public QObject {
public:
    // The reply to one path: status and body, or with silent set, no reply at all.
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };

    HttpServer()
    {
        // Listens on an ephemeral loopback port; base() reads that port back.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        });
    }

    // Every path the window asks for lies below "/wq/", so news and pictures come from
    // "/wq/info/".
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/wq/").arg(server_.serverPort()); }
    void close() { server_.close(); }

    QHash<QByteArray, Answer> answers;
    QByteArrayList requested;

private:
    void onData(QTcpSocket* s)
    {
        // Bytes are collected per socket until the blank line that ends the headers, since one
        // request can arrive in several reads.
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        // The request line is "METHOD path VERSION", so the second space-separated token is the
        // path; for example "GET /wq/info/p1.bmp HTTP/1.1" gives "/wq/info/p1.bmp".
        const QByteArray path = buf.split(' ').value(1);
        buf.clear();
        requested << path;
        // Paths not in answers get a 404 with a short body, which is how the 404 cases below are
        // produced.
        const Answer a = answers.value(path, Answer{404, "not here", false});
        // A silent answer leaves the connection open with no reply, so only the window's own time
        // limit ends the request.
        if (a.silent)
            return;
        // Content-Length and "Connection: close" let the client find where the body ends; the
        // socket is then closed.
        s->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: "
                 + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

QByteArray sjis(const QString& text)
{
    // The news is served as CP932 bytes, so the Japanese texts in the checks only match if the
    // window decodes that encoding.
    QStringEncoder enc("CP932");
    return enc.encode(text);
}

QByteArray bmp(QColor colour)
{
    // A solid 20 by 10 picture is enough for the window to load a non-null pixmap.
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "BMP");
    return data;
}

const QByteArray kNews = "/wq/info/intinfsyu.dat";

} // namespace

class TestInfoWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<FixtureTree> t_;
    std::unique_ptr<HttpServer> http_;
    QList<QUrl> opened_;

    void serveNews(const QString& lines)
    {
        http_->answers[kNews] = {200, sjis(lines), false};
    }

    // The reception setting as stored; "1" means on and "0" means off in these tests.
    QString stored() { return read_setting(QStringLiteral("losystem"), QStringLiteral("ネット情報"), 0); }

    static bool hasPicture(info& w, int row)
    {
        const QTableWidgetItem* it = w.hyou->table()->item(row, 0);
        // A picture counts as shown only if column 0 of the row holds a non-null pixmap in its
        // decoration role.
        return it && !it->data(Qt::DecorationRole).value<QPixmap>().isNull();
    }

    // A window that opens with reception on, once its downloads have ended.
    std::unique_ptr<info> openFetched()
    {
        // With the flag at 1 the window starts its download as soon as it is built.
        shared().net_info_flag = 1;
        auto w = std::make_unique<info>(nullptr, test_waits::untilHang());
        QSignalSpy fetched(w.get(), &info::newsFetched);
        // A timeout only warns, so the test's own checks then report what is missing.
        if (!test_waits::until([&] { return !fetched.isEmpty(); }, QStringLiteral("the window's downloads")))
            qWarning("%s", qPrintable(test_waits::hangMessage(QStringLiteral("the window's downloads"))));
        return w;
    }

public slots:
    // A public slot because setUrlHandler calls it by its name.
    void captureUrl(const QUrl& url) { opened_ << url; }

private slots:
    void initTestCase()
    {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "captureUrl");
    }

    void cleanupTestCase()
    {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void init()
    {
        t_ = std::make_unique<FixtureTree>();
        http_ = std::make_unique<HttpServer>();
        shared().server_root = t_->root();
        shared().local_root = t_->root();
        Deployment d = deployment();
        d.infoServerBase = http_->base();
        writeDeployment(t_->configPath(), d);
        resetDeployment();
        write_setting(QStringLiteral("losystem"), QStringLiteral("ネット情報"), QStringLiteral("1"), 0);
        opened_.clear();
    }

    void cleanup()
    {
        http_.reset();
        t_.reset();
    }

    void itemsInOddRows()
    {
        // Each line is a two-character code and a text. Text before the first "01" lands in row 0;
        // each "01" starts an item row and, after the first, adds a spacer row before it. "02"
        // sets the item's link; other codes, "ab" included, add their text trimmed and ended by
        // "\n\r". Eleven lines give rows 0 to 5, with items at 1, 3 and 5.
        serveNews(QStringLiteral("00お知らせ一覧\r\n"
                                 "01p1.bmp\r\n"
                                 "03abc\r\n"
                                 "03 def \r\n"
                                 "02http://example.com/one\r\n"
                                 "01\r\n"
                                 "ab新着\r\n"
                                 "02file:///etc/passwd\r\n"
                                 "01p3.bmp\r\n"
                                 "04三番目のお知らせ\r\n"
                                 "2\r\n"));
        http_->answers["/wq/info/p1.bmp"] = {200, bmp(Qt::red), false};

        auto w = openFetched();
        FlexGrid& g = *w->hyou;
        QCOMPARE(g.rows(), 6);
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("お知らせ一覧\n\r"));
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("abc\n\rdef\n\r"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("http://example.com/one"));
        QCOMPARE(g.textMatrix(3, 1), QStringLiteral("新着\n\r"));
        QCOMPARE(g.textMatrix(5, 1), QStringLiteral("三番目のお知らせ\n\r"));
        // A line shorter than the code, here "2", leaves the link empty.
        QCOMPARE(g.textMatrix(5, 2), QString()); // "2" alone: an empty link
        // Rows 2 and 4 are the spacers: fixed height 300 and no text.
        QCOMPARE(g.rowHeight(2), 300);
        QCOMPARE(g.rowHeight(4), 300);
        for (int r : {2, 4})
            QCOMPARE(g.textMatrix(r, 1), QString());
        QVERIFY(hasPicture(*w, 1));
        QVERIFY(!hasPicture(*w, 3)); // no name
        QVERIFY(!hasPicture(*w, 5)); // 404
        // The nameless "01" asks for nothing; p3.bmp is asked for and gets a 404.
        QCOMPARE(http_->requested, (QByteArrayList{kNews, "/wq/info/p1.bmp", "/wq/info/p3.bmp"}));
        // A fetched picture is saved in the picture folder, where the second opening below falls
        // back to it.
        QVERIFY(QFileInfo::exists(info::pictureFolder() + QStringLiteral("/p1.bmp")));
        QVERIFY(w->pic_info->isVisibleTo(w.get()));
        QVERIFY(!w->osirase->isVisibleTo(w.get()));

        // Opened again in the same run: the news file on disk is used, the
        // pictures are fetched again and an earlier copy stands in for a failed one.
        http_->answers["/wq/info/p1.bmp"] = {500, "", false};
        http_->requested.clear();
        auto again = openFetched();
        // The news path is not asked for again, so the news file kept on disk is reused.
        QCOMPARE(http_->requested, (QByteArrayList{"/wq/info/p1.bmp", "/wq/info/p3.bmp"}));
        QCOMPARE(again->hyou->rows(), 6);
        // p1.bmp now fails with 500, yet the copy saved by the first opening is shown.
        QVERIFY(hasPicture(*again, 1));
    }

    void clickOpensOnlyWebLinks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http link") << 1 << QStringLiteral("http://example.com/one");
        QTest::newRow("https link, blanks around") << 3 << QStringLiteral("https://example.com/two");
        QTest::newRow("spacer row") << 2 << QString();
        QTest::newRow("file link refused") << 5 << QString();
        QTest::newRow("command refused") << 7 << QString();
        QTest::newRow("no link") << 9 << QString();
    }

    void clickOpensOnlyWebLinks()
    {
        QFETCH(int, row);
        QFETCH(QString, opened);
        // Items start at rows 1, 3, 5, 7 and 9; the even rows are spacers.
        serveNews(QStringLiteral("01\r\n02http://example.com/one\r\n"
                                 "01\r\n02  https://example.com/two  \r\n"
                                 "01\r\n02file:///etc/passwd\r\n"
                                 "01\r\n02/usr/bin/xterm\r\n"
                                 "01\r\n03no link\r\n"));
        auto w = openFetched();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), test_waits::untilHangMs()));
        FlexGrid& g = *w->hyou;
        QTest::mouseClick(g.table()->viewport(), Qt::LeftButton, {},
                          g.cellRect(row, 1).center() - g.table()->geometry().topLeft());
        // The current row proves the click landed on the intended row, even where nothing opens.
        QCOMPARE(g.row(), row);
        // Only http and https links are opened, once each; a file URL, a bare program path and
        // rows without a link open nothing.
        QCOMPARE(opened_.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(opened_.first(), QUrl(opened));
    }

    void webPageButton()
    {
        shared().net_info_flag = 0;
        info w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, test_waits::untilHangMs()));
        // With reception off, the down button opens the server base in the browser.
        QTest::mouseClick(w.down, Qt::LeftButton);
        QCOMPARE(opened_, QList<QUrl>{QUrl(http_->base())});
    }

    void noNewsSwitchesReceptionOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("nothing listens") << QStringLiteral("closed");
        QTest::newRow("status 404") << QStringLiteral("404");
        QTest::newRow("no answer within the limit") << QStringLiteral("silent");
    }

    void noNewsSwitchesReceptionOff()
    {
        QFETCH(QString, how);
        // "closed" makes the connection fail, "silent" runs into the 300 ms limit, and the default
        // answer gives 404.
        if (how == u"closed")
            http_->close();
        else if (how == u"silent")
            http_->answers[kNews] = {200, "", true};
        // (404 is what the server says to a path it does not know.)

        shared().net_info_flag = 1;
        info w(nullptr, 300ms);
        QSignalSpy fetched(&w, &info::newsFetched);
        // The window is built with its two starting rows before the download has ended.
        QCOMPARE(w.hyou->rows(), 2); // the window is up before the download ends
        WQ_WAIT_UNTIL(!fetched.isEmpty(), QStringLiteral("the news fetched"));

        QCOMPARE(w.hyou->rows(), 2);
        QCOMPARE(w.hyou->textMatrix(1, 1), QString());
        // A failed download stores reception as off and leaves no news file.
        QCOMPARE(stored(), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(info::newsFilePath()));
        // The check box stays ticked in this window even though reception has been switched off.
        QVERIFY(w.intjyuflg->isChecked());
        QVERIFY(!w.osirase->isVisibleTo(&w));

        // The next opening offers the news button; asking for the news by it
        // turns reception on, whether the news comes or not.
        shared().net_info_flag = 0;
        info next(nullptr, 300ms);
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next, test_waits::untilHangMs()));
        // With the flag at 0 the news button is offered.
        QVERIFY(next.osirase->isVisible());
        QSignalSpy nextFetched(&next, &info::newsFetched);
        QTest::mouseClick(next.osirase, Qt::LeftButton);
        WQ_WAIT_UNTIL(!nextFetched.isEmpty(), QStringLiteral("the news fetched"));
        // Asking by the button stores reception as on, even though the download fails again.
        QCOMPARE(stored(), QStringLiteral("1"));
        QVERIFY(next.intjyuflg->isChecked());
    }

    // A news file past every real one: the download is dropped whole, and
    // pictures past their limit are not fetched.
    void limits()
    {
        // One byte over kNewsMaxBytes: the whole download is dropped, as if no news had come.
        http_->answers[kNews] = {200, QByteArray(kNewsMaxBytes + 1, '3'), false};
        openFetched();
        QCOMPARE(stored(), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(info::newsFilePath()));

        QByteArray lines;
        for (int i = 1; i <= kNewsMaxPictures + 5; ++i)
            lines += "01p" + QByteArray::number(i) + ".bmp\r\n";
        http_->answers[kNews] = {200, lines, false};
        http_->requested.clear();
        auto w = openFetched();
        // Only the first kNewsMaxPictures pictures are asked for, in file order, after the news
        // file itself.
        QCOMPARE(http_->requested.size(), 1 + kNewsMaxPictures);
        QCOMPARE(http_->requested.last(), "/wq/info/p" + QByteArray::number(kNewsMaxPictures) + ".bmp");
        // Every item still gets its row: N items give row 0, N item rows and N-1 spacers, 2N rows
        // in all.
        QCOMPARE(w->hyou->rows(), 2 * (kNewsMaxPictures + 5));
        // Row 2N-2 is the last spacer, before the final item.
        QCOMPARE(w->hyou->rowHeight(2 * (kNewsMaxPictures + 5) - 2), 300);
    }

    void unsafePictureNamesRefused()
    {
        // Names with "..", a leading dot, a slash, or a drive and backslash are not fetched, yet
        // their items still get rows and text.
        serveNews(QStringLiteral("01../escape.bmp\r\n03a\r\n"
                                 "01.hidden.bmp\r\n03b\r\n"
                                 "01sub/x.bmp\r\n03c\r\n"
                                 "01c:\\x.bmp\r\n03d\r\n"
                                 "01ok.bmp\r\n03e\r\n"));
        http_->answers["/wq/info/ok.bmp"] = {200, bmp(Qt::blue), false};
        auto w = openFetched();
        QCOMPARE(http_->requested, (QByteArrayList{kNews, "/wq/info/ok.bmp"}));
        QCOMPARE(w->hyou->rows(), 10);
        QCOMPARE(w->hyou->textMatrix(1, 1), QStringLiteral("a\n\r"));
        QVERIFY(hasPicture(*w, 9));
        // Listing hidden files as well shows that nothing but the news file and ok.bmp was written
        // to the folder.
        QCOMPARE(QDir(info::pictureFolder()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"intinfsyu.dat", "ok.bmp"}));
        QVERIFY(!QFileInfo::exists(info::pictureFolder() + QStringLiteral("/../escape.bmp")));
    }

    void newsButtonAndCheckBox()
    {
        serveNews(QStringLiteral("01\r\n03お知らせです\r\n"));
        shared().net_info_flag = 0;
        // Flag and setting both off: the window opens without downloading.
        write_setting(QStringLiteral("losystem"), QStringLiteral("ネット情報"), QStringLiteral("0"), 0);
        info w(nullptr, test_waits::untilHang());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, test_waits::untilHangMs()));
        QVERIFY(!w.intjyuflg->isChecked());
        QVERIFY(w.osirase->isVisible());
        QVERIFY(!w.pic_info->isVisible());
        QCOMPARE(w.seihin_no->text(), QString::fromLatin1(kEditionVersion));
        // A download would have begun at load: none is under way.
        QVERIFY(w.findChildren<QNetworkReply*>().isEmpty());
        QVERIFY(http_->requested.isEmpty());

        QSignalSpy fetched(&w, &info::newsFetched);
        QTest::mouseClick(w.osirase, Qt::LeftButton);
        WQ_WAIT_UNTIL(!fetched.isEmpty(), QStringLiteral("the news fetched"));
        QCOMPARE(w.hyou->textMatrix(1, 1), QStringLiteral("お知らせです\n\r"));
        QVERIFY(w.intjyuflg->isChecked());
        QVERIFY(w.pic_info->isVisible());
        QVERIFY(!w.osirase->isVisible());
        QCOMPARE(stored(), QStringLiteral("1"));
        // The button also sets the shared flag, not only the stored setting.
        QCOMPARE(shared().net_info_flag, 1);

        // Clearing the box hides the list at once; the news button stays away.
        QTest::mouseClick(w.intjyuflg, Qt::LeftButton);
        QVERIFY(!w.pic_info->isVisible());
        QVERIFY(!w.osirase->isVisible());
        QCOMPARE(stored(), QStringLiteral("0"));
        QCOMPARE(shared().net_info_flag, 0);
        // Clearing the box keeps the grid's content; only the list is hidden.
        QCOMPARE(w.hyou->textMatrix(1, 1), QStringLiteral("お知らせです\n\r"));
    }
};

QTEST_MAIN(TestInfoWindow)
#include "test_info_window.moc"
