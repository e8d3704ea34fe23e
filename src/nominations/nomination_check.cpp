/*
 * Checks the nominations of chosen election types against a fixed table of rules, and turns the
 * findings into text, an HTML rule list and report data. checkNominations first loads everything
 * the rules read into a Snapshot, with one rows() call per table. A Checker then checks the party
 * and organisation once, and for each type the deadline, the assembly, the list or direct
 * specifics, each candidate and repeated persons. Each finding takes its weight, place to fix and
 * remedy from its Rule, and its type and area from the Checker's m_type and m_area, which the
 * check methods set before calling add. run finally sorts errors before hints and counts both.
 */
#include "nominations/nomination_check.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/paths.h"
#include "reports/engine/memory_provider.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tv {

namespace {

// Texts of the rule table: "%1" and so on are the details a finding fills in.
const QList<Rule> kRules = {
    {RuleId::Deadline, Weight::Error, "Einreichungsfrist", "§ 21 Abs. 2 NKWG",
     "Der Wahlvorschlag ist bis 18:00 Uhr am 55. Tag vor der Wahl bei der Wahlleitung eingereicht.",
     "Die Einreichungsfrist ist am %1 um 18:00 Uhr abgelaufen.",
     "Den Wahlvorschlag sofort einreichen und mit der Wahlleitung klären, ob er noch zugelassen wird.",
     FixIn::ElectionType},
    {RuleId::ElectionDay, Weight::Hint, "Tag der Wahl", "§ 21 Abs. 2 NKWG",
     "Der Tag der Wahl ist als Datum (TT.MM.JJ) erfasst, damit die Einreichungsfrist berechnet werden kann.",
     "Der Tag der Wahl fehlt oder ist kein Datum (TT.MM.JJ): „%1“. Die Einreichungsfrist ist nicht "
     "berechnet.",
     "Im Fenster „Stammdaten - Wahlart(en)“ den Tag der Wahl im Format TT.MM.JJ eintragen.",
     FixIn::ElectionType},
    {RuleId::Territory, Weight::Error, "Wahlgebiet", "§ 21 Abs. 6 NKWG",
     "Der Wahlvorschlag nennt das Wahlgebiet.", "Das Wahlgebiet fehlt.",
     "Im Fenster „Stammdaten - Wahlart(en)“ das Wahlgebiet eintragen.", FixIn::ElectionType},
    {RuleId::NoAreas, Weight::Error, "Wahlbereiche", "§ 21 Abs. 6 NKWG",
     "Eine Wahl der Vertretung hat mindestens einen Wahlbereich.",
     "Für die Wahlart ist kein Wahlbereich erfasst.",
     "Im Fenster „Stammdaten - Wahlkreise/Wahlbereiche“ die Wahlbereiche anlegen.", FixIn::Areas},
    {RuleId::AreaName, Weight::Hint, "Bezeichnung des Wahlbereichs", "§ 21 Abs. 6 NKWG",
     "Der Wahlvorschlag nennt den Wahlbereich mit Nummer und Bezeichnung.",
     "Die Bezeichnung des Wahlbereichs fehlt.",
     "Im Fenster „Stammdaten - Wahlkreise/Wahlbereiche“ die Bezeichnung eintragen.", FixIn::Areas},
    {RuleId::Organisation, Weight::Hint, "Angaben der Organisation", "§ 32 NKWO (Anlagen 5 und 5a)",
     "Bezeichnung, Anschrift und Unterschrift im Textformat der Organisation sind erfasst; die Formblätter "
     "drucken sie.",
     "Angaben der Organisation fehlen: %1.",
     "Im Fenster „Stammdaten - Parteiorganisationen“ die fehlenden Angaben eintragen.", FixIn::Organisation},
    {RuleId::PartyName, Weight::Error, "Name der Partei oder Wählergruppe", "§ 21 Abs. 6 NKWG",
     "Der Wahlvorschlag nennt den Namen der Partei oder das Kennwort der Wählergruppe.",
     "Die Parteibezeichnung fehlt.", "Im Fenster „Stammdaten - Parteibezeichnung“ den Namen eintragen.",
     FixIn::Party},
    {RuleId::Assembly, Weight::Error, "Aufstellungsversammlung", "§ 24 NKWG",
     "Die Versammlung, die die Bewerber aufgestellt hat, ist erfasst; ihre Niederschrift gehört zum "
     "Wahlvorschlag.",
     "Keine Angaben zur Mitgliederversammlung erfasst.",
     "Im Fenster „Angaben zur Mitgliederversammlung“ die Versammlung erfassen.", FixIn::Assembly},
    {RuleId::AssemblyDate, Weight::Error, "Datum der Versammlung", "§ 24 NKWG",
     "Das Datum der Versammlung ist erfasst (TT.MM.JJJJ).",
     "Das Datum der Versammlung fehlt oder ist kein Datum: „%1“.",
     "Im Fenster „Angaben zur Mitgliederversammlung“ das Datum eintragen.", FixIn::Assembly},
    {RuleId::AssemblyAfterDeadline, Weight::Error, "Versammlung vor Fristende", "§ 24 NKWG, § 21 Abs. 2 NKWG",
     "Die Versammlung findet spätestens am letzten Tag der Einreichungsfrist statt.",
     "Die Versammlung am %1 liegt nach dem Ende der Einreichungsfrist am %2.",
     "Die Versammlung vorverlegen oder ihr Datum berichtigen.", FixIn::Assembly},
    {RuleId::AssemblyTooEarly, Weight::Error, "Frühester Tag der Versammlung", "§ 24 NKWG",
     "Die Versammlung findet frühestens 3 Jahre und 8 Monate nach Beginn der Wahlperiode statt (Beginn: "
     "1. November des Jahres der letzten allgemeinen Kommunalwahl, fünf Jahre vor dem Wahljahr).",
     "Die Versammlung am %1 liegt vor dem frühesten zulässigen Tag, dem %2.",
     "Die Aufstellung in einer neuen Versammlung wiederholen oder das Datum berichtigen.", FixIn::Assembly},
    {RuleId::Participants, Weight::Error, "Zahl der Teilnehmenden", "§ 24 NKWG",
     "An der Versammlung haben mindestens drei stimmberechtigte Personen teilgenommen.",
     "Anzahl der Teilnehmer: %1 – mindestens drei stimmberechtigte Teilnehmende sind nötig.",
     "Im Fenster „Angaben zur Mitgliederversammlung“ die Anzahl der Teilnehmer als Zahl eintragen.",
     FixIn::Assembly},
    {RuleId::AssemblyChair, Weight::Error, "Leitung der Versammlung",
     "§ 24 Abs. 3 NKWG (Anlagen 11 und 12 NKWO)",
     "Die Leiterin oder der Leiter der Versammlung ist benannt; sie oder er unterschreibt die Niederschrift "
     "und versichert an Eides statt, dass die Bewerber nach dem Gesetz aufgestellt wurden.",
     "%1 fehlt.", "Im Fenster „Angaben zur Mitgliederversammlung“ auf „Blatt 2“ den Namen eintragen.",
     FixIn::Assembly},
    {RuleId::MinuteTaker, Weight::Hint, "Schriftführung", "Anlage 11 NKWO",
     "Die Niederschrift nennt eine Schriftführerin oder einen Schriftführer; das Gesetz verlangt sie nicht, "
     "das Muster der Niederschrift sieht ihre Unterschrift vor.",
     "%1 fehlt.", "Im Fenster „Angaben zur Mitgliederversammlung“ auf „Blatt 2“ den Namen eintragen.",
     FixIn::Assembly},
    {RuleId::SwornParticipants, Weight::Error, "Teilnehmende für die Versicherung an Eides statt",
     "§ 24 Abs. 3 NKWG (Anlage 12 NKWO)",
     "Zwei von der Versammlung bestimmte Teilnehmende sind benannt; sie versichern mit der Leitung an Eides "
     "statt, dass die Bewerber nach dem Gesetz aufgestellt wurden.",
     "%1 fehlt.", "Im Fenster „Angaben zur Mitgliederversammlung“ auf „Blatt 2“ den Namen eintragen.",
     FixIn::Assembly},
    {RuleId::Seats, Weight::Hint, "Zahl der Sitze", "§ 21 Abs. 4 NKWG",
     "Die Zahl der Sitze der Vertretung ist erfasst, damit die Höchstzahl der Bewerber geprüft werden kann.",
     "Zahl der Sitze fehlt.", "Im Fenster „Stammdaten - Wahlart(en)“ die Zahl der Sitze eintragen.",
     FixIn::ElectionType},
    {RuleId::TerritoryAreas, Weight::Hint, "Zahl der Wahlbereiche im Wahlgebiet", "§ 21 Abs. 4 NKWG",
     "Die Höchstzahl der Bewerber richtet sich nach der Zahl der Wahlbereiche, in die das Wahlgebiet "
     "eingeteilt ist, nicht nach den Wahlbereichen, in denen der Wahlvorschlag antritt; ist sie nicht "
     "eingetragen, zählen die erfassten Wahlbereiche.",
     "Wahlbereiche erfasst: %1, im Wahlgebiet: %2; die Höchstzahl der Bewerber ist nach %2 Wahlbereichen "
     "berechnet.",
     "Nichts zu tun, wenn der Wahlvorschlag nur in den erfassten Wahlbereichen antritt; sonst im Fenster "
     "„Stammdaten - Wahlart(en)“ die Zahl der Wahlbereiche im Wahlgebiet berichtigen.",
     FixIn::ElectionType},
    {RuleId::ListSize, Weight::Error, "Höchstzahl der Bewerber", "§ 21 Abs. 4 NKWG",
     "Ein Wahlvorschlag nennt, wenn das Wahlgebiet ein Wahlbereich ist, höchstens so viele Bewerber, wie "
     "Sitze zu vergeben sind, und fünf mehr; ist es in mehrere Wahlbereiche eingeteilt, höchstens die Zahl "
     "der Sitze geteilt durch die Zahl der Wahlbereiche des Wahlgebiets, aufgerundet, und drei mehr.",
     "%1 Bewerber, zulässig sind höchstens %2 (%3).", "Die überzähligen Bewerber von der Liste streichen.",
     FixIn::Area},
    {RuleId::EmptyArea, Weight::Hint, "Bewerber im Wahlbereich", "§ 21 NKWG",
     "Jeder Wahlbereich, für den ein Wahlvorschlag eingereicht wird, hat Bewerber.",
     "Im Wahlbereich ist kein Bewerber erfasst.",
     "Bewerber erfassen oder für diesen Wahlbereich keinen Wahlvorschlag einreichen.", FixIn::Area},
    {RuleId::PositionFault, Weight::Error, "Listenpositionen", "§ 21 Abs. 4 NKWG",
     "Jeder Bewerber hat eine eigene Listenposition (1, 2, 3 …), damit die Reihenfolge erkennbar ist.",
     "Listenposition %1.", "Im Fenster „Bewerber - Kommunalwahlen“ die Listenposition berichtigen.",
     FixIn::Candidate},
    {RuleId::PositionGap, Weight::Hint, "Lückenlose Listenpositionen", "§ 21 Abs. 4 NKWG",
     "Die Listenpositionen laufen ohne Lücke von 1 bis zur Zahl der Bewerber.", "Nicht vergeben: %1.",
     "Die folgenden Bewerber aufrücken lassen.", FixIn::Area},
    {RuleId::DirectCount, Weight::Error, "Ein Bewerber je Direktwahl", "§ 45d NKWG",
     "Ein Wahlvorschlag für eine Direktwahl nennt genau einen Bewerber.",
     "%1 Bewerber erfasst, zulässig ist genau einer.",
     "Im Fenster „Bewerber - Direktwahlen“ den Bewerber erfassen oder die überzähligen löschen.",
     FixIn::Candidate},
    {RuleId::CandidateData, Weight::Error, "Pflichtangaben der Bewerber", "§ 21 Abs. 6 NKWG",
     "Von jedem Bewerber sind Familienname, Vorname, Beruf, Geburtsdatum, Geburtsort, Straße und "
     "Hausnummer, Postleitzahl und Wohnort sowie das Geschlecht erfasst.",
     "Es fehlt: %1.",
     "Im Fenster „Bewerber“ die fehlenden Angaben eintragen (das Geschlecht ergibt sich aus der Anrede "
     "„Frau“ oder „Herr“).",
     FixIn::Candidate},
    {RuleId::ListAge, Weight::Error, "Mindestalter (Vertretung)", "§ 49 NKomVG",
     "Bewerber für die Vertretung sind am Wahltag mindestens 18 Jahre alt.",
     "Am Wahltag %1 Jahre alt – wählbar ist erst, wer 18 Jahre alt ist.",
     "Das Geburtsdatum prüfen; stimmt es, kann die Person nicht aufgestellt werden.", FixIn::Candidate},
    {RuleId::DirectMinimumAge, Weight::Error, "Mindestalter (Direktwahl)", "§ 80 Abs. 4 NKomVG",
     "Bewerber für eine Direktwahl sind am Wahltag mindestens 23 Jahre alt.",
     "Am Wahltag %1 Jahre alt – wählbar ist erst, wer 23 Jahre alt ist.",
     "Das Geburtsdatum prüfen; stimmt es, kann die Person nicht aufgestellt werden.", FixIn::Candidate},
    {RuleId::DirectMaximumAge, Weight::Error, "Höchstalter (Direktwahl)", "§ 80 Abs. 4 NKomVG",
     "Bewerber für eine Direktwahl sind am Wahltag noch nicht 67 Jahre alt; wer am Wahltag 67 wird, ist "
     "nicht wählbar.",
     "Am Wahltag %1 Jahre alt – wählbar ist nur, wer noch nicht 67 Jahre alt ist.",
     "Das Geburtsdatum prüfen; stimmt es, kann die Person nicht aufgestellt werden.", FixIn::Candidate},
    {RuleId::Citizenship, Weight::Error, "Staatsangehörigkeit", "§ 49 NKomVG",
     "Bewerber sind Deutsche oder Staatsangehörige eines anderen Mitgliedstaats der Europäischen Union.",
     "Staatsangehörigkeit: %1.", "Im Fenster „Bewerber“ den Staat wählen.", FixIn::Candidate},
    {RuleId::EuDocument, Weight::Error, "Ausweisangaben der Unionsbürger", "§ 21 NKWG (Anlage 9 NKWO)",
     "Bei Unionsbürgern sind Art, Nummer, Ausstellungsdatum und ausstellende Behörde des gültigen "
     "Ausweisdokuments erfasst.",
     "Es fehlt: %1.", "Im Fenster „Bewerber“ auf der Seite „Zusatzangaben“ die Ausweisdaten eintragen.",
     FixIn::Candidate},
    {RuleId::EuResidence, Weight::Hint, "Wohnsitz der Unionsbürger", "Anlage 9 NKWO",
     "Bei Unionsbürgern, für die keine Meldepflicht besteht, ist angegeben (TT.MM.JJJJ), seit wann sie im "
     "Wahlgebiet wohnen.",
     "Wohnsitz im Wahlgebiet seit: %1.",
     "Im Fenster „Bewerber“ auf der Seite „Zusatzangaben“ das Datum eintragen.", FixIn::Candidate},
    {RuleId::EuResidencePeriod, Weight::Error, "Sechs Monate Wohnsitz (Vertretung)", "§ 49 Abs. 1 NKomVG",
     "Unionsbürger, die für die Vertretung kandidieren, wohnen am Wahltag seit mindestens sechs Monaten im "
     "Wahlgebiet; der Tag des Zuzugs zählt mit. Für eine Direktwahl gilt keine Wohnsitzdauer.",
     "Wohnsitz im Wahlgebiet seit %1 – wählbar ist nur, wer spätestens am %2 zugezogen ist.",
     "Das Datum prüfen; stimmt es, kann die Person für die Vertretung nicht aufgestellt werden.",
     FixIn::Candidate},
    {RuleId::PersonTwice, Weight::Error, "Nur ein Wahlvorschlag je Person", "§ 23 NKWG",
     "Eine Person steht bei einer Wahl nur auf einem Wahlvorschlag (gleicher Familienname, Vorname und "
     "Geburtstag).",
     "Dieselbe Person steht %1-mal auf dem Wahlvorschlag: %2.",
     "Die Person nur in einem Wahlbereich aufstellen.", FixIn::Candidate},
    {RuleId::PersonOnTwoDirectElections, Weight::Error, "Keine Bewerbung für mehrere Direktwahlen",
     "§ 45d NKWG", "Eine Person bewirbt sich nicht für mehrere Direktwahlen am selben Tag.",
     "Dieselbe Person bewirbt sich am selben Tag auch für „%1“.",
     "Die Bewerbung auf eine der Direktwahlen beschränken.", FixIn::Candidate},
    {RuleId::PersonOnDirectElectionsWithinYear, Weight::Hint, "Direktwahlen im Abstand unter einem Jahr",
     "§ 45d NKWG",
     "Eine Person bewirbt sich nicht gleichzeitig für mehrere Direktwahlen; liegen zwei Wahltage weniger als "
     "ein Jahr auseinander, können sich die Bewerbungen überschneiden.",
     "Dieselbe Person bewirbt sich auch für „%1“ am %2, weniger als ein Jahr entfernt.",
     "Mit der Wahlleitung klären, ob sich die Bewerbungen überschneiden; dann die Bewerbung auf eine "
     "der Direktwahlen beschränken.",
     FixIn::Candidate},
    {RuleId::TrustedPersons, Weight::Hint, "Vertrauenspersonen", "§ 33 NKWO",
     "Der Wahlvorschlag nennt zwei Vertrauenspersonen mit Name und Anschrift; fehlen sie, gilt ein "
     "Beauftragter des Parteiorgans als Vertrauensperson.",
     "%1.", "Im Fenster „Vertrauenspersonen“ die Angaben eintragen.", FixIn::TrustedPersons},
};

// The value of the wahlbereich column that marks a list election; any other value, empty included,
// is checked as a direct election.
const QString kListElection = QStringLiteral("J");
// State key for which a candidate needs neither the EU membership check, nor document data, nor
// residence data.
const QString kGermany = QStringLiteral("000");

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Text of blanks only counts as missing in every rule.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// A date of a person's life carries its year in four digits: "01.02.70" says nothing certain.
QDate fullDate(const QString& text) {
    // Only the trailing year is tested here; day, month and validity are left to parseDate. For
    // example, "01.02.1970" gives a date and "01.02.70" an invalid one.
    static const QRegularExpression fourDigitYear(QStringLiteral("\\.\\d{4}$"));
    return fourDigitYear.match(text.trimmed()).hasMatch() ? parseDate(text) : QDate();
}

// A text's number when it is a whole number; -1 otherwise. 64 bits, so that the sums of
// seats and positions stay right whatever number was typed or restored; beyond 15 digits no
// count of seats or candidates is meant, and the sums could not hold it.
qint64 wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // Signs, letters and negative values give -1, so callers treat n <= 0 or n < 0 as unusable.
    // For example, " 12 " gives 12 and "12a" gives -1.
    return ok && n >= 0 && n <= 999'999'999'999'999 ? n : -1;
}

