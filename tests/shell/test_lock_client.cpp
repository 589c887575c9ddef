#include "platform/deployment.h"
#include "shell/lock_client.h"
#include "shell/shared_state.h"
#include "tests/support/scripted_prompt.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <optional>

using namespace std::chrono_literals;

namespace {

const QString kNoAccess = QStringLiteral("サーバーにアクセスできません。もう一度登録処理してください");

// A lock server on loopback. The client's stream is cut into its messages
// (the address up to "##", then two-letter tokens). Each message gets the
// normal answer unless the script says otherwise for that message (by its
// index):
//   "-"          no answer
//   "st|ok"      pieces sent 50 ms apart
//   "@400so-1"   a piece sent 400 ms late
class LockServer : public QObject {
public:
    explicit LockServer(QByteArrayList script = {})
        : script_(std::move(script))
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_.nextPendingConnection();
            ++connections;
            connect(peer_, &QTcpSocket::readyRead, this, [this] {
                stream_ += peer_->readAll();
                while (!stream_.isEmpty()) {
                    const qsizetype end = stream_.indexOf("##");
                    const bool token = stream_.size() >= 2 && QByteArrayList{"st", "so", "en", "eo"}.contains(stream_.left(2));
                    const qsizetype size = token ? 2 : end >= 0 ? end + 2 : -1;
                    if (size < 0)
                        break;
                    onMessage(stream_.left(size));
                    stream_.remove(0, size);
                }
            });
            connect(peer_, &QTcpSocket::disconnected, this, [this] { peerClosed = true; });
        });
    }

    quint16 port() const { return server_.serverPort(); }

    QByteArrayList received;
    int connections = 0;
    bool peerClosed = false;

private:
    static QByteArray normalAnswer(const QByteArray& msg)
    {
        if (msg.endsWith("##"))
            return "stok";
        if (msg == "st")
            return "st-1";
        if (msg == "so")
            return "so-1";
        if (msg == "en")
            return "en-1";
        if (msg == "eo")
            return "eo-1";
        return "????";
    }

    void onMessage(const QByteArray& msg)
    {
        const qsizetype index = received.size();
        received << msg;
        const QByteArray reply = index < script_.size() && !script_[index].isEmpty() ? script_[index]
                                                                                      : normalAnswer(msg);
        if (reply == "-")
            return;
        int at = 0;
        for (QByteArray piece : reply.split('|')) {
            if (piece.startsWith('@')) {
                qsizetype end = 1;
                while (end < piece.size() && std::isdigit(static_cast<unsigned char>(piece[end])))
                    ++end;
                at += piece.mid(1, end - 1).toInt();
                piece = piece.mid(end);
            }
            QPointer<QTcpSocket> peer = peer_;
            QTimer::singleShot(at, this, [peer, piece] {
                if (peer) {
                    peer->write(piece);
                    peer->flush();
                }
            });
            at += 50;
        }
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray stream_;
    QByteArrayList script_;
};

} // namespace

class TestLockClient : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    void pointAt(quint16 port)
    {
        const QString conf = dir_.path() + QStringLiteral("/wq.conf");
        Deployment d;
        d.databasePassword = "x";
        d.lockPort = port;
        writeDeployment(conf, d);
        qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(conf));
        resetDeployment();
        shared().server_name = QStringLiteral("127.0.0.1");
    }

