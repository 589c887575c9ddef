#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

// Ends the program once a window of the given class has painted for the
// first time: the end of a start-up as the user sees it.
class QuitAtFirstPaint : public QObject {
public:
    explicit QuitAtFirstPaint(const char* className)
        : className_(className)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window()->inherits(className_)) {
            done_ = true;
            // exit(), not quit(): quit() would close the windows first.
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    const char* className_;
    bool done_ = false;
};
