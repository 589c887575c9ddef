#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "shell/reception_files.h"
#include "tests/attendance/screens/attendance_fixture.h"
#include "tests/support/lock_server.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

#include <QFileInfo>

#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString kNoAccess = QStringLiteral("サーバーにアクセスできません。もう一度登録処理してください");
const QString kBusy = QStringLiteral("もう一度、ボタンを押してください");
const QDateTime kSaveTime(QDate(2026, 4, 10), QTime(12, 34, 56));

// The lock server of the tree's deployment file on loopback at port.
void pointLock(const FixtureTree& t, quint16 port)
{
    Deployment d;
    d.databasePassword = FixtureTree::key();
    d.lockPort = port;
    writeDeployment(t.configPath(), d);
    resetDeployment();
    shared().server_name = QStringLiteral("127.0.0.1");
}

// The screen with 山田 chosen on April 2026, day 1 typed 8:00 to 19:30 and
// computed (so every day of the period is flagged), the reception databases
// made, in the given usage kind.
struct Saving {
    AttendanceHarness h;
    ent_ridavi* s = nullptr;

    explicit Saving(int serverMode = 0)
    {
        create_reception_files();
        shared().server_mode = serverMode;
        ent_ridavi::saveOptions() = {};
        // The lock and the manager are waited for until they come: only a
        // hang ends these, and only the cases of their own ends set short ones.
        ent_ridavi::saveOptions().lockLimit = test_waits::untilHang();
        ent_ridavi::saveOptions().corsalixWait = test_waits::untilHang();
        ent_ridavi::saveOptions().clock = [] { return kSaveTime; };
        s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        typeDayTimes(s, 1, QStringLiteral("800"), QStringLiteral("1930"));
    }
    ~Saving() { ent_ridavi::saveOptions() = {}; }

    // The stand-in reception program as corsalix, doing what plan says.
    void installStandInWith(const QByteArray& plan) const
    {
        const QString corsalix = tree::sharedExeDir(h.t.root()) + QStringLiteral("/corsalix");
        QDir().mkpath(tree::sharedExeDir(h.t.root()));
        QVERIFY(QFile::copy(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_reception_standin"), corsalix));
        QFile planFile(corsalix + QStringLiteral(".plan"));
        QVERIFY(planFile.open(QIODevice::WriteOnly));
        planFile.write(plan);
    }

    void installStandIn() const
    {
        const QString dir = tree::sharedExeDir(h.t.root());
        QDir().mkpath(dir);
        QVERIFY(QFile::copy(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_fake_corsalix"),
                            dir + QStringLiteral("/corsalix")));
    }
    QString standInLog() const
    {
        QFile f(h.t.root() + QStringLiteral("/corsalix-started.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void pointLockAt(quint16 port) const { pointLock(h.t, port); }

    void click() const
    {
        QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
        AttendanceHarness::settle();
    }

    // The queue: each record's kind and the fields after it, joined by "|"
    // up to the last filled one.
    QStringList queue() const
    {
        Db db = h.t.open(tree::receptionDb(h.t.root(), 1));
        QStringList cols;
        for (int i = 0; i < 50; ++i)
            cols << quoteIdent(QString::number(i));
        Stmt st(db, QStringLiteral(R"(SELECT %1 FROM "jyusin" ORDER BY rowid)").arg(cols.join(u',')));
        QStringList out;
        while (st.next()) {
            QStringList fields;
            for (int i = 1; i < 50; ++i)
                fields << st.value(i).toText();
            while (!fields.isEmpty() && fields.last().isEmpty())
                fields.removeLast();
            out << fields.join(u'|');
        }
        return out;
    }
    static QStringList kinds(const QStringList& records)
    {
        QStringList k;
        for (const QString& r : records)
            k << r.section(u'|', 0, 0);
        return k;
    }

    bool flagsKept() const
    {
        for (int r = 1; r <= 30; ++r)
            if (s->sheet().hyou_system.text(r, 2) != QStringLiteral("1"))
                return false;
        return true;
    }
};

// A child that holds corsalix's run marker until killed.
void holdCorsalix(QProcess& child, const QString& root)
{
    child.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_hold_marker"),
                {tree::runMarker(root, QStringLiteral("corsalix"))});
    QVERIFY(test_waits::started(child, QStringLiteral("wq_hold_marker to start")));
    QVERIFY(test_waits::lineReady(child, QStringLiteral("wq_hold_marker's line")));
    QCOMPARE(child.readLine().trimmed(), QByteArray("held"));
}

// Whether a process runs the stand-in. Every start a save makes has taken
// place when its click returns, and a stand-in has written its line once it
// has ended.
bool standInRunning(const QString& root)
{
    struct stat standIn {};
    if (::stat(QFile::encodeName(tree::sharedExeDir(root) + QStringLiteral("/corsalix")).constData(), &standIn) != 0)
        return false;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        struct stat exe {};
        if (::stat(QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid)).constData(), &exe) == 0
            && exe.st_dev == standIn.st_dev && exe.st_ino == standIn.st_ino)
            return true;
    }
    return false;
}

} // namespace

