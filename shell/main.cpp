// ridavi: the attendance program.
#include "masters/basic/screens.h"
#include "masters/worktime/screens.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/fonts.h"
#include "platform/screen_registry.h"
#include "shell/exit_backup.h"
#include "shell/info_window.h"
#include "shell/mainform.h"
#include "shell/stg.h"

#ifdef WQ_STARTUP_PROBE
#include "bench/first_paint.h"
#endif

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

// Every screen, by form name; the main window and the start-up reach them only
// through the registry. Child screens of the main window still to come:
//   "ent_ridavi", "syu_00", "syu_01", "mst_kinsyu", "mst_kinjikan", "mst_kintype".
void registerScreens(ScreenRegistry& r)
{
    r.registerForm(QStringLiteral("info"), [] { return new info; });
    registerBasicMasterScreens(r);
    registerWorktimeScreens(r); // fir_start, a window of its own
    mainform::setExitBackup(バックアップ処理);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ridavi"));
    installFontSubstitutes();
    try {
        deployment();
    } catch (const DeploymentError& e) {
        std::fprintf(stderr, "ridavi: %s\n", qPrintable(e.message()));
        QMessageBox::critical(nullptr, QStringLiteral("ridavi"), e.message());
        return 1;
    }
    if (!cipherAvailable()) {
        std::fprintf(stderr, "ridavi: the SQLCipher library does not answer PRAGMA cipher_version\n");
        QMessageBox::critical(nullptr, QStringLiteral("ridavi"),
                              QStringLiteral("暗号化データベースのライブラリーが使えません。"));
        return 1;
    }
#ifdef WQ_STARTUP_PROBE
    QuitAtFirstPaint quitAtMainWindow("mainform");
#endif
    registerScreens(screens());
    stg start;
    QObject::connect(&start, &stg::failed, &app, [](int code) { QCoreApplication::exit(code); });
    start.show();
    return app.exec();
}
