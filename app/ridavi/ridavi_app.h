#pragma once

#include <functional>

class ScreenRegistry;
class QString;
class QTranslator;

// The attendance program: checks the deployment and the cipher, registers
// the screens and shows the start-up screen. beforeStart runs once the
// application object exists, before the first window.
int run_ridavi(int argc, char** argv, const std::function<void()>& beforeStart = {});

// Registers every screen of the program.
void registerRidaviScreens(ScreenRegistry& r);

// Qt's own texts (file dialogs, standard buttons, context menus) in Japanese:
// qtbase_ja from folder, installed on the application; nullptr, and nothing
// installed, when it cannot be loaded.
QTranslator* installQtTranslations(const QString& folder);
