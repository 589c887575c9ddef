#include "install/layout.h"
#include "platform/paths.h"
#include "platform/run_marker.h"
#include "platform/widgets/picture_button.h"
#include "tests/attendance/screens/office_trees.h"
#include "tests/support/lock_server.h"
#include "tests/support/waits.h"

#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTimer>

#include <optional>

namespace {

// A sum of hhmm values (hours may pass 24) as hhmm.
long long hhmmSum(const QList<long long>& values)
{
    long long minutes = 0;
    for (long long v : values)
        minutes += v / 100 * 60 + v % 100;
    return minutes / 60 * 100 + minutes % 60;
}

// Whether every stored month of syudata agrees with its stored days: the
// totals rows (day 32) of syumei and kinjisyu are the sums of the days, the
// worked and unworked day counts of kinnisu count the days with work, its
// holiday counts the stored holiday kinds, its work-kind counts the days
// with time of that kind. The first disagreement, or "".
QString monthDisagreement(Db& db)
{
    struct Month {
        QList<long long> work, breaks;
        QMap<long long, QList<long long>> kindTimes;  // 勤務種類 -> the days' 時間
        QMap<long long, long long> kindDays;          // 勤務種類 -> days with time
        QMap<QString, long long> holidays;             // k<code> / s<code> -> days
        long long days = 0, worked = 0;
        long long totalWork = -1, totalBreak = -1;
        QMap<long long, long long> kindTotals;
    };
    QMap<QString, Month> months; // employee|yyyymm
    const auto key = [](const Value& employee, long long date) {
        return QStringLiteral("%1|%2").arg(employee.toInteger()).arg(date / 100);
    };
    {
        Stmt st(db, QStringLiteral(R"(SELECT "社員システム番号","出社日","勤務時間","休憩時間" FROM "syumei")"));
        while (st.next()) {
            Month& m = months[key(st.value(0), st.value(1).toInteger())];
            if (st.value(1).toInteger() % 100 == 32) {
                m.totalWork = st.value(2).toInteger();
                m.totalBreak = st.value(3).toInteger();
                continue;
            }
            ++m.days;
            m.work << st.value(2).toInteger();
            m.breaks << st.value(3).toInteger();
            if (st.value(2).toInteger() != 0)
                ++m.worked;
        }
    }
    {
        Stmt st(db, QStringLiteral(R"(SELECT "社員システム番号","年月日","勤務種類","時間" FROM "kinjisyu")"));
        while (st.next()) {
            Month& m = months[key(st.value(0), st.value(1).toInteger())];
            const long long kind = st.value(2).toInteger();
            if (st.value(1).toInteger() % 100 == 32) {
                m.kindTotals[kind] = st.value(3).toInteger();
                continue;
            }
            m.kindTimes[kind] << st.value(3).toInteger();
            m.kindDays[kind] += st.value(3).toInteger() != 0 ? 1 : 0;
        }
    }
    {
        Stmt st(db, QStringLiteral(R"(SELECT "社員システム番号","年月日","システム番号","休出" FROM "kyumei")"));
        while (st.next())
            months[key(st.value(0), st.value(1).toInteger())]
                .holidays[(st.value(3).toInteger() == 0 ? QStringLiteral("k") : QStringLiteral("s"))
                          + QString::number(st.value(2).toInteger())] += 1;
    }
    for (auto m = months.cbegin(); m != months.cend(); ++m) {
        const QString where = m.key() + QStringLiteral(": ");
        if (m->totalWork != hhmmSum(m->work) || m->totalBreak != hhmmSum(m->breaks))
            return where + QStringLiteral("totals %1/%2, days %3/%4")
                               .arg(m->totalWork).arg(m->totalBreak).arg(hhmmSum(m->work)).arg(hhmmSum(m->breaks));
        for (auto k = m->kindTimes.cbegin(); k != m->kindTimes.cend(); ++k)
            if (m->kindTotals.value(k.key(), -1) != hhmmSum(*k))
                return where + QStringLiteral("kind %1 total %2, days %3")
                                   .arg(k.key()).arg(m->kindTotals.value(k.key(), -1)).arg(hhmmSum(*k));
        Stmt counts(db, QStringLiteral(R"(SELECT "システム番号","休暇残業","日数１" FROM "kinnisu"
                                          WHERE "社員システム番号"=? AND "年月"=?)"));
        counts.bindAll({Value(m.key().section(u'|', 0, 0).toLongLong()), Value(m.key().section(u'|', 1, 1).toLongLong())});
        int rows = 0;
        while (counts.next()) {
            ++rows;
            const long long code = counts.value(0).toInteger();
            const long long kind = counts.value(1).toInteger();
            const long long count = counts.value(2).toInteger();
            long long expected = 0;
            if (kind == 0 && code == -1)
                expected = m->worked;
            else if (kind == 0 && code == -2)
                expected = m->days - m->worked;
            else if (kind == 0)
                expected = m->kindDays.value(code);
            else
                expected = m->holidays.value((kind == 1 ? QStringLiteral("k") : QStringLiteral("s")) + QString::number(code));
            if (count != expected)
                return where + QStringLiteral("count %1/%2 is %3, the days say %4").arg(code).arg(kind).arg(count).arg(expected);
        }
        if (rows == 0)
            return where + QStringLiteral("no day counts");
    }
    return months.isEmpty() ? QStringLiteral("no month stored") : QString();
}

// Employees of the office test, beside the harness's own: work type 7.
void addEmployees(FixtureTree& t, const QStringList& numbers)
{
    Db db = t.syudata();
    long long system = 20;
    for (const QString& number : numbers) {
        ++system;
        db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (?,?,?))"),
                {system, number, QStringLiteral("社員 ") + number});
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (?, 7))"), {system});
    }
}

