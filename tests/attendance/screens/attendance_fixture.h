#pragma once

#include "attendance/screens/ent_ridavi.h"
#include "install/layout.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/screen_registry.h"
#include "shell/reception_files.h"
#include "shell/shared_state.h"
#include "shell/startup.h"
#include "shell/today.h"
#include "tests/support/era_table.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/waits.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

// The save waits of a screen whose saves must go in: the lock and the
// manager are waited for until they come, however loaded the machine, and
// only a hang ends them: each save starts with the time the test has left.
// The cases of the waits' own ends set short ones of their own.
struct PatientSaves {
    PatientSaves()
    {
        ent_ridavi::saveOptions() = {};
        ++alive();
        renew();
    }
    ~PatientSaves()
    {
        --alive();
        ent_ridavi::saveOptions() = {};
    }
    PatientSaves(const PatientSaves&) = delete;
    PatientSaves& operator=(const PatientSaves&) = delete;

    // While one is alive, sets both waits to the time left before a hang;
    // called as a save starts.
    static void renew()
    {
        if (alive() == 0)
            return;
        ent_ridavi::saveOptions().lockLimit = test_waits::untilHang();
        ent_ridavi::saveOptions().corsalixWait = test_waits::untilHang();
    }

private:
    static int& alive()
    {
        static int count = 0;
        return count;
    }
};

// A fixture tree with employees, work kinds, one work type of three bands a
// day, holiday kinds and today pinned to 2026-04-10; the main window with
// the attendance screen registered.
//
//   syain: 1 "10" 山田 太郎 (type 7), 2 "2" 佐藤 花子 (no type),
//          3 "" (not listed), 10 "1" 鈴木 一郎 (type 99, which has no rows)
//   kinsyu: 1 早朝, 2 通常, 3 残業
//   type 7 "通常勤務", every weekday: 0:00-8:00 早朝, 8:00-17:00 通常
//          (a break of 1:00 from 7:00 of work), 17:00-24:00 残業
//   kyutype: 1 公休 (通常 1, 休出 0), 2 病欠 (0, 0), 5 通常 (1, 1), 6 日曜出勤 (0, 1)
struct AttendanceHarness : MainWindowHarness {
    explicit AttendanceHarness(int monthStartDay = 1, const QString& sortSetting = QString())
        : MainWindowHarness(registerAttendanceScreens, [&](FixtureTree& t) {
              shared().month_start_day = monthStartDay;
              pinStandardEras();
              pinToday(QDate(2026, 4, 10));
              seed(t);
              if (!sortSetting.isNull())
                  t.losys().exec(QStringLiteral(R"(INSERT INTO "losystem" VALUES ('社員MLソート', ?))"), {sortSetting});
          })
    {
    }
    ~AttendanceHarness() { pinToday(QDate()); }

    static void seed(FixtureTree& t)
    {
        Db db = t.syudata();
        const char* const syain[][3] = {{"1", "10", "山田 太郎"}, {"2", "2", "佐藤 花子"}, {"3", "  ", "空欄"},
                                        {"10", "1", "鈴木 一郎"}};
        for (const auto& s : syain)
            db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (?,?,?))"),
                    {QString::fromUtf8(s[0]).toInt(), QString::fromUtf8(s[1]), QString::fromUtf8(s[2])});
        const char* const kinds[] = {"早朝", "通常", "残業"};
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (?,?))"), {i + 1, QString::fromUtf8(kinds[i])});
        for (int w = 0; w < 7; ++w) {
            band(db, 7, w, 1, 0, 800, 1);
            band(db, 7, w, 2, 800, 1700, 2, 700, 100);
            band(db, 7, w, 3, 1700, 2400, 3);
        }
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (1, 7), (10, 99))"));
        db.exec(QStringLiteral(R"(INSERT INTO "kyutype" VALUES (1,'公休',1,0), (2,'病欠',0,0), (5,'通常',1,1),
                                  (6,'日曜出勤',0,1))"));
    }

    static void band(Db& db, int type, int weekday, int slot, int start, int end, int kind, int threshold = 0,
                     int breakTime = 0)
    {
        db.exec(QStringLiteral(R"(INSERT INTO "kintype" VALUES (?, '通常勤務', ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, 0, 0))"),
                {type, slot, weekday, start, end, kind, threshold, breakTime});
    }

    void syumei(int employee, int date, const Value& arrival, const Value& departure, int breakTime, int work,
                const QString& remark = QString())
    {
        t.syudata().exec(QStringLiteral(R"(INSERT INTO "syumei" ("社員システム番号","出社日","出社時間","退社時間",
                                           "休憩時間","勤務時間","備考") VALUES (?,?,?,?,?,?,?))"),
                         {employee, date, arrival, departure, breakTime, work, remark});
    }

    // The built reception programs in the tree, registered as ridavi's start
    // registers them, so that a save is carried in for real.
    void installRealReception()
    {
        create_reception_files();
        install::copyPrograms(t.root(), qEnvironmentVariable("WQ_BIN_DIR"));
        t.allsystem().exec(QStringLiteral(R"(INSERT INTO "allsystem" ("製品番号","受信ファイルpafi","個別dataファイル")
                                             VALUES ('R700',?,'syudata.mdb'))"),
                           {reception_import_path(t.root())});
    }

    ent_ridavi* open()
    {
        QTest::mouseClick(main->findChild<QWidget*>(QStringLiteral("midasi_1")), Qt::LeftButton, {}, QPoint(3, 3));
        settle();
        return screens().formAs<ent_ridavi>(QStringLiteral("ent_ridavi"));
    }

};

inline void clickCell(FlexGrid* grid, int row, int col)
{
    grid->ensureVisible(row, col);
    QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {},
                      grid->cellRect(row, col).center() - grid->table()->geometry().topLeft());
    AttendanceHarness::settle();
}

// With WQ_SHOT_DIR set to a folder, saves a picture of the window there (to
// look at the screen under a real display).
inline void grabIfAsked(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("WQ_SHOT_DIR");
    if (!dir.isEmpty())
        w->window()->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// The row of the employee list that shows this 社員番号.
inline int listRow(FlexGrid* list, const QString& number)
{
    for (int r = 1; r < list->rows(); ++r)
        if (list->textMatrix(r, 0) == number)
            return r;
    return -1;
}

inline void chooseEmployee(ent_ridavi* s, const QString& number)
{
    const int r = listRow(s->hyou_syain, number);
    QVERIFY(r > 0);
    clickCell(s->hyou_syain, r, 0);
}

// Types a day's arrival and departure, each committed with Enter.
inline void typeDayTimes(ent_ridavi* s, int day, const QString& arrival, const QString& departure)
{
    clickCell(s->hyou, day, 2);
    QTest::keyClicks(s->atai, arrival);
    QTest::keyClick(s->atai, Qt::Key_Return);
    QTest::keyClicks(s->atai, departure);
    QTest::keyClick(s->atai, Qt::Key_Return);
}

// A row of a grid, columns from..to joined by "|".
inline QString gridRow(FlexGrid* g, int row, int from, int to)
{
    QStringList cells;
    for (int c = from; c <= to; ++c)
        cells << g->textMatrix(row, c);
    return cells.join(u'|');
}
