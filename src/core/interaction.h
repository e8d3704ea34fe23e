#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace tv {

// Every message box of the program goes through this interface. The program shows
// QMessageBox with German buttons; the tests record each text and answer from a script.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void information(const QString& text) = 0;      // "OK"
    virtual bool warningYesNo(const QString& text) = 0;     // "Ja" / "Nein": true on Ja
    virtual bool confirmYesCancel(const QString& text) = 0; // "Ja" / "Abbrechen": true on Ja
    virtual void error(const QString& text) = 0;            // "OK"

    // Questions whose "Ja" deletes data: "Nein" or "Abbrechen" is the default button, so
    // Enter alone never deletes.
    virtual bool deletionYesNo(const QString& text) { return warningYesNo(text); }
    virtual bool deletionYesCancel(const QString& text) { return confirmYesCancel(text); }

    // Asks for a password, which is never shown as it is typed; empty when the user cancels or
    // nobody can be asked.
    virtual QString password(const QString& text) {
        Q_UNUSED(text)
        return {};
    }

    // The application's default error message for store and file errors.
    void defaultError(const QString& text) { error(text); }

    // A file was written for the user: the text and the file's whole path (fileWrittenText).
    // The program's box offers "Ordner öffnen" beside "OK", which shows the file's folder.
    virtual void fileWritten(const QString& text, const QString& path) {
        information(fileWrittenText(text, path));
    }
    static QString fileWrittenText(const QString& text, const QString& path);
};

// Opens a window by its id (window_ids.h), modally, owned by the caller, released when it
// closes. A window that serves a request (a chooser) is made with it and may give an answer
// back (AnsweringWindow); openWith and ask below say both by type.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The window's answer, invalid when it gave none (cancelled, or a window without answers).
    virtual QVariant open(const QString& id, QWidget* owner, const QVariant& request) = 0;
    void open(const QString& id, QWidget* owner = nullptr) { open(id, owner, QVariant()); }
    virtual bool has(const QString& id) const = 0;
};

// A window that gives its opener an answer when it closes.
class AnsweringWindow {
public:
    virtual ~AnsweringWindow() = default;
    virtual QVariant answer() const = 0;
};

// Opens a chooser with its request (the window's Request type).
template <typename Request>
void openWith(WindowHost& host, const QString& id, const Request& request, QWidget* owner = nullptr) {
    host.open(id, owner, QVariant::fromValue(request));
}

// A window's answer as the type its opener expects, or nothing.
template <typename Result> std::optional<Result> answerAs(const QVariant& answer) {
    if (answer.metaType() != QMetaType::fromType<Result>())
        return std::nullopt;
    return answer.value<Result>();
}

// Opens a chooser with its request and gives back its answer, if it gave one.
template <typename Result, typename Request>
std::optional<Result> ask(WindowHost& host, const QString& id, const Request& request,
                          QWidget* owner = nullptr) {
    return answerAs<Result>(host.open(id, owner, QVariant::fromValue(request)));
}

// Opens a chooser that needs no request and gives back its answer, if it gave one.
template <typename Result> std::optional<Result> askFor(WindowHost& host, const QString& id, QWidget* owner) {
    return answerAs<Result>(host.open(id, owner, QVariant()));
}

// Runs one action of the user: a store or file error stops the action and is shown as
// the default error message; the program carries on. Returns false when it failed.
bool guard(Prompter& prompter, const std::function<void()>& action);

// Runs an action and gives back the default error message of the store or file error it met,
// or nothing when it succeeded.
std::optional<QString> failureOf(const std::function<void()>& action);

} // namespace tv