// The lock server of the office: wq_lock_peer, logging every message.
struct LockPeer {
    QProcess process;
    QString log;
    quint16 port = 0;

    // False when it did not come up.
    bool start(const QTemporaryDir& dir)
    {
        const QString portFile = dir.filePath(QStringLiteral("lock.port"));
        log = dir.filePath(QStringLiteral("lock.log"));
        process.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_lock_peer"), {portFile, log});
        if (!test_waits::started(process, QStringLiteral("wq_lock_peer to start")))
            return false;
        const QString what = QStringLiteral("wq_lock_peer's port file");
        const bool came = test_waits::until(
            [&] {
                QFile portText(portFile);
                if (portText.open(QIODevice::ReadOnly))
                    port = static_cast<quint16>(portText.readAll().trimmed().toUInt());
                return port != 0 || process.state() == QProcess::NotRunning;
            },
            what);
        if (!came)
            qWarning("%s", qPrintable(test_waits::hangMessage(what)));
        return port != 0;
    }
    ~LockPeer()
    {
        process.kill();
        test_waits::finished(process, QStringLiteral("wq_lock_peer to end"));
    }
};

// Another PC of the office: wq_office_pc on its own tree, driven line by
// line.
class OtherPc {
public:
    explicit OtherPc(const Pc& pc)
    {
        process_.setProcessEnvironment(pc.environment());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        test_waits::startInOwnGroup(process_, qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_office_pc"), {});
    }
    // A hang of its quit fails the test, and ends it and what it started.
    ~OtherPc()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        send(QStringLiteral("quit"));
        const QString what = QStringLiteral("the other PC to quit");
        if (!test_waits::finished(process_, what) && !QTest::currentTestFailed())
            QTest::qFail(qPrintable(test_waits::hangMessage(what)), __FILE__, __LINE__);
    }
    OtherPc(const OtherPc&) = delete;
    OtherPc& operator=(const OtherPc&) = delete;

    bool started() { return test_waits::started(process_, QStringLiteral("the other PC to start")); }

    void send(const QString& line) { process_.write(line.toUtf8() + '\n'); }

