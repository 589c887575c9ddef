// Test helper: takes a run marker, says "held" and sleeps until killed.
#include "platform/run_marker.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    RunMarker marker;
    if (!marker.acquire(QString::fromLocal8Bit(argv[1])))
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
