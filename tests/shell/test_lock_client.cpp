/*
 * Exercises acquire_server_lock and release_server_lock against a LockServer that replays a script
 * of replies on a local port. pointAt writes a deployment file with that port, points the config
 * variable at it, calls resetDeployment and sets the server name to loopback, so the client
 * connects to the test server. The client sends its address, then st and so to take the lock and
 * en and eo to give it back. Results land in shared().server_result (0 success, 1 failure) and
 * shared().lock_state (3 held, 0 free), and LockClient::instance() signals each change of its
 * mark. ScriptedPrompt checks the messages shown on failure.
 */
#include "platform/deployment.h"
#include "shell/lock_client.h"
#include "shell/shared_state.h"
#include "tests/support/lock_server.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

const QString kNoAccess = QStringLiteral("サーバーにアクセスできません。もう一度登録処理してください");
const QString kNoAccessTitle = QStringLiteral("サーバー未接続");
const QString kBusy = QStringLiteral("他のＰＣで登録中です。しばらくしてから、もう一度登録処理してください");
const QString kBusyTitle = QStringLiteral("登録処理中");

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
        // Networked mode, no lock held, and server_result -1 so each test sees the client set a
        // result.
        shared().server_mode = 1;
        shared().lock_state = 0;
        shared().server_result = -1;
    }

    void saveExchange_data()
    {
        QTest::addColumn<QByteArrayList>("script");
        QTest::addColumn<QByteArrayList>("sent");

        // The first line the client sends: its address followed by ##.
        const QByteArray addr = "127.0.0.1##";
        QTest::newRow("normal") << QByteArrayList{} << QByteArrayList{addr, "st", "so", "en", "eo"};
        // A your reply makes the client start over and send st and so again.
        QTest::newRow("your starts over") << QByteArrayList{"", "", "your"}
                                          << QByteArrayList{addr, "st", "so", "st", "so", "en", "eo"};
        const QByteArrayList plain{addr, "st", "so", "en", "eo"};
        QTest::newRow("noise before an answer is skipped, not answered") << QByteArrayList{"", "huh?|st-1"} << plain;
        QTest::newRow("tokens split across reads")
            << QByteArrayList{"st|ok", "s|t-1", "so-|1", "e|n|-|1"} << plain;
        QTest::newRow("line ends sent apart from the answers")
            << QByteArrayList{"\r\n|stok|\r\n", "\r\n|st-1", "\r\n|so-1", "\r\n|en-1", "\r\n|eo-1"} << plain;
        // Both answers arrive in one read; the second must wait for its own step.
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

        // The lock counts as taken only after the whole exchange: server_result 0 and lock_state
        // 3.
        QVERIFY(acquire_server_lock(test_waits::untilHang()));
        QCOMPARE(shared().server_result, 0);
        QCOMPARE(shared().lock_state, 3);

        release_server_lock(test_waits::untilHang());
        QCOMPARE(shared().server_result, 0);
        QCOMPARE(shared().lock_state, 0);
        QCOMPARE(server.received, sent);
        WQ_WAIT_UNTIL(server.peerClosed, QStringLiteral("the client to close its connection"));
        // Taking and giving back run over one connection, closed at the end.
        QCOMPARE(server.connections, 1);

        QStringList shown;
        for (const auto& m : marks)
            shown << m.at(0).toString();
        // One mark per change, ending with an empty mark after the release.
        QCOMPARE(shown, (QStringList{"●", "◎", "○", ""}));
    }

    // Only a server that was asked for the lock ("so" sent) and kept it is
    // busy with another PC's save; one never asked is unreachable, whatever
    // it answered before.
    void lockNotHadInTime_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QByteArrayList>("script");
        QTest::addColumn<QString>("shown"); // "title|text"
        const QString noAccess = kNoAccessTitle + u'|' + kNoAccess;
        const QString busy = kBusyTitle + u'|' + kBusy;
        QTest::newRow("nothing listens: unreachable") << false << QByteArrayList{} << noAccess;
        QTest::newRow("silent to the address: unreachable") << true << QByteArrayList{"-"} << noAccess;
        QTest::newRow("address answered, silent before the ask: unreachable")
            << true << QByteArrayList{"", "-"} << noAccess;
        QTest::newRow("asked, no grant: busy") << true << QByteArrayList{"", "", "-"} << busy;
        QTest::newRow("asked, start over, asked again, no grant: busy")
            << true << QByteArrayList{"", "", "your", "", "-"} << busy;
        QTest::newRow("asked, start over, silent before the next ask: busy")
            << true << QByteArrayList{"", "", "your", "-"} << busy;
    }

    void lockNotHadInTime()
    {
        QFETCH(bool, listening);
        QFETCH(QByteArrayList, script);
        QFETCH(QString, shown);
        std::optional<LockServer> server;
        server.emplace(script);
        const quint16 port = server->port();
        // The server is created only to get a port, then destroyed so nothing listens on it.
        if (!listening)
            server.reset();
        pointAt(port);

        ScriptedPrompt p;
        p.expectTell(shown.section(u'|', 1));
        // The 300ms limit bounds the wait for the lock.
        QVERIFY(!acquire_server_lock(300ms));
        QVERIFY(p.done());
        // Exactly one message is shown, as title|text.
        QCOMPARE(p.shown(), QStringList{shown});
        QCOMPARE(shared().server_result, 1);
        // After a failed take the mark stays at ◎.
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
        QTest::addColumn<QString>("told"); // an answer out of step is no answer
        QTest::newRow("grant as the answer to the address: not asked, unreachable")
            << QByteArrayList{"so-1"} << QByteArrayList{"127.0.0.1##"} << kNoAccess;
        QTest::newRow("late first answer: not asked, unreachable")
            << QByteArrayList{"@400stok"} << QByteArrayList{"127.0.0.1##"} << kNoAccess;
        QTest::newRow("late ready, then noise: not asked, unreachable")
            << QByteArrayList{"", "@400st-1|\r\n|stok|your"} << QByteArrayList{"127.0.0.1##", "st"} << kNoAccess;
        QTest::newRow("late start over after asking: busy")
            << QByteArrayList{"", "", "@400your|st-1"} << QByteArrayList{"127.0.0.1##", "st", "so"} << kBusy;
    }
    void nothingSentAfterGivingUp()
    {
        QFETCH(QByteArrayList, script);
        QFETCH(QByteArrayList, sent);
        QFETCH(QString, told);
        LockServer server(script);
        pointAt(server.port());
        {
            ScriptedPrompt p;
            p.expectTell(told);
            // The 200ms wait ends before the late pieces arrive.
            acquire_server_lock(200ms);
        }
        QCOMPARE(shared().server_result, 1);
        QVERIFY(shared().lock_state != 3);
        WQ_WAIT_UNTIL(server.peerClosed, QStringLiteral("the client to close its connection"));
        WQ_WAIT_COMPARE(server.piecesDue, 0, QStringLiteral("the late pieces sent")); // every late piece has been sent
        // Nothing beyond the listed lines: late answers go unanswered.
        QCOMPARE(server.received, sent);
        // Once the connection is closed no lock is held.
        QCOMPARE(shared().lock_state, 0);
    }

    void lateGrantIsGivenBack()
    {
        // The grant comes 600ms in, after the 200ms wait has given up.
        LockServer server({"", "", "@600so-1"});
        pointAt(server.port());
        {
            ScriptedPrompt p;
            p.expectTell(kBusy);
            acquire_server_lock(200ms);
        }
        QCOMPARE(shared().server_result, 1);
        // At the give-up only the address, st and so have been sent.
        QCOMPARE(server.received.size(), 3);

        // The grant arrives while nobody waits: the client hands it back and closes.
        WQ_WAIT_UNTIL(server.peerClosed, QStringLiteral("the client to close its connection"));
        QCOMPARE(server.received, (QByteArrayList{"127.0.0.1##", "st", "so", "en", "eo"}));
        QCOMPARE(shared().lock_state, 0);
    }

    void unconfirmedReleaseTimesOut()
    {
        // The fourth entry leaves the release unanswered.
        LockServer server({"", "", "", "-"});
        pointAt(server.port());
        acquire_server_lock(test_waits::untilHang());
        QCOMPARE(shared().lock_state, 3);

        ScriptedPrompt none; // no message for a release
        release_server_lock(200ms);
        // An unconfirmed release counts as a failure, and the mark is cleared anyway.
        QCOMPARE(shared().server_result, 1);
        QCOMPARE(LockClient::instance().mark(), QString());
    }

    void standAloneUsesNoLock()
    {
        LockServer server;
        pointAt(server.port());
        // In stand-alone mode both calls succeed without touching the server.
        shared().server_mode = 0;
        QSignalSpy marks(&LockClient::instance(), &LockClient::markChanged);

        QVERIFY(acquire_server_lock(test_waits::untilHang()));
        QCOMPARE(shared().server_result, 0);
        release_server_lock(test_waits::untilHang());
        QCOMPARE(shared().server_result, 0);

        // Networked, but nothing held: the release does nothing either.
        shared().server_mode = 1;
        shared().server_result = -1;
        release_server_lock(test_waits::untilHang());
        QCOMPARE(shared().server_result, 0);

        // No connection was made and no mark changed in either mode.
        QCOMPARE(server.connectionsSoFar(), 0);
        QCOMPARE(marks.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLockClient)
#include "test_lock_client.moc"
