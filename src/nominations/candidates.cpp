/*
 * Implements what the candidate windows do to records of t_bew beyond display. Fixed field lists
 * name the identity, carry-over and takeover columns. fillCandidateFields writes the derived
 * fields into the open entry, and saveCandidate posts it while spreading the change to the same
 * person's other records. The remaining functions check list positions and copy a candidate into
 * another election type. Every function works on the current row or open entry of t_bew, so
 * callers position or open it first; saveCandidate needs the identity values taken by identityOf
 * before the edit began.
 */
#include "nominations/candidates.h"

#include "core/dm_lt.h"
#include "store/filter.h"
#include "store/table.h"

#include <QSet>

namespace tv {

namespace {

// Splits a blank-separated list; runs of blanks give no empty names.
QStringList fieldList(const char* names) {
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Gender and address form of a salutation; an unknown salutation leaves both as they are.
void deriveFromSalutation(Table* bew) {
    const QString salutation = bew->text(QStringLiteral("bew_anrede"));
    // Only the exact texts "Herr" and "Frau" match; "herr" or "Herr " leave gender and address
    // form unchanged.
    if (salutation == QLatin1String("Herr")) {
        bew->setText(QStringLiteral("bew_geschl"), QStringLiteral("m"));
        bew->setText(QStringLiteral("bew_anrede_02"), QStringLiteral("Herrn"));
    } else if (salutation == QLatin1String("Frau")) {
        bew->setText(QStringLiteral("bew_geschl"), QStringLiteral("w"));
        bew->setText(QStringLiteral("bew_anrede_02"), QStringLiteral("Frau"));
    }
}

} // namespace

// Built once on first call. The order matters because identityOf and saveCandidate pair values
// with these names by index.
const QStringList& identityFields() {
    static const QStringList fields =
        fieldList("bew_vorname bew_nachname bew_name_zusatz bew_strasse bew_hsnr "
                  "bew_hsnr_zusatz bew_plz bew_ort bew_gebdat");
    return fields;
}

const QStringList& carriedOverFields() {
    static const QStringList fields = fieldList(
        "bew_anrede bew_anrede_02 bew_geschl bew_titel bew_auswahl bew_vorname bew_nachname bew_name_zusatz "
        "bew_strasse bew_hsnr bew_hsnr_zusatz bew_plz bew_ort bew_gebdat bew_geb_tag_monat bew_geb_jahr "
        "bew_gebort bew_beruf bew_staat bew_staat_schl bew_staat_angeh bew_partei_mitgl bew_tel_d bew_tel_p "
        "bew_fax bew_mail bew_pass_art bew_pass_nr bew_pass_dat_ausst bew_pass_beh_ausst bew_pass_dat_verl "
        "bew_pass_beh_verl bew_wohnsitz_dat");
    return fields;
}

// Unlike carriedOverFields, this list also copies bew_partei and bew_partei_kurz. It lacks bew_nr,
// so a copy starts without a list position.
const QStringList& takeoverFields() {
    static const QStringList fields = fieldList(
        "bew_anrede bew_anrede_02 bew_geschl bew_titel bew_auswahl bew_vorname bew_nachname bew_name_zusatz "
        "bew_strasse bew_hsnr bew_hsnr_zusatz bew_plz bew_ort bew_gebdat bew_geb_jahr bew_geb_tag_monat "
        "bew_gebort bew_beruf bew_staat bew_staat_schl bew_staat_angeh bew_partei_mitgl bew_tel_p bew_tel_d "
        "bew_fax bew_mail bew_partei bew_partei_kurz bew_pass_art bew_pass_nr bew_pass_dat_ausst "
        "bew_pass_beh_ausst bew_pass_dat_verl bew_pass_beh_verl bew_wohnsitz_dat");
    return fields;
}

QStringList identityOf(Table* bew) {
    QStringList values;
    for (const QString& f : identityFields())
        values << bew->text(f);
    return values;
}

void fillCandidateFields(DmLt& dm, ElectionKind kind, const CandidateBoxes& boxes) {
    Table* bew = dm.t_bew;
    auto set = [bew](const char* field, const QString& value) { bew->setText(QLatin1String(field), value); };
    set("md_nr", dm.t_mandant->text(QStringLiteral("md_nr")));
    set("wa_nr", dm.t_wahlart->text(QStringLiteral("nr")));
    // For a direct election, bew_nr, wk_nr, bew_wk_nr and wk_bez keep whatever the entry already
    // holds.
    if (kind == ElectionKind::List) {
        // Read from t_wahlbereich's current row, so the chosen area must be current; its number
        // goes into both wk_nr and bew_wk_nr.
        const QString area = dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"));
        set("bew_nr", boxes.listPosition);
        set("wk_nr", area);
        set("bew_wk_nr", area);
        set("wk_bez", dm.t_wahlbereich->text(QStringLiteral("wahlber_bez")));
    }
    set("bew_auswahl", bew->text(QStringLiteral("bew_nachname")) + QStringLiteral(", ") +
                           bew->text(QStringLiteral("bew_vorname")));
    set("bew_geb_tag_monat", boxes.dayMonth);
    set("bew_geb_jahr", boxes.year);
    set("bew_gebdat", boxes.dayMonth + boxes.year);
    // Without a chosen state (a stored key that staat.DB does not know) the state stays as
    // it was, rather than taking whatever row the state table happens to be on.
    if (boxes.stateChosen) {
        // Read from t_staat's current row, which stateChosen vouches is the state picked in the
        // window.
        Table* state = dm.t_staat;
        set("bew_staat", state->text(QStringLiteral("staat_bez")));
        set("bew_staat_schl", state->text(QStringLiteral("staat_schl")));
        set("bew_staat_angeh", state->text(QStringLiteral("staat_angeh")));
    }
    set("bew_partei", dm.t_stamm->text(QStringLiteral("p_bez")));
    set("bew_partei_kurz", dm.t_stamm->text(QStringLiteral("p_bez_kurz")));
    // Runs last, on whatever salutation the entry holds at this point.
    deriveFromSalutation(bew);
}

namespace {

// A record without surname, first name and birth date (one started with only a list
// position) identifies nobody: its other "candidacies" would be every other such record.
bool identifiesAPerson(const QStringList& identity) {
    // Fields are found by name, so reordering identityFields does not change the test. One
    // non-empty field of the three is enough; for example, a record with only a birth date still
    // counts as a person.
    for (const char* field : {"bew_vorname", "bew_nachname", "bew_gebdat"})
        if (!identity.value(identityFields().indexOf(QLatin1String(field))).isEmpty())
            return true;
    return false;
}

} // namespace

// The copies are written before the record itself: if its post fails, the rollback takes
// the copies back and the entry is still open with everything the user typed.
void saveCandidate(DmLt& dm, const QStringList& identityBefore) {
    Table* bew = dm.t_bew;
    bew->store()->retrying([&] {
        Store::Transaction tx(*bew->store());
        // Only an edit spreads changes; an entry in any other state, such as a new one, is posted
        // alone.
        if (identifiesAPerson(identityBefore) && bew->state() == Table::State::Edit) {
            // The record itself is excluded by its key. All nine old identity values must match,
            // empty ones included, so an empty house-number suffix matches only records where it
            // is empty too.
            Filter samePerson = Filter::ne(QStringLiteral("nr"), QString::number(bew->key()));
            for (int i = 0; i < identityFields().size(); ++i)
                samePerson = samePerson && Filter::eq(identityFields()[i], identityBefore.value(i));
            QList<QPair<QString, QString>> values;
            for (const QString& f : carriedOverFields())
                values.append({f, bew->text(f)});
            // Values come from the open entry, so they include any new identity values; the other
            // records then carry the person's new identity as well.
            bew->updateWhere(samePerson, values);
        }
        bew->post();
        tx.commit();
    });
}

// For a direct election areaNr is not used at all.
Filter candidatesOf(ElectionKind kind, const QString& electionTypeNr, const QString& areaNr) {
    Filter f = Filter::eq(QStringLiteral("wa_nr"), electionTypeNr);
    if (kind == ElectionKind::List)
        f = f && Filter::eq(QStringLiteral("wk_nr"), areaNr);
    return f;
}

// Returns at the first fault found; an area without candidates is not faulty.
bool listPositionsFaulty(DmLt& dm, const QString& electionTypeNr, const QString& areaNr) {
    QSet<QString> seen;
    for (const Table::Row& row : dm.t_bew->rows({QStringLiteral("bew_nr")},
                                                candidatesOf(ElectionKind::List, electionTypeNr, areaNr))) {
        // Positions are compared as text, so "1" and "01" count as different, and a value of
        // blanks only counts as given.
        const QString& position = row.texts[0];
        if (position.isEmpty() || seen.contains(position))
            return true;
        seen.insert(position);
    }
    return false;
}

// Counts across the whole table by election type only, whatever filter t_bew shows.
bool hasCandidate(DmLt& dm, const QString& electionTypeNr) {
    return dm.t_bew->count(Filter::eq(QStringLiteral("wa_nr"), electionTypeNr)) > 0;
}

qint64 copyCandidate(DmLt& dm, const CandidateTarget& target) {
    Table* bew = dm.t_bew;
    // The values are read first, because setFilter and append move the table off the source row.
    QStringList values;
    for (const QString& f : takeoverFields())
        values << bew->text(f);
    // The filter is set before append, so the new row belongs to the target's view; the filter
    // stays set after return.
    bew->setFilter(candidatesOf(target.kind, target.electionTypeNr, target.areaNr));
    bew->append();
    for (int i = 0; i < values.size(); ++i)
        bew->setText(takeoverFields()[i], values[i]);
    bew->setText(QStringLiteral("wa_nr"), target.electionTypeNr);
    if (target.kind == ElectionKind::List) {
        bew->setText(QStringLiteral("wk_nr"), target.areaNr);
        bew->setText(QStringLiteral("bew_wk_nr"), target.areaNr);
        bew->setText(QStringLiteral("wk_bez"), target.areaBez);
    }
    // The organisation number comes from the target, not from the source row.
    bew->setText(QStringLiteral("md_nr"), target.organisationNr);
    bew->post();
    // Read after post, so this is the key of the new record.
    return bew->key();
}

} // namespace tv
