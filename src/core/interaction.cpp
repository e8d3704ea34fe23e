/*
 * Turns the exceptions of a user action into message texts. failureOf maps StoreError,
 * out-of-memory and other standard exceptions to a text, and guard shows that text through the
 * prompter's default error.
 */
#include "core/interaction.h"

#include "files/error.h"

#include <QDir>

#include <exception>
#include <new>

namespace tv {

QString Prompter::fileWrittenText(const QString& text, const QString& path) {
    // Carriage returns break the lines, with a blank line between the text and the path.
    return text + QStringLiteral("\r\rGespeichert unter:\r") + QDir::toNativeSeparators(path);
}

// An exception not derived from std::exception is not caught here and goes on to the caller.
std::optional<QString> failureOf(const std::function<void()>& action) {
    try {
        action();
        return std::nullopt;
    } catch (const StoreError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Der Arbeitsspeicher reicht für diese Aktion nicht aus; sie wurde "
                              "abgebrochen, und es wurde nichts geändert. Schließen Sie andere "
                              "Programme und versuchen Sie es erneut.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

bool guard(Prompter& prompter, const std::function<void()>& action) {
    const std::optional<QString> failure = failureOf(action);
    if (failure)
        prompter.defaultError(*failure);
    return !failure;
}

} // namespace tv
