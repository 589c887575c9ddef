// A bare Qt main window, shown and ended at its first paint: the floor of
// any start-up time.
#include "bench/first_paint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QuitAtFirstPaint quit("QMainWindow");
    QMainWindow w;
    w.resize(1024, 720);
    w.show();
    return app.exec();
}
