/*
 * Saves an attendance period from the screen through the real reception programs and reads it
 * back. Rows are written straight into kyumei and kinnisu, loaded by choosing employee 10, then
 * edited, saved with botan[1] and reloaded once the jyusin queue is empty and corsalix has
 * released its run marker.
 */
#include "platform/paths.h"
#include "platform/run_marker.h"
#include "platform/widgets/picture_button.h"
#include "tests/attendance/screens/attendance_fixture.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

// Saved from the screen, carried by the real reception programs, loaded again.
class TestEntRidaviEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void savedPeriodComesBackFromTheTables()
    {
        AttendanceHarness h;
        h.installRealReception();
        PatientSaves patient;
        // Stored by an earlier save: day 3 sick (病欠), counted once.
        h.t.syudata().exec(QStringLiteral(R"(INSERT INTO "kyumei" VALUES (20260403,1,2,'病欠',0))"));
        h.t.syudata().exec(QStringLiteral(R"(INSERT INTO "kinnisu" VALUES (202604,1,2,1,1,0,0))"));

        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        QCOMPARE(s->hyou->textMatrix(3, 7), QStringLiteral("病欠"));
        QCOMPARE(s->hyou_day->textMatrix(2, 5), QStringLiteral("1"));
        // Day 1 worked; day 3's kind cleared with the none item.
        typeDayTimes(s, 1, QStringLiteral("800"), QStringLiteral("1930"));
        clickCell(s->hyou, 3, 7);
        s->kyucom->setCurrentIndex(0);
        // Choosing the none item takes day 3 out of the on-screen count at once, before anything
        // is saved.
        QVERIFY(s->hyou_day->textMatrix(2, 5).isEmpty());

        ScriptedPrompt none;
        QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
        const QString marker = tree::runMarker(h.t.root(), QStringLiteral("corsalix"));
        Db queue = h.t.open(tree::receptionDb(h.t.root(), 1));
        // The reload below must wait for both conditions: the queue emptied and the run marker
        // released.
        WQ_WAIT_UNTIL(
            queue.scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger() == 0 && !RunMarker::isHeld(marker),
            "the queue emptied and corsalix ended");

        // Reloaded: what was saved, the dropped count and the cleared kind included.
        s->ym[1]->setCurrentIndex(4);
        // Switching to another month and back to index 3 (April, the month the screen opened on)
        // makes the screen read the period from the tables again.
        s->ym[1]->setCurrentIndex(3);
        QCOMPARE(gridRow(s->hyou, 1, 2, 10), QStringLiteral("8:00|19:30|1:00|10:30||通常||9:00|2:30"));
        QCOMPARE(gridRow(s->hyou, 2, 2, 7), QStringLiteral("|||||公休"));
        QVERIFY(s->hyou->textMatrix(3, 7).trimmed().isEmpty());
        // Row 32 is the totals row, and only day 1 was worked, so its figures equal day 1's.
        QCOMPARE(gridRow(s->hyou, 32, 4, 10), QStringLiteral("1:00|10:30||||9:00|2:30"));
        QCOMPARE(gridRow(s->hyou_day, 2, 0, 8), QStringLiteral("1|29|1||28|||1|1"));
        // The kinnisu row inserted above with a count of 1 now holds 0, and day 3's kyumei row is
        // gone.
        QCOMPARE(h.t.syudata().scalar(QStringLiteral(R"(SELECT "日数１" FROM "kinnisu" WHERE "システム番号"=2 AND "休暇残業"=1)"))
                     .toInteger(),
                 0);
        QCOMPARE(h.t.syudata().scalar(QStringLiteral(R"(SELECT count(*) FROM "kyumei" WHERE "年月日"=20260403)")).toInteger(),
                 0);
    }
};

QTEST_MAIN(TestEntRidaviEndToEnd)
#include "test_ent_ridavi_end_to_end.moc"
