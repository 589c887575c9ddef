/*
 * Tests how a work type's kintype rows become a WorkType: bands per weekday and slot in minutes,
 * plus a list of the kinds in the order first seen. It also tests how holiday kinds are ordered
 * for the count columns, how the default kinds are picked, how the kyucom chooser items are made,
 * and their fixed-width text. Other tests add kind columns to hyou and hyou_day, and the last one
 * reads all of this from a fixture database. band and insertKintype build input rows; freshSheet
 * lays out the same April 2006 sheet each time.
 */
#include "attendance/period.h"
#include "attendance/work_type.h"
#include "tests/support/fixture_tree.h"

#include <QTest>

using namespace attendance;

namespace {

// Start and end are hour-and-minute numbers such as 800, stored as text. The threshold and break
// are left at their defaults unless the caller sets them.
KintypeRow band(int weekday, int slot, int start, int end, long long kind, const char* name, int mode = 0)
{
    KintypeRow r;
    r.weekday = weekday;
    r.slot = slot;
    r.start = QString::number(start);
    r.end = QString::number(end);
    r.kind = kind;
    r.kindName = QString::fromUtf8(name);
    r.mode = mode;
    return r;
}

// Joins every cell from fromCol to the grid's last column with single spaces; an empty cell leaves
// two spaces side by side.
QString codesOf(const TextGrid& g, int row, int fromCol)
{
    QStringList s;
    for (int c = fromCol; c < g.cols(); ++c)
        s << g.text(row, c);
    return s.join(u' ');
}

Sheet freshSheet()
{
    Sheet s;
    layout_day_grid(s, attendance_period(2006, 4, 1));
    layout_count_grid(s);
    return s;
}

// Each row gets the padded type name " 日勤 ", which read_employee_work_type trims. Break threshold
// 1 is 700 and break 1 is 100; they come back as 420 and 60 minutes.
void insertKintype(Db& db, long long type, int weekday, int slot, int start, int end, long long kind)
{
    db.exec(QStringLiteral(R"(INSERT INTO "kintype" ("システム番号","勤務タイプ名","連番","曜日","開始時間","終了時間","時間種類","時間計算",
        "休憩勤務時間1","休憩時間1","休憩勤務時間2","休憩時間2","休憩勤務時間3","休憩時間3") VALUES (?,?,?,?,?,?,?,0,700,100,0,0,0,0))"),
            {type, QStringLiteral(" 日勤 "), slot, weekday, start, end, kind});
}

} // namespace

class TestWorkType : public QObject {
    Q_OBJECT
private slots:
    void bandsInMinutes()
    {
        // 800 becomes 480 minutes and 1700 becomes 1020. The threshold 700 becomes 420 and the
        // break 100 becomes 60. The padded kind name is trimmed.
        KintypeRow day = band(1, 1, 800, 1700, 2, " 通常 ");
        day.threshold = {QStringLiteral("700"), QStringLiteral("0"), QString()};
        day.breakTime = {QStringLiteral("100"), QStringLiteral("0"), QString()};
        // An end at or before the start moves to the next day. 2200 to 500 gives 1320 to
        // 300+1440=1740, and an end of 0 after 1700 becomes 1440, the same as 2400.
        const WorkType t = build_work_type({day, band(1, 2, 2200, 500, 3, "深夜"), band(1, 3, 1700, 2400, 3, "深夜"),
                                            band(1, 4, 1700, 0, 3, "深夜")});
        const Band& b = t.range_table[1][1];
        QVERIFY(b.filled);
        QCOMPARE(b.kindName, QStringLiteral("通常"));
        QCOMPARE(b.start, 480);
        QCOMPARE(b.end, 1020);
        QCOMPARE(b.threshold[0], 420);
        QCOMPARE(b.breakMinutes[0], 60);
        QCOMPARE(t.range_table[1][2].start, 1320);
        QCOMPARE(t.range_table[1][2].end, 1740);
        QCOMPARE(t.range_table[1][3].end, 1440);
        QCOMPARE(t.range_table[1][4].end, 1440);
        // Slots are placed at their own number, so slot 0 stays unfilled.
        QVERIFY(!t.range_table[1][0].filled);
    }

