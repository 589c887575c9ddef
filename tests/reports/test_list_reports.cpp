/*
 * Checks the list-report builders against small databases. Each data test opens a fresh syudata
 * database from a FixtureTree and fills it through the helpers or raw SQL. It then runs one
 * builder and compares the whole result, each row joined with '|', to an expected list. The layout
 * test needs no data. The employee test is data-driven over order settings and range boxes, and
 * the work-type and holiday tests fix how codes, times and flags turn into texts.
 */
#include "reports/list_reports.h"

#include "tests/support/fixture_tree.h"

#include <QTest>

using namespace reports;

namespace {

// Rows as "a|b|c" texts, for comparing whole lists at once.
QStringList joined(const GridRows& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.join(u'|');
    return out;
}

void addEmployee(Db& db, int sys, const QString& number, const QString& name)
{
    db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES (?,?,?))"),
            {sys, number, name});
}

void addBand(Db& db, int type, const QString& name, int day, int row, int start, int end, int kind, int calc,
             std::initializer_list<int> breaks = {})
{
    // The parameters take the weekday before the row, but the values follow the column list, where
    // 連番 comes before 曜日.
    std::vector<Value> v{type, name, row, day, start, end, kind, calc};
    for (int b : breaks)
        v.push_back(b);
    // Breaks fill the 休憩 pairs in order and zeros pad the rest up to the 14 columns: breaks {600,
    // 45} give 休憩勤務時間1 = 600, 休憩時間1 = 45 and 0 for pairs 2 and 3.
    while (v.size() < 14)
        v.push_back(0);
    db.exec(QStringLiteral(R"(INSERT INTO "kintype" ("システム番号","勤務タイプ名","連番","曜日","開始時間","終了時間",
        "時間種類","時間計算","休憩勤務時間1","休憩時間1","休憩勤務時間2","休憩時間2","休憩勤務時間3","休憩時間3")
        VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?))"),
            v);
}

} // namespace