// Areas and list positions in the order of their numbers; texts that are no number after them.
bool numberLess(const QString& a, const QString& b) {
    // Numbers sort before non-numbers, and two numbers compare by value, so "2" precedes "10".
    // Equal values such as "1" and "01", and any two non-numbers, fall back to text order.
    const qint64 na = wholeNumber(a), nb = wholeNumber(b);
    if ((na < 0) != (nb < 0))
        return na >= 0;
    if (na != nb)
        return na < nb;
    return a < b;
}

// One t_wahlart row as text, with fields in the order of kTypeFields, which load relies on when it
// fills them by position.
struct ElectionType {
    QString nr, mdNr, name, kind, territory, day, year, seats, territoryAreas;
    QDate electionDay() const { return parseDate(day); }
};

const QStringList kTypeFields{"nr",          "md_nr",       "wahlart_ausw",
                              "wahlbereich", "wahlgeb_bez", "wahldatum_dat",
                              "wahljahr",    "sitze",       "zahl_wahlber"};

// The area keeps its record key so that a finding can point back to it.
struct Area {
    qint64 key;
    QString typeNr, number, name;
};

// The candidate fields the rules read, and their columns in a row.
const QStringList kCandidateFields{"wa_nr",
                                   "wk_nr",
                                   "bew_nr",
                                   "bew_nachname",
                                   "bew_vorname",
                                   "bew_beruf",
                                   "bew_gebdat",
                                   "bew_gebort",
                                   "bew_strasse",
                                   "bew_hsnr",
                                   "bew_plz",
                                   "bew_ort",
                                   "bew_geschl",
                                   "bew_staat_schl",
                                   "bew_staat",
                                   "bew_pass_art",
                                   "bew_pass_nr",
                                   "bew_pass_dat_ausst",
                                   "bew_pass_beh_ausst",
                                   "bew_wohnsitz_dat"};
