#pragma once

#include <QString>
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

    // The application's default error message for store and file errors.
    void defaultError(const QString& text) { error(text); }

    // A file was written for the user: the text and the file's whole path (fileWrittenText).
    // The program's box offers "Ordner öffnen" beside "OK", which shows the file's folder.
    virtual void fileWritten(const QString& text, const QString& path) {
        information(fileWrittenText(text, path));
    }
    static QString fileWrittenText(const QString& text, const QString& path);
};

// Opens a window by its id (the class name, "TF_Stamm_Mandant"), modally, owned by the
// caller, released when it closes.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void open(const QString& id, QWidget* owner = nullptr) = 0;
    virtual bool has(const QString& id) const = 0;
};

// Runs one action of the user: a store or file error stops the action and is shown as
// the default error message; the program carries on. Returns false when it failed.
bool guard(Prompter& prompter, const std::function<void()>& action);

// Runs an action and gives back the default error message of the store or file error it met,
// or nothing when it succeeded.
std::optional<QString> failureOf(const std::function<void()>& action);

} // namespace tv
