#pragma once

#include "platform/widgets/screen_registry.h"
#include "shell/screens/mainform.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <memory>

// The main window shown and active, the information window replaced by an
// empty stand-in and closed again; every screen unloaded at the end.
// Register the screens under test before making it.
class MainWindowFixture {
public:
    MainWindowFixture()
    {
        screens().registerForm(QStringLiteral("info"), [] { return new QWidget; });
        main_ = std::make_unique<mainform>();
        main_->show();
        QVERIFY(QTest::qWaitForWindowActive(main_.get()));
        screens().unload(QStringLiteral("info"));
        settle();
    }
    ~MainWindowFixture()
    {
        for (const QString& name : screens().loaded())
            screens().unload(name);
        settle();
    }

    mainform* window() const { return main_.get(); }

    // Runs pending events and the deletions of unloaded screens.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<mainform> main_;
};