// Each enumerator is an index into Candidate::v, so it must follow kCandidateFields name for name
// and in the same order.
enum Column {
    WaNr,
    WkNr,
    Position,
    Surname,
    FirstName,
    Occupation,
    BirthDate,
    BirthPlace,
    Street,
    HouseNumber,
    Postcode,
    Town,
    Gender,
    StateKey,
    StateName,
    PassKind,
    PassNumber,
    PassDate,
    PassAuthority,
    ResidenceSince
};

struct Candidate {
    qint64 key;
    QStringList v;
    const QString& operator[](Column c) const { return v[c]; }
    QString name() const {
        if (blank(v[Surname]) && blank(v[FirstName]))
            return QStringLiteral("(ohne Namen)");
        return v[Surname].trimmed() + QStringLiteral(", ") + v[FirstName].trimmed();
    }
    // Surname, first name and birth date identify a person; empty when one of them is missing.
    QString identity() const {
        // A missing part yields an empty identity, and such candidates are skipped by the person
        // checks. Names are case-folded but the birth date is compared as typed, so "1.2.1970" and
        // "01.02.1970" count as different persons.
        if (blank(v[Surname]) || blank(v[FirstName]) || blank(v[BirthDate]))
            return {};
        // A control character separates the parts, so surname "AB" with first name "C" differs
        // from "A" with "BC".
        return v[Surname].trimmed().toCaseFolded() + QChar(0x1f) + v[FirstName].trimmed().toCaseFolded() +
               QChar(0x1f) + v[BirthDate].trimmed();
    }
};

