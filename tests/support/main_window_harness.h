#pragma once

// The main window on a fixture tree with some screens registered, for the
// screen tests; each test's harness derives from it.

#include "platform/widgets/screen_registry.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/waits.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

struct MainWindowHarness {
    FixtureTree t;
    std::unique_ptr<mainform> main;

    // prepare fills the tree before the screens are registered and the main
    // window opens; info is a plain stand-in, unloaded once the window is up.
    MainWindowHarness(const std::function<void(ScreenRegistry&)>& registerScreens,
                      const std::function<void(FixtureTree&)>& prepare = {})
    {
        shared() = SharedState();
        shared().server_root = shared().local_root = t.root();
        if (prepare)
            prepare(t);
        registerScreens(screens());
        screens().registerForm(QStringLiteral("info"), [] { return new QWidget; });
        main = std::make_unique<mainform>();
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get(), test_waits::untilHangMs()));
        screens().unload(QStringLiteral("info"));
        settle();
    }
    ~MainWindowHarness()
    {
        for (const QString& name : screens().loaded())
            screens().unload(name);
        settle();
    }
    MainWindowHarness(const MainWindowHarness&) = delete;
    MainWindowHarness& operator=(const MainWindowHarness&) = delete;

    template <class T>
    T* open(const QString& name)
    {
        auto* form = qobject_cast<T*>(screens().show(name));
        settle();
        return form;
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