class TestEntRidaviSave : public QObject {
    Q_OBJECT

private slots:
    void standAloneQueuesTheDaysAndStartsCorsalix()
    {
        Saving v;
        v.installStandIn();
        ScriptedPrompt none;
        v.click();
        const QStringList q = v.queue();
        // 30 changed days and the totals; every count column with a code; the
        // holiday kinds of the changed days.
        QCOMPARE(v.kinds(q), QStringList(31, QStringLiteral("51")) + QStringList(93, QStringLiteral("52")) +
                                 QStringList(9, QStringLiteral("53")) + QStringList(30, QStringLiteral("54")));
        QCOMPARE(q[0], QStringLiteral("51|0|20260410123456|20260410123456|10|1|山田 太郎|0|20260401|800|20260401|1930|"
                                      "100|1030"));
        QCOMPARE(q[30], QStringLiteral("51|0|20260410123456|20260410123456|10|1|山田 太郎|0|20260432|0|20260432|0|"
                                       "100|1030"));
        QCOMPARE(q.mid(31, 3), (QStringList{QStringLiteral("52|20260401|1|1|0|8"), QStringLiteral("52|20260401|1|2|900|9"),
                                            QStringLiteral("52|20260401|1|3|230|10")}));
        QCOMPARE(q.mid(124, 9), (QStringList{"53|202604|1|-1|0|1|0|0", "53|202604|1|-2|0|29|0|0", "53|202604|1|5|2|1|0|0",
                                             "53|202604|1|6|2|0|0|0", "53|202604|1|1|1|29|0|0", "53|202604|1|2|1|0|0|0",
                                             "53|202604|1|1|0|0|0|0", "53|202604|1|2|0|1|0|0",
                                             "53|202604|1|3|0|1|0|0"}));
        QCOMPARE(q[133], QStringLiteral("54|20260401|1|5|通常|1"));
        QCOMPARE(q[134], QStringLiteral("54|20260402|1|1|公休|0"));
        // corsalix started with no arguments on this tree and waited for.
        QCOMPARE(v.standInLog(), QStringLiteral("args 0\nroot %1\n").arg(v.h.t.root()));
        // It ended with 0, so the screen shows the period as stored: here,
        // where the stand-in imported nothing, no day and no flag.
        QCOMPARE(v.s->hyou->textMatrix(1, 2), QString());
        for (int r = 1; r <= 30; ++r)
            QVERIFY(v.s->sheet().hyou_system.text(r, 2).isEmpty());
        QVERIFY(v.s->isEnabled());
    }