const QStringList kAssemblyFields{"vers_datum",          "vers_zahl_teiln", "vers_leiter",
                                  "vers_schriftfuehrer", "vers_teiln_01",   "vers_teiln_02"};

// Builds the names vt1_vorname to vt1_ort, or the same for person 2. checkTrustedPersons indexes
// these five fields in exactly this order.
QStringList trustedFields(int person) {
    QStringList fields;
    for (const char* f : {"vorname", "nachname", "strasse", "plz", "ort"})
        fields << QStringLiteral("vt%1_%2").arg(person).arg(QLatin1String(f));
    return fields;
}

// Everything the rules read, each table in one statement.
struct Snapshot {
    QList<ElectionType> types;
    QHash<QString, int> typeIndex; // nr -> index in types
    QHash<QString, QList<Area>> areas;
    QHash<QString, QList<Candidate>> candidates; // by election type
    QHash<QString, QList<QStringList>> assemblies;
    QHash<QString, QList<Table::Row>> trusted; // by election type; wk_nr first, then both persons
    QHash<QString, QStringList> organisations; // md_nr -> name, street, postcode, town, signature
    QString partyName;
};

Snapshot load(DmLt& dm) {
    Snapshot s;
    for (const Table::Row& r : dm.t_wahlart->rows(kTypeFields, {})) {
        const QStringList& t = r.texts;
        // If two rows share a number, the index points to the later one, while types keeps both.
        s.typeIndex.insert(t[0], int(s.types.size()));
        s.types << ElectionType{t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]};
    }
    for (const Table::Row& r : dm.t_wahlbereich->rows({"wahlart_nr", "wahlber_nr", "wahlber_bez"}, {}))
        s.areas[r.texts[0]] << Area{r.key, r.texts[0], r.texts[1], r.texts[2]};
    // The stable sort keeps the table order among areas whose numbers compare equal.
    for (QList<Area>& list : s.areas)
        std::stable_sort(list.begin(), list.end(),
                         [](const Area& a, const Area& b) { return numberLess(a.number, b.number); });
    // The texts are moved out of the row, which is not read again.
    for (Table::Row& r : dm.t_bew->rows(kCandidateFields, {}))
        s.candidates[r.texts[WaNr]] << Candidate{r.key, std::move(r.texts)};
    // Dropping wa_nr leaves the six assembly values at indices 0 to 5, as checkAssembly reads
    // them.
    for (const Table::Row& r : dm.t_vers->rows(QStringList{"wa_nr"} + kAssemblyFields, {}))
        s.assemblies[r.texts[0]] << r.texts.mid(1);
    // Each trusted-person row keeps wk_nr at index 0, followed by the ten fields of the two
    // persons.
    for (const Table::Row& r :
         dm.t_vtp->rows(QStringList{"wa_nr", "wk_nr"} + trustedFields(1) + trustedFields(2), {}))
        s.trusted[r.texts[0]] << Table::Row{r.key, r.texts.mid(1)};
    for (const Table::Row& r : dm.t_mandant->rows(
             {"md_nr", "beh_bez_01", "beh_str", "beh_plz", "beh_ort", "unterschrift_text"}, {}))
        s.organisations.insert(r.texts[0], r.texts.mid(1));
    // Only the first t_stamm row names the party; an empty table leaves partyName empty, which
    // raises PartyName.
    const QVector<Table::Row> party = dm.t_stamm->rows({"p_bez"}, {});
    if (!party.isEmpty())
        s.partyName = party.first().texts[0];
    return s;
}

// The rule's text with its details filled in at once, so a detail holding "%1" stays as it is.
QString ruleText(const char* text, const QStringList& details) {
    // Multi-argument arg substitutes all markers in one pass; chained single arg calls would also
    // replace a "%1" that arrived inside an earlier detail.
    const QString t = QString::fromUtf8(text);
    switch (details.size()) {
    case 0: return t;
    case 1: return t.arg(details[0]);
    case 2: return t.arg(details[0], details[1]);
    // With more than three details, only the first three are used.
    default: return t.arg(details[0], details[1], details[2]);
    }
}

// A missing key yields a function-local static empty list, so the const hash needs no insert and
// the reference stays valid.
template <typename T> const QList<T>& listOf(const QHash<QString, QList<T>>& hash, const QString& key) {
    static const QList<T> none;
    const auto it = hash.constFind(key);
    return it == hash.constEnd() ? none : *it;
}

// Area-wide findings before those of the area's candidates, in the order of their numbers.
bool emptyOrNumberLess(const QString& a, const QString& b) {
    // An empty area number or position sorts first, so findings of a whole type precede those of
    // its areas, and area-wide findings precede those of its candidates.
    return a.isEmpty() || (!b.isEmpty() && numberLess(a, b));
}

// Walks one Snapshot. It accumulates the result and keeps the type and area whose context add
// stamps on every finding.
class Checker {
public:
    Checker(const Snapshot& s, const QDateTime& now) : m_s(s), m_now(now) {}

    CheckResult run(const QStringList& typeNrs);

private:
    Finding& add(RuleId id, const QStringList& details = {});
    Finding& addForCandidate(RuleId id, const Candidate& c, const QStringList& details = {});
    void checkOrganisations(const QStringList& typeNrs);
    void checkType(const ElectionType& type);
    void checkAssembly(const QDate& deadlineDay);
    void checkList();
    void checkArea(const Area& area, const QList<const Candidate*>& list, qint64 areaCount, qint64 seats);
    void checkPositions(const QList<const Candidate*>& list);
    void checkDirect();
    void checkCandidate(const Candidate& c);
    void checkResidence(const Candidate& c);
    void checkSamePerson();
    void checkTrustedPersons(const QList<Table::Row>& rows);

    // Area and Candidate pointers held here and in local lists point into the snapshot, so it must
    // outlive run.
    const Snapshot& m_s;
    QDateTime m_now;
    CheckResult m_result;
    // the election type and area being checked
    const ElectionType* m_type = nullptr;
    QDate m_day;
    const Area* m_area = nullptr;
    // Area number to area within the current type, used to place candidate findings; a repeated
    // number keeps the last area.
    QHash<QString, const Area*> m_areaByNumber;
};

// The returned reference points into m_result.findings; addForCandidate uses it to add candidate
// details before any further add appends.
Finding& Checker::add(RuleId id, const QStringList& details) {
    const Rule& r = rule(id);
    Finding f;
    f.rule = id;
    f.weight = r.weight;
    f.fixIn = r.fixIn;
    if (m_type) {
        f.typeNr = m_type->nr;
        f.typeName = m_type->name;
    }
    if (m_area) {
        f.areaNr = m_area->number;
        f.areaName = m_area->name;
        f.areaKey = m_area->key;
    }
    f.problem = ruleText(r.text, details);
    f.remedy = QString::fromUtf8(r.remedy);
    m_result.findings << f;
    return m_result.findings.last();
}

