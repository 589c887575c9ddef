#include "platform/run_marker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

class TestRunMarker : public QObject {
    Q_OBJECT
private slots:
    void heldByChildUntilKilled()
    {
        QTemporaryDir dir;
        const QString marker = dir.path() + QStringLiteral("/run/corsalix.lock");
        QVERIFY(!RunMarker::isHeld(marker));

        QProcess child;
        child.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_hold_marker"), {marker});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(5000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("held"));

        QVERIFY(RunMarker::isHeld(marker));
        RunMarker mine;
        QVERIFY(mine.acquire(marker).outcome == RunMarker::Outcome::Held); // a second holder is refused

        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QVERIFY(!RunMarker::isHeld(marker));
        QVERIFY(mine.acquire(marker));
        QVERIFY(RunMarker::isHeld(marker)); // seen from another open file in this process too
        mine.release();
        QVERIFY(!RunMarker::isHeld(marker));
    }

    // A marker that cannot be made is told apart from one that is held.
    void cannotBeMade_data()
    {
        QTest::addColumn<QString>("blocker"); // a folder made there, or a file
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("error");
        QTest::newRow("a folder in its place") << "run/corsalix.lock/" << "run/corsalix.lock" << EISDIR;
        QTest::newRow("a file in place of its folder") << "run" << "run/corsalix.lock" << ENOTDIR;
    }
    void cannotBeMade()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, marker);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + marker;
        if (blocker.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(dir.path() + u'/' + blocker));
        } else {
            QFile file(dir.path() + u'/' + blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        RunMarker mine;
        const RunMarker::Acquisition taken = mine.acquire(path);
        QVERIFY(taken.outcome == RunMarker::Outcome::CannotMake);
        QVERIFY2(taken.reason.contains(path) && taken.reason.contains(qt_error_string(error)), qPrintable(taken.reason));
        QVERIFY(!mine.held());
    }

    void checkingDoesNotTakeIt()
    {
        QTemporaryDir dir;
        const QString marker = dir.path() + QStringLiteral("/plunbera.lock");
        RunMarker a;
        QVERIFY(a.acquire(marker));
        QVERIFY(RunMarker::isHeld(marker));
        QVERIFY(RunMarker::isHeld(marker));
        QVERIFY(a.held());
    }
};

QTEST_GUILESS_MAIN(TestRunMarker)
#include "test_run_marker.moc"
