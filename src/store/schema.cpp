/*
 * Describes the store's tables as TableDef values built from compact field strings by
 * TableDef::parse, then adds named orders, lookup indexes and mark fields by hand. The schema
 * functions build new lists on every call and share no state. byFileName searches the master and
 * election lists by lower-case stem. The scratch tables come only from their own functions and are
 * flagged perWorkstation.
 */
#include "store/schema.h"

namespace tv {

// Each ';' item is split on ':'; the first part is the name and the second a width, "auto" or
// "pic", while further parts are ignored. For example, "beh_plz:5" gives a text field of width 5,
// "logo:pic" a picture of width 0, and "md_nr_txt" a text field of width 0. An item of blanks only
// is not skipped by SkipEmptyParts and yields a field with an empty name.
TableDef TableDef::parse(const QString& fileName, const QString& fields) {
    TableDef def;
    def.fileName = fileName;
    for (const QString& item : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QStringList parts = item.trimmed().split(QLatin1Char(':'));
        FieldDef f;
        // split always returns at least one element, so parts[0] exists even for an item without
        // ':'.
        f.name = parts[0].trimmed();
        if (parts.size() > 1) {
            QString w = parts[1].trimmed();
            // "auto" and "pic" are matched exactly and by case, and they leave the width at 0; a
            // width that is no number also gives 0 through toInt, that is, not fixed.
            if (w == QLatin1String("auto"))
                f.kind = FieldKind::AutoInc;
            else if (w == QLatin1String("pic"))
                f.kind = FieldKind::Picture;
            else
                f.width = w.toInt();
        }
        def.fields << f;
    }
    return def;
}

// A case-insensitive linear search that returns the first match, or nullptr. The pointer points
// into fields, so it is valid only while this definition lives and its list is not changed.
const FieldDef* TableDef::field(const QString& name) const {
    for (const FieldDef& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Cuts at the last dot only when it is not the first character: "stamm_str_orte.db" gives
// "stamm_str_orte", "a.b.DB" gives "a.b", and ".db" stays ".db".
QString sqlTableName(const QString& fileName) {
    QString stem = fileName;
    int dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        stem.truncate(dot);
    return stem.toLower();
}

namespace schema {

// The order is mandant, stamm, Bundesland, wahlen, user, staat, stamm_str_orte, stamm_str,
// mitglieder, and byFileName walks it in that order.
QList<TableDef> masterTables() {
    QList<TableDef> t;
    TableDef mandant =
        TableDef::parse("mandant.db", "md_nr:auto; md_nr_txt; auswahl:201; beh_bez_01:100; beh_bez_02:100;"
                                      "beh_str:100; beh_plz:5; beh_ort:100; landkreis:100; telefon:50;"
                                      "telefax:50; email:100; unterschrift_graph:pic; unterschrift_text:100;"
                                      "md_kennz:1");
    // md_kennz holds the "X" that marks the chosen organisation, so on a shared database each
    // workstation keeps it apart.
    mandant.marks << QStringLiteral("md_kennz");
    TableDef land = TableDef::parse("Bundesland.DB", "bl_nr:2; bundesland:50; wappen:pic; kennz:1");
    land.marks << QStringLiteral("kennz");
    TableDef wahlen = TableDef::parse(
        "wahlen.db", "nr:auto; wa_nr:2; wa_bez:100; kz_land:2; wa_aktiv:1; wa_kennz:1;"
                     "wa_pfad_d:255; wa_pfad_p:255; wa_pfad_r:255; wa_pfad_im:255; wa_pfad_ex:255");
    wahlen.marks << QStringLiteral("wa_kennz");
    t << mandant << TableDef::parse("stamm.DB", "p_bez:150; p_bez_kurz:50; logo:pic; str_verz:1") << land
      << wahlen;
    t << TableDef::parse("user.db", "user_name:100; user_amt:100; user_tel:50; user_fax:50; user_mail:100");
    t << TableDef::parse("staat.DB", "staat_schl:5; staat_bez:50; staat_angeh:50");
    t << TableDef::parse("stamm_str_orte.db", "nr:auto; str_ort:100");
    TableDef str = TableDef::parse("stamm_str.db", "nr:auto; str:100; str_ort:10");
    // str_bez orders and matches street names by the German collation; the lookup on str_ort is a
    // plain SQL index for filtering by place.
    str.indexes << IndexDef{"str_bez", {"str"}, true};
    str.lookups << QStringList{"str_ort"};
    t << str << mitglieder();
    return t;
}

// The field names are upper case here; TableDef::field matches without regard to case, and
// sqlTableName lower-cases only the table name, not the fields.
TableDef mitglieder() {
    TableDef m = TableDef::parse(
        "mitglieder.db",
        "NR:auto; MTGL_AUSWAHL:105; MTGL_NACHNAME:50; MTGL_NAME_ZUSATZ:50; MTGL_VORNAME:50;"
        "MTGL_TITEL:50; MTGL_GESCHL:1; MTGL_PARTEI_MITGL:10; MTGL_STRASSE:50; MTGL_HSNR:10;"
        "MTGL_HSNR_ZUSATZ:10; MTGL_PLZ:5; MTGL_ORT:50; MTGL_TEL_P:50; MTGL_TEL_D:50; MTGL_FAX:50;"
        "MTGL_MAIL:100; MTGL_GEBDAT:12; MTGL_GEB_TAG_MONAT:6; MTGL_GEB_JAHR:4; MTGL_GEBORT:50;"
        "MTGL_BERUF:50; MTGL_STAAT:50; MTGL_STAAT_ANGEH:50; MTGL_STAAT_SCHL:5");
    // ind_auswahl is a named order a handle can switch to, compared by the German collation.
    m.indexes << IndexDef{"ind_auswahl", {"MTGL_AUSWAHL"}, true};
    return m;
}

// Returns wahlart, wahlbereich, bew, vtp and vers in that order, which differs from the order they
// are built in.
QList<TableDef> electionTables() {
    QList<TableDef> t;
    TableDef wahlart = TableDef::parse(
        "wahlart.db",
        "nr:auto; wa_nr_txt:10; md_nr:4; wahlart_bez:100; wahlgeb_bez:100; wahlart_ausw:205;"
        "wahlbereich:1; amt:100; wahljahr:4; wahldatum:100; wahldatum_dat:12; stichwahldatum:100;"
        "stichwahldatum_dat:12; beh_bez_01:100; beh_bez_02:100; beh_bez_03:100; beh_plz:5;"
        "beh_ort:100; beh_landkreis:100; beh_wahlleitung:100; beh_sachbearbeiter:100; beh_tel:25;"
        "beh_fax:25; beh_mail:100; wa_kennz:1; sitze:4; zahl_wahlber:4");
    wahlart.lookups << QStringList{"md_nr"};
    wahlart.marks << QStringLiteral("wa_kennz");
    TableDef wahlbereich =
        TableDef::parse("wahlbereich.db",
                        "nr:auto; wahlart_nr:10; wahlber_nr:6; wahlber_bez:100; auswahl:108; wahlgeb_bez:100;"
                        "mandant_nr:10");
    wahlbereich.lookups << QStringList{"wahlart_nr", "wahlber_nr"};
    // Builds the 16 person items once for vt1 and once for vt2, each followed by ';', giving 32
    // fields such as "vt1_geschl:1" and "vt2_mobil:50".
    QString person;
    for (const char* p : {"vt1", "vt2"}) {
        QString v = QString::fromLatin1(p);
        for (const char* f : {"geschl:1", "anrede:4", "anrede_02:5", "titel:50", "vorname:50", "nachname:50",
                              "name_zusatz:50", "strasse:50", "hsnr:10", "hsnr_zusatz:10", "plz:10", "ort:50",
                              "tel:50", "fax:50", "mail:100", "mobil:50"})
            person += v + QLatin1Char('_') + QString::fromLatin1(f) + QLatin1Char(';');
    }
    // With wa_nr and wk_nr in front, vtp gets 34 fields; the trailing ';' of the person string is
    // dropped by SkipEmptyParts.
    TableDef vtp = TableDef::parse("vtp.db", "wa_nr:5; wk_nr:6;" + person);
    vtp.lookups << QStringList{"wa_nr", "wk_nr"};
    TableDef bew = TableDef::parse(
        "bew.db", "nr:auto; wa_nr:5; wk_nr:6; bew_wk_nr:6; wk_bez:100; md_nr:10; bew_nr:5; bew_auswahl:105;"
                  "bew_anrede:4; bew_anrede_02:5; bew_geschl:1; bew_titel:50; bew_vorname:50;"
                  "bew_nachname:50; bew_rufname:50; bew_name_zusatz:50; bew_strasse:50; bew_hsnr:10;"
                  "bew_hsnr_zusatz:10; bew_plz:5; bew_ort:50; bew_tel_p:50; bew_tel_d:50; bew_fax:50;"
                  "bew_mail:100; bew_geb_tag_monat:6; bew_geb_jahr:4; bew_gebdat:12; bew_gebort:50;"
                  "bew_beruf:50; bew_staat:50; bew_staat_angeh:50; bew_staat_schl:5; bew_partei:150;"
                  "bew_partei_kurz:50; bew_partei_mitgl:1; bew_pass_art:100; bew_pass_nr:100;"
                  "bew_pass_dat_ausst:12; bew_pass_dat_verl:12; bew_pass_beh_ausst:100;"
                  "bew_pass_beh_verl:100; bew_wohnsitz_dat:12");
    bew.lookups << QStringList{"wa_nr", "wk_nr"};
    TableDef vers = TableDef::parse(
        "vers.DB", "wa_nr:10; vers_art:255; vers_mitglieder:100; vers_wber:100; vers_datum:12;"
                   "vers_uhrzeit:5; vers_einl_form:100; vers_zahl_teiln:100; vers_anschr_bez:100;"
                   "vers_anschr_str:100; vers_anschr_ort:100; vers_leiter:100; vers_schriftfuehrer:100;"
                   "vers_teiln_01:100; vers_teiln_02:100");
    vers.lookups << QStringList{"wa_nr"};
    t << wahlart << wahlbereich << bew << vtp << vers;
    return t;
}

// Both sides are reduced by sqlTableName, so "bundesland.db", "BUNDESLAND.DB" and "bundesland" all
// find "Bundesland.DB". The first match wins. The scratch tables export.db and import.db are not
// in these lists and give the empty definition, whose fileName is empty.
TableDef byFileName(const QString& fileName) {
    const QString name = sqlTableName(fileName);
    for (const QList<TableDef>& list : {masterTables(), electionTables()})
        for (const TableDef& d : list)
            if (sqlTableName(d.fileName) == name)
                return d;
    return {};
}

// exportLog and letterTable share the file name "export.db" with different layouts, so whichever
// job runs rebuilds the table in its own layout.
TableDef exportLog() {
    TableDef t =
        TableDef::parse("export.db", "datei_name:250; datei_datum:12; datei_uhrzeit:12; datei_typ:250");
    t.perWorkstation = true;
    return t;
}

TableDef letterTable() {
    TableDef t =
        TableDef::parse("export.db", "vtp_anrede_01:4; vtp_anrede_02:5; vtp_titel:50; vtp_vorname:50;"
                                     "vtp_nachname:50; vtp_name_zusatz:50; vtp_strasse:50; vtp_hsnr:10;"
                                     "vtp_hsnr_zusatz:10; vtp_plz:5; vtp_ort:50");
    t.perWorkstation = true;
    return t;
}

// The names are joined with ';' and run through parse, so each becomes a text field without fixed
// width. A name containing ':' or ';' is cut at that character.
TableDef importTable(const QStringList& fields) {
    TableDef t = TableDef::parse("import.db", fields.join(QLatin1Char(';')));
    t.perWorkstation = true;
    return t;
}

} // namespace schema
} // namespace tv