Finding& Checker::addForCandidate(RuleId id, const Candidate& c, const QStringList& details) {
    // The candidate's own area replaces m_area only for this add, and the previous area is
    // restored afterwards, so checkList's loop state is unchanged.
    const Area* area = m_areaByNumber.value(c[WkNr]);
    const Area* before = m_area;
    if (area)
        m_area = area;
    Finding& f = add(id, details);
    m_area = before;
    // A list candidate whose wk_nr matches no recorded area still shows that number, with areaKey
    // -1 instead of a record key.
    if (!area && m_type->kind == kListElection) {
        f.areaNr = c[WkNr];
        f.areaKey = -1;
    }
    f.candidateKey = c.key;
    f.position = c[Position].trimmed();
    f.person = c.name();
    return f;
}

CheckResult Checker::run(const QStringList& typeNrs) {
    checkOrganisations(typeNrs);
    for (const QString& nr : typeNrs) {
        // Numbers not found in t_wahlart are skipped without any finding.
        const int i = m_s.typeIndex.value(nr, -1);
        if (i >= 0)
            checkType(m_s.types[i]);
    }
    // Reset after the loop, so findings added later carry no type.
    m_type = nullptr;

    // "Fehler" first, then by election type, area and list position; otherwise as found.
    auto typeOrder = [&](const Finding& f) {
        // Findings without a type, such as party and organisation, sort before all types; types
        // follow the order of typeNrs.
        return f.typeNr.isEmpty() ? -1 : int(typeNrs.indexOf(f.typeNr));
    };
    // The stable sort keeps detection order among findings equal on every key, such as several
    // findings for one candidate.
    std::stable_sort(m_result.findings.begin(), m_result.findings.end(),
                     [&](const Finding& a, const Finding& b) {
                         if (a.weight != b.weight)
                             return a.weight == Weight::Error;
                         if (typeOrder(a) != typeOrder(b))
                             return typeOrder(a) < typeOrder(b);
                         if (a.areaNr != b.areaNr)
                             return emptyOrNumberLess(a.areaNr, b.areaNr);
                         if (a.position != b.position)
                             return emptyOrNumberLess(a.position, b.position);
                         return false;
                     });
    // Counted after sorting; each finding adds to exactly one of the two totals.
    for (const Finding& f : std::as_const(m_result.findings))
        ++(f.weight == Weight::Error ? m_result.errors : m_result.hints);
    return m_result;
}

// The organisation's and the party's data are checked once, whatever the number of types.
void Checker::checkOrganisations(const QStringList& typeNrs) {
    // Checked before the loop, so even an empty typeNrs can yield this finding.
    if (blank(m_s.partyName))
        add(RuleId::PartyName);
    QSet<QString> seen;
    for (const QString& nr : typeNrs) {
        const int i = m_s.typeIndex.value(nr, -1);
        // Types that share an organisation report its gaps only once.
        if (i < 0 || seen.contains(m_s.types[i].mdNr))
            continue;
        seen.insert(m_s.types[i].mdNr);
        // An organisation number without a t_mandant row gives five empty values, so all five
        // fields are reported missing.
        const QStringList org = m_s.organisations.value(m_s.types[i].mdNr, QStringList(5));
        static const char* const names[] = {"Bezeichnung", "Straße", "PLZ", "Ort",
                                            "Unterschrift im Textformat"};
        QStringList missing;
        for (int f = 0; f < 5; ++f)
            if (blank(org[f]))
                missing << QString::fromUtf8(names[f]);
        if (!missing.isEmpty())
            add(RuleId::Organisation, {missing.join(QLatin1String(", "))});
    }
}

void Checker::checkType(const ElectionType& type) {
    m_type = &type;
    m_area = nullptr;
    // Rebuilt for each type from pointers into the snapshot's area lists.
    m_areaByNumber.clear();
    for (const Area& a : listOf(m_s.areas, type.nr))
        m_areaByNumber.insert(a.number, &a);
    m_day = type.electionDay();
    // Without a valid election day the deadline is a null QDateTime whose date() is invalid;
    // checkAssembly reads that as "no deadline to compare".
    const QDateTime deadline = m_day.isValid() ? submissionDeadline(m_day) : QDateTime();
    // Every checked type gets a deadline entry, valid or not, for the report head.
    m_result.deadlines << Deadline{type.nr, type.name, deadline};
    // The two findings exclude each other, since a missing election day leaves no deadline to
    // miss.
    if (!m_day.isValid())
        add(RuleId::ElectionDay, {type.day.trimmed()});
    else if (m_now > deadline)
        add(RuleId::Deadline, {dateText(deadline.date())});
    if (blank(type.territory))
        add(RuleId::Territory);
    checkAssembly(deadline.date());
    if (type.kind == kListElection)
        checkList();
    else
        checkDirect();
    // Candidate checks run after the list or direct checks; run's sort fixes the final order.
    for (const Candidate& c : listOf(m_s.candidates, type.nr))
        checkCandidate(c);
    checkSamePerson();
}

void Checker::checkAssembly(const QDate& deadlineDay) {
    const QList<QStringList>& rows = listOf(m_s.assemblies, m_type->nr);
    // Without an assembly record, one finding replaces all the detail checks.
    if (rows.isEmpty()) {
        add(RuleId::Assembly);
        return;
    }
    // Only the first assembly record of the type is checked.
    const QStringList& a = rows.first();
    const QDate date = parseDate(a[0]);
    if (!date.isValid()) {
        add(RuleId::AssemblyDate, {a[0].trimmed()});
    } else {
        if (deadlineDay.isValid() && date > deadlineDay)
            add(RuleId::AssemblyAfterDeadline, {dateText(date), dateText(deadlineDay)});
        // The year comes from the election day, else from the typed election year; a year that is
        // no number gives -1, and the early-date test below is skipped.
        const qint64 year = m_day.isValid() ? m_day.year() : wholeNumber(m_type->year);
        // The electoral period starts on 1 November of the year of the last general election.
        const QDate earliest =
            QDate(int(qBound(qint64(0), year, qint64(9999))) - 5, 11, 1).addMonths(3 * 12 + 8);
        // The year is clamped so QDate is built from a sane value even when the test is skipped.
        // For example, election year 2026 gives 1 November 2021 plus 44 months, which is 1 July
        // 2025, so an assembly on 30 June 2025 is too early.
        if (year > 5 && year <= 9999 && date < earliest)
            add(RuleId::AssemblyTooEarly, {dateText(date), dateText(earliest)});
    }
    // Only leading digits count: "12 Personen" gives 12, while "ca. 12" is no number.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = leadingNumber.match(a[1]);
    // At most one participants finding: missing, then not a number, then fewer than three.
    if (blank(a[1]))
        add(RuleId::Participants, {QStringLiteral("fehlt")});
    else if (!m.hasMatch())
        add(RuleId::Participants, {QStringLiteral("„%1“ ist keine Zahl").arg(a[1].trimmed())});
    else if (m.captured(1).toInt() < 3)
        add(RuleId::Participants, {m.captured(1)});
    // Each missing role is its own finding, and its detail names the role.
    if (blank(a[2]))
        add(RuleId::AssemblyChair, {QStringLiteral("Leiter der Versammlung")});
    if (blank(a[3]))
        add(RuleId::MinuteTaker, {QStringLiteral("Schriftführer(in)")});
    // The two sworn participants are checked separately, so with both missing there are two
    // findings.
    if (blank(a[4]))
        add(RuleId::SwornParticipants, {QStringLiteral("Teilnehmer 1")});
    if (blank(a[5]))
        add(RuleId::SwornParticipants, {QStringLiteral("Teilnehmer 2")});
}

