#pragma once
// Outside files: reading a picture file within bounds. What went wrong with a file is said by
// files/output_file.h, which also writes them.

#include "files/error.h"
#include "files/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tv {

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
