/*
 * Tests the first-start screen, which asks for three working-time bands, a month start value and a
 * printer. When the register button is clicked, the screen seeds syudata.mdb, comsys.mdb and the
 * local settings, then restarts the program. Each test builds a Screen on a fresh tree. The
 * screen's startProgram hook is replaced by a recorder, so a restart only adds a line to
 * started.calls. The tests check the starting values, how time boxes show text while focused and
 * after focus leaves, the order Enter moves through the boxes, a successful register, and a failed
 * register that leaves nothing written.
 */
#include "masters/worktime/screens/fir_start.h"
#include "platform/widgets/picture_button.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace {

struct Started {
    // The recorder joins the program and its arguments with spaces, so one start with no arguments
    // is just the program path.
    QStringList calls; // program + arguments, one line per start
};

// A shown, active first-start screen on a fresh tree whose restarts are recorded.
struct Screen {
    FixtureTree tree;
    fir_start form;
    Started started;

    Screen()
    {
        // Both roots point at the fixture tree, so everything the screen seeds lands in files the
        // test can read back.
        shared().server_root = tree.root();
        shared().local_root = tree.root();
        // The recorder returns true, so the screen goes on as if the restart had worked.
        form.startProgram = [this](const QString& program, const QStringList& args) {
            started.calls << (QStringList {program} + args).join(u' ');
            return true;
        };
        form.show();
        // Focus and selection checks only hold on the active window; if it never becomes active
        // the test goes on and only prints a warning.
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowActive(&form, test_waits::untilHangMs()))
            qWarning("%s", qPrintable(test_waits::hangMessage(QStringLiteral("the first-start screen active"))));
    }

    QLineEdit* box(const QString& name) { return form.findChild<QLineEdit*>(name); }
    void click() { QTest::mouseClick(form.botan_1, Qt::LeftButton); }
    int rows(const char* table)
    {
        Db db = tree.syudata();
        // The table name is quoted as an identifier before it is placed in the count query.
        return static_cast<int>(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(QString::fromUtf8(table)))).toInteger());
    }
};