void Checker::checkList() {
    const QList<Area>& areas = listOf(m_s.areas, m_type->nr);
    // With no areas the loop below runs no area, size, position or trusted-person checks;
    // candidates are still checked one by one in checkType.
    if (areas.isEmpty())
        add(RuleId::NoAreas);
    const qint64 seats = wholeNumber(m_type->seats);
    // Zero, negative or non-numeric seats give a hint and turn off the maximum-size check in
    // checkArea.
    if (seats <= 0)
        add(RuleId::Seats);
    // The most candidates follow the areas the territory is divided into, whether or not the
    // nomination runs in all of them; the areas recorded stand in while that number is not given.
    const qint64 recorded = areas.size();
    qint64 areaCount = wholeNumber(m_type->territoryAreas);
    // For example, an empty zahl_wahlber with 3 recorded areas silently uses 3, while zahl_wahlber
    // 4 with 3 recorded areas uses 4 and adds the hint.
    if (areaCount <= 0)
        areaCount = recorded;
    else if (recorded > 0 && recorded != areaCount)
        add(RuleId::TerritoryAreas, {QString::number(recorded), QString::number(areaCount)});
    // Trusted-person rows are regrouped by wk_nr, so each area sees only its own records.
    QHash<QString, QList<Table::Row>> trusted;
    for (const Table::Row& r : listOf(m_s.trusted, m_type->nr))
        trusted[r.texts[0]] << r;
    // Candidates whose wk_nr matches no recorded area fall into no group, so they get no size or
    // position checks.
    QHash<QString, QList<const Candidate*>> byArea;
    for (const Candidate& c : listOf(m_s.candidates, m_type->nr))
        byArea[c[WkNr]] << &c;
    for (const Area& area : areas) {
        // Set before the area checks so that their findings carry this area.
        m_area = &area;
        checkArea(area, byArea.value(area.number), areaCount, seats);
        checkTrustedPersons(trusted.value(area.number));
    }
    m_area = nullptr;
}

void Checker::checkArea(const Area& area, const QList<const Candidate*>& list, qint64 areaCount,
                        qint64 seats) {
    if (blank(area.name))
        add(RuleId::AreaName);
    // An empty area gets neither size nor position checks.
    if (list.isEmpty()) {
        add(RuleId::EmptyArea);
        return;
    }
    if (seats > 0) {
        const bool one = areaCount == 1;
        // areaCount is positive here, since without areas this method is never called. Adding
        // areaCount-1 before the division rounds up. For example, 40 seats in 1 area allow 45; 40
        // seats in 3 areas give (40+2)/3 = 14, plus 3, so 17.
        const qint64 most = one ? seats + 5 : (seats + areaCount - 1) / areaCount + 3;
        const QString how =
            one ? QStringLiteral("%1 Sitze und fünf").arg(seats)
                : QStringLiteral("%1 Sitze geteilt durch %2 Wahlbereiche, aufgerundet, und drei")
                      .arg(seats)
                      .arg(areaCount);
        if (list.size() > most)
            add(RuleId::ListSize, {QString::number(list.size()), QString::number(most), how});
    }
    checkPositions(list);
}

void Checker::checkPositions(const QList<const Candidate*>& list) {
    // The first pass counts each positive position; for example, positions 1, 2, 2, 5 give uses
    // {1:1, 2:2, 5:1}.
    QHash<qint64, int> uses;
    for (const Candidate* c : list) {
        const qint64 n = wholeNumber((*c)[Position]);
        if (n > 0)
            ++uses[n];
    }
    for (const Candidate* c : list) {
        const QString text = (*c)[Position].trimmed();
        const qint64 n = wholeNumber(text);
        // Each candidate gets at most one fault: missing, then not a number from 1, then shared.
        if (text.isEmpty())
            addForCandidate(RuleId::PositionFault, *c, {QStringLiteral("fehlt")});
        else if (n <= 0)
            addForCandidate(RuleId::PositionFault, *c,
                            {QStringLiteral("„%1“ ist keine Zahl ab 1").arg(text)});
        else if (uses.value(n) > 1)
            addForCandidate(RuleId::PositionFault, *c, {QStringLiteral("%1 ist mehrfach vergeben").arg(n)});
    }
    // Each run of free positions below the highest one given is one finding.
    QList<qint64> used = uses.keys();
    // The sorted positions are walked upward, and each jump above the expected one reports the
    // free run. For example, used 1, 2, 5 reports "Listenpositionen 3 bis 4", and used 2 alone
    // reports position 1.
    std::sort(used.begin(), used.end());
    qint64 expected = 1;
    for (qint64 n : used) {
        if (n > expected)
            add(RuleId::PositionGap,
                {n - 1 == expected ? QStringLiteral("Listenposition %1").arg(expected)
                                   : QStringLiteral("Listenpositionen %1 bis %2").arg(expected).arg(n - 1)});
        expected = n + 1;
    }
}

void Checker::checkDirect() {
    const QList<Candidate>& candidates = listOf(m_s.candidates, m_type->nr);
    // No candidate and two or more candidates are both errors.
    if (candidates.size() != 1)
        add(RuleId::DirectCount, {QString::number(candidates.size())});
    // A direct election checks its trusted persons for the whole type, with no area set.
    checkTrustedPersons(listOf(m_s.trusted, m_type->nr));
    // Another direct election with the same person: on the same day the candidacies surely run
    // at the same time; less than a year apart they may.
    if (!m_day.isValid())
        return;
    QList<std::pair<const ElectionType*, QSet<QString>>> others;
    for (const ElectionType& other : m_s.types) {
        const QDate day = other.electionDay();
        // Only other direct elections with a valid day strictly less than a year before or after
        // count. For example, an election on 10.09.2028 considers days from 11.09.2027 to
        // 09.09.2029.
        if (other.nr == m_type->nr || other.kind == kListElection || !day.isValid() ||
            day <= m_day.addYears(-1) || day >= m_day.addYears(1))
            continue;
        QSet<QString> persons;
        for (const Candidate& o : listOf(m_s.candidates, other.nr))
            persons.insert(o.identity());
        others.emplace_back(&other, persons);
    }
    for (const Candidate& c : candidates) {
        const QString id = c.identity();
        if (id.isEmpty())
            continue;
        // A same-day election raises the error and any other in range raises the hint; each such
        // election with the person gives its own finding.
        for (const auto& [other, persons] : std::as_const(others))
            if (!persons.contains(id))
                continue;
            else if (other->electionDay() == m_day)
                addForCandidate(RuleId::PersonOnTwoDirectElections, c, {other->name});
            else
                addForCandidate(RuleId::PersonOnDirectElectionsWithinYear, c,
                                {other->name, dateText(other->electionDay())});
    }
}

