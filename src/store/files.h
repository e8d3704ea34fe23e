#pragma once
// Outside files: what went wrong with one, in German and saying what to do (Qt's own error
// texts are English, "Unknown error", and must not reach the user), and reading a picture file
// within bounds.

#include "store/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tv {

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

// The bytes of a picture file. A device or pipe (/dev/zero) would be read without end, and no
// picture of a form or letter comes near 32 MB: both are refused. Throws StoreError.
inline QByteArray readPictureFile(const QString& path) {
    constexpr qint64 maxPicture = 32 * 1024 * 1024;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw StoreError(QStringLiteral("„%1“ ist keine gewöhnliche Datei und kann nicht als Grafik gelesen "
                                        "werden.")
                             .arg(shown));
    if (info.size() > maxPicture)
        throw StoreError(
            QStringLiteral("Die Grafikdatei „%1“ ist größer als 32 MB. Verkleinern Sie das Bild.")
                .arg(shown));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Die Grafikdatei „%1“ kann nicht gelesen werden: %2")
                             .arg(shown, fileErrorText(f)));
    return f.readAll();
}

} // namespace tv
