#pragma once

#include <functional>

// The attendance program: checks the deployment and the cipher, registers
// the screens and shows the start-up screen. beforeStart runs once the
// application object exists, before the first window.
int run_ridavi(int argc, char** argv, const std::function<void()>& beforeStart = {});
