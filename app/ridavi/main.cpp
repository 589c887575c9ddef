// ridavi: the attendance program.
#include "app/ridavi/ridavi_app.h"

int main(int argc, char** argv)
{
    return run_ridavi(argc, argv);
}
