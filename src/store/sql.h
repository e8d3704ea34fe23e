#pragma once

#include <QString>

namespace tv {

// A table or field name as an SQL identifier, quoted so that no name can end it.
inline QString quoteIdent(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace tv
