#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "tests/attendance/screens/attendance_fixture.h"
#include "tests/support/scripted_prompt.h"

#include <QFile>

#include <cstdio>

namespace {

const QString kChangedMeanwhile = QStringLiteral("画面に読み込んだ後に変更されています");

// The first 16 bytes of a file: an encrypted database's salt.
QByteArray saltOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

} // namespace

// syudata.mdb replaced under an open attendance screen (a copy of the
// database moved over it): choosing the employee again reads the file that
// is there now, and a save then goes into that file.
class TestEntRidaviReplacedFile : public QObject {
    Q_OBJECT

private slots:
    void choosingAgainReadsTheFileThereNow_data()
    {
        QTest::addColumn<bool>("newSalt");
        QTest::newRow("exported copy, salt of its own") << true;
        QTest::newRow("byte copy, same salt") << false;
    }

    void choosingAgainReadsTheFileThereNow()
    {
        QFETCH(bool, newSalt);
        AttendanceHarness h;
        h.installRealReception();
        PatientSaves patient;
        h.syumei(1, 20260402, 900, 1800, 100, 800);

        ent_ridavi* s = h.open();
        chooseEmployee(s, QStringLiteral("10"));
        QCOMPARE(gridRow(s->hyou, 2, 2, 3), QStringLiteral("9:00|18:00"));

        // A complete copy of the database, day 2 changed in it, moved over
        // the file the screen has open.
        const QString live = tree::syudataDb(h.t.root());
        const QString copy = live + QStringLiteral(".copy");
        if (newSalt) {
            { Db made(copy, FixtureTree::key(), Db::Open::CreateIfMissing); }
            Db db = h.t.syudata();
            db.attach(copy, QStringLiteral("c"), FixtureTree::key());
            db.execScript(QStringLiteral("SELECT sqlcipher_export('c')"));
            db.detach(QStringLiteral("c"));
        } else {
            QVERIFY(QFile::copy(live, copy));
        }
        QCOMPARE(saltOf(copy) != saltOf(live), newSalt);
        h.t.open(copy).exec(QStringLiteral(R"(UPDATE "syumei" SET "出社時間"=1000, "退社時間"=1900
                                              WHERE "社員システム番号"=1 AND "出社日"=20260402)"));
        QCOMPARE(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(live).constData()), 0);

        // Saved from what the screen read before: refused, nothing written.
        typeDayTimes(s, 1, QStringLiteral("800"), QStringLiteral("1930"));
        {
            ScriptedPrompt refused;
            refused.expectTell(kChangedMeanwhile);
            QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
            AttendanceHarness::settle();
        }
        QCOMPARE(h.t.syudata().scalar(QStringLiteral(R"(SELECT count(*) FROM "syumei" WHERE "出社日"=20260401)")).toInteger(),
                 0);

        // Chosen again, as the box advises: the file there now.
        chooseEmployee(s, QStringLiteral("10"));
        QCOMPARE(gridRow(s->hyou, 2, 2, 3), QStringLiteral("10:00|19:00"));
        QCOMPARE(gridRow(s->hyou, 1, 2, 3), QStringLiteral("|"));

        // Typed again on top of it, the save goes in, into that file.
        typeDayTimes(s, 1, QStringLiteral("800"), QStringLiteral("1930"));
        {
            ScriptedPrompt none;
            QTest::mouseClick(s->botan[1], Qt::LeftButton, {}, QPoint(3, 3));
            AttendanceHarness::settle();
        }
        QCOMPARE(gridRow(s->hyou, 1, 2, 3), QStringLiteral("8:00|19:30"));
        QCOMPARE(gridRow(s->hyou, 2, 2, 3), QStringLiteral("10:00|19:00"));
        Db stored = h.t.syudata();
        QCOMPARE(stored.scalar(QStringLiteral(R"(SELECT "出社時間" || '-' || "退社時間" FROM "syumei"
                                                 WHERE "社員システム番号"=1 AND "出社日"=20260401)"))
                     .toText(),
                 QStringLiteral("800-1930"));
        QCOMPARE(stored.scalar(QStringLiteral(R"(SELECT "出社時間" || '-' || "退社時間" FROM "syumei"
                                                 WHERE "社員システム番号"=1 AND "出社日"=20260402)"))
                     .toText(),
                 QStringLiteral("1000-1900"));
        Db queue = h.t.open(tree::receptionDb(h.t.root(), 1));
        QCOMPARE(queue.scalar(QStringLiteral(R"(SELECT count(*) FROM "jyusin")")).toInteger(), 0);
    }
};

QTEST_MAIN(TestEntRidaviReplacedFile)
#include "test_ent_ridavi_replaced_file.moc"
