#include "app/cli.h"
#include "core/fonts.h"
#include "core/translations.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    // Rendering and pictures need a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessavon-cli"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessavon"));
    tv::installGermanTranslations(app);
    tv::installCarriedFonts();
    return tv::runCli(QGuiApplication::arguments());
}
