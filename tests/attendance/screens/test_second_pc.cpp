#include "install/layout.h"
#include "platform/deployment.h"
#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "shell/startup.h"
#include "tests/attendance/screens/attendance_fixture.h"
#include "tests/support/lock_server.h"
#include "tests/support/scripted_prompt.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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

} // namespace

// Two trees on one machine: a server root and a second PC laid out on it by
// the installer, with a lock server standing in on loopback.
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
        const Pc second{pcDir.path() + QStringLiteral("/wq"), pcDir.path() + QStringLiteral("/wq.conf")};
        Deployment d;
        d.databasePassword = FixtureTree::key();
        d.lockPort = lock.port();
        writeDeployment(second.config, d);
        QCOMPARE(second.run(qEnvironmentVariable("WQ_BIN_DIR") + QStringLiteral("/wq-install"),
                            {"--server-root", server.root, "--usage", "1", "--lock-server", "127.0.0.1"}),
                 0);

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
        QVERIFY(second.start());
        QCOMPARE(shared().server_root, server.root);
        QCOMPARE(shared().server_mode, 1);
        QCOMPARE(registry(), registered);

        // The second PC saves day 1 under the lock; nothing is started there.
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
        QVERIFY(queued() > 0);

        // The manager run on the server root carries the day into syudata.mdb.
        QCOMPARE(server.run(tree::sharedExeDir(server.root) + QStringLiteral("/corsalix"), {}), 0);
        QCOMPARE(queued(), 0);
        QCOMPARE(h.t.syudata()
                     .scalar(QStringLiteral(R"(SELECT "出社時間" || '-' || "退社時間" FROM "syumei"
                                               WHERE "社員システム番号"=1 AND "出社日"=20260401)"))
                     .toText(),
                 QStringLiteral("800-1930"));

        // Later starts of either PC leave the registered import as it is.
        QVERIFY(server.start());
        QCOMPARE(registry(), registered);
        QVERIFY(second.start());
        QCOMPARE(registry(), registered);
    }
};

QTEST_MAIN(TestSecondPc)
#include "test_second_pc.moc"
