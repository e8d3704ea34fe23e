/*
 * Registers every bundled .ttf from the :/fonts resource only when DejaVu Sans is absent, then
 * reports whether the family is available.
 */
#include "core/fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace tv {

bool installCarriedFonts() {
    const QString family = QStringLiteral("DejaVu Sans");
    if (QFontDatabase::hasFamily(family))
        return true;
    const QDir carried(QStringLiteral(":/fonts"));
    for (const QString& file : carried.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(carried.filePath(file));
    return QFontDatabase::hasFamily(family);
}

} // namespace tv
