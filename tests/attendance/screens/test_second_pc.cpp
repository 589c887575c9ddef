#include "install/layout.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/run_marker.h"
#include "platform/widgets/picture_button.h"
#include "shell/startup.h"
#include "tests/attendance/screens/attendance_fixture.h"
#include "tests/support/lock_server.h"
#include "tests/support/scripted_prompt.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <memory>

namespace {

// One PC's tree and deployment file.
struct Pc {
    QString root;
    QString config;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_WQ_ROOT"), root);
        env.insert(QStringLiteral("VELMORA_WQ_CONFIG"), config);
        return env;
    }

    // ridavi's start-up steps as this PC runs them.
    bool start() const
    {
        qputenv("VELMORA_WQ_ROOT", QFile::encodeName(root));
        qputenv("VELMORA_WQ_CONFIG", QFile::encodeName(config));
        resetDeployment();
        shared() = SharedState();
        ScriptedPrompt noBoxes;
        Value syokai_flg;
        return run_startup(syokai_flg) != StartupNext::Stop;
    }

    // A program with this PC's tree and deployment file; its exit code.
    int run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        const QByteArray err = p.readAllStandardError();
        if (!err.isEmpty())
            qWarning("%s", err.constData());
        return p.exitCode();
    }
};

// A second PC laid out on the server root by the installer, with its own
// deployment file pointing at the lock server's port.
std::unique_ptr<Pc> layOutSecondPc(const QTemporaryDir& dir, const QString& name, const Pc& server, quint16 lockPort)
{
    auto pc = std::make_unique<Pc>(Pc{dir.filePath(name), dir.filePath(name + QStringLiteral(".conf"))});
    Deployment d;
    d.databasePassword = FixtureTree::key();
    d.lockPort = lockPort;
    writeDeployment(pc->config, d);
    if (pc->run(qEnvironmentVariable("WQ_BIN_DIR") + QStringLiteral("/wq-install"),
                {"--server-root", server.root, "--usage", "1", "--lock-server", "127.0.0.1"})
        != 0)
        return nullptr;
    return pc;
}

// One save: an employee's days typed, each as day:arrival:departure.
struct PlannedSave {
    QString employee;
    QStringList days;
};

// Plans as text, for a PC run as a child process: saves apart by ";", the
// employee and its days by ",".
QString planText(const QList<PlannedSave>& plan)
{
    QStringList saves;
    for (const PlannedSave& p : plan)
        saves << (QStringList{p.employee} + p.days).join(u',');
    return saves.join(u';');
}

QList<PlannedSave> planOf(const QString& text)
{
    QList<PlannedSave> plan;
    for (const QString& save : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = save.split(u',');
        plan << PlannedSave{parts.first(), parts.mid(1)};
    }
    return plan;
}

// Types and saves each planned save on the attendance screen, choosing the
// employee anew for each (which reads the period back from the database).
void savePlan(ent_ridavi* s, const QList<PlannedSave>& plan)
{
    for (const PlannedSave& p : plan) {
        chooseEmployee(s, p.employee);
        for (const QString& day : p.days)
            typeDayTimes(s, day.section(u':', 0, 0).toInt(), day.section(u':', 1, 1), day.section(u':', 2, 2));
        ScriptedPrompt none;
        QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY2(none.shown().isEmpty(), qPrintable(none.shown().join(u'\n')));
    }
}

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