    void kindOrderAndSkippedRows()
    {
        // Query order: Sunday's bands first, so 早朝 leads.
        const WorkType t = build_work_type({band(0, 1, 500, 800, 7, "早朝"), band(1, 1, 800, 1700, 2, "通常"),
                                            band(1, 2, 1700, 2200, 3, "残業"), band(2, 1, 800, 1700, 2, "通常"),
                                            band(7, 1, 800, 900, 9, "外"), band(3, 11, 800, 900, 9, "外"),
                                            band(-1, 1, 800, 900, 9, "外")});
        // Kind 2 appears twice but is listed once. Weekday 7, weekday -1 and slot 11 are out of
        // range, so their kind 9 never enters the list.
        QCOMPARE(t.kind_list.size(), size_t(3));
        QCOMPARE(t.kind_list[0].name, QStringLiteral("早朝"));
        QCOMPARE(t.kind_list[1].code, 2LL);
        QCOMPARE(t.kind_list[2].name, QStringLiteral("残業"));
        // The slot-11 row leaves nothing at slot 10 either.
        QCOMPARE(t.range_table[3][10].filled, false);
    }

    void holidayKinds()
    {
        // 公休 (1,0) 1, 通常 (1,1) 5, 日曜出勤 (0,1) 6, 病欠 (0,0) 2, and a
        // master-saved standard attendance kind 通常 2.
        const std::vector<HolidayKind> kinds{{1, QStringLiteral("公休"), 1, 0},
                                             {2, QStringLiteral("病欠"), 0, 0},
                                             {5, QStringLiteral("通常"), 1, 1},
                                             {6, QStringLiteral("日曜出勤"), 0, 1}};
        QStringList order;
        for (const HolidayKind& k : count_column_order(kinds))
            order << k.name + k.countCode();
        // Kinds with 1 in the third field come first, shown as s plus the code, then those with 0,
        // shown as k plus the code; each group is in code order.
        QCOMPARE(order.join(u' '), QStringLiteral("通常s5 日曜出勤s6 公休k1 病欠k2"));

        const DefaultKinds d = default_kinds(kinds);
        QCOMPARE(d.leaveCode, QStringLiteral("1"));
        QCOMPARE(d.attendName, QStringLiteral("通常"));

        // Of two standard leave kinds the higher code wins; 通常 2 is standard.
        const DefaultKinds d2 = default_kinds({{9, QStringLiteral("後"), 1, 0}, {3, QStringLiteral("前"), 1, 0},
                                               {4, QStringLiteral("出"), 2, 1}, {0, QStringLiteral("零"), 1, 1}});
        // Both leave kinds are standard, so the higher code, 9, wins. Among the attendance kinds,
        // 4 has the higher code.
        QCOMPARE(d2.leaveName, QStringLiteral("後"));
        QCOMPARE(d2.attendCode, QStringLiteral("4"));
        // An empty list gives empty defaults.
        QVERIFY(default_kinds({}).leaveCode.isEmpty());
    }