    // The boxes of the answer to the line sent last; nothing when a step
    // failed there, it ended first, or the answer hung (which ends it).
    std::optional<QStringList> reply()
    {
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
                if (!line.startsWith(office::kReply)) {
                    // Its checks that failed, and their details.
                    if (line.startsWith(QLatin1String("FAIL")) || line.startsWith(u' '))
                        qInfo("other PC: %s", qPrintable(line));
                    continue;
                }
                if (line == office::kReply + QStringLiteral(" failed"))
                    return std::nullopt;
                return office::boxesOf(line);
            }
            if (!test_waits::lineReady(process_, QStringLiteral("the other PC's reply")))
                return std::nullopt;
        }
    }

    std::optional<QStringList> ask(const QString& line)
    {
        send(line);
        return reply();
    }

    QProcess& process() { return process_; }

private:
    QProcess process_;
};

// Tree A, the server, with its employees and work types, the programs and
// the lock server; PCs B and C laid out on it by the installer. B runs the
// test's own screen, C is another PC.
struct Office {
    AttendanceHarness h;
    const PatientSaves waits;
    Pc server{h.t.root(), h.t.configPath()};
    QTemporaryDir pcDir;
    LockPeer lock;
    std::unique_ptr<Pc> b, c;

    Office()
    {
        addEmployees(h.t, {QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40")});
        install::copyPrograms(server.root, qEnvironmentVariable("WQ_BIN_DIR"));
    }

    // False when a tree or the lock server could not be laid out.
    bool layOut()
    {
        if (!lock.start(pcDir))
            return false;
        b = layOutSecondPc(pcDir, QStringLiteral("b"), server, lock.port);
        c = layOutSecondPc(pcDir, QStringLiteral("c"), server, lock.port);
        return b && c && server.start();
    }

    long long queued() const
    {
        return h.t.open(tree::receptionDb(server.root, 1)).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger();
    }
    // The highest record number the queue ever handed out: a save that
    // queued anything moves it on, whether or not its records were imported
    // and deleted since.
    long long lastQueueNumber() const
    {
        return h.t.open(tree::receptionDb(server.root, 1))
            .scalar(QStringLiteral(R"(SELECT coalesce(max("seq"), 0) FROM "sqlite_sequence" WHERE "name" = 'jyusin')"))
            .toInteger();
    }
    bool managerRuns() const { return RunMarker::isHeld(tree::runMarker(server.root, QStringLiteral("corsalix"))); }

    // The server's import is killed as it starts, or is the real one again.
    bool breakImport() const
    {
        const QString import = tree::receptionImport(server.root);
        QFile plan(import + QStringLiteral(".plan"));
        return QFile::remove(import)
            && QFile::copy(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_reception_standin"), import)
            && plan.open(QIODevice::WriteOnly) && plan.write("kill=1\n") > 0;
    }
    bool mendImport() const
    {
        const QString import = tree::receptionImport(server.root);
        return QFile::remove(import) && QFile::copy(qEnvironmentVariable("WQ_BIN_DIR") + QStringLiteral("/dravinet"), import);
    }

    // A stored day of an employee as arrival-departure, "" when none.
    QString storedDay(const QString& employee, int date) const
    {
        return h.t.syudata()
            .scalar(QStringLiteral(R"(SELECT m."出社時間" || '-' || m."退社時間" FROM "syumei" m
                                      JOIN "syain" s ON s."システム番号" = m."社員システム番号"
                                      WHERE s."社員番号" = ? AND m."出社日" = ?)"),
                    {employee, date})
            .toText();
    }
};

// The box of each way a save ends, by the word the steps use for it.
const QMap<QString, QString> kSaveEndings{
    {QStringLiteral("ok"), QString()},
    {QStringLiteral("stored"), QStringLiteral("画面に読み込んだ後に変更されています")},
    {QStringLiteral("queued"), QStringLiteral("それを取り込みました")},
    {QStringLiteral("queuedNotImported"), QStringLiteral("取り込みを始めましたが、正常に終わりませんでした")},
    {QStringLiteral("notImported"), QStringLiteral("待ち時間のうちに正常に終わりませんでした")},
};

// Runs steps of the office, each "<who> <what> [<argument>]": who is B (the
// screen here), C (the other PC) or A (the server); what is choose
// <社員番号>, type <day:arrival:departure>, save <ending> (a key of
// kSaveEndings), or, for A, breakImport and mendImport. A refused save
// queues nothing and leaves B's input on its screen. Every day of a save
// that went in, or was queued, is to be stored as typed; the days each PC
// typed since it chose the employee.
void runSteps(Office& o, ent_ridavi* b, OtherPc* c, const QStringList& steps, QMap<QString, QString>& expected)
{
    QMap<QString, QString> chosen;         // PC -> 社員番号
    QMap<QString, QStringList> typed;      // PC -> days typed since
    for (const QString& step : steps) {
        const QString who = step.section(u' ', 0, 0);
        const QString what = step.section(u' ', 1, 1);
        const QString arg = step.section(u' ', 2);
        const QByteArray where = step.toUtf8();
        if (who == QLatin1String("A")) {
            QVERIFY2(what == QLatin1String("breakImport") ? o.breakImport() : o.mendImport(), where.constData());
            continue;
        }
        QVERIFY2(who == QLatin1String("B") || c, where.constData());
        QStringList boxes;
        const long long numberedBefore = o.lastQueueNumber();
        if (who == QLatin1String("B")) {
            if (what == QLatin1String("choose"))
                chooseEmployee(b, arg);
            else if (what == QLatin1String("type"))
                typeDay(b, arg);
            else
                boxes = clickSave(b);
            QVERIFY2(!QTest::currentTestFailed(), where.constData());
        } else {
            const std::optional<QStringList> answer =
                c->ask(what == QLatin1String("save") ? what : what + u' ' + arg);
            QVERIFY2(answer, where.constData());
            boxes = *answer;
        }
        if (what == QLatin1String("choose")) {
            chosen[who] = arg;
            typed[who].clear();
            continue;
        }
        if (what == QLatin1String("type")) {
            typed[who] << arg;
            continue;
        }
        QVERIFY2(kSaveEndings.contains(arg), where.constData());
        const QString box = kSaveEndings.value(arg);
        if (box.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(step + u'\n' + boxes.join(u'\n')));
        } else {
            QVERIFY2(boxes.size() == 1 && boxes.first().contains(box), qPrintable(step + u'\n' + boxes.join(u'\n')));
        }
        const bool wentIn = arg == QLatin1String("ok") || arg == QLatin1String("notImported");
        if (wentIn) {
            for (const QString& day : typed[who])
                expected[chosen[who] + u'|' + day.section(u':', 0, 0)] = day.section(u':', 1, 1) + u'-' + day.section(u':', 2, 2);
            continue;
        }
        QVERIFY2(o.lastQueueNumber() == numberedBefore, qPrintable(step + QStringLiteral(": the refused save queued records")));
        if (who == QLatin1String("B"))
            for (const QString& day : typed[who]) {
                const int row = day.section(u':', 0, 0).toInt();
                QVERIFY2(b->hyou->textMatrix(row, 2).remove(u':') == day.section(u':', 1, 1)
                             && b->hyou->textMatrix(row, 3).remove(u':') == day.section(u':', 2, 2),
                         qPrintable(step + QStringLiteral(": the typed day %1 is gone from the screen").arg(day)));
            }
    }
}

// Every expected day is stored as typed (April 2026), nothing waits, no
// manager runs, and every stored month agrees with its stored days.
void checkStored(const Office& o, const QMap<QString, QString>& expected)
{
    WQ_WAIT_UNTIL(o.queued() == 0 && !o.managerRuns(), "the queue emptied and no corsalix running");
    for (auto e = expected.cbegin(); e != expected.cend(); ++e) {
        const int date = 20260400 + e.key().section(u'|', 1, 1).toInt();
        QVERIFY2(o.storedDay(e.key().section(u'|', 0, 0), date) == e.value(),
                 qPrintable(QStringLiteral("%1 on %2: stored %3, typed %4")
                                .arg(e.key().section(u'|', 0, 0)).arg(date).arg(o.storedDay(e.key().section(u'|', 0, 0), date), e.value())));
    }
    Db syudata = o.h.t.syudata();
    QCOMPARE(monthDisagreement(syudata), QString());
}

} // namespace

// Trees on one machine: a server root and second PCs laid out on it by the
// installer, with a lock server standing in on loopback. Nobody runs
// corsalix by hand: each save starts it.
class TestSecondPc : public QObject {
    Q_OBJECT

private slots:
    void savedOnTheSecondPcReachesTheServer()
    {
        AttendanceHarness h; // tree A, the server, with its employees and work types
        const PatientSaves waits;
        const Pc server{h.t.root(), h.t.configPath()};
        install::copyPrograms(server.root, qEnvironmentVariable("WQ_BIN_DIR"));
        LockServer lock;

        QTemporaryDir pcDir;
        const std::unique_ptr<Pc> second = layOutSecondPc(pcDir, QStringLiteral("wq"), server, lock.port());
        QVERIFY(second);

        const auto registry = [&] {
            Db db = h.t.allsystem();
            Stmt rows(db, QStringLiteral(R"(SELECT "製品番号","受信ファイルpafi" FROM "allsystem" ORDER BY rowid)"));
            QStringList out;
            while (rows.next())
                out << rows.value(0).toText() + u'|' + rows.value(1).toText();
            return out;
        };
        QVERIFY(server.start());
        const QStringList registered{QStringLiteral("R700|") + tree::receptionImport(server.root)};
        QCOMPARE(registry(), registered);
        QVERIFY(second->start());
        QCOMPARE(shared().server_root, server.root);
        QCOMPARE(shared().server_mode, 1);
        QCOMPARE(registry(), registered);

        // The second PC saves day 1 under the lock; the save's own corsalix
        // carries it into syudata.mdb of the server root.
        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        typeDayTimes(s, 1, QStringLiteral("800"), QStringLiteral("1930"));
        {
            ScriptedPrompt none;
            PatientSaves::renew();
            QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
            WQ_WAIT_COMPARE(lock.received, (QByteArrayList{"127.0.0.1##", "st", "so", "en", "eo"}),
                            "the save's lock messages");
        }
        const auto queued = [&] {
            return h.t.open(tree::receptionDb(server.root, 1)).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger();
        };
        WQ_WAIT_COMPARE(queued(), 0, "the queue emptied");
        QCOMPARE(h.t.syudata()
                     .scalar(QStringLiteral(R"(SELECT "出社時間" || '-' || "退社時間" FROM "syumei"
                                               WHERE "社員システム番号"=1 AND "出社日"=20260401)"))
                     .toText(),
                 QStringLiteral("800-1930"));

        // Later starts of either PC leave the registered import as it is.
        QVERIFY(server.start());
        QCOMPARE(registry(), registered);
        QVERIFY(second->start());
        QCOMPARE(registry(), registered);
    }

    // Two second PCs save close together, each save with its own corsalix
    // run on the server root: B here, C as another process. B saves 10's
    // days in two saves with the month read back in between. Everything
    // saved ends up stored, and every stored month agrees with its stored
    // days.
    void officeOfThreeTreesKeepsEverySave()
    {
        Office o;
        QVERIFY(o.layOut());

        const QList<PlannedSave> planB{
            {"10", {"1:800:1700", "2:830:1900", "3:800:1730"}},
            {"20", {"1:900:1800", "2:900:2000"}},
            {"10", {"4:800:1700", "5:700:1600", "6:800:2100", "7:800:1715"}},
            {"20", {"3:900:1800"}},
            {"20", {"4:800:1800", "2:900:1700"}},
            {"10", {"8:900:1800"}},
        };
        const QList<PlannedSave> planC{
            {"30", {"1:800:1700", "2:800:1800"}},
            {"40", {"1:700:1900"}},
            {"30", {"3:800:1700"}},
            {"40", {"2:800:1700", "3:800:2200"}},
            {"30", {"4:800:1700", "1:900:1700"}},
            {"40", {"4:830:1730"}},
        };

        OtherPc c(*o.c);
        QVERIFY(c.started());
        c.send(QStringLiteral("plan ") + planText(planC));

        QVERIFY(o.b->start());
        ent_ridavi* s = o.h.open();
        savePlan(s, planB);
        if (QTest::currentTestFailed())
            return;
        // C may have ended during B's saves already.
        const std::optional<QStringList> cBoxes = c.reply();
        QVERIFY(cBoxes);
        QCOMPARE(*cBoxes, QStringList());

        // Every saved day as typed last.
        QMap<QString, QString> expected; // employee|day -> arrival-departure
        for (const QList<PlannedSave>& plan : {planB, planC})
            for (const PlannedSave& p : plan)
                for (const QString& day : p.days)
                    expected[p.employee + u'|' + day.section(u':', 0, 0)] = day.section(u':', 1, 1) + u'-' + day.section(u':', 2, 2);
        checkStored(o, expected);

        // Each save took the lock once, and no two PCs held it together.
        QFile log(o.lock.log);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QMap<QString, QStringList> byConnection;
        int holders = 0;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QString text = QString::fromLatin1(line);
            const QString what = text.section(u' ', 1);
            if (what == QLatin1String("+lock"))
                QVERIFY2(++holders == 1, "two PCs held the lock together");
            else if (what == QLatin1String("-lock"))
                --holders;
            else if (what != QLatin1String("closed"))
                byConnection[text.section(u' ', 0, 0)] << what;
        }
        QCOMPARE(byConnection.size(), planB.size() + planC.size());
        for (const QStringList& messages : byConnection)
            QCOMPARE(messages, (QStringList{"127.0.0.1##", "st", "so", "en", "eo"}));
    }

