/*
 * Tests RunMarker, a lock held on a marker file path. A helper process holds the marker while this
 * process checks that isHeld sees it and that acquire is refused with Outcome::Held. Once the
 * helper is killed, the marker is free again and this process can take and release it. Other cases
 * put a folder, a plain file or a FIFO where the marker or its folder should be, and expect
 * CannotMake with a reason text while isHeld stays false. A last case checks that isHeld only
 * looks and never takes or drops a hold.
 */
#include "platform/run_marker.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestRunMarker : public QObject {
    Q_OBJECT
private slots:
    void heldByChildUntilKilled()
    {
        QTemporaryDir dir;
        // The run folder is never made here, so before any holder exists the marker must read as
        // not held, even though its folder is missing.
        const QString marker = dir.path() + QStringLiteral("/run/corsalix.lock");
        QVERIFY(!RunMarker::isHeld(marker));

        QProcess child;
        // qEnvironmentVariable gives an empty string when WQ_TEST_BIN_DIR is unset, so the path
        // becomes "/wq_hold_marker" and the start check below fails instead of running without a
        // holder.
        child.start(qEnvironmentVariable("WQ_TEST_BIN_DIR") + QStringLiteral("/wq_hold_marker"), {marker});
        QVERIFY(test_waits::started(child, QStringLiteral("wq_hold_marker's start")));
        // Waiting for the helper's first line orders the checks after its acquire, so isHeld below
        // does not race it.
        QVERIFY(test_waits::lineReady(child, QStringLiteral("wq_hold_marker's first line")));
        QCOMPARE(child.readLine().trimmed(), QByteArray("held"));

        QVERIFY(RunMarker::isHeld(marker));
        RunMarker mine;
        // A holder in another process is refused with Held, which is told apart from CannotMake.
        QVERIFY(mine.acquire(marker).outcome == RunMarker::Outcome::Held); // a second holder is refused

        // kill ends the helper without any release call, so the marker must free through the
        // process ending alone.
        child.kill();
        WQ_WAIT_FINISHED(child, QStringLiteral("killed wq_hold_marker to end"));
        QVERIFY(!RunMarker::isHeld(marker));
        // An Acquisition tests true when the marker was taken; the same RunMarker that was refused
        // above takes it now.
        QVERIFY(mine.acquire(marker));
        QVERIFY(RunMarker::isHeld(marker)); // seen from another open file in this process too
        mine.release();
        QVERIFY(!RunMarker::isHeld(marker));
    }

    // Something in the marker's place that no program can take as its
    // marker: told apart from a held marker, and never seen as held.
    void cannotBeMade_data()
    {
        QTest::addColumn<QString>("kind"); // what is made at blocker: folder, file or fifo
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("why");
        // qt_error_string gives the system's text for an errno, so the expected reasons follow the
        // platform's wording; the FIFO row has its own fixed wording.
        QTest::newRow("a folder in its place")
            << "folder" << "run/corsalix.lock" << "run/corsalix.lock" << qt_error_string(EISDIR);
        QTest::newRow("a file in place of its folder")
            << "file" << "run" << "run/corsalix.lock" << qt_error_string(ENOTDIR);
        QTest::newRow("a FIFO in its place")
            << "fifo" << "run/corsalix.lock" << "run/corsalix.lock" << QStringLiteral("not a regular file");
    }
    void cannotBeMade()
    {
        QFETCH(QString, kind);
        QFETCH(QString, blocker);
        QFETCH(QString, marker);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + marker;
        const QString blockerPath = dir.path() + u'/' + blocker;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(blockerPath));
        } else if (kind == QLatin1String("file")) {
            QFile file(blockerPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // mkfifo needs the parent folder to exist, so it is made first.
            QVERIFY(QDir().mkpath(QFileInfo(blockerPath).absolutePath()));
            QCOMPARE(::mkfifo(QFile::encodeName(blockerPath).constData(), 0644), 0);
        }

        // Looked at off this thread, so that an open that waits for a FIFO's
        // writer fails the test instead of hanging it.
        auto looked = std::async(std::launch::async, [path] { return RunMarker::isHeld(path); });
        if (looked.wait_for(test_waits::untilHang()) != std::future_status::ready) {
            // A non-blocking write open on the FIFO releases a reader stuck in open, so the worker
            // thread can end; without it, the future's destructor would wait on that thread when
            // QFAIL returns.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK); // lets it go
            ::close(writer);
            QFAIL(qPrintable(test_waits::hangMessage(QStringLiteral("a look at the marker"))));
        }
        QVERIFY(!looked.get());

        RunMarker mine;
        const RunMarker::Acquisition taken = mine.acquire(path);
        QVERIFY(taken.outcome == RunMarker::Outcome::CannotMake);
        // The reason is "cannot make the run marker ", then the path, ": " and the cause.
        QCOMPARE(taken.reason, QStringLiteral("cannot make the run marker ") + path + QStringLiteral(": ") + why);
        // A failed acquire leaves the RunMarker holding nothing.
        QVERIFY(!mine.held());
    }

    void checkingDoesNotTakeIt()
    {
        QTemporaryDir dir;
        const QString marker = dir.path() + QStringLiteral("/plunbera.lock");
        RunMarker a;
        QVERIFY(a.acquire(marker));
        // isHeld is called twice and a still holds afterwards, so looking neither takes the marker
        // nor drops an existing hold.
        QVERIFY(RunMarker::isHeld(marker));
        QVERIFY(RunMarker::isHeld(marker));
        QVERIFY(a.held());
    }
};

QTEST_GUILESS_MAIN(TestRunMarker)
#include "test_run_marker.moc"
