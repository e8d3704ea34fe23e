/*
 * Builds one nomination that passes every check and returns the keys of its rows, so a test can
 * break one rule at a time. fillCleanNomination first writes the current organisation row and the
 * first master row. It then sets the table filters, adds the direct and the list election types,
 * two areas, six candidates, three trusted-person rows and two assembly rows through the shared
 * row helpers. The three check_fixture builders supply the column values for those rows. At the
 * end t_wahlart is left filtered to the organisation and standing on the list election.
 */
#pragma once

// A complete, clean nomination to check, and the keys of its rows, so a test breaks exactly
// one rule. The organisation is the current row of t_mandant (made when there is none); the
// list election "Ratswahl" has the areas 1 (candidates 1-3, the second a French citizen) and
// 2 (candidates 1-2), 34 seats, trusted persons per area and an assembly 100 days before the
// election; the direct election "Bürgermeisterwahl" of the same day has one candidate.
#include "../common/election_rows.h"

#include "core/dm_lt.h"

#include <QDate>

namespace tv::test {

// Holds what fillCleanNomination created: the two election types as the strings addElectionType
// returned, which every row uses as wa_nr, and the row keys; -1 marks a key that was never filled
// in.
struct CleanNomination {
    QString listType, directType;
    qint64 listTypeKey = -1;
    qint64 area1 = -1, area2 = -1;
    QList<qint64> area1Candidates, area2Candidates;
    // The direct election's only candidate, stored with an empty area and an empty position.
    qint64 mayor = -1;
    qint64 trusted1 = -1, trusted2 = -1, trustedDirect = -1;
    // Only the list election's assembly key is kept; the direct election's assembly row is
    // appended but its key is dropped.
    qint64 listAssembly = -1;
};

namespace check_fixture {

// The area goes into both wk_nr and bew_wk_nr. All other personal fields are fixed, so every
// candidate shares address, birth date and the state pair "000"/"Deutschland" unless a caller
// overrides them. For the direct candidate area and pos are passed empty.
inline Values person(const QString& type, const QString& area, const QString& pos, const QString& first,
                     const QString& last) {
    return {{"wa_nr", type},
            {"wk_nr", area},
            {"bew_wk_nr", area},
            {"bew_nr", pos},
            {"bew_anrede", "Frau"},
            {"bew_geschl", "w"},
            {"bew_vorname", first},
            {"bew_nachname", last},
            {"bew_strasse", "Am Sande"},
            {"bew_hsnr", "9"},
            {"bew_plz", "21335"},
            {"bew_ort", "Lüneburg"},
            {"bew_gebdat", "01.02.1970"},
            {"bew_gebort", "Celle"},
            {"bew_beruf", "Lehrerin"},
            {"bew_staat_schl", "000"},
            {"bew_staat", "Deutschland"}};
}

// One row carries both trusted persons under the vt1_ and vt2_ prefixes; the names hold non-ASCII
// letters.
inline Values trusted(const QString& type, const QString& area) {
    return {{"wa_nr", type},           {"wk_nr", area},          {"vt1_vorname", "Ingrid"},
            {"vt1_nachname", "Größe"}, {"vt1_strasse", "Markt"}, {"vt1_plz", "21335"},
            {"vt1_ort", "Lüneburg"},   {"vt2_vorname", "Ömer"},  {"vt2_nachname", "Şahin"},
            {"vt2_strasse", "Ring"},   {"vt2_plz", "21335"},     {"vt2_ort", "Lüneburg"}};
}

// The meeting date is day.addDays(-100) written as dd.MM.yyyy, so it always lies 100 days before
// the election day passed in.
inline Values assembly(const QString& type, const QDate& day) {
    return {{"wa_nr", type},
            {"vers_datum", day.addDays(-100).toString("dd.MM.yyyy")},
            {"vers_zahl_teiln", "23"},
            {"vers_leiter", "Klaus Bärwald"},
            {"vers_schriftfuehrer", "Renate Jürgens"},
            {"vers_teiln_01", "Heinz Müßig"},
            {"vers_teiln_02", "Sabine Köhler"}};
}

} // namespace check_fixture

inline CleanNomination fillCleanNomination(DmLt& dm, const QDate& day) {
    using namespace check_fixture;
    // Editing the existing row or appending one lets the fixture run on a store with or without an
    // organisation row.
    Table* org = dm.t_mandant;
    if (org->isEmpty())
        org->append();
    else
        org->edit();
    org->setText("auswahl", "OV Lüneburg");
    org->setText("beh_bez_01", "OV Lüneburg");
    org->setText("beh_str", "Marktplatz 1");
    org->setText("beh_plz", "21335");
    org->setText("beh_ort", "Lüneburg");
    org->setText("unterschrift_text", "Erika Mößner, Vorsitzende");
    org->setText("md_kennz", "X");
    org->post();
    // Read only after post. Every election type added below is bound to this value through md_nr,
    // and the filters use it as well.
    const QString md = org->text("md_nr");
    // Only the first t_stamm row receives the party name.
    dm.t_stamm->first();
    dm.t_stamm->edit();
    dm.t_stamm->setText("p_bez", "Partei für Niedersachsen");
    dm.t_stamm->post();

    // every row appended below stays in its table's view, so its key can be read
    dm.t_wahlart->setFilter(Filter::eq("md_nr", md));
    // An empty filter shows every row of these tables, whatever its type or area.
    for (Table* t : {dm.t_wahlbereich, dm.t_bew, dm.t_vtp, dm.t_vers})
        t->setFilter({});

    CleanNomination n;
    // The date field takes a two-digit year, while wahljahr below carries the full year from
    // day.year().
    const QString date = day.toString("dd.MM.yy");
    // The kind goes into wahlbereich. The direct type passes "N" with an empty seat count, and the
    // list type passes "J" with 34.
    auto type = [&](const QString& bez, const QString& kind, const QString& seats) {
        return addElectionType(dm, {{"md_nr", md},
                                    {"wahlart_bez", bez},
                                    {"wahlgeb_bez", "Stadt Lüneburg"},
                                    {"wahlart_ausw", bez + " - Stadt Lüneburg"},
                                    {"wahlbereich", kind},
                                    {"wahldatum_dat", date},
                                    {"wahljahr", QString::number(day.year())},
                                    {"sitze", seats}});
    };
    // The list type is added last because its key is read from t_wahlart's current row right after
    // the second call.
    n.directType = type("Bürgermeisterwahl", "N", "");
    n.listType = type("Ratswahl", "J", "34");
    n.listTypeKey = dm.t_wahlart->key();
    // Every list-election row below uses this string as its wa_nr.
    const QString& kw = n.listType;

    n.area1 = addArea(dm, kw, "1", "Nord");
    n.area2 = addArea(dm, kw, "2", "Süd");
    n.area1Candidates << appendRow(dm.t_bew, person(kw, "1", "1", "Anna", "Albers"));
    // Starts from the standard person. The insert then replaces the state key and state name and
    // adds the passport and residence fields.
    Values eu = person(kw, "1", "2", "Amélie", "Dubois");
    eu.insert(Values{{"bew_staat_schl", "129"},
                     {"bew_staat", "Frankreich"},
                     {"bew_pass_art", "Identitätsausweises"},
                     {"bew_pass_nr", "F123456"},
                     {"bew_pass_dat_ausst", "01.03.2020"},
                     {"bew_pass_beh_ausst", "Préfecture de Paris"},
                     {"bew_wohnsitz_dat", "01.01.2015"}});
    n.area1Candidates << appendRow(dm.t_bew, eu);
    n.area1Candidates << appendRow(dm.t_bew, person(kw, "1", "3", "Gül", "Özdemir"));
    n.area2Candidates << appendRow(dm.t_bew, person(kw, "2", "1", "Björn", "Weiß"));
    n.area2Candidates << appendRow(dm.t_bew, person(kw, "2", "2", "Carla", "Cordes"));
    n.mayor = appendRow(dm.t_bew, person(n.directType, "", "", "Hannelore", "Schäfer"));

    n.trusted1 = appendRow(dm.t_vtp, trusted(kw, "1"));
    n.trusted2 = appendRow(dm.t_vtp, trusted(kw, "2"));
    // The direct election's trusted persons have an empty area, like its candidate.
    n.trustedDirect = appendRow(dm.t_vtp, trusted(n.directType, ""));
    n.listAssembly = appendRow(dm.t_vers, assembly(kw, day));
    appendRow(dm.t_vers, assembly(n.directType, day));

    // Leaves t_wahlart filtered to the organisation and on the list election, which is the state
    // the caller finds.
    dm.t_wahlart->setFilter(Filter::eq("md_nr", md));
    dm.t_wahlart->gotoKey(n.listTypeKey);
    return n;
}

} // namespace tv::test