    // A screen that loaded a month before another PC's save, or while an
    // earlier save still waits for its import, does not overwrite it: its
    // save is refused with its input kept, and goes in once the employee is
    // chosen again.
    void aSaveNeverOverwritesAnotherPcs_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("both PCs open a month with days") << QStringList{
            "B choose 10", "B type 1:800:1700", "B type 2:800:1800", "B save ok",
            "B choose 10", "C choose 10",
            "B type 8:800:1700", "B type 9:830:1900", "B save ok",
            "C type 10:800:1700", "C type 11:900:1800", "C save stored",
            "C choose 10", "C type 10:800:1700", "C type 11:900:1800", "C save ok"};
        QTest::newRow("both PCs open a month with nothing stored") << QStringList{
            "B choose 20", "C choose 20",
            "B type 2:800:1700", "B type 3:800:1700", "B type 4:900:1800", "B save ok",
            "C type 5:800:1700", "C type 6:800:1900", "C save stored",
            "C choose 20", "C type 5:800:1700", "C type 6:800:1900", "C save ok"};
        QTest::newRow("a correction made on the other PC") << QStringList{
            "B choose 30", "B type 22:900:1800", "B save ok",
            "C choose 30", "C type 22:800:1200", "C save ok",
            "B type 23:800:1700", "B save stored",
            "B choose 30", "B type 23:800:1700", "B save ok"};
        QTest::newRow("an import that failed") << QStringList{
            "C choose 40", "C type 16:800:1700", "C save ok",
            "A breakImport", "C type 17:800:1700", "C save notImported",
            "B choose 40", "B type 18:900:1800", "B save queuedNotImported", "A mendImport",
            "B save queued",
            "B choose 40", "B type 18:900:1800", "B save ok"};
    }
    void aSaveNeverOverwritesAnotherPcs()
    {
        QFETCH(QStringList, steps);
        Office o;
        QVERIFY(o.layOut());
        OtherPc c(*o.c);
        QVERIFY(c.started());
        QVERIFY(o.b->start());
        ent_ridavi* b = o.h.open();
        QMap<QString, QString> expected;
        runSteps(o, b, &c, steps, expected);
        if (QTest::currentTestFailed())
            return;
        checkStored(o, expected);
    }

