#pragma once

// The main window with the report screens registered on a fixture tree,
// for the report screen tests.

#include "reports/screens/screens.h"
#include "reports/screens/syu_00.h"
#include "reports/screens/syu_01.h"

#include "install/pictures.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/era_table.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/main_window_harness.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

// A tree with employees, work kinds and holiday kinds, the main window, and
// the report screens registered.
struct Harness : MainWindowHarness {
    Harness()
        : MainWindowHarness(registerReportScreens, [](FixtureTree& t) {
            pinStandardEras();
            Db comsys = t.comsys();
            comsys.execScript(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES
            (1, '101', '山田太郎'), (2, '102', '佐藤花子'))"));
            Db syudata = t.syudata();
            syudata.execScript(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名") VALUES
            (1, '101', '山田太郎'), (2, '102', '佐藤花子'))"));
            syudata.execScript(QStringLiteral(R"(INSERT INTO "kinsyu" VALUES (1, '早朝'), (2, '通常'), (3, '残業'))"));
            syudata.execScript(QStringLiteral(R"(INSERT INTO "kyutype" VALUES (1, '公休', 1, 0), (2, '日曜出勤', 0, 1))"));
            if (qEnvironmentVariableIsSet("WQ_SHOT_DIR"))
                install::drawButtonPictures(t.root());
        })
    {
    }

    // Opens the menu and chooses a report.
    syu_01* report(int n)
    {
        auto* menu = qobject_cast<syu_00*>(screens().show(QStringLiteral("syu_00")));
        settle();
        QTest::mouseClick(menu->botan[n], Qt::LeftButton, {}, QPoint(3, 3));
        settle();
        return screens().formAs<syu_01>(QStringLiteral("syu_01"));
    }
};

// With WQ_SHOT_DIR set, saves a picture of the form's window there.
inline void shoot(QWidget* form, const QString& name)
{
    const QString dir = qEnvironmentVariable("WQ_SHOT_DIR");
    if (!dir.isEmpty())
        form->parentWidget()->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
    Harness::settle();
}

inline QStringList gridRows(const FlexGrid* grid)
{
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

// Restores a report's procedures when a test has replaced them.
struct ProceduresBack {
    int report;
    syu_01::Procedures saved;
    explicit ProceduresBack(int n) : report(n), saved(syu_01::procedures(n)) {}
    ~ProceduresBack() { syu_01::setProcedures(report, saved); }
};

