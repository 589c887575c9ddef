/*
 * Drives the main window through its menu buttons, exit button and close box, using placeholder
 * child forms, a browser stub and a scripted prompt instead of real screens and dialogs. Each test
 * gets a fresh mainform from init. Cleanup answers yes to the exit question if the window still
 * exists, then waits for it to be deleted and for the registry to hold no loaded screens, so every
 * test starts with only "info" loaded. The exit-backup hook is installed once for the whole run
 * and only bumps a counter, which init resets before each test.
 */
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/lock_client.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/browser_stub.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every screen name the tests open; initTestCase registers each with a factory that returns a
// plain QWidget, so the tests see only which names stay loaded after a click.
const QStringList kChildForms = {"ent_ridavi", "syu_00",    "syu_01",     "info",         "mst_00",     "mst_syain",
                                 "mst_kihon",  "mst_kyuka", "mst_kinsyu", "mst_kinjikan", "mst_kintype"};

} // namespace

class TestMainform : public QObject {
    Q_OBJECT
    QTemporaryDir localRoot; // no pictures: the menu shows its texts
    // Records each URL the window asks to open; only the help button is expected to add one.
    BrowserStub browser;
    // Number of exit-backup calls in the current test; a confirmed exit should add exactly one.
    int backups = 0;
    // A QPointer, so it reads null once a confirmed exit has deleted the window, which the waits
    // in cleanup and the exit tests poll for.
    QPointer<mainform> w;