    // Another PC's save of the same month imported while this screen's own
    // import runs, after it carried this screen's days in: the screen then
    // shows the month as stored, that PC's day included, with its current
    // cell kept, and its next save keeps that day in the totals.
    void anotherPcsImportDuringThisScreensImport()
    {
        Office o;
        QVERIFY(o.layOut());
        OtherPc c(*o.c);
        QVERIFY(c.started());
        QVERIFY(o.b->start());
        ent_ridavi* b = o.h.open();

        // The server's manager as B's save starts it: the real one, then,
        // once it carried B's days in, a pause that C's whole save fills.
        const QString exeDir = tree::sharedExeDir(o.server.root);
        const QString manager = exeDir + QStringLiteral("/corsalix");
        const QString real = exeDir + QStringLiteral("/corsalix.real");
        const QString bImported = o.pcDir.filePath(QStringLiteral("b-imported"));
        const QString cSaved = o.pcDir.filePath(QStringLiteral("c-saved"));
        // The stand-in waits for it however the test ends.
        const auto letGo = qScopeGuard([&] { QFile(cSaved).open(QIODevice::WriteOnly); });
        const auto plan = [&](const QByteArray& text) {
            QFile f(manager + QStringLiteral(".plan"));
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
        };
        QVERIFY(QFile::rename(manager, real));
        QVERIFY(QFile::copy(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_reception_standin"), manager));
        QVERIFY(plan("run=" + real.toUtf8() + "\ntouch=" + bImported.toUtf8() + "\nwait=" + cSaved.toUtf8() + "\n"));

        // C's save, run from B's wait for its manager once B's days are in.
        QTimer onBImported;
        bool cDone = false;
        std::optional<QStringList> cBoxes;
        QObject::connect(&onBImported, &QTimer::timeout, [&] {
            if (cDone || !QFile::exists(bImported))
                return;
            cDone = true;
            onBImported.stop();
            if (plan("run=" + real.toUtf8() + "\n") && c.ask(QStringLiteral("choose 10")) && c.ask(QStringLiteral("type 3:800:1700")))
                cBoxes = c.ask(QStringLiteral("save"));
            QFile(cSaved).open(QIODevice::WriteOnly);
        });

        chooseEmployee(b, QStringLiteral("10"));
        typeDay(b, QStringLiteral("1:830:1800"));
        b->hyou->setTopRow(5);
        clickCell(b->hyou, 9, 4);
        const int topRow = b->hyou->topRow();
        onBImported.start(10);
        QCOMPARE(clickSave(b), QStringList());
        QVERIFY(cDone);
        QCOMPARE(cBoxes, std::optional<QStringList>(QStringList()));
        QCOMPARE(o.storedDay(QStringLiteral("10"), 20260403), QStringLiteral("800-1700"));

        // The month as stored: B's day and C's, the cell and the scroll kept.
        QCOMPARE(b->hyou->textMatrix(1, 2), QStringLiteral("8:30"));
        QCOMPARE(b->hyou->textMatrix(3, 2), QStringLiteral("8:00"));
        QCOMPARE(b->hyou->textMatrix(3, 3), QStringLiteral("17:00"));
        QCOMPARE(b->hyou->row(), 9);
        QCOMPARE(b->hyou->col(), 4);
        QCOMPARE(b->hyou->topRow(), topRow);

        // B's next save goes in with C's day kept.
        QMap<QString, QString> expected{{QStringLiteral("10|1"), QStringLiteral("830-1800")},
                                        {QStringLiteral("10|2"), QStringLiteral("900-1700")},
                                        {QStringLiteral("10|3"), QStringLiteral("800-1700")}};
        typeDay(b, QStringLiteral("2:900:1700"));
        QCOMPARE(clickSave(b), QStringList());
        checkStored(o, expected);
    }

    // A stand-alone tree whose import failed once: the next save of that
    // employee is refused and brings the waiting records in; chosen again,
    // the employee's save goes in.
    void standAloneImportThatFailed()
    {
        Office o;
        QVERIFY(o.server.start());
        QCOMPARE(shared().server_mode, 0);
        ent_ridavi* b = o.h.open();
        QMap<QString, QString> expected;
        runSteps(o, b, nullptr,
                 {"B choose 10", "B type 3:800:1700", "A breakImport", "B save notImported", "A mendImport",
                  "B type 4:800:1800", "B save queued", "B choose 10", "B type 4:800:1800", "B save ok"},
                 expected);
        if (QTest::currentTestFailed())
            return;
        checkStored(o, expected);
    }
};

QTEST_MAIN(TestSecondPc)
#include "test_second_pc.moc"
