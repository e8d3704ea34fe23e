/*
 * Starts the desktop program: it sets up the Qt application with German translations, carried
 * fonts and the locked look, then builds the prompter, the modal window host, the settings
 * registry and the data module, bundles them as services and registers every window by id. Next it
 * wires the main window's hooks for opening documents, running letters and designing templates,
 * opens the data module from the resolved startup paths, shows the main window and runs the event
 * loop.
 */
#include "app/U_haupt.h"
#include "app/windows.h"
#include "core/dm_lt.h"
#include "core/fonts.h"
#include "core/startup.h"
#include "core/translations.h"
#include "core/window_ids.h"
#include "reports/engine/report_windows.h"
#include "reports/letters.h"
#include "reports/program_output.h"
#include "ui/help.h"
#include "ui/look.h"
#include "ui/message_prompter.h"
#include "ui/window_host.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessavon-P"));
    QApplication::setOrganizationName(QStringLiteral("Tessavon"));
    tv::installGermanTranslations(app);
    tv::installCarriedFonts();
    tv::installLockedLook(app);

    // These objects live until main returns, after the event loop ends, so the lambdas below may
    // capture them by reference.
    tv::MessagePrompter prompter;
    tv::ModalWindowHost host(prompter);
    tv::SettingsRegistry registry;
    tv::DmLt dm(registry);
    tv::Services services{dm, prompter, host};
    tv::registerWindows(host.registry(), services);
    tv::installHelpKey();

    tv::TF_Haupt mainWindow(services);
    mainWindow.openDocument = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    mainWindow.runLetter = [&](bool candidates, int number) {
        // A returned value means the letter still needs a choice; the selection window is then
        // opened with that job as its request, over the main window.
        if (const auto needed =
                tv::runLetter(dm, prompter, tv::programOutput(dm, prompter, &mainWindow), candidates, number))
            tv::openWith(host, tv::window_id::TF_AUSWAHL_WBER, needed->job, &mainWindow);
    };
    mainWindow.designTemplate = [&](const QString& path, bool trustedPersonLetter) {
        tv::designLetterTemplate(dm, path, trustedPersonLetter,
                                 [&](const QString& file, tv::report::DataProvider* data) {
                                     tv::report::designTemplate(file, data, &mainWindow,
                                                                tv::previewSaveOptions(dm, prompter, file));
                                 });
    };

    // Built from the program's own folder and the per-user writable application data folder.
    const tv::StartupPaths paths =
        tv::resolveStartupPaths(QApplication::applicationDirPath(),
                                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    tv::createDataModule(dm, paths, prompter, host);

    mainWindow.show();
    return app.exec();
}
