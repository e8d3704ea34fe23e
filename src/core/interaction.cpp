#include "core/interaction.h"

#include "files/error.h"

#include <QDir>

#include <exception>
#include <new>

namespace tv {

QString Prompter::fileWrittenText(const QString& text, const QString& path) {
    return text + QStringLiteral("\r\rGespeichert unter:\r") + QDir::toNativeSeparators(path);
}

bool guard(Prompter& prompter, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const StoreError& e) {
        prompter.defaultError(e.message());
    } catch (const std::bad_alloc&) {
        prompter.defaultError(
            QStringLiteral("Der Arbeitsspeicher reicht für diese Aktion nicht aus; sie wurde "
                           "abgebrochen, und es wurde nichts geändert. Schließen Sie andere "
                           "Programme und versuchen Sie es erneut."));
    } catch (const std::exception& e) {
        prompter.defaultError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace tv