void Checker::checkCandidate(const Candidate& c) {
    static const std::pair<Column, const char*> required[] = {
        {Surname, "Familienname"},   {FirstName, "Vorname"},     {Occupation, "Beruf"},
        {BirthDate, "Geburtsdatum"}, {BirthPlace, "Geburtsort"}, {Street, "Straße"},
        {HouseNumber, "Hausnummer"}, {Postcode, "PLZ"},          {Town, "Wohnort"},
        {Gender, "Geschlecht"}};
    QStringList missing;
    for (const auto& [column, name] : required)
        if (blank(c[column]))
            missing << QString::fromUtf8(name);
    // Only a birth date with a four-digit year feeds the age checks.
    const QDate birth = fullDate(c[BirthDate]);
    // A given but unusable date, such as "01.02.70", joins the missing fields in the same finding.
    if (!blank(c[BirthDate]) && !birth.isValid())
        missing
            << QStringLiteral("gültiges Geburtsdatum (TT.MM.JJJJ) statt „%1“").arg(c[BirthDate].trimmed());
    if (!missing.isEmpty())
        addForCandidate(RuleId::CandidateData, c, {missing.join(QLatin1String(", "))});

    if (birth.isValid() && m_day.isValid()) {
        const int age = ageOn(birth, m_day);
        // At most one age finding. List candidates fail only under 18; direct candidates fail
        // under 23 or at 67 and over. For example, someone born 15.09.1961 is 66 on 10.09.2028 and
        // passes.
        if (m_type->kind == kListElection && age < 18)
            addForCandidate(RuleId::ListAge, c, {QString::number(age)});
        else if (m_type->kind != kListElection && age < 23)
            addForCandidate(RuleId::DirectMinimumAge, c, {QString::number(age)});
        else if (m_type->kind != kListElection && age >= 67)
            addForCandidate(RuleId::DirectMaximumAge, c, {QString::number(age)});
    }

    const QString state = c[StateKey].trimmed();
    // Without a state key the citizenship finding ends the candidate's checks, so no document or
    // residence checks follow.
    if (state.isEmpty()) {
        addForCandidate(RuleId::Citizenship, c, {QStringLiteral("fehlt")});
        return;
    }
    if (state == kGermany)
        return;
    // A key outside the EU set ends the checks after its finding; the detail shows the stored
    // state name with the key.
    if (!isEuMemberState(state)) {
        addForCandidate(RuleId::Citizenship, c,
                        {QStringLiteral("„%1“ (Schlüssel %2) ist kein Mitgliedstaat der Europäischen Union")
                             .arg(c[StateName].trimmed(), state)});
        return;
    }
    // Only non-German EU citizens reach this point, and for them all four document fields are
    // required.
    static const std::pair<Column, const char*> document[] = {{PassKind, "Art des Ausweisdokuments"},
                                                              {PassNumber, "Ausweisnummer"},
                                                              {PassDate, "ausgestellt am"},
                                                              {PassAuthority, "ausstellende Behörde"}};
    QStringList missingDocument;
    for (const auto& [column, name] : document)
        if (blank(c[column]))
            missingDocument << QString::fromUtf8(name);
    if (!missingDocument.isEmpty())
        addForCandidate(RuleId::EuDocument, c, {missingDocument.join(QLatin1String(", "))});
    checkResidence(c);
}

// Six months' residence in the territory, the day of moving in counted: who moved in on the
// same calendar day six months before the election day has them on the election day.
void Checker::checkResidence(const Candidate& c) {
    const QString since = c[ResidenceSince].trimmed();
    const QDate date = fullDate(since);
    // A missing or unreadable date is a hint for any kind of election.
    if (since.isEmpty())
        addForCandidate(RuleId::EuResidence, c,
                        {QStringLiteral("fehlt (nötig, wenn keine Meldepflicht besteht)")});
    else if (!date.isValid())
        addForCandidate(RuleId::EuResidence, c,
                        {QStringLiteral("„%1“ ist kein Datum (TT.MM.JJJJ)").arg(since)});
    // The six-month test needs both dates and applies only to list elections. For example,
    // election day 10.09.2028 gives latest 10.03.2028, so moving in on 10.03.2028 passes and on
    // 11.03.2028 fails.
    if (!date.isValid() || !m_day.isValid() || m_type->kind != kListElection)
        return;
    const QDate latest = m_day.addMonths(-6);
    if (date > latest)
        addForCandidate(RuleId::EuResidencePeriod, c, {dateText(date), dateText(latest)});
}

// A person more than once on the nomination of one election, in several areas or in the same
// one: one finding for all copies, at the first of them, naming how many there are and where.
void Checker::checkSamePerson() {
    if (m_type->kind != kListElection)
        return;
    QHash<QString, QList<const Candidate*>> byPerson;
    QStringList order; // the persons in the order they were first met, so findings are stable
    for (const Candidate& c : listOf(m_s.candidates, m_type->nr)) {
        const QString id = c.identity();
        if (id.isEmpty())
            continue;
        // The first lookup inserts an empty list, which is how the first sighting of a person is
        // recognised.
        QList<const Candidate*>& same = byPerson[id];
        if (same.isEmpty())
            order << id;
        same << &c;
    }
    for (const QString& id : std::as_const(order)) {
        QList<const Candidate*>& same = byPerson[id];
        if (same.size() < 2)
            continue;
        // Sorted by area and then position, so the finding lands on the copy with the lowest area
        // and position.
        std::stable_sort(same.begin(), same.end(), [](const Candidate* a, const Candidate* b) {
            if ((*a)[WkNr] != (*b)[WkNr])
                return numberLess((*a)[WkNr], (*b)[WkNr]);
            return numberLess((*a)[Position].trimmed(), (*b)[Position].trimmed());
        });
        // A whole list of copies would make the finding unreadable; the first few say enough.
        constexpr int kPlacesNamed = 10;
        QStringList places;
        for (const Candidate* c : same.mid(0, kPlacesNamed))
            places << QStringLiteral("im Wahlbereich %1 auf Listenposition %2")
                          .arg((*c)[WkNr].trimmed(),
                               blank((*c)[Position]) ? QStringLiteral("–") : (*c)[Position].trimmed());
        // For example, 12 copies name 10 places and add "2 weitere".
        if (same.size() > kPlacesNamed)
            places << QStringLiteral("%1 weitere").arg(same.size() - kPlacesNamed);
        addForCandidate(RuleId::PersonTwice, *same.first(),
                        {QString::number(same.size()), places.join(QLatin1String(", "))});
    }
}

// rows: the trusted-person records of the area (list) or of the type (direct); wk_nr first.
void Checker::checkTrustedPersons(const QList<Table::Row>& rows) {
    if (rows.isEmpty()) {
        add(RuleId::TrustedPersons, {QStringLiteral("Keine Vertrauenspersonen erfasst; ohne sie ist die "
                                                    "Übergabe an die Wahlbehörde nicht möglich")});
        return;
    }
    // Only the first record is read. texts[0] is wk_nr, so person 1 holds indices 1 to 5 and
    // person 2 holds 6 to 10.
    const QStringList& t = rows.first().texts;
    for (int person = 1; person <= 2; ++person) {
        const int first = 1 + (person - 1) * 5; // vorname, nachname, strasse, plz, ort
        // A name needs both first name and surname, and an address needs street, postcode and
        // town; each person gives at most one finding.
        const bool name = !blank(t[first]) && !blank(t[first + 1]);
        const bool address = !blank(t[first + 2]) && !blank(t[first + 3]) && !blank(t[first + 4]);
        if (!name && !address)
            add(RuleId::TrustedPersons,
                {QStringLiteral("%1. Vertrauensperson: Name und Anschrift fehlen").arg(person)});
        else if (!name)
            add(RuleId::TrustedPersons, {QStringLiteral("%1. Vertrauensperson: Name fehlt").arg(person)});
        else if (!address)
            add(RuleId::TrustedPersons,
                {QStringLiteral("%1. Vertrauensperson: Anschrift fehlt").arg(person)});
    }
}

} // namespace

