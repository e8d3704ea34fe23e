/*
 * Fills a tv::DmLt data module with the elections that the form tests print: a small hand-built
 * one and a large generated one for benchmarks. Each row is a Values map. authority() supplies the
 * fields every election type shares, candidate() derives a full candidate row from a few
 * parameters, and operator+ merges such maps. Both fill functions write the organisation row
 * first, then create the election types, then add rows keyed by the wa_nr that addElectionType
 * returns. Every dependent row therefore has to come after its type.
 */
#include "form_fixtures.h"

#include "../common/election_rows.h"

#include "core/dm_lt.h"

namespace fixtures {

namespace {

using tv::test::addArea;
using tv::test::addElectionType;
using tv::test::appendRow;
using tv::test::Values;

// Takes a by value, so the caller's map is left untouched, and inserts b's entries into that copy.
Values operator+(Values a, const Values& b) {
    a.insert(b);
    return a;
}

// Only the second authority line differs between election types, which lets the forms of each type
// be told apart. Every other field is the same for each type that uses this.
Values authority(const QString& bez) {
    return {{"beh_bez_01", "Stadt Lüneburg"},
            {"beh_bez_02", bez},
            {"beh_plz", "21335"},
            {"beh_ort", "Lüneburg"},
            {"beh_wahlleitung", "Frau Kühn"},
            {"wahldatum", "13. September 2026"},
            {"wahldatum_dat", "13.09.26"},
            {"wahlgeb_bez", "Stadt Lüneburg"},
            {"md_nr", "1"}};
}

// Only an anrede of exactly "Frau" yields the female forms; any other value gives "Herrn" and "m".
// The area name is set only for "1" and "2" and is empty otherwise, as for the direct election. An
// empty position gives house number "9". A stateKey other than "000" yields the French nationality
// plus a passport type. Example: candidate(kw, "1", "2", "Frau", …, false, "040") gives bew_geschl
// "w", bew_hsnr "2", bew_staat_angeh "französisch" and bew_partei_mitgl "N".
Values candidate(const QString& type, const QString& area, const QString& pos, const QString& anrede,
                 const QString& first, const QString& last, bool member, const QString& stateKey = "000") {
    const bool woman = anrede == QLatin1String("Frau");
    return {{"wa_nr", type},
            {"wk_nr", area},
            {"bew_wk_nr", area},
            {"wk_bez", area == "1"   ? "Altstadt"
                       : area == "2" ? "Südstadt"
                                     : ""},
            {"bew_nr", pos},
            {"bew_anrede", anrede},
            {"bew_anrede_02", woman ? "Frau" : "Herrn"},
            {"bew_geschl", woman ? "w" : "m"},
            {"bew_vorname", first},
            {"bew_nachname", last},
            {"bew_auswahl", last + ", " + first},
            {"bew_strasse", "Am Sande"},
            {"bew_hsnr", pos.isEmpty() ? "9" : pos},
            {"bew_plz", "21335"},
            {"bew_ort", "Lüneburg"},
            {"bew_gebdat", "01.02.1970"},
            {"bew_gebort", "Göttingen"},
            {"bew_beruf", "Straßenbauingenieurin"},
            {"bew_staat_schl", stateKey},
            {"bew_staat_angeh", stateKey == "000" ? "deutsch" : "französisch"},
            {"bew_pass_art", stateKey == "000" ? "" : "Reisepasses"},
            {"bew_partei", "Partei für Niedersachsen"},
            {"bew_partei_kurz", "PfN"},
            {"bew_partei_mitgl", member ? "J" : "N"},
            {"md_nr", "1"}};
}

} // namespace

Election fillSmallElection(tv::DmLt& dm) {
    appendRow(dm.t_mandant, {{"beh_bez_01", "Ortsverband Lüneburg"},
                             {"beh_bez_02", "im Kreisverband Heide"},
                             {"beh_str", "Marktplatz 1"},
                             {"beh_plz", "21335"},
                             {"beh_ort", "Lüneburg"},
                             {"unterschrift_text", "Erika Mößner, Vorsitzende"},
                             {"md_kennz", "X"}});
    // Overwrites the party names on the first existing t_stamm row instead of appending a second
    // master row.
    dm.t_stamm->first();
    dm.t_stamm->edit();
    dm.t_stamm->setText("p_bez", "Partei für Niedersachsen");
    dm.t_stamm->setText("p_bez_kurz", "PfN");
    dm.t_stamm->post();

    Election e;
    // The direct type is created first, and the list type is the one flagged wa_kennz "X".
    // wahlbereich "N" and "J" tell the direct and list kinds apart.
    e.directType = addElectionType(dm, authority("Der Wahlleiter") +
                                           Values{{"wahlart_bez", "Bürgermeisterwahl"},
                                                  {"wahlbereich", "N"},
                                                  {"amt", "Oberbürgermeisterin/Oberbürgermeister"}});
    e.listType =
        addElectionType(dm, authority("Die Wahlleiterin") +
                                Values{{"wahlart_bez", "Ratswahl"}, {"wahlbereich", "J"}, {"wa_kennz", "X"}});
    const QString& kw = e.listType;
    const QString& dw = e.directType;
    // Only the list type gets areas, which is why the direct type's rows below carry an empty
    // wk_nr.
    addArea(dm, kw, "1", "Altstadt");
    addArea(dm, kw, "2", "Südstadt");

    // Appends three trusted-person rows with identical persons: one per list area plus one for the
    // direct type with no area.
    for (const auto& [type, area] :
         {std::pair{kw, QString("1")}, std::pair{kw, QString("2")}, std::pair{dw, QString()}})
        appendRow(dm.t_vtp, {{"wa_nr", type},
                             {"wk_nr", area},
                             {"vt1_anrede", "Frau"},
                             {"vt1_vorname", "Ingrid"},
                             {"vt1_nachname", "Größe"},
                             {"vt1_strasse", "Bäckerstraße"},
                             {"vt1_hsnr", "3"},
                             {"vt1_plz", "21335"},
                             {"vt1_ort", "Lüneburg"},
                             {"vt1_tel", "04131 12345"},
                             {"vt2_anrede", "Herr"},
                             {"vt2_vorname", "Ömer"},
                             {"vt2_nachname", "Şahin"},
                             {"vt2_ort", "Lüneburg"}});
    // Appends one assembly per type. Only the list type names its areas in vers_wber.
    for (const QString& type : {kw, dw})
        appendRow(dm.t_vers,
                  {{"wa_nr", type},
                   {"vers_art", "Eine Versammlung der wahlberechtigten Parteimitglieder des Wahlgebiets "
                                "(Mitgliederversammlung)"},
                   {"vers_mitglieder", "Parteimitglieder."},
                   {"vers_wber", type == kw ? "1, 2" : ""},
                   {"vers_datum", "14.03.2026"},
                   {"vers_uhrzeit", "19:00"},
                   {"vers_einl_form", "schriftliche Einladung"},
                   {"vers_zahl_teiln", "23"},
                   {"vers_anschr_bez", "Gasthaus „Zur Börse“"},
                   {"vers_anschr_str", "Am Markt 5"},
                   {"vers_anschr_ort", "21335 Lüneburg"},
                   {"vers_leiter", "Klaus Bärwald"},
                   {"vers_schriftfuehrer", "Renate Jürgens"},
                   {"vers_teiln_01", "Heinz Müßig"},
                   {"vers_teiln_02", "Sabine Köhler"}});

    // The append order gives area 1 three candidates and area 2 one. The second candidate is the
    // non-German non-member.
    appendRow(dm.t_bew, candidate(kw, "1", "1", "Herr", "Jürgen", "Müller-Lüdenscheidt", true));
    appendRow(dm.t_bew, candidate(kw, "1", "2", "Frau", "Amélie", "Dubois", false, "040"));
    appendRow(dm.t_bew, candidate(kw, "1", "3", "Frau", "Gül", "Özdemir", false));
    appendRow(dm.t_bew, candidate(kw, "2", "1", "Herr", "Björn", "Weiß", true));
    // The mayor is built with an empty area and position, so its house number falls back to "9".
    // The title is set afterwards because candidate() has no title parameter.
    Values mayor = candidate(dw, "", "", "Frau", "Hannelore", "Schäfer", true);
    mayor["bew_titel"] = "Dr.";
    appendRow(dm.t_bew, mayor);

    // Leaves the list election as the current t_wahlart row for forms that print the current type.
    dm.t_wahlart->locate(QStringLiteral("nr"), kw);
    return e;
}

// n counts candidates across all areas, from 1 to areas*perArea. Odd n gives "Frau", n divisible
// by 3 gives a non-member, and n divisible by 5 gives key "040". Example: with perArea 3, a=2 and
// p=1 give n=4, a German member addressed "Herr"; n=15 gives a non-German non-member addressed
// "Frau".
QString fillLargeElection(tv::DmLt& dm, int areas, int perArea) {
    appendRow(dm.t_mandant, {{"beh_bez_01", "Kreisverband Lüneburg"}, {"beh_ort", "Lüneburg"}});
    const QString type =
        addElectionType(dm, authority("Die Kreiswahlleiterin") + Values{{"wahlart_bez", "Kreiswahl"}});
    appendRow(dm.t_vers,
              {{"wa_nr", type}, {"vers_art", "Mitgliederversammlung"}, {"vers_leiter", "Klaus Bärwald"}});
    // Groups the loop's appends in one transaction of the store behind t_bew; it is committed only
    // after every area and candidate row is written.
    tv::Store::Transaction tx(*dm.t_bew->store());
    for (int a = 1; a <= areas; ++a) {
        const QString area = QString::number(a);
        appendRow(dm.t_wahlbereich,
                  {{"wahlart_nr", type}, {"wahlber_nr", area}, {"wahlber_bez", "Bereich " + area}});
        for (int p = 1; p <= perArea; ++p) {
            const int n = (a - 1) * perArea + p;
            appendRow(dm.t_bew,
                      candidate(type, area, QString::number(p), n % 2 ? "Frau" : "Herr",
                                QStringLiteral("Vorname%1").arg(n), QStringLiteral("Müller%1").arg(n),
                                n % 3 != 0, n % 5 == 0 ? "040" : "000"));
        }
    }
    tx.commit();
    return type;
}

} // namespace fixtures
