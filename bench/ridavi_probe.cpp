// ridavi as built, ending when its main window has painted.
#include "app/ridavi/ridavi_app.h"
#include "bench/first_paint.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    return run_ridavi(argc, argv, [] {
        auto* probe = new QuitAtFirstPaint("mainform");
        probe->setParent(QCoreApplication::instance());
    });
}
