/*
 * Builds the radio choices offered for the kind of assembly and the kind of participants. Each
 * RadioChoice pairs the text its button shows with the text stored and printed. The party code
 * picks one of two sets: "QAV" gets the shorter set without voters'-group supporters, and any
 * other code gets the longer set. joinedAreaNumbers walks a table filtered to one election type
 * and joins its area numbers into one line.
 */
#include "nominations/assembly.h"

#include "store/table.h"

namespace tv {

namespace {

// The comparison is exact and case-sensitive, so "qav" or " QAV" select the longer, general set.
bool isQav(const QString& partyCode) { return partyCode == QLatin1String("QAV"); }

} // namespace

QList<RadioChoice> assemblyKinds(const QString& partyCode) {
    const QString members = QStringLiteral(
        "Eine Versammlung der wahlberechtigten Parteimitglieder des Wahlgebiets (Mitgliederversammlung)");
    // The button ends in the abbreviation "(Delegiertenvers.)" while the stored text spells the
    // word out, so the two texts of this choice never coincide.
    const RadioChoice delegates{
        QStringLiteral(
            "Eine Versammlung der von den wahlberechtigten Parteimitgliedern des Wahlgebiets in geheimer "
            "Wahl bestimmten Delegierten (Delegiertenvers.)"),
        QStringLiteral(
            "Eine Versammlung der von den wahlberechtigten Parteimitgliedern des Wahlgebiets in geheimer "
            "Wahl bestimmten Delegierten (Delegiertenversammlung)")};
    const RadioChoice competentMembers{
        QStringLiteral(
            "Eine nach § 24 Abs. 1 Satz 4 (NKWG) für die Bestimmung der Bewerber des Wahlgebiets zust. "
            "Mitgliederversammlung der Partei"),
        QStringLiteral(
            "Eine nach § 24 Abs. 1 Satz 4 des Niedersächsischen Kommunalwahlgesetzes (NKWG) für die "
            "Bestimmung der Bewerberinnen/Bewerber des Wahlgebiets zuständige Mitgliederversammlung der "
            "Partei")};
    // The general edition has always stored this text with a final blank, the "QAV" edition
    // without; both are printed as they were stored.
    const QString competentDelegates =
        QStringLiteral("Eine nach § 24 Abs. 1 Satz 4 des Niedersächsischen Kommunalwahlgesetzes (NKWG) für "
                       "die Bestimmung der "
                       "Bewerberinnen/Bewerber des Wahlgebiets zuständige Delegiertenversammlung der Partei");
    // The button text keeps its final blank in both sets; only the stored text depends on the
    // code. For example, "QAV" stores competentDelegates unchanged, while any other code stores it
    // with one ' ' appended.
    const RadioChoice competentDelegatesShown{
        QStringLiteral(
            "Eine nach § 24 Abs. 1 Satz 4 (NKWG) für die Bestimmung der Bewerber des Wahlgebiets zust. "
            "Delegiertenversammlung der Partei "),
        isQav(partyCode) ? competentDelegates : competentDelegates + QLatin1Char(' ')};
    const RadioChoice partial{
        QStringLiteral("Eine nach § 24 Abs. 1 Satz 5 (NKWG) für die Bestimmung der Bewerber von der "
                       "Delegiertenversammlung der Partei gebildete Teilversammlung"),
        QStringLiteral(
            "Eine nach § 24 Abs. 1 Satz 5 des Niedersächsischen Kommunalwahlgesetzes (NKWG) für die "
            "Bestimmung der Bewerberinnen/Bewerber von der Delegiertenversammlung der Partei gebildete "
            "Teilversammlung")};
    // Five choices in this order; the members choice uses the same text for the button and for
    // storage.
    if (isQav(partyCode))
        return {{members, members}, delegates, competentMembers, competentDelegatesShown, partial};
    const RadioChoice supporters{
        QStringLiteral("Eine Versammlung der wahlberechtigten Anhängern der Wählergruppe"),
        QStringLiteral("Eine Versammlung der wahlberechtigten Anhängerinnen/Anhängern der Wählergruppe")};
    // Besides button and stored text, a third braced element carries the misspelt stored text
    // described below.
    const RadioChoice supportersDelegates{
        QStringLiteral(
            "Eine Versammlung der von den wahlberechtigten Anhängern der Wählergruppe in geheimer Wahl "
            "bestimmten Delegierten (Delegiertenvers.)"),
        QStringLiteral(
            "Eine Versammlung der von den wahlberechtigten Anhängerinnen/Anhängern der Wählergruppe in "
            "geheimer Wahl bestimmten Delegierten (Delegiertenversammlung)"),
        // earlier versions stored the word misspelt
        {QStringLiteral(
            "Eine Versammlung der von den wahlberechtigten Anhägerinnen/Anhängern der Wählergruppe in "
            "geheimer Wahl bestimmten Delegierten (Delegiertenversammlung)")}};
    // Seven choices: supporters follow members, and supporters' delegates follow delegates, so
    // positions differ from the "QAV" list.
    return {{members, members},      supporters, delegates, supportersDelegates, competentMembers,
            competentDelegatesShown, partial};
}

QList<RadioChoice> assemblyParticipants(const QString& partyCode) {
    // The stored texts end in a full stop that the buttons do not show.
    const RadioChoice members{QStringLiteral("Parteimitglieder"), QStringLiteral("Parteimitglieder.")};
    const RadioChoice delegates{QStringLiteral("Delegierte"), QStringLiteral("Delegierte.")};
    if (isQav(partyCode))
        return {members, delegates};
    // Three choices, with supporters placed between members and delegates.
    return {members,
            {QStringLiteral("Anhängerinnen/Anhänger der Wählergruppe"),
             QStringLiteral("Anhängerinnen/Anhänger der Wählergruppe.")},
            delegates};
}

QString joinedAreaNumbers(Table* areas, const QString& electionTypeNr) {
    // This replaces any filter the table had before, and the caller's earlier filter is not
    // restored.
    areas->setFilter(Filter::eq(QStringLiteral("wahlart_nr"), electionTypeNr));
    QStringList numbers;
    // Numbers are taken in the table's order without sorting. For example, areas 1, 10, 2 give "1,
    // 10, 2"; no areas give an empty string.
    for (areas->first(); !areas->eof(); areas->next())
        numbers << areas->text(QStringLiteral("wahlber_nr"));
    return numbers.join(QStringLiteral(", "));
}

} // namespace tv
