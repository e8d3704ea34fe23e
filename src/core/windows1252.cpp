#include "core/windows1252.h"

#include <QStringEncoder>

namespace tv {

QByteArray toWindows1252(const QString& text) {
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    // the converter marks what it cannot hold with the substitute control character
    bytes.replace('\x1a', '?');
    return bytes;
}

} // namespace tv
