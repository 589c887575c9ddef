/*
 * Tests the start-up form stg: once shown it hides itself and then opens the main window, opens
 * the fir_start screen when that name is registered as a top-level form, or, when a database file
 * is missing, emits failed and shows a start-error box naming the file. Each test resets the
 * shared state and builds its own FixtureTree on disk, so no paths or flags carry over between
 * tests.
 */
#include "platform/paths.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "shell/screens/stg.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Returns the first visible top-level mainform, or null while none is shown; the waits poll this.
mainform* shownMainform()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<mainform*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

} // namespace

class TestStg : public QObject {
    Q_OBJECT
private slots:
    // A fresh SharedState, so roots and flags set by an earlier test do not change how stg starts.
    void init() { shared() = SharedState(); }

    void firstStartWithoutSetupScreenOpensTheMainWindow()
    {
        FixtureTree t;
        ScriptedPrompt p;
        stg w;
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Ver.R700-03"));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Image1"))->isHidden());
        w.show();
        WQ_WAIT_UNTIL(shownMainform(), QStringLiteral("the main window shown"));
        QVERIFY(!w.isVisible());
        // After a start without the setup screen, syokai_flg reads 1.
        QCOMPARE(w.syokai_flg.toNumber(), 1.0);
        QPointer<mainform> m = shownMainform();
        // The main window asks the exit question on close, so a yes is scripted before closing it
        // and waiting for its deletion.
        p.expectAsk(QStringLiteral("終了しますか？"), true);
        m->close();
        WQ_WAIT_UNTIL(m.isNull(), QStringLiteral("the main window deleted"));
    }

    void firstStartOpensTheSetupScreen()
    {
        FixtureTree t;
        screens().registerForm(QStringLiteral("fir_start"), [] { return new QWidget; },
                               ScreenRegistry::Kind::TopLevel);
        ScriptedPrompt p;
        stg w;
        w.show();
        // With fir_start registered, stg loads that screen and shows no main window.
        WQ_WAIT_UNTIL(screens().isLoaded(QStringLiteral("fir_start")), QStringLiteral("the setup screen loaded"));
        QVERIFY(!w.isVisible());
        QVERIFY(!shownMainform());
        // Unloaded here, because the registry outlives this test.
        screens().unload(QStringLiteral("fir_start"));
    }

    void failureEndsWithTheFileNamed()
    {
        FixtureTree t;
        // Removing the comsys database makes the start fail; the expected box names that file's
        // path.
        QVERIFY(QFile::remove(tree::comsysDb(t.root())));
        ScriptedPrompt p;
        p.expectTell(tree::comsysDb(t.root()));
        stg w;
        QSignalSpy failed(&w, &stg::failed);
        w.show();
        WQ_WAIT_COMPARE(failed.size(), 1, QStringLiteral("the start to fail"));
        // failed is emitted once, carrying 1.
        QCOMPARE(failed.first().first().toInt(), 1);
        QVERIFY(p.shown().first().startsWith(QStringLiteral("起動エラー|")));
        QVERIFY(!shownMainform());
    }
};

QTEST_MAIN(TestStg)
#include "test_stg.moc"