QString focusName()
{
    // Returns an empty string when no widget has focus, so comparisons fail instead of crashing.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

class TestFirStart : public QObject {
    Q_OBJECT
private slots:
    // Closing the screen in a test must not quit the application before the other tests run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void opens()
    {
        Screen s;
        // On opening, the first start-time box has focus with its whole text "0" selected.
        QCOMPARE(focusName(), QStringLiteral("st_time_0"));
        QCOMPARE(s.box("st_time_0")->text(), QStringLiteral("0"));
        QCOMPARE(s.box("st_time_0")->selectedText(), QStringLiteral("0"));
        for (const char* empty : {"kyukin_time_0", "kyu_time_0", "kyukin_time_2", "kyu_time_2"})
            QCOMPARE(s.box(QString::fromLatin1(empty))->text(), QString());
        // The band boxes open with fixed defaults: the first and third bands have empty break
        // boxes, and the middle band's 7:00.
        QCOMPARE(s.box("kyukin_time_1")->text(), QStringLiteral("7:00"));
        // No printer is chosen at the start.
        QCOMPARE(s.form.prconb_0->currentIndex(), -1);
        QVERIFY(s.box("atai_1")->isHidden());

        // The close box ends the screen without seeding anything.
        s.form.close();
        QVERIFY(!s.form.isVisible());
        // Closing the window seeds no table and starts no program.
        QCOMPARE(s.rows("kinsyu") + s.rows("kintype") + s.rows("kyutype"), 0);
        QVERIFY(s.started.calls.isEmpty());
    }

    void timeBox_data()
    {
        QTest::addColumn<QString>("box");
        // Each character is typed as a key; "<" is sent as Backspace instead.
        QTest::addColumn<QString>("typed");   // "<" is Backspace
        QTest::addColumn<QString>("focused"); // shown while the box has the focus
        QTest::addColumn<QString>("left");    // shown after it lost the focus
        // While focused, a box keeps only digits; when focus leaves, the last two digits become
        // minutes, so 1730 shows as 17:30 and 5 as 0:05.
        QTest::newRow("1730") << "st_time_1" << "1730" << "1730" << "17:30";
        QTest::newRow("5") << "en_time_0" << "5" << "5" << "0:05";
        // An empty typed string shows the box's starting value: 2400 while focused and 24:00 after
        // focus leaves.
        QTest::newRow("24:00 in and out") << "en_time_2" << "" << "2400" << "24:00";
        QTest::newRow("0:00 in and out") << "st_time_0" << "" << "0" << "0:00";
        QTest::newRow("cleared stays empty") << "kyukin_time_1" << "<" << "" << "";
        QTest::newRow("colon and letters dropped") << "st_time_2" << "8:3a0" << "830" << "8:30";
        // Minutes are not range-checked: 875 becomes 8:75.
        QTest::newRow("minutes above 59 kept") << "kyu_time_1" << "875" << "875" << "8:75";
    }
    void timeBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, focused);
        QFETCH(QString, left);
        Screen s;
        QLineEdit* b = s.box(box);
        // Focus goes to atai_0 first so the next setFocus is a real focus change that reformats
        // and selects the box.
        s.box("atai_0")->setFocus(Qt::TabFocusReason);
        b->setFocus(Qt::TabFocusReason);
        // Focus in selects the whole text, so the first key typed replaces it.
        QCOMPARE(b->selectedText(), b->text()); // the whole text is selected
        for (QChar c : typed) {
            if (c == u'<')
                QTest::keyClick(b, Qt::Key_Backspace);
            else
                QTest::keyClicks(b, QString(c));
        }
        QCOMPARE(b->text(), focused);
        s.box("atai_0")->setFocus(Qt::TabFocusReason);
        QCOMPARE(b->text(), left);
    }

    void enterWalk()
    {
        Screen s;
        QStringList walk;
        // Twelve Returns start from st_time_0 and go across each band's four boxes in turn; the
        // last box keeps the focus.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walk << focusName();
        }
        QCOMPARE(walk, QStringList({"en_time_0", "kyukin_time_0", "kyu_time_0", "st_time_1", "en_time_1",
                                    "kyukin_time_1", "kyu_time_1", "st_time_2", "en_time_2", "kyukin_time_2",
                                    "kyu_time_2", "kyu_time_2"}));
        // Every box passed shows its time text again.
        QCOMPARE(s.box("st_time_0")->text(), QStringLiteral("0:00"));
        // A box left by Enter shows its time text again, as it does after focus leaves.
        QCOMPARE(s.box("en_time_1")->text(), QStringLiteral("17:00"));
        QCOMPARE(s.box("kyu_time_2")->text(), QString());
    }

    void registerSeedsAndRestarts()
    {
        Screen s;
        s.box("atai_0")->setFocus(Qt::TabFocusReason);
        s.box("atai_0")->selectAll();
        // The letter is dropped, so atai_0 holds only digits.
        QTest::keyClicks(s.box("atai_0"), "4x5");
        QCOMPARE(s.box("atai_0")->text(), QStringLiteral("45"));
        // The printer list is filled by the test so a known name can be picked.
        s.form.prconb_0->clear();
        s.form.prconb_0->addItems({QStringLiteral("PR-A"), QStringLiteral("PR-B")});
        s.form.prconb_0->setCurrentIndex(1);
        // A box that still has the focus shows digits; they go in as they are.
        s.box("st_time_0")->setFocus(Qt::TabFocusReason);
        // The box keeps focus, so its raw digits "5" are what register reads, not a formatted
        // time.
        QTest::keyClicks(s.box("st_time_0"), "5");
        QCOMPARE(s.box("st_time_0")->text(), QStringLiteral("5"));

        s.click();

        // One restart of the running program with no arguments, after which the screen is hidden.
        QCOMPARE(s.started.calls, QStringList({QCoreApplication::applicationFilePath()}));
        QVERIFY(!s.form.isVisible());
        Db syudata = s.tree.syudata();
        // The first kintype row takes the raw start time "5".
        QCOMPARE(syudata.scalar(QStringLiteral(R"(SELECT "開始時間" FROM "kintype" ORDER BY rowid)")).toText(),
                 QStringLiteral("5"));
        // 21 kintype rows and 6 kyutype rows are the counts seeded here.
        QCOMPARE(s.rows("kintype"), 21);
        QCOMPARE(s.rows("kyutype"), 6);
        Db comsys = s.tree.comsys();
        // The month start value goes into comsys.mdb.
        QCOMPARE(comsys.scalar(QStringLiteral(R"(SELECT "データ" FROM "kihon" WHERE "項目名" = '月初日付')")).toText(),
                 QStringLiteral("1"));
        Db losys = s.tree.losys();
        // The printer picked in the list goes to the local settings in losys.
        QCOMPARE(losys.scalar(QStringLiteral(R"(SELECT "データ" FROM "losystem" WHERE "項目名" = 'プリンター１')")).toText(),
                 QStringLiteral("PR-B"));
    }

    void failedRegisterKeepsTheScreen()
    {
        Screen s;
        {
            Db syudata = s.tree.syudata();
            // Without kyutype the seeding fails partway through.
            syudata.execScript(QStringLiteral(R"(DROP TABLE "kyutype")"));
        }
        s.box("atai_0")->setText(QStringLiteral("45"));
        ScriptedPrompt p;
        // The failure is reported with this message, and p.done() checks it was shown.
        p.expectTell(QStringLiteral("初期設定を登録できませんでした"));
        s.click();
        QVERIFY(p.done());
        QVERIFY(s.form.isVisible());
        QVERIFY(s.started.calls.isEmpty());
        // kinsyu and kintype stay empty even though they come before kyutype, so the seeding is
        // undone as a whole.
        QCOMPARE(s.rows("kinsyu") + s.rows("kintype"), 0);
        // The boxes show what the user left in them.
        QCOMPARE(s.box("st_time_0")->text(), QStringLiteral("0"));
        // Boxes the user never focused keep their formatted defaults.
        QCOMPARE(s.box("en_time_0")->text(), QStringLiteral("8:00"));
        QCOMPARE(s.box("atai_0")->text(), QStringLiteral("45"));
    }
};

QTEST_MAIN(TestFirStart)
#include "test_fir_start.moc"