    // After a save the editor is back over the cell that was current, and
    // typing goes on there: the keys go to whatever has the focus, as a
    // user's would. An imported save shows the month as stored (here, where
    // the stand-in imported nothing, empty); one that was not keeps what was
    // typed, the digit the save committed included.
    void typingGoesOnAfterTheSave_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QByteArray>("plan"); // of the stand-in manager; "" imported
        QTest::addColumn<QString>("typed");   // 1000 as the cell shows it
        QTest::newRow("arrival") << 5 << 2 << QByteArray() << "10:00";
        QTest::newRow("a work kind, scrolled to") << 28 << 10 << QByteArray() << "10:00";
        QTest::newRow("remark") << 12 << 6 << QByteArray() << "1000";
        QTest::newRow("arrival, not imported") << 5 << 2 << QByteArray("exit=1\n") << "10:00";
    }
    void typingGoesOnAfterTheSave()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QByteArray, plan);
        QFETCH(QString, typed);
        Saving v;
        if (plan.isEmpty())
            v.installStandIn();
        else
            v.installStandInWith(plan);
        clickCell(v.s->hyou, row, col);
        QTest::keyClicks(v.s->atai, QStringLiteral("7"));
        const int top = v.s->hyou->topRow(), left = v.s->hyou->leftCol();
        TellLog boxes;
        v.click();
        QCOMPARE(boxes.shown().size(), plan.isEmpty() ? 0 : 1);
        QCOMPARE(v.s->hyou->textMatrix(1, 2).isEmpty(), plan.isEmpty());
        QCOMPARE(v.s->hyou->textMatrix(row, col).isEmpty(), plan.isEmpty());
        QCOMPARE(v.s->hyou->row(), row);
        QCOMPARE(v.s->hyou->col(), col);
        QCOMPARE(v.s->hyou->topRow(), top);
        QCOMPARE(v.s->hyou->leftCol(), left);

        QWidget* typing = QApplication::focusWidget();
        QVERIFY(typing);
        QTest::keyClicks(typing, QStringLiteral("1000"));
        QTest::keyClick(typing, Qt::Key_Return);
        QCOMPARE(v.s->hyou->textMatrix(row, col), typed);
        QVERIFY(!v.s->sheet().hyou_system.text(row, 2).isEmpty());
    }

    // A save that went in whose month cannot be read back says that it went
    // in, and that choosing the employee again shows it.
    void savedButNotReadBack()
    {
        Saving v;
        // A manager that ends with 0 once it has spoilt the data file (touch=
        // writes one line over it): the save went in, reading it back fails.
        v.installStandInWith("touch=" + QFile::encodeName(tree::syudataDb(v.h.t.root())) + "\nexit=0\n");
        TellLog boxes;
        v.click();
        QCOMPARE(boxes.shown().size(), 1);
        const QString box = boxes.shown().first();
        QVERIFY2(box.startsWith(QStringLiteral("データベースエラー|登録は済んでいます")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("読み直せませんでした")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("社員を選択し直す")), qPrintable(box));
        QCOMPARE(v.queue().size(), 163);
        QVERIFY(v.s->syainsyscd->text().isEmpty()); // the employee is forgotten
        QVERIFY(v.s->isEnabled());
    }

    void unchangedPeriodSendsNothingAndTakesNoLock()
    {
        AttendanceHarness h;
        create_reception_files();
        shared().server_mode = 1;
        LockServer server;
        pointLock(h.t, server.port());
        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        ScriptedPrompt none;
        QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(server.connectionsSoFar(), 0);
        QCOMPARE(h.t.open(tree::receptionDb(h.t.root(), 1)).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger(),
                 0);
    }

    void savesWhatTheScreenShowsAtTheClick()
    {
        Saving v;
        v.installStandIn();
        // A departure typed and not yet committed: the save commits and computes it first.
        clickCell(v.s->hyou, 2, 2);
        QTest::keyClicks(v.s->atai, QStringLiteral("900"));
        QTest::keyClick(v.s->atai, Qt::Key_Return);
        QTest::keyClicks(v.s->atai, QStringLiteral("1800"));
        v.click();
        const QStringList q = v.queue();
        QCOMPARE(q[1].section(u'|', 8, 13), QStringLiteral("20260402|900|20260402|1800|100|800"));
        QCOMPARE(q[30].section(u'|', 12, 13), QStringLiteral("200|1830"));
    }

    void corsalixStillRunning()
    {
        Saving v;
        v.installStandIn();
        ent_ridavi::saveOptions().corsalixWait = 300ms; // the held marker outlasts it
        QProcess child;
        holdCorsalix(child, v.h.t.root());
        {
            ScriptedPrompt p;
            p.expectTell(kBusy);
            v.click();
            QCOMPARE(p.shown(), QStringList{QStringLiteral("プログラム使用中|") + kBusy});
        }
        QVERIFY(v.queue().isEmpty());
        QVERIFY(v.standInLog().isEmpty());
        child.kill();
        WQ_WAIT_FINISHED(child, "wq_hold_marker to end");
        ent_ridavi::saveOptions().corsalixWait = test_waits::untilHang(); // this save's manager ends
        ScriptedPrompt none;
        v.click();
        QCOMPARE(v.queue().size(), 163);
        WQ_WAIT_UNTIL(!v.standInLog().isEmpty(), "corsalix's start line");
    }

    // Only a regular file is corsalix's run marker: a FIFO in its place
    // neither holds the save up nor freezes the screen in its open.
    void fifoInPlaceOfTheMarker()
    {
        Saving v;
        v.installStandIn();
        const QByteArray marker = QFile::encodeName(tree::runMarker(v.h.t.root(), QStringLiteral("corsalix")));
        QDir().mkpath(QFileInfo(QString::fromLocal8Bit(marker)).absolutePath());
        QCOMPARE(::mkfifo(marker.constData(), 0600), 0);
        // Should the save block opening the FIFO, a writer lets it go once
        // that counts as a hang and the test fails instead of hanging.
        std::promise<void> saved;
        std::future<void> savedYet = saved.get_future();
        bool blocked = false;
        const QString what = QStringLiteral("the save past a FIFO marker");
        std::thread watchdog([&, limit = test_waits::untilHang()] {
            if (savedYet.wait_for(limit) == std::future_status::ready)
                return;
            blocked = true;
            const int fd = ::open(marker.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        ScriptedPrompt none;
        v.click();
        saved.set_value();
        watchdog.join();
        QVERIFY2(!blocked, qPrintable(test_waits::hangMessage(what)));
        QCOMPARE(v.queue().size(), 163);
        QCOMPARE(v.standInLog(), QStringLiteral("args 0\nroot %1\n").arg(v.h.t.root()));
    }

    void aClickDuringTheWaitDoesNothing()
    {
        Saving v;
        v.installStandIn();
        ent_ridavi::saveOptions().corsalixWait = test_waits::untilHang(); // ends when the held marker goes
        QProcess child;
        holdCorsalix(child, v.h.t.root());
        bool disabled = false;
        // A stand-alone save serves no event before its wait for the marker:
        // the first one it serves, this, comes during that wait.
        QTimer::singleShot(0, v.s, [&] {
            disabled = !v.s->isEnabled();
            v.s->保存処理(); // the second click
            child.kill();
        });
        ScriptedPrompt none;
        v.click();
        QVERIFY(disabled);
        WQ_WAIT_FINISHED(child, "wq_hold_marker to end");
        QCOMPARE(v.queue().size(), 163);
        WQ_WAIT_UNTIL(!v.standInLog().isEmpty(), "corsalix's start line");
        WQ_WAIT_UNTIL(!standInRunning(v.h.t.root()), "corsalix to end");
        QCOMPARE(v.standInLog().count(QStringLiteral("args")), 1);
    }

    void networkedSavesUnderTheLock()
    {
        Saving v(1);
        v.installStandIn();
        LockServer server;
        v.pointLockAt(server.port());
        QMap<QByteArray, qsizetype> queuedAt;
        server.onReceived = [&](const QByteArray& msg) { queuedAt[msg] = v.queue().size(); };
        ScriptedPrompt none;
        v.click();
        WQ_WAIT_COMPARE(server.received, (QByteArrayList{"127.0.0.1##", "st", "so", "en", "eo"}), "the save's lock messages");
        QCOMPARE(queuedAt.value("so"), 0);   // the lock asked for before writing
        QCOMPARE(queuedAt.value("en"), 163); // and given back after
        // corsalix of the server root started as stand-alone, once the lock went back.
        WQ_WAIT_COMPARE(v.standInLog(), QStringLiteral("args 0\nroot %1\n").arg(v.h.t.root()), "corsalix's start lines");
    }

    void lockTimeoutWritesNothing()
    {
        Saving v(2);
        ent_ridavi::saveOptions().lockLimit = 300ms;
        LockServer server({"-"}); // never answers
        v.pointLockAt(server.port());
        ScriptedPrompt p;
        p.expectTell(kNoAccess);
        v.click();
        QVERIFY(p.done());
        QVERIFY(v.queue().isEmpty());
        QVERIFY(v.flagsKept());
    }

    void failingQueueWritesNoneAndReleasesTheLock_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("table dropped") << R"(DROP TABLE "jyusin")";
        QTest::newRow("fails midway") << R"(INSERT INTO "jyusin" ("1","2") VALUES ('99','earlier');
            CREATE TRIGGER "full" BEFORE INSERT ON "jyusin" WHEN NEW."1" = '53'
            BEGIN SELECT RAISE(ABORT, 'disk full'); END)";
    }
    void failingQueueWritesNoneAndReleasesTheLock()
    {
        QFETCH(QString, sql);
        Saving v(1);
        LockServer server;
        v.pointLockAt(server.port());
        v.h.t.open(tree::receptionDb(v.h.t.root(), 1)).execScript(sql);
        {
            ScriptedPrompt p;
            p.expectTell(QStringLiteral("hanjyusin01.mdb"));
            v.click();
        }
        WQ_WAIT_COMPARE(server.received.value(3), QByteArray("en"), "the lock given back");
        QVERIFY(v.flagsKept());
        QVERIFY(v.s->isEnabled());
        if (QTest::currentDataTag() == QLatin1String("fails midway"))
            QCOMPARE(v.queue(), QStringList{QStringLiteral("99|earlier")});
    }

    // A save whose corsalix did not end with 0 within the wait says so, that
    // choosing the employee again shows what is stored, and what brings in
    // whatever still waits.
    void corsalixThatDidNotImportIsReported_data()
    {
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<bool>("told");
        QTest::newRow("ends with 0") << QByteArray("exit=0\n") << false;
        QTest::newRow("ends with 1") << QByteArray("exit=1\n") << true;
        QTest::newRow("ends with 2") << QByteArray("exit=2\n") << true;
        QTest::newRow("killed") << QByteArray("kill=1\n") << true;
        QTest::newRow("outlasts the wait") << QByteArray("wait=%1\n") << true;
    }
    void corsalixThatDidNotImportIsReported()
    {
        QFETCH(QByteArray, plan);
        QFETCH(bool, told);
        Saving v;
        // A manager that outlasts the wait runs until the test lets it end.
        const QString letGo = v.h.t.root() + QStringLiteral("/let-go");
        const auto ending = qScopeGuard([&] { QFile(letGo).open(QIODevice::WriteOnly); });
        if (plan.contains("%1")) {
            plan = QString::fromUtf8(plan).arg(letGo).toUtf8();
            ent_ridavi::saveOptions().corsalixWait = 300ms;
        }
        v.installStandInWith(plan);
        TellLog boxes;
        v.click();
        if (!told) {
            QCOMPARE(boxes.shown(), QStringList());
            return;
        }
        QCOMPARE(boxes.shown().size(), 1);
        const QString box = boxes.shown().first();
        QVERIFY2(box.startsWith(QStringLiteral("取り込み未完了|")), qPrintable(box));
        // The import may have stored the days before a later program of
        // its run failed, and emptied the queue: the box claims neither that
        // the days wait nor that they are missing.
        QVERIFY2(box.contains(QStringLiteral("待ち時間のうちに正常に終わりませんでした")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("社員を選択し直すと、登録済みの内容が表示されます")), qPrintable(box));
        QVERIFY2(!box.contains(QStringLiteral("取り込まれていません")), qPrintable(box));
        QVERIFY2(!box.contains(QStringLiteral("受信待ちのまま残っています")), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("次に登録したとき")) && box.contains(QStringLiteral("corsalix")), qPrintable(box));
        QCOMPARE(v.queue().size(), 163);
        QVERIFY(v.flagsKept());
        QVERIFY(v.s->isEnabled());
    }

    void corsalixThatCannotStartIsReported()
    {
        Saving v;
        ScriptedPrompt p;
        p.expectTell(QStringLiteral("corsalix"));
        v.click();
        QVERIFY(p.done());
        QVERIFY(p.shown().first().contains(QStringLiteral("次の起動")));
        QCOMPARE(v.queue().size(), 163); // still queued for its next run
    }
};

QTEST_MAIN(TestEntRidaviSave)
#include "test_ent_ridavi_save.moc"
