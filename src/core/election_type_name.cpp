/*
 * Builds and reads election-type names. One shared pattern finds the restore mark at the end of a
 * name, and restoredElectionTypeName strips an earlier mark with it before appending the new one.
 */
#include "core/election_type_name.h"

#include <QRegularExpression>

namespace tv {

namespace {

const QRegularExpression& markPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(" \\(Rücksicherung vom \\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d)?\\)$"));
    return pattern;
}

} // namespace

QString electionTypeName(const QString& designation, const QString& territory) {
    return designation + QStringLiteral(" - ") + territory;
}

QString restoredElectionTypeName(const QString& savedName, const QDateTime& at) {
    QString name = savedName;
    name.chop(restoreMark(savedName).size());
    return name +
           QStringLiteral(" (Rücksicherung vom %1)").arg(at.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

QString restoreMark(const QString& name) { return markPattern().match(name).captured(); }

} // namespace tv