    // Kinds as "code|name|休出"; items as "code|shown name|休出", then
    // "|whole name" where the item carries more of the name than it shows;
    // {none} is the empty item's ten U+3000.
    void chooserItems_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("items");
        const QString none = QStringLiteral("0|{none}|");
        // The empty item comes first in every case: ten U+3000 characters, code 0 and an empty 休出
        // field.
        QTest::newRow("no kinds: the empty item alone") << QStringList() << QStringList{none};
        QTest::newRow("in code order") << QStringList{"1|公休|0", "2|病欠|0", "5|通常|1"}
                                       << QStringList{none, "1|公休|0", "2|病欠|0", "5|通常|1"};
        QTest::newRow("out of code order, 休出 mixed")
            << QStringList{"6|日曜出勤|1", "2|病欠|0", "5|通常|1", "1|公休|0"}
            << QStringList{none, "1|公休|0", "2|病欠|0", "5|通常|1", "6|日曜出勤|1"};
        // Code 0 is left out, and the rest are sorted ascending.
        QTest::newRow("code 0 left out, descending") << QStringList{"9|代休|1", "0|零|1", "3|半休|0"}
                                                    << QStringList{none, "3|半休|0", "9|代休|1"};
        // Two items with the same code keep the order they were given in.
        QTest::newRow("a code twice keeps the given order") << QStringList{"4|特休|0", "3|振出|1", "4|慶弔|2"}
                                                           << QStringList{none, "3|振出|1", "4|特休|0", "4|慶弔|2"};
        // A 12-character name is shown cut to 10, but the item keeps the whole name.
        QTest::newRow("long name shown cut, carried whole")
            << QStringList{"12|とても長い休暇の名前です|1", "2|病欠|0"}
            << QStringList{none, "2|病欠|0", "12|とても長い休暇の名前|1|とても長い休暇の名前です"};
    }
    void chooserItems()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, items);
        const QString noneName(10, QChar(0x3000));
        std::vector<HolidayKind> given;
        for (const QString& k : kinds) {
            const QStringList f = k.split(u'|');
            // Every kind gets 0 as its third field; only the code, name and 休出 fields matter to
            // the chooser.
            given.push_back({f[0].toLongLong(), f[1], 0, f[2].toLongLong()});
        }
        const std::vector<KyucomItem> made = kyucom_items(given);
        QCOMPARE(made.size(), size_t(items.size()));
        QCOMPARE(made[0].text, noneName + u'0');
        for (size_t i = 0; i < made.size(); ++i) {
            // A fourth field is the whole name; without one, the carried name is the shown name.
            const QStringList want = QString(items[int(i)]).replace(QStringLiteral("{none}"), noneName).split(u'|');
            const DayKind& carried = made[i].kind;
            QCOMPARE(carried.code, want[0]);
            QCOMPARE(carried.name, want.value(3, want[1]));
            QCOMPARE(carried.dayOff, want[2]);
            // The text shows that same kind: its name cut to 10, its code and
            // 休出 right-aligned in 10 each.
            const KyucomChoice shown = kyucom_choice(made[i].text);
            QCOMPARE(shown.code, carried.code);
            QCOMPARE(shown.name, want[1]);
            QCOMPARE(shown.dayOff, carried.dayOff);
            if (i == 0)
                continue;
            // Each item after the empty one is exactly 30 characters: name, code and 休出 in 10
            // each.
            QCOMPARE(made[i].text.size(), 30);
            QVERIFY(made[i].text.mid(10, 10).endsWith(u' ' + carried.code));
            QVERIFY(made[i].text.endsWith(u' ' + carried.dayOff));
        }
    }

    // An item's whole text: the name without its blanks, padded to 10, then
    // the code and 休出 right-aligned in 10 each.
    void chooserItemText()
    {
        // The blanks around the name are trimmed before padding, so 病欠 takes 2 characters and 8
        // spaces.
        const std::vector<KyucomItem> made = kyucom_items({{2, QStringLiteral(" 病欠 "), 0, 0}});
        QCOMPARE(made[1].text, QStringLiteral("病欠") + QString(8, u' ') + QString(9, u' ') + QStringLiteral("2")
                                  + QString(9, u' ') + QStringLiteral("0"));
    }

    void columns()
    {
        Sheet s = freshSheet();
        const WorkType t = build_work_type({band(0, 1, 500, 800, 7, "早朝"), band(1, 1, 800, 1700, 2, "通常"),
                                            band(1, 2, 1700, 2200, 3, "残業")});
        add_kind_columns(s, t, {{5, QStringLiteral("通常"), 1, 1}, {1, QStringLiteral("公休"), 1, 0}});
        // Three work kinds are added after the 8 base columns of hyou. Row 0 holds their names and
        // row 40 their codes.
        QCOMPARE(s.hyou.cols(), 11);
        QCOMPARE(codesOf(s.hyou, 0, 8), QStringLiteral("早朝 通常 残業"));
        QCOMPARE(codesOf(s.hyou, 40, 8), QStringLiteral("7 2 3"));
        // hyou_day keeps -1 and -2 first. Next come the holiday kinds in count order, s5 then k1,
        // and then the work kinds.
        QCOMPARE(codesOf(s.hyou_day, 1, 0), QStringLiteral("-1 -2 s5 k1 7 2 3"));
        QCOMPARE(codesOf(s.hyou_day, 0, 2), QStringLiteral("通常 公休 早朝 通常 残業"));
        trim_count_columns(s);
        // The trim cuts hyou_day down to the 7 columns in use.
        QCOMPARE(s.hyou_day.cols(), 7);

        // No holiday kinds, three work kinds: columns 2 to 4.
        Sheet e = freshSheet();
        add_kind_columns(e, t, {});
        QCOMPARE(codesOf(e.hyou_day, 1, 0), QStringLiteral("-1 -2 7 2 3"));

        // Nothing added: 出勤 and 休暇 remain after the trim.
        Sheet none = freshSheet();
        trim_count_columns(none);
        QCOMPARE(none.hyou_day.cols(), 2);
        QCOMPARE(none.hyou.cols(), 8);
    }

    void readFromTree()
    {
        FixtureTree tree;
        Db db = tree.syudata();
        db.exec(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (2, ' 通常 '), (3, '残業'))"));
        db.exec(QStringLiteral(R"(INSERT INTO "kyutype" VALUES (1, '公休', 1, 0), (5, '通常', 2, 1))"));
        db.exec(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (10, 4), (11, 8))"));
        // Slot 2 is inserted before slot 1, yet the columns still come out as 2 then 3.
        insertKintype(db, 4, 1, 2, 1700, 2200, 3);
        insertKintype(db, 4, 1, 1, 800, 1700, 2);
        // Kind 99 has no kinsyu row, so slot 3 stays unfilled and 99 gets no column.
        insertKintype(db, 4, 1, 3, 2200, 2300, 99); // kind not in kinsyu
        insertKintype(db, 5, 1, 1, 800, 1700, 2);   // another type

        // Employee 10 maps to type 4. Type 8 has no kintype rows, so hasRows is false. Employee 12
        // has no mapping, so its code is 0.
        const EmployeeWorkType w = read_employee_work_type(db, 10);
        QCOMPARE(w.code, 4LL);
        QCOMPARE(w.name, QStringLiteral("日勤"));
        QVERIFY(w.hasRows);
        const EmployeeWorkType gone = read_employee_work_type(db, 11);
        QCOMPARE(gone.code, 8LL);
        QVERIFY(!gone.hasRows);
        QCOMPARE(read_employee_work_type(db, 12).code, 0LL);

        Sheet s = freshSheet();
        const WorkType t = load_work_type_columns(s, db, 4);
        QCOMPARE(codesOf(s.hyou, 40, 8), QStringLiteral("2 3"));
        QCOMPARE(codesOf(s.hyou_day, 1, 0), QStringLiteral("-1 -2 s5 k1 2 3"));
        QVERIFY(!t.range_table[1][3].filled);
        // The fixture's break threshold of 700 becomes 420 minutes here.
        QCOMPARE(t.range_table[1][1].threshold[0], 420);

        // No work type: not even the holiday-kind columns.
        Sheet n = freshSheet();
        // With type 0, nothing is added to either grid.
        load_work_type_columns(n, db, 0);
        QCOMPARE(n.hyou.cols(), 8);
        trim_count_columns(n);
        QCOMPARE(n.hyou_day.cols(), 2);
    }
};

QTEST_GUILESS_MAIN(TestWorkType)
#include "test_work_type.moc"
