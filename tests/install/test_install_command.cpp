#include "platform/paths.h"
#include "tests/support/fixture_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run install(const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("WQ_BIN_DIR") + QStringLiteral("/wq-install"), args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestInstallCommand : public QObject {
    Q_OBJECT
private slots:
    void optionsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outPart");
        QTest::addColumn<QString>("errPart");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage: wq-install" << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "never overwritten" << "";
        QTest::newRow("unknown option") << QStringList{"--root=/x"} << 2 << "" << "unknown option '--root=/x'";
        QTest::newRow("unknown after --help") << QStringList{"--help", "now"} << 2 << "" << "unknown option 'now'";
        QTest::newRow("a stray word") << QStringList{"install"} << 2 << "" << "wq-install --help";
    }
    void optionsChangeNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, outPart);
        QFETCH(QString, errPart);
        FixtureTree t(false);
        QVERIFY(QFile::remove(t.configPath()));
        const Run r = install(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.contains(outPart), qPrintable(r.out));
        QVERIFY2(r.err.contains(errPart), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(t.configPath()));
        QCOMPARE(QDir(t.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void saysWhereItInstalled()
    {
        FixtureTree t(false);
        QVERIFY(QFile::remove(t.configPath()));
        const Run r = install({});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFileInfo::exists(tree::losysDb(t.root())));
        const QStringList lines = r.out.split(u'\n');
        QVERIFY(lines.contains(QStringLiteral("wrote deployment file ") + t.configPath()));
        QVERIFY(lines.contains(QStringLiteral("installation tree: ") + t.root()));
        QVERIFY(lines.contains(QStringLiteral("deployment file: ") + t.configPath()));
    }
};

QTEST_MAIN(TestInstallCommand)
#include "test_install_command.moc"
