#include "core/paths.h"

#include <QDir>

namespace tv {

namespace {

// A relative path as the tables and templates store it, with forward slashes and no leading
// separator, so it can follow any base.
QString storedRelativePath(const QString& relative) {
    QString p = relative;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.contains(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

} // namespace

QString joinPath(const QString& base, const QString& relative) {
    // Only the stored part is read the Windows way: a backslash in the base is a character of a
    // directory's name where the system allows it (Linux), a separator where it is one (Windows).
    const QString b = QDir::fromNativeSeparators(base);
    if (b.isEmpty()) // no base: the stored path stands for itself, "\x" for "/x"
        return QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString r = storedRelativePath(relative);
    if (r.isEmpty())
        return b;
    return b.endsWith(QLatin1Char('/')) ? b + r : b + QLatin1Char('/') + r;
}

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
