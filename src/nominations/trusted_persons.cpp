/*
 * Builds the filter that finds a trusted-persons record by election type, adding the area number
 * for a list election, and fills a person's gender and address form on the open vtp entry from its
 * salutation.
 */
#include "nominations/trusted_persons.h"

#include "store/table.h"

namespace tv {

Filter trustedPersonsFilter(ElectionKind kind, const QString& electionTypeNr, const QString& areaNr) {
    const Filter byType = Filter::eq(QStringLiteral("wa_nr"), electionTypeNr);
    return kind == ElectionKind::List ? byType && Filter::eq(QStringLiteral("wk_nr"), areaNr) : byType;
}

void deriveSalutation(Table* vtp, const QString& prefix) {
    const QString salutation = vtp->text(prefix + QStringLiteral("anrede"));
    QString gender, addressForm;
    if (salutation == QLatin1String("Herr")) {
        gender = QStringLiteral("m");
        addressForm = QStringLiteral("Herrn");
    } else if (salutation == QLatin1String("Frau")) {
        gender = QStringLiteral("w");
        addressForm = QStringLiteral("Frau");
    } else {
        // Returning before either setText call leaves both fields with whatever they held before.
        return;
    }
    vtp->setText(prefix + QStringLiteral("geschl"), gender);
    vtp->setText(prefix + QStringLiteral("anrede_02"), addressForm);
}

} // namespace tv
