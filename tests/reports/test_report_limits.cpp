#include "reports/attendance_sheet.h"
#include "reports/worktime_list.h"

#include "shell/today.h"
#include "tests/support/era_table.h"
#include "tests/support/fixture_tree.h"

#include <QtTest>

using namespace reports;

namespace {

// Employee 2 works 8:00 on 3 April 2024. Employee 1 works 8:00 on 3 April
// and the limit value on 4 April (break, work and kind time); the value also
// stands in every number of a row of its own, as employee, date, kind, code
// and count.
void seed(Db& db, const QString& v)
{
    db.execScript(QStringLiteral(R"(DELETE FROM "syain"; DELETE FROM "kinsyu"; DELETE FROM "kyutype";
        INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (1,'E1','甲'),(2,'E2','乙');
        INSERT INTO "kinsyu" VALUES (1,'通常');
        INSERT INTO "kyutype" ("システム番号","休暇名","休出","通常") VALUES (1,'有給',0,1);
        INSERT INTO "syumei" ("社員システム番号","社員番号","社員名","出社日","出社時間","退社時間","休憩時間","勤務時間")
            VALUES (1,'E1','甲',20240403,900,1800,100,800),(2,'E2','乙',20240403,900,1800,100,800);
        INSERT INTO "kinjisyu" ("社員システム番号","年月日","勤務種類","時間") VALUES (1,20240403,1,800),(2,20240403,1,800);)"));
    const Value x(v);
    db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (?,'EX','丙'))"), {x});
    const QString day = QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","社員番号","社員名","出社日","出社時間","退社時間","休憩時間","勤務時間")
                                          VALUES (?,'E1','甲',?,?,?,?,?))");
    db.exec(day, {Value(1), Value(20240404), x, x, x, x});
    db.exec(day, {x, x, x, x, x, x});
    const QString kind = QStringLiteral(R"(INSERT INTO "kinjisyu" ("社員システム番号","年月日","勤務種類","時間") VALUES (?,?,?,?))");
    db.exec(kind, {Value(1), Value(20240404), Value(1), x});
    db.exec(kind, {x, x, x, x});
    db.exec(kind, {Value(1), Value(20240404), x, x});
    const QString holiday = QStringLiteral(R"(INSERT INTO "kyumei" ("社員システム番号","年月日","システム番号","休暇名") VALUES (?,?,?,'有給'))");
    db.exec(holiday, {Value(1), Value(20240405), x});
    db.exec(holiday, {x, x, x});
    const QString count = QStringLiteral(R"(INSERT INTO "kinnisu" ("社員システム番号","年月","システム番号","休暇残業","日数１") VALUES (?,?,?,?,?))");
    db.exec(count, {Value(1), Value(202404), Value(-1), x, x});
    db.exec(count, {Value(1), Value(202404), x, Value(0), x});
    db.exec(count, {x, x, x, x, x});
}

bool negative(const QString& shown)
{
    return shown.startsWith(u'-');
}

} // namespace

class TestReportLimits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        pinStandardEras();
        pinToday(QDate(2026, 12, 14));
    }
    void cleanupTestCase()
    {
        pinToday(QDate());
    }

    // Numbers at their limits, stored in the tables and typed into the
    // boxes, through both report builders: no undefined conversion (the
    // sanitizer build halts on one), no total below zero from a value that
    // is not, and the other employees' lines as they are.
    void limitValues_data()
    {
        QTest::addColumn<QString>("value");
        for (int digits : {10, 11, 19, 27, 310, 400}) {
            QTest::addRow("%d digits, trailing 00", digits) << QStringLiteral("1") + QString(digits - 1, u'0');
            QTest::addRow("%d digits", digits) << QString(digits, u'9');
        }
        QTest::newRow("negative") << QStringLiteral("-1") + QString(18, u'0');
        QTest::newRow("negative, 400 digits") << QStringLiteral("-") + QString(400, u'9');
        for (const char* text : {"NaN", "-nan", "inf", "-Infinity", "1e400", "-1e400"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void limitValues()
    {
        QFETCH(QString, value);
        FixtureTree tree;
        Db db = tree.syudata();
        seed(db, value);
        const bool signedValue = value.startsWith(u'-');

        // Report 5 over April, every employee, then the boxes holding the value.
        WorktimeRequest all;
        all.fromDate = QStringLiteral("2024/4/1");
        all.toDate = QStringLiteral("2024/4/30");
        const WorktimeList list = build_worktime_list(db, all);
        QStringList lines;
        for (int r = worktime::FirstLine; r < list.hyou.rows(); ++r) {
            lines << list.hyou.text(r, 2);
            if (list.hyou.text(r, 2) == QStringLiteral("E2"))
                QCOMPARE(list.hyou.text(r, 7), QStringLiteral("8:00"));
            if (list.hyou.text(r, 2) == QStringLiteral("E1") && !signedValue)
                QVERIFY2(!negative(list.hyou.text(r, 7)), qPrintable(list.hyou.text(r, 7)));
        }
        // A text stored as a system number ends the range of every employee
        // (it reads as 0), in both reports.
        const bool storedAsText =
            db.scalar(QStringLiteral(R"(SELECT typeof("システム番号") FROM "syain" WHERE "社員番号" = 'EX')")).toText() ==
            QStringLiteral("text");
        QCOMPARE(lines.contains(QStringLiteral("E1")) && lines.contains(QStringLiteral("E2")), !storedAsText);
        if (!signedValue)
            for (int c = 6; c < list.hyou.cols(); ++c)
                QVERIFY2(!negative(list.hyou.text(worktime::TotalsRow, c)), qPrintable(list.hyou.text(worktime::TotalsRow, c)));
        WorktimeRequest typed;
        typed.fromSystemNumber = typed.toSystemNumber = value;
        typed.fromDate = typed.toDate = value;
        build_worktime_list(db, typed);
        typed.fromDate = all.fromDate;
        typed.toDate = all.toDate;
        build_worktime_list(db, typed);

        // Report 4 for every employee, printed one by one, then the boxes
        // holding the value.
        SheetRequest request;
        request.year = 2024;
        request.month = 4;
        request.monthStartDay = 1;
        request.continuous = true;
        request.printZero = true;
        AttendanceSheet sheet;
        QString status;
        QStringList printed;
        QString secondsDay;
        const int built = run_attendance_sheet(db, request, sheet, status, [&](const AttendanceSheet& s) {
            printed << s.midasi[1];
            if (s.midasi[1] == QStringLiteral("E2:乙"))
                secondsDay = s.hyou.text(3, 5);
            return true;
        });
        if (printed.contains(QStringLiteral("E2:乙")))
            QCOMPARE(secondsDay, QStringLiteral("8:00"));
        QCOMPARE(built >= 2 && printed.contains(QStringLiteral("E1:甲")) && printed.contains(QStringLiteral("E2:乙")),
                 !storedAsText);
        request.fromSystemNumber = request.toSystemNumber = value;
        run_attendance_sheet(db, request, sheet, status, {});
    }
};

QTEST_GUILESS_MAIN(TestReportLimits)
#include "test_report_limits.moc"