class TestListReports : public QObject {
    Q_OBJECT
private slots:
    void layouts_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("fixedCols");
        QTest::newRow("1") << 1 << QStringLiteral("社員一覧表") << 4 << 1;
        QTest::newRow("2") << 2 << QStringLiteral("勤務種類一覧表") << 2 << 1;
        QTest::newRow("3") << 3 << QStringLiteral("勤務タイプ一覧表") << 13 << 1;
        QTest::newRow("6") << 6 << QStringLiteral("休暇出勤一覧表") << 3 << 0;
        // A report number outside the list reports is expected to give no title and no columns,
        // while fixedCols stays 1.
        QTest::newRow("not a list report") << 4 << QString() << 0 << 1;
    }
    void layouts()
    {
        QFETCH(int, report);
        QFETCH(QString, title);
        QFETCH(int, columns);
        QFETCH(int, fixedCols);
        const GridLayout l = list_report_layout(report);
        QCOMPARE(l.title, title);
        QCOMPARE(int(l.columns.size()), columns);
        QCOMPARE(l.fixedCols, fixedCols);
        for (const GridColumn& c : l.columns)
            QVERIFY(c.width > 0); // every column reaches the CSV file
    }

    // Employees 1..5 (システム番号:社員番号:名前): 1 "10", 2 "9", 3 no number,
    // 4 "2", 5 "1"; 1 and 2 work type 7 (stored with blanks), 4 an unknown
    // type, 5 none.
    void employees_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        // Work type names come out trimmed, though stored as "  日勤 ". An employee whose type has
        // no bands, or who has no type, gets an empty third field. Employee 3, who has no 社員番号, is
        // in no expected list.
        const QString a = QStringLiteral("10|甲|日勤");
        const QString b = QStringLiteral("9|乙|日勤");
        const QString d = QStringLiteral("2|丁|");
        const QString e = QStringLiteral("1|戊|");
        auto numbered = [](const QStringList& rows) {
            QStringList out;
            for (int i = 0; i < rows.size(); ++i)
                out << QString::number(i + 1) + u'|' + rows[i];
            return out;
        };
        QTest::newRow("registration order, gapless lines")
            << QStringLiteral("0") << QString() << QString() << numbered({a, b, d, e});
        QTest::newRow("missing setting is registration order")
            << QString() << QString() << QString() << numbered({a, b, d, e});
        // Numbers compare as numbers, not as text: 1, 2, 9, 10.
        QTest::newRow("number order: 9 before 10")
            << QStringLiteral("1") << QString() << QString() << numbered({e, d, b, a});
        // The boxes bound system numbers: 2 to 4 takes employees 2 and 4, since employee 3 never
        // appears, not even for 3 to 3.
        QTest::newRow("range") << QStringLiteral("0") << QStringLiteral("2") << QStringLiteral("4")
                               << numbered({b, d});
        // Reversed boxes are swapped to 2 to 4, listed here in number order.
        QTest::newRow("reversed range") << QStringLiteral("1") << QStringLiteral("4") << QStringLiteral("2")
                                        << numbered({d, b});
        QTest::newRow("only the end: from 0") << QStringLiteral("0") << QString() << QStringLiteral("2")
                                              << numbered({a, b});
        // A start with no end is used as the end, so 2 alone means 0 to 2.
        QTest::newRow("only the start: it becomes the end")
            << QStringLiteral("0") << QStringLiteral("2") << QString() << numbered({a, b});
        QTest::newRow("one employee") << QStringLiteral("0") << QStringLiteral("4") << QStringLiteral("4")
                                      << numbered({d});
        QTest::newRow("nobody in range") << QStringLiteral("0") << QStringLiteral("3") << QStringLiteral("3")
                                         << QStringList();
    }
    void employees()
    {
        QFETCH(QString, setting);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        FixtureTree t;
        Db db = t.syudata();
        addEmployee(db, 4, QStringLiteral("2"), QStringLiteral("丁"));
        addEmployee(db, 2, QStringLiteral("9"), QStringLiteral("乙"));
        addEmployee(db, 1, QStringLiteral("10"), QStringLiteral("甲"));
        addEmployee(db, 3, QString(), QStringLiteral("丙"));
        addEmployee(db, 5, QStringLiteral("1"), QStringLiteral("戊"));
        // Employee 1 is also linked to type 8, yet the expected line shows only the type 7 name.
        // The two type 7 bands, for days 0 and 1, still give one line per employee.
        db.execScript(QStringLiteral(R"(INSERT INTO "syainkinmu" VALUES (1, 7), (2, 7), (4, 99), (1, 8))"));
        addBand(db, 7, QStringLiteral("  日勤 "), 0, 1, 900, 1700, 1, 0);
        addBand(db, 7, QStringLiteral("  日勤 "), 1, 1, 900, 1700, 1, 0);
        addBand(db, 8, QStringLiteral("夜勤"), 0, 1, 2200, 3000, 1, 0);
        QCOMPARE(joined(employee_list(db, syain_order::fromSetting(setting), from, to)), expected);
    }

    void rangeTitle_data()
    {
        QTest::addColumn<QStringList>("boxes"); // from number, to number, from name, to name
        QTest::addColumn<QString>("title");
        // The title puts the name boxes inside 【～】 and leaves out each side whose number box is
        // empty; with every box empty there is no title.
        QTest::newRow("both empty") << QStringList{"", "", "", ""} << QString();
        QTest::newRow("both") << QStringList{"9", "2", "乙", "丁"} << QStringLiteral("【乙～丁】");
        QTest::newRow("start only") << QStringList{"9", "", "乙", ""} << QStringLiteral("【乙～】");
        QTest::newRow("end only") << QStringList{"", "2", "", "丁"} << QStringLiteral("【～丁】");
    }
    void rangeTitle()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, title);
        QCOMPARE(employee_range_title(boxes[0], boxes[1], boxes[2], boxes[3]), title);
    }

    void workKinds()
    {
        FixtureTree t;
        Db db = t.syudata();
        // An empty kinsyu table gives no rows. Once filled, rows come sorted by code, not by
        // insertion order.
        QVERIFY(work_kind_list(db).empty());
        db.execScript(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (3, '残業'), (1, '早朝'), (2, '通常'))"));
        QCOMPARE(joined(work_kind_list(db)), (QStringList{"1|早朝", "2|通常", "3|残業"}));
    }

    void workTypes()
    {
        FixtureTree t;
        Db db = t.syudata();
        db.execScript(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1, '早朝'), (2, '通常'))"));
        // Type 2 is listed after type 1 although it was stored first.
        addBand(db, 2, QStringLiteral("B"), 0, 1, 800, 1200, 1, 0);
        // Only break pair 1 is filled: 600 and 45 show as 6:00 and 0:45.
        addBand(db, 1, QStringLiteral("A"), 1, 2, 1300, 2400, 2, 1, {600, 45});
        addBand(db, 1, QStringLiteral("A"), 1, 1, 0, 1200, 1, 0, {0, 0, 300, 15, 500, 30});
        addBand(db, 1, QStringLiteral("A"), 0, 1, 900, 1000, 3, 0);  // work kind deleted
        addBand(db, 1, QStringLiteral("A"), 7, 1, 900, 1000, 2, 2);  // no such weekday
        addBand(db, 1, QStringLiteral("A"), -1, 1, 900, 1000, 2, 0); // nor this
        // Columns are line, type name, weekday, kind name, start, end, calculation and three break
        // pairs. Rows sort by type, weekday and row, with weekday -1 first and 7 after 1, both
        // shown blank. Day 0 shows 日 and 1 shows 月. The kind-3 band has no kinsyu row and is
        // absent, yet line numbers stay gapless. Calculation 0 shows 通常, 1 shows 範囲内対象 and 2 shows
        // blank. Zero breaks show blank and 2400 shows 24:00.
        const QStringList expected{
            "1|A||通常|9:00|10:00|通常||||||",
            "2|A|月|早朝|0:00|12:00|通常|||3:00|0:15|5:00|0:30",
            "3|A|月|通常|13:00|24:00|範囲内対象|6:00|0:45||||",
            "4|A||通常|9:00|10:00|||||||",
            "5|B|日|早朝|8:00|12:00|通常||||||",
        };
        QCOMPARE(joined(work_type_list(db)), expected);
    }

    void holidayKinds()
    {
        FixtureTree t;
        Db db = t.syudata();
        db.execScript(QStringLiteral(R"(INSERT INTO "kyutype" VALUES
            (4, '振替休', 0, 0), (1, '公休', 1, 0), (2, '病欠', 0, 0), (3, '有休', 0, 0),
            (5, '通常', 1, 1), (6, '日曜出勤', 0, 1), (7, '特別', 3, 2))"));
        // Rows sort by the fourth value from high to low (2, then 1, then 0), and ties fall here
        // in system-number order. Only a fourth value of 1 shows 出勤, while 0 and 2 show 休暇. Any
        // nonzero third value, 1 or 3, shows 標準.
        const QStringList expected{"特別|休暇|標準", "通常|出勤|標準", "日曜出勤|出勤|", "公休|休暇|標準",
                                   "病欠|休暇|",     "有休|休暇|",     "振替休|休暇|"};
        QCOMPARE(joined(holiday_kind_list(db)), expected);
    }
};

QTEST_GUILESS_MAIN(TestListReports)
#include "test_list_reports.moc"
