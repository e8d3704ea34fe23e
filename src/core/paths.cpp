#include "core/paths.h"

#include <QDir>

namespace tv {

QString nativePath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "base\" + "\file" must not become a double separator
    while (p.contains(QLatin1String("//")) && !p.startsWith(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    return p;
}

QString joinPath(const QString& base, const QString& relative) { return nativePath(base + relative); }

QString safeFileStem(const QString& stem) {
    QString s = stem;
    for (QChar& c : s)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    s = s.trimmed();
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("_") : s;
}

} // namespace tv