private slots:
    void init()
    {
        shared().server_mode = 1;
        shared().lock_state = 0;
        shared().server_result = -1;
    }

    void saveExchange_data()
    {
        QTest::addColumn<QByteArrayList>("script");
        QTest::addColumn<QByteArrayList>("sent");

        const QByteArray addr = "127.0.0.1##";
        QTest::newRow("normal") << QByteArrayList{} << QByteArrayList{addr, "st", "so", "en", "eo"};
        QTest::newRow("your starts over") << QByteArrayList{"", "", "your"}
                                          << QByteArrayList{addr, "st", "so", "st", "so", "en", "eo"};
        const QByteArrayList plain{addr, "st", "so", "en", "eo"};
        QTest::newRow("noise before an answer is skipped, not answered") << QByteArrayList{"", "huh?|st-1"} << plain;
        QTest::newRow("tokens split across reads")
            << QByteArrayList{"st|ok", "s|t-1", "so-|1", "e|n|-|1"} << plain;
        QTest::newRow("line ends sent apart from the answers")
            << QByteArrayList{"\r\n|stok|\r\n", "\r\n|st-1", "\r\n|so-1", "\r\n|en-1", "\r\n|eo-1"} << plain;
        QTest::newRow("two answers in one piece, the second kept for its step")
            << QByteArrayList{"stokst-1"} << plain;
        QTest::newRow("an answer out of step counts for nothing")
            << QByteArrayList{"so-1|stok", "en-1|st-1", "", "eo-1|en-1"} << plain;
    }

    void saveExchange()
    {
        QFETCH(QByteArrayList, script);
        QFETCH(QByteArrayList, sent);
        LockServer server(script);
        pointAt(server.port());
        QSignalSpy marks(&LockClient::instance(), &LockClient::markChanged);

        acquire_server_lock(5s);
        QCOMPARE(shared().server_result, 0);
        QCOMPARE(shared().lock_state, 3);

        release_server_lock(5s);
        QCOMPARE(shared().server_result, 0);
        QCOMPARE(shared().lock_state, 0);
        QCOMPARE(server.received, sent);
        QTRY_VERIFY(server.peerClosed);
        QCOMPARE(server.connections, 1);

        QStringList shown;
        for (const auto& m : marks)
            shown << m.at(0).toString();
        QCOMPARE(shown, (QStringList{"●", "◎", "○", ""}));
    }

    void noAnswerTimesOut_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("nothing listens") << false;
        QTest::newRow("server stays silent") << true;
    }

    void noAnswerTimesOut()
    {
        QFETCH(bool, listening);
        std::optional<LockServer> server;
        server.emplace(QByteArrayList{"-"});
        const quint16 port = server->port();
        if (!listening)
            server.reset();
        pointAt(port);

        ScriptedPrompt p;
        p.expectTell(kNoAccess);
        acquire_server_lock(300ms);
        QVERIFY(p.done());
        QCOMPARE(p.shown().first(), QStringLiteral("サーバー未接続|") + kNoAccess);
        QCOMPARE(shared().server_result, 1);
        QCOMPARE(LockClient::instance().mark(), QStringLiteral("◎"));

        // Nothing is held, so a release has nothing to give back.
        release_server_lock(300ms);
        QCOMPARE(shared().server_result, 0);
    }

    // Neither a grant out of step nor a late answer after giving up makes
    // the client talk on: only a grant of a lock it asked for goes back.
    void nothingSentAfterGivingUp_data()
    {
        QTest::addColumn<QByteArrayList>("script");
        QTest::addColumn<QByteArrayList>("sent");
        QTest::newRow("grant as the answer to the address") << QByteArrayList{"so-1"} << QByteArrayList{"127.0.0.1##"};
        QTest::newRow("late first answer") << QByteArrayList{"@400stok"} << QByteArrayList{"127.0.0.1##"};
        QTest::newRow("late ready, then noise")
            << QByteArrayList{"", "@400st-1|\r\n|stok|your"} << QByteArrayList{"127.0.0.1##", "st"};
        QTest::newRow("start over after asking") << QByteArrayList{"", "", "@400your|st-1"}
                                                 << QByteArrayList{"127.0.0.1##", "st", "so"};
    }
    void nothingSentAfterGivingUp()
    {
        QFETCH(QByteArrayList, script);
        QFETCH(QByteArrayList, sent);
        LockServer server(script);
        pointAt(server.port());
        {
            ScriptedPrompt p;
            p.expectTell(kNoAccess);
            acquire_server_lock(200ms);
        }
        QCOMPARE(shared().server_result, 1);
        QVERIFY(shared().lock_state != 3);
        QTRY_VERIFY(server.peerClosed);
        QTest::qWait(700); // every late piece has been sent
        QCOMPARE(server.received, sent);
        QCOMPARE(shared().lock_state, 0);
    }

    void lateGrantIsGivenBack()
    {
        LockServer server({"", "", "@600so-1"});
        pointAt(server.port());
        {
            ScriptedPrompt p;
            p.expectTell(kNoAccess);
            acquire_server_lock(200ms);
        }
        QCOMPARE(shared().server_result, 1);
        QCOMPARE(server.received.size(), 3);

        // The grant arrives while nobody waits: the client hands it back and closes.
        QTRY_VERIFY(server.peerClosed);
        QCOMPARE(server.received, (QByteArrayList{"127.0.0.1##", "st", "so", "en", "eo"}));
        QCOMPARE(shared().lock_state, 0);
    }

    void unconfirmedReleaseTimesOut()
    {
        LockServer server({"", "", "", "-"});
        pointAt(server.port());
        acquire_server_lock(5s);
        QCOMPARE(shared().lock_state, 3);

        ScriptedPrompt none; // no message for a release
        release_server_lock(200ms);
        QCOMPARE(shared().server_result, 1);
        QCOMPARE(LockClient::instance().mark(), QString());
    }

    void standAloneUsesNoLock()
    {
        LockServer server;
        pointAt(server.port());
        shared().server_mode = 0;
        QSignalSpy marks(&LockClient::instance(), &LockClient::markChanged);

        acquire_server_lock(5s);
        QCOMPARE(shared().server_result, 0);
        release_server_lock(5s);
        QCOMPARE(shared().server_result, 0);

        // Networked, but nothing held: the release does nothing either.
        shared().server_mode = 1;
        shared().server_result = -1;
        release_server_lock(5s);
        QCOMPARE(shared().server_result, 0);

        QTest::qWait(100);
        QCOMPARE(server.connections, 0);
        QCOMPARE(marks.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLockClient)
#include "test_lock_client.moc"