const char* const kPlanVariable = "WQ_OFFICE_PC_PLAN";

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
            QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
            QTRY_COMPARE(lock.received, (QByteArrayList{"127.0.0.1##", "st", "so", "en", "eo"}));
        }
        const auto queued = [&] {
            return h.t.open(tree::receptionDb(server.root, 1)).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger();
        };
        QTRY_COMPARE_WITH_TIMEOUT(queued(), 0, 30000);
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
    // run on the server root: B here, C as a child process running this
    // test's savesOfAnotherPc. B saves 10's days in two saves with the month
    // read back in between. Everything saved ends up stored, and every
    // stored month agrees with its stored days.
    void officeOfThreeTreesKeepsEverySave()
    {
        AttendanceHarness h; // tree A
        addEmployees(h.t, {QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40")});
        const Pc server{h.t.root(), h.t.configPath()};
        install::copyPrograms(server.root, qEnvironmentVariable("WQ_BIN_DIR"));

        QTemporaryDir pcDir;
        const QString portFile = pcDir.filePath(QStringLiteral("lock.port"));
        const QString lockLog = pcDir.filePath(QStringLiteral("lock.log"));
        QProcess lockPeer;
        lockPeer.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_lock_peer"), {portFile, lockLog});
        QVERIFY(lockPeer.waitForStarted());
        const auto stopPeer = qScopeGuard([&] {
            lockPeer.kill();
            lockPeer.waitForFinished();
        });
        QTRY_VERIFY(QFile::exists(portFile));
        QFile portText(portFile);
        QVERIFY(portText.open(QIODevice::ReadOnly));
        const quint16 port = static_cast<quint16>(portText.readAll().trimmed().toUInt());
        QVERIFY(port != 0);

        const std::unique_ptr<Pc> b = layOutSecondPc(pcDir, QStringLiteral("b"), server, port);
        const std::unique_ptr<Pc> c = layOutSecondPc(pcDir, QStringLiteral("c"), server, port);
        QVERIFY(b && c);
        QVERIFY(server.start());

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

        QProcess pcC;
        QProcessEnvironment env = c->environment();
        env.insert(QString::fromLatin1(kPlanVariable), planText(planC));
        pcC.setProcessEnvironment(env);
        pcC.setProcessChannelMode(QProcess::ForwardedChannels);
        pcC.start(QCoreApplication::applicationFilePath(), {QStringLiteral("savesOfAnotherPc")});
        QVERIFY(pcC.waitForStarted());
        const auto stopC = qScopeGuard([&] {
            if (pcC.state() != QProcess::NotRunning) {
                pcC.kill();
                pcC.waitForFinished();
            }
        });

        QVERIFY(b->start());
        ent_ridavi* s = h.open();
        savePlan(s, planB);
        if (QTest::currentTestFailed())
            return;

        // It may have ended during B's saves already.
        QVERIFY(pcC.state() == QProcess::NotRunning || pcC.waitForFinished(180000));
        QCOMPARE(pcC.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pcC.exitCode(), 0);

        // A bounded wait for the last manager.
        const QString marker = tree::runMarker(server.root, QStringLiteral("corsalix"));
        const auto queued = [&] {
            return h.t.open(tree::receptionDb(server.root, 1)).scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger();
        };
        QTRY_VERIFY_WITH_TIMEOUT(queued() == 0 && !RunMarker::isHeld(marker), 60000);

        // Every saved day as typed last.
        QMap<QString, QString> expected; // employee|yyyymmdd -> arrival-departure
        for (const QList<PlannedSave>& plan : {planB, planC})
            for (const PlannedSave& p : plan)
                for (const QString& day : p.days)
                    expected[p.employee + QStringLiteral("|202604%1").arg(day.section(u':', 0, 0).toInt(), 2, 10, QChar(u'0'))] =
                        day.section(u':', 1, 1) + u'-' + day.section(u':', 2, 2);
        Db syudata = h.t.syudata();
        for (auto e = expected.cbegin(); e != expected.cend(); ++e)
            QCOMPARE(syudata
                         .scalar(QStringLiteral(R"(SELECT m."出社時間" || '-' || m."退社時間" FROM "syumei" m
                                                   JOIN "syain" s ON s."システム番号" = m."社員システム番号"
                                                   WHERE s."社員番号" = ? AND m."出社日" = ?)"),
                                 {e.key().section(u'|', 0, 0), e.key().section(u'|', 1, 1).toLongLong()})
                         .toText(),
                     e.value());
        QCOMPARE(monthDisagreement(syudata), QString());

        // Each save took the lock once, and no two PCs held it together.
        QFile log(lockLog);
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

    // The third PC of officeOfThreeTreesKeepsEverySave, run as a child
    // process on its own tree.
    void savesOfAnotherPc()
    {
        const QString plan = qEnvironmentVariable(kPlanVariable);
        if (plan.isEmpty())
            QSKIP("the third PC of the office test, started by it");
        const Pc pc{qEnvironmentVariable("VELMORA_WQ_ROOT"), qEnvironmentVariable("VELMORA_WQ_CONFIG")};
        AttendanceHarness h;
        QVERIFY(pc.start());
        QCOMPARE(shared().server_mode, 1);
        savePlan(h.open(), planOf(plan));
    }
};

QTEST_MAIN(TestSecondPc)
#include "test_second_pc.moc"
