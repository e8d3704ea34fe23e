#pragma once

#include <QString>

namespace tv {

// A table or field name as an SQL identifier, quoted so that no name can end it.
inline QString quoteIdent(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// An ORDER BY term that sorts a text column holding numbers (list positions, area numbers) as
// numbers: 1, 2, 10 instead of 1, 10, 2. Texts that are no number come first, by their text.
// tv_int reads a text's leading number as SQLite's CAST does, on both engines.
inline QString orderAsNumber(const QString& column) { return QStringLiteral("tv_int(%1), %1").arg(column); }

} // namespace tv