    // Finds the menu button named midasi_<index> and clicks it; a failing QVERIFY here only
    // returns from this helper, so the caller goes on after the failure is recorded.
    void click(int index)
    {
        auto* b = w->findChild<PictureButton*>(QStringLiteral("midasi_%1").arg(index));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Shows each named form through the screen registry; a form the registry refuses to show fails
    // the test.
    void open(const QStringList& forms)
    {
        for (const QString& f : forms)
            QVERIFY(screens().show(f));
    }

private slots:
    // Runs once, so the factories and the backup hook stay in place for every test; the hook
    // captures this, which outlives all tests.
    void initTestCase()
    {
        for (const QString& name : kChildForms)
            screens().registerForm(name, [] { return new QWidget; });
        mainform::setExitBackup([this] { ++backups; });
    }

    // Each test starts with the backup count at zero, an empty browser record and a freshly shown
    // window, waiting until it is exposed or the hang timeout passes.
    void init()
    {
        shared().local_root = localRoot.path();
        backups = 0;
        browser.opened.clear();
        w = new mainform;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, test_waits::untilHangMs()));
    }
    // A window left open must be closed with a yes to the exit question; tests that have already
    // exited skip this step and only wait for the deletion.
    void cleanup()
    {
        if (w) {
            ScriptedPrompt p;
            p.expectAsk(QStringLiteral("終了しますか？"), true);
            w->close();
        }
        WQ_WAIT_UNTIL(w.isNull(), QStringLiteral("the main window deleted"));
        // No screen may stay loaded into the next test.
        QCOMPARE(screens().loaded(), QStringList());
    }

    void load()
    {
        // On start only "info" is loaded, and the registry places screens in this window's MDI
        // area.
        QCOMPARE(screens().loaded(), QStringList{"info"});
        QCOMPARE(screens().mdiArea(), w->mdiArea());
        QCOMPARE(w->mdiArea()->background().color(), QColor(224, 224, 224));
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("Picture1"))->palette().color(QPalette::Window),
                 QColor(200, 200, 255));
        QVERIFY(w->win_flg->text().isEmpty());
        // The lock client's mark signal is shown in win_flg as is; emitting an empty mark
        // afterwards clears it again.
        emit LockClient::instance().markChanged(QStringLiteral("●"));
        QCOMPARE(w->win_flg->text(), QStringLiteral("●"));
        emit LockClient::instance().markChanged(QString());
        auto* help = w->findChild<PictureButton*>(QStringLiteral("midasi_4"));
        QCOMPARE(help->text(), QStringLiteral("ヘルプ"));
        // With no pictures in the local root, the help button falls back to its text.
        QVERIFY(!help->hasPicture());
        QCOMPARE(help->geometry(), QRect(242, 2, 80, 40));
    }

    void menuClickClosesTheListedScreens_data()
    {
        // index is the menu button number; shown names the screen that should be loaded and active
        // after the click.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown"); // empty: none
        QTest::newRow("attendance") << 1 << "ent_ridavi";
        QTest::newRow("reports") << 2 << "syu_00";
        QTest::newRow("masters") << 3 << "mst_00";
        QTest::newRow("help") << 4 << "";
    }
    // With all forms open, a click closes everything except mst_kyuka and the clicked menu's own
    // screen; for example, index 2 leaves {"mst_kyuka", "syu_00"}. Help (4) loads no screen and
    // opens the browser once, on the help index page.
    void menuClickClosesTheListedScreens()
    {
        QFETCH(int, index);
        QFETCH(QString, shown);
        open(kChildForms);
        click(index);
        QStringList expected{"mst_kyuka"};
        if (!shown.isEmpty())
            expected << shown;
        // Sorted so the expected list matches the order the registry reports.
        expected.sort();
        QCOMPARE(screens().loaded(), expected);
        QCOMPARE(browser.opened.size(), index == 4 ? 1 : 0);
        if (index == 4)
            QVERIFY(browser.opened.first().toLocalFile().endsWith(QStringLiteral("/ridavi700/help/index.html")));
        if (!shown.isEmpty())
            QCOMPARE(w->mdiArea()->activeSubWindow()->widget(), screens().form(shown));
    }

    // Answering no keeps the window visible with an empty tag and runs no backup, but the other
    // screens still close, leaving only mst_kyuka.
    void exitButtonAnsweredNo()
    {
        open({"syu_01", "mst_kyuka", "mst_kihon"});
        ScriptedPrompt p;
        p.expectAsk(QStringLiteral("終了しますか？"), false);
        click(5);
        // The prompt records each box it showed as its title and text joined by a bar; exactly one
        // box is expected.
        QCOMPARE(p.shown(), QStringList{"終了|終了しますか？"});
        QVERIFY(w && w->isVisible());
        QVERIFY(w->tag().isEmpty());
        QCOMPARE(screens().loaded(), QStringList{"mst_kyuka"});
        QCOMPARE(backups, 0);
    }

    void exitButtonAnsweredYes()
    {
        open({"ent_ridavi", "mst_kyuka", "mst_kihon"});
        {
            ScriptedPrompt p; // asked once only
            p.expectAsk(QStringLiteral("終了しますか？"), true);
            click(5);
        }
        // A yes runs the backup once and unloads every screen, mst_kyuka included, before the
        // window deletes itself.
        QCOMPARE(backups, 1);
        QCOMPARE(screens().loaded(), QStringList());
        WQ_WAIT_UNTIL(w.isNull(), QStringLiteral("the main window deleted"));
    }

    void closeBox_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    // Closing through the close box asks the same exit question; with either answer the child
    // screens are gone at once.
    void closeBox()
    {
        QFETCH(bool, yes);
        open({"syu_00", "mst_kyuka", "mst_kihon"});
        {
            ScriptedPrompt p;
            p.expectAsk(QStringLiteral("終了しますか？"), yes);
            w->close();
        }
        // The child screens have closed with the main window either way.
        QCOMPARE(screens().loaded(), QStringList());
        // Only a yes runs the backup and deletes the window.
        QCOMPARE(backups, yes ? 1 : 0);
        if (yes)
            WQ_WAIT_UNTIL(w.isNull(), QStringLiteral("the main window deleted"));
        else {
            QVERIFY(w->isVisible() && w->tag().isEmpty());
            // After a no the window stays, but its MDI subwindows disappear only later, so the
            // test waits for the list to empty.
            WQ_WAIT_UNTIL(w->mdiArea()->subWindowList().isEmpty(), QStringLiteral("the screens closed"));
        }
    }
};

QTEST_MAIN(TestMainform)
#include "test_mainform.moc"
