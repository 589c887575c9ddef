#include "platform/run_marker.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
        QVERIFY(!mine.acquire(marker)); // a second holder is refused

        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QVERIFY(!RunMarker::isHeld(marker));
        QVERIFY(mine.acquire(marker));
        QVERIFY(RunMarker::isHeld(marker)); // seen from another open file in this process too
        mine.release();
        QVERIFY(!RunMarker::isHeld(marker));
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
