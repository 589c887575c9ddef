/*
 * Starts the attendance program. Files the start-up will need are opened ahead while the cipher is
 * probed. Then the QApplication is built and the Japanese Qt texts, font substitutes, prompt,
 * caption fitting and help browser are installed. Next the deployment and the cipher are checked:
 * a failure goes to stderr and to a critical prompt, and the program returns 1. Only when both
 * pass are the screens registered and the start-up window shown, and the event loop's result
 * becomes the exit code.
 */
#include "app/ridavi/ridavi_app.h"

#include "attendance/screens/ent_ridavi.h"
#include "masters/basic/screens/screens.h"
#include "masters/worktime/screens/screens.h"
#include "platform/db.h"
#include "platform/deployment.h"
#include "platform/fonts/font_substitutes.h"
#include "platform/prompt.h"
#include "platform/tree_files.h"
#include "platform/widgets/caption_fit.h"
#include "platform/widgets/qt_prompt.h"
#include "platform/widgets/screen_registry.h"
#include "reports/screens/screens.h"
#include "shell/exit_backup.h"
#include "shell/screens/help_open.h"
#include "shell/screens/info_window.h"
#include "shell/screens/mainform.h"
#include "shell/screens/stg.h"
#include "shell/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

// Every screen, by form name; the main window and the start-up reach them only
// through the registry.
void registerRidaviScreens(ScreenRegistry& r)
{
    // Each entry is a factory, so the form is built only when the registry is asked for it by
    // name.
    r.registerForm(QStringLiteral("info"), [] { return new info; });
    registerBasicMasterScreens(r);
    registerAttendanceScreens(r);
    registerWorktimeScreens(r); // mst_kinsyu, mst_kinjikan, mst_kintype; fir_start, a window of its own
    registerReportScreens(r);
    mainform::setExitBackup(バックアップ処理);
}

QTranslator* installQtTranslations(const QString& folder)
{
    // The translator is parented to the application, so the application owns it once installed; a
    // failed load is deleted here because nothing else holds it. This needs the application object
    // to exist already.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

int run_ridavi(int argc, char** argv, const std::function<void()>& beforeStart)
{
    // The files of the start-up open while the window system comes up; a
    // refusal below is told once the application object exists.
    struct DropUntaken {
        // The destructor runs on every way out of run_ridavi, including the returns of 1.
        ~DropUntaken() { TreeFiles::dropOpenedAhead(); }
    } dropUntaken;
    try {
        if (cipherAvailable())
            open_startup_files_ahead();
    } catch (const DeploymentError&) {
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ridavi"));
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A missing translation is only reported, and start-up goes on.
    if (!installQtTranslations(translations))
        std::fprintf(stderr, "ridavi: qtbase_ja not found in %s; Qt's own dialogs stay in English\n",
                     qPrintable(translations));
    installFontSubstitutes();
    installQtPrompt();
    installCaptionFit();
    installHelpBrowser();
    try {
        deployment();
    } catch (const DeploymentError& e) {
        std::fprintf(stderr, "ridavi: %s\n", qPrintable(e.message()));
        prompt().tell(startup_failure_text(e), QStringLiteral("起動エラー"), Prompt::Icon::Critical);
        return 1;
    }
    if (!cipherAvailable()) {
        std::fprintf(stderr, "ridavi: the SQLCipher library does not answer PRAGMA cipher_version\n");
        prompt().tell(QStringLiteral("暗号化データベースのライブラリーが使えません。"), QStringLiteral("起動エラー"),
                      Prompt::Icon::Critical);
        return 1;
    }
    if (beforeStart)
        beforeStart();
    registerRidaviScreens(screens());
    stg start;
    // A failed start-up ends the event loop with its code, which app.exec() then returns as the
    // exit status.
    QObject::connect(&start, &stg::failed, &app, [](int code) { QCoreApplication::exit(code); });
    start.show();
    return app.exec();
}
