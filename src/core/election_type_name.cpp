#include "core/election_type_name.h"

#include <QRegularExpression>

namespace tv {

namespace {

const QRegularExpression& markPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(" \\(Rücksicherung vom \\d\\d\\.\\d\\d\\.\\d{4}\\)$"));
    return pattern;
}

} // namespace

QString electionTypeName(const QString& designation, const QString& territory) {
    return designation + QStringLiteral(" - ") + territory;
}

QString restoredElectionTypeName(const QString& savedName, const QDate& day) {
    QString name = savedName;
    name.chop(restoreMark(savedName).size());
    return name + QStringLiteral(" (Rücksicherung vom %1)").arg(day.toString(QStringLiteral("dd.MM.yyyy")));
}

QString restoreMark(const QString& name) { return markPattern().match(name).captured(); }

} // namespace tv
