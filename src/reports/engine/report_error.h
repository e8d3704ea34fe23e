#pragma once
// The one error type of the report engine: a German message for the user.

#include <QFileDevice>
#include <QString>

#include <stdexcept>

namespace tv::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// What went wrong with a file, in German and saying what to do (Qt's own texts are English).
inline QString fileErrorText(const QFileDevice& file) {
    switch (file.error()) {
    case QFileDevice::ReadError: return QStringLiteral("Lesefehler. Ist der Datenträger noch erreichbar?");
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("Schreibfehler. Ist der Datenträger voll? Schaffen Sie Platz und versuchen Sie "
                              "es erneut.");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("Die Datei kann nicht geöffnet werden. Prüfen Sie, ob das Verzeichnis besteht "
                              "und Sie dort schreiben dürfen.");
    case QFileDevice::RemoveError:
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
        return QStringLiteral("Die Datei kann nicht ersetzt werden. Ist sie in einem anderen Programm "
                              "geöffnet?");
    case QFileDevice::AbortError: return QStringLiteral("Der Vorgang wurde abgebrochen.");
    default: return QStringLiteral("Dateifehler. Prüfen Sie den Datenträger und versuchen Sie es erneut.");
    }
}

} // namespace tv::report