QString weightText(Weight weight) {
    return weight == Weight::Error ? QStringLiteral("Fehler") : QStringLiteral("Hinweis");
}

const QList<Rule>& checkRules() { return kRules; }

// Linear search. Every RuleId passed to add must have a kRules entry, because the end of the loop
// is declared unreachable.
const Rule& rule(RuleId id) {
    for (const Rule& r : kRules)
        if (r.id == id)
            return r;
    Q_UNREACHABLE();
}

// Titles, requirements and sources are HTML-escaped; the weight text is fixed and goes in as it
// is.
QString checkRulesHtml() {
    QString html = QStringLiteral("<table>\n<tr><th>Regel</th><th>Gewicht</th><th>Was verlangt wird</th>"
                                  "<th>Grundlage</th></tr>\n");
    for (const Rule& r : kRules)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(QString::fromUtf8(r.title).toHtmlEscaped(), weightText(r.weight),
                         QString::fromUtf8(r.requirement).toHtmlEscaped(),
                         QString::fromUtf8(r.source).toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

// Trimming drops the blank when the number or the name is empty.
QString Finding::areaText() const { return (areaNr + QLatin1Char(' ') + areaName).trimmed(); }

QString Finding::personText() const { return (position + QLatin1Char(' ') + person).trimmed(); }

// Accepts one- or two-digit day and month with a two- or four-digit year, and puts two-digit years
// in 2000 to 2099. For example, "5.9.28" gives 5 September 2028 and "1.1.70" gives 2070. An
// impossible date such as 31.02.2028 gives an invalid QDate.
QDate parseDate(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += 2000;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

// A 29 February birthday counts from 1 March in a common year. For example, someone born
// 29.02.2008 is 17 on 28.02.2026 and 18 on 01.03.2026.
int ageOn(const QDate& birth, const QDate& day) {
    QDate birthday(day.year(), birth.month(), birth.day());
    if (!birthday.isValid()) // 29 February in a common year
        birthday = QDate(day.year(), 3, 1);
    return day.year() - birth.year() - (day < birthday ? 1 : 0);
}

QDateTime submissionDeadline(const QDate& electionDay) {
    // For example, election day 10.09.2028 gives 17.07.2028 at 18:00.
    return QDateTime(electionDay.addDays(-55), QTime(18, 0));
}

QString deadlineText(const Deadline& deadline, const QDateTime& now) {
    if (!deadline.end.isValid())
        return QStringLiteral("Einreichungsfrist unbekannt: der Tag der Wahl fehlt oder ist kein Datum");
    const QString head =
        QStringLiteral("Einreichung bis %1, 18:00 Uhr — ").arg(dateText(deadline.end.date()));
    // Tested first, so on the last day after 18:00 the text says the deadline has passed rather
    // than "heute".
    if (deadlinePassed(deadline, now))
        return head + QStringLiteral("Frist abgelaufen");
    // Counts calendar days, not hours: at 23:00 on 16.07, a deadline of 17.07 shows one day left.
    const qint64 days = now.date().daysTo(deadline.end.date());
    if (days == 0)
        return head + QStringLiteral("heute");
    return head + (days == 1 ? QStringLiteral("noch 1 Tag") : QStringLiteral("noch %1 Tage").arg(days));
}

bool deadlinePassed(const Deadline& deadline, const QDateTime& now) {
    return deadline.end.isValid() && now > deadline.end;
}

QString summaryText(const CheckResult& result) {
    const QString errors =
        result.errors == 0 ? QStringLiteral("Keine Fehler") : QStringLiteral("%1 Fehler").arg(result.errors);
    const QString hints = result.hints == 0   ? QStringLiteral("keine Hinweise")
                          : result.hints == 1 ? QStringLiteral("1 Hinweis")
                                              : QStringLiteral("%1 Hinweise").arg(result.hints);
    return errors + QStringLiteral(", ") + hints;
}

// Without all, only the current election-type row is returned; with all, every type of the current
// organisation. A closed table gives no types.
QStringList typesToCheck(DmLt& dm, bool all) {
    Table* types = dm.t_wahlart;
    if (!types->isOpen())
        return {};
    if (!all)
        return types->isEmpty() ? QStringList() : QStringList{types->text(QStringLiteral("nr"))};
    if (dm.t_mandant->isEmpty())
        return {};
    QStringList nrs;
    for (const Table::Row& r :
         types->rows({QStringLiteral("nr")},
                     Filter::eq(QStringLiteral("md_nr"), dm.t_mandant->text(QStringLiteral("md_nr")))))
        nrs << r.texts[0];
    return nrs;
}

CheckResult checkNominations(DmLt& dm, const QStringList& typeNrs, const QDateTime& now) {
    // The snapshot is read afresh on each call and lives until run returns, as the Checker's
    // pointers need.
    const Snapshot snapshot = load(dm);
    return Checker(snapshot, now).run(typeNrs);
}

QString findingLine(const Finding& f) {
    // Six tab-separated columns; empty parts keep their place, so columns stay aligned.
    return QStringList{weightText(f.weight), f.typeName, f.areaText(), f.personText(), f.problem, f.remedy}
        .join(QLatin1Char('\t'));
}

std::unique_ptr<report::MemoryDataProvider> checkReportData(DmLt& dm, const CheckResult& result,
                                                            const QDateTime& now) {
    auto data = std::make_unique<report::MemoryDataProvider>();
    const QString head = QStringLiteral("q_pruefung_kopf");
    data->addDataset(head, {"organisation", "wahlart", "frist", "ergebnis", "stand"});
    QStringList types, deadlines;
    for (const Deadline& d : result.deadlines) {
        types << d.typeName;
        // Each deadline is prefixed with its type name only when several types were checked.
        deadlines << (result.deadlines.size() > 1 ? d.typeName + QStringLiteral(": ") : QString()) +
                         deadlineText(d, now);
    }
    const QString organisation =
        dm.t_mandant->isEmpty() ? QString() : dm.t_mandant->text(QStringLiteral("auswahl"));
    data->addRow(head, {organisation, types.join(QStringLiteral("; ")), deadlines.join(QLatin1Char('\n')),
                        summaryText(result), now.toString(QStringLiteral("dd.MM.yyyy, HH:mm 'Uhr'"))});
    const QString list = QStringLiteral("q_pruefung");
    data->addDataset(
        list, {"gewicht", "wahlart", "wahlbereich", "bewerber", "befund", "abhilfe", "regel", "quelle"});
    for (const Finding& f : result.findings) {
        // Title and source come from the rule table, not from the finding.
        const Rule& r = rule(f.rule);
        data->addRow(list, {weightText(f.weight), f.typeName, f.areaText(), f.personText(), f.problem,
                            f.remedy, QString::fromUtf8(r.title), QString::fromUtf8(r.source)});
    }
    return data;
}

QString checkReportPath(DmLt& dm) {
    const QString stem = QStringLiteral("\\rep_pruefung.xrpt");
    // Templates are delivered only when the report file is missing; the path is returned either
    // way.
    if (!QFileInfo::exists(joinPath(dm.ctx_std_report_dir, stem)))
        deliverReportTemplates(QStringLiteral(":/std_reports"), dm.ctx_std_report_dir);
    return joinPath(dm.ctx_std_report_dir, stem);
}

} // namespace tv
