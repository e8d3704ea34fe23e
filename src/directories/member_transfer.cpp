/*
 * Copies the member under the cursor of t_mitglieder into the records of the active election type:
 * as a new row of t_bew, or into the vt1_ or vt2_ half of the single vtp row of the type (and
 * area). Each transfer first asks an obstacle function, which reads the shared state of DmLt (the
 * member table, the current t_wahlart row, ctx_wahlbereich and the current t_wahlbereich row), and
 * throws StoreError with its message when one is named. Both transfers copy member fields text for
 * text through the target-from-source tables below.
 */
#include "directories/member_transfer.h"

#include "core/dm_lt.h"
#include "files/error.h"
#include "store/filter.h"

#include <utility>

namespace tv {

namespace {

using FieldPairs = std::initializer_list<std::pair<const char*, const char*>>;

// Candidate field from member field, copied as they stand.
const FieldPairs kCandidateFields = {
    {"bew_geschl", "mtgl_geschl"},
    {"bew_titel", "mtgl_titel"},
    {"bew_auswahl", "mtgl_auswahl"},
    {"bew_vorname", "mtgl_vorname"},
    {"bew_nachname", "mtgl_nachname"},
    {"bew_name_zusatz", "mtgl_name_zusatz"},
    {"bew_strasse", "mtgl_strasse"},
    {"bew_hsnr", "mtgl_hsnr"},
    {"bew_hsnr_zusatz", "mtgl_hsnr_zusatz"},
    {"bew_plz", "mtgl_plz"},
    {"bew_ort", "mtgl_ort"},
    {"bew_tel_p", "mtgl_tel_p"},
    {"bew_tel_d", "mtgl_tel_d"},
    {"bew_fax", "mtgl_fax"},
    {"bew_mail", "mtgl_mail"},
    {"bew_gebdat", "mtgl_gebdat"},
    {"bew_gebort", "mtgl_gebort"},
    {"bew_beruf", "mtgl_beruf"},
};

// Trusted-person field (after the prefix vt1_ or vt2_) from member field.
const FieldPairs kTrustedPersonFields = {
    {"geschl", "mtgl_geschl"},
    {"titel", "mtgl_titel"},
    {"vorname", "mtgl_vorname"},
    {"nachname", "mtgl_nachname"},
    {"name_zusatz", "mtgl_name_zusatz"},
    {"strasse", "mtgl_strasse"},
    {"hsnr", "mtgl_hsnr"},
    {"hsnr_zusatz", "mtgl_hsnr_zusatz"},
    {"plz", "mtgl_plz"},
    {"ort", "mtgl_ort"},
    {"tel", "mtgl_tel_p"},
    {"fax", "mtgl_fax"},
    {"mail", "mtgl_mail"},
};

// Salutation and address form of a gender letter; both empty for any other letter.
std::pair<QString, QString> salutation(const QString& gender) {
    // For example, "m" gives "Herr" and "Herrn". Case matters, so "M" or an empty letter leaves
    // both salutation fields empty.
    if (gender == QLatin1String("m"))
        return {QStringLiteral("Herr"), QStringLiteral("Herrn")};
    if (gender == QLatin1String("w"))
        return {QStringLiteral("Frau"), QStringLiteral("Frau")};
    return {};
}

// Any other value counts as a direct election here. transferObstacle() has already allowed only
// "J" or "N" by the time a transfer runs.
bool isListElection(DmLt& dm) { return dm.ctx_wahlbereich == QLatin1String("J"); }

void requireNoObstacle(const QString& obstacle) {
    if (!obstacle.isEmpty())
        throw StoreError(obstacle);
}

} // namespace

// The checks run in this order (member, election type, area), and only the message of the first
// one that fails is returned.
QString transferObstacle(DmLt& dm) {
    if (!dm.t_mitglieder->isOpen() || dm.t_mitglieder->isEmpty())
        return QStringLiteral("Die Mitgliederdatei ist leer - es wurde kein Mitglied ausgewählt!");
    // An empty ctx_wahlbereich also fails this test, even when a t_wahlart row with wa_kennz "X"
    // is current. That is the state left after the last election type was deleted.
    const bool typeActive =
        dm.t_wahlart->isOpen() && !dm.t_wahlart->isEmpty() &&
        dm.t_wahlart->text(QStringLiteral("wa_kennz")) == QLatin1String("X") &&
        (dm.ctx_wahlbereich == QLatin1String("J") || dm.ctx_wahlbereich == QLatin1String("N"));
    if (!typeActive)
        return QStringLiteral("Es ist keine Wahlart ausgewählt - Übernahme nicht möglich!");
    if (isListElection(dm)) {
        Table* area = dm.t_wahlbereich;
        // The area row under the cursor must belong to the current type. For example, with type nr
        // 7 current and the area cursor on a row whose wahlart_nr is 5, the transfer is refused.
        if (!area->isOpen() || area->isEmpty() ||
            area->text(QStringLiteral("wahlart_nr")) != dm.t_wahlart->text(QStringLiteral("nr")))
            return QStringLiteral("Für diese Wahlart wurde noch kein Wahlbereich definiert!");
    }
    return {};
}

QString candidateTransferObstacle(DmLt& dm) {
    const QString obstacle = transferObstacle(dm);
    // A list election takes any number of candidates, so only a direct election goes on to the
    // count.
    if (!obstacle.isEmpty() || isListElection(dm))
        return obstacle;
    // The first candidate of a direct election passes with a count of 0. A second one is refused.
    if (dm.t_bew->count(Filter::eq(QStringLiteral("wa_nr"), dm.t_wahlart->text(QStringLiteral("nr")))) > 0)
        return QStringLiteral("Bei Direktwahlen ist nur ein Bewerber zulässig !");
    return {};
}

void transferToCandidates(DmLt& dm) {
    // The check comes before append(), so a refused transfer leaves no new row in bew.
    requireNoObstacle(candidateTransferObstacle(dm));
    Table* member = dm.t_mitglieder;
    Table* bew = dm.t_bew;
    bew->append();
    bew->setText(QStringLiteral("wa_nr"), dm.t_wahlart->text(QStringLiteral("nr")));
    if (isListElection(dm)) {
        bew->setText(QStringLiteral("wk_nr"), dm.t_wahlbereich->text(QStringLiteral("wahlber_nr")));
        bew->setText(QStringLiteral("wk_bez"), dm.t_wahlbereich->text(QStringLiteral("wahlber_bez")));
    }
    bew->setText(QStringLiteral("md_nr"), dm.t_mandant->text(QStringLiteral("md_nr")));
    // Salutations are set before the field copy. bew_geschl itself is copied unchanged in the loop
    // below.
    const auto [anrede, anrede02] = salutation(member->text(QStringLiteral("mtgl_geschl")));
    bew->setText(QStringLiteral("bew_anrede"), anrede);
    bew->setText(QStringLiteral("bew_anrede_02"), anrede02);
    for (const auto& [to, from] : kCandidateFields)
        bew->setText(QLatin1String(to), member->text(QLatin1String(from)));
    // For a date such as "01.02.1960", the first six characters "01.02." and the four after them,
    // "1960", are stored. A shorter text gives shorter or empty parts.
    const QString birth = member->text(QStringLiteral("mtgl_gebdat"));
    if (!birth.isEmpty()) {
        bew->setText(QStringLiteral("bew_geb_tag_monat"), birth.mid(0, 6));
        bew->setText(QStringLiteral("bew_geb_jahr"), birth.mid(6, 4));
    }
    bew->setText(QStringLiteral("bew_staat"), QStringLiteral("Deutschland"));
    bew->setText(QStringLiteral("bew_staat_angeh"), QStringLiteral("deutsch"));
    bew->setText(QStringLiteral("bew_staat_schl"), QStringLiteral("000"));
    bew->setText(QStringLiteral("bew_partei_mitgl"), QStringLiteral("J"));
    // The party names come from the current row of t_stamm.
    bew->setText(QStringLiteral("bew_partei"), dm.t_stamm->text(QStringLiteral("p_bez")));
    bew->setText(QStringLiteral("bew_partei_kurz"), dm.t_stamm->text(QStringLiteral("p_bez_kurz")));
    bew->post();
}

void transferToTrustedPerson(DmLt& dm, TrustedPerson person) {
    // Only the general check is made here. No count limit applies because at most one vtp row per
    // type (and area) is edited, not appended.
    requireNoObstacle(transferObstacle(dm));
    Table* member = dm.t_mitglieder;
    Table* vtp = dm.t_vtp;
    const QString typeNr = dm.t_wahlart->text(QStringLiteral("nr"));
    const QString area =
        isListElection(dm) ? dm.t_wahlbereich->text(QStringLiteral("wahlber_nr")) : QString();
    // For a list election the area narrows the record as well, so each area of the type has its
    // own trusted persons.
    Filter filter = Filter::eq(QStringLiteral("wa_nr"), typeNr);
    if (isListElection(dm))
        filter = filter && Filter::eq(QStringLiteral("wk_nr"), area);
    vtp->setFilter(filter);
    // An empty filtered table means this type (and area) has no record yet. Otherwise the current
    // row of the filtered set is edited.
    if (vtp->isEmpty())
        vtp->append();
    else
        vtp->edit();
    // This line matters on append: it ties the new row to the filter's type. On edit it writes the
    // same value again.
    vtp->setText(QStringLiteral("wa_nr"), typeNr);
    if (isListElection(dm))
        vtp->setText(QStringLiteral("wk_nr"), area);

    const QString prefix = person == TrustedPerson::First ? QStringLiteral("vt1_") : QStringLiteral("vt2_");
    // The member replaces the person as a whole: a salutation the member's gender does not
    // give and the mobile number, which no member file has, must not stay behind from the
    // person who stood here before.
    const auto [anrede, anrede02] = salutation(member->text(QStringLiteral("mtgl_geschl")));
    vtp->setText(prefix + QStringLiteral("anrede"), anrede);
    vtp->setText(prefix + QStringLiteral("anrede_02"), anrede02);
    vtp->setText(prefix + QStringLiteral("mobil"), QString());
    for (const auto& [to, from] : kTrustedPersonFields)
        vtp->setText(prefix + QLatin1String(to), member->text(QLatin1String(from)));
    vtp->post();
}

} // namespace tv
