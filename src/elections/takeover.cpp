/*
 * Copies election data from one election type to another, using the field lists to say what is
 * copied. takeOverElectionType reads the current t_wahlart row and opens an unposted copy of it.
 * copyRecord reads a source record under one filter, switches the table to the target's filter,
 * then appends and posts the copy with the target's link values. readFields and writeFields carry
 * values by field name through a hash, so the order of writing does not follow the list. Callers
 * get the table filtered to the target, with the new record current.
 */
#include "elections/takeover.h"

#include "core/dm_lt.h"
#include "store/table.h"

#include <QHash>

namespace tv {

QStringList electionTypeTakeoverFields() {
    return {"wahlart_bez",
            "wahlart_ausw",
            "amt",
            "wahlbereich",
            "wahljahr",
            "wahldatum",
            "wahldatum_dat",
            "stichwahldatum",
            "stichwahldatum_dat",
            "beh_bez_01",
            "beh_bez_02",
            "beh_bez_03",
            "beh_plz",
            "beh_ort",
            "beh_landkreis",
            "beh_wahlleitung",
            "beh_sachbearbeiter",
            "beh_tel",
            "beh_fax",
            "beh_mail"};
}

QStringList assemblyTakeoverFields() {
    return {"vers_datum",     "vers_uhrzeit",    "vers_anschr_bez", "vers_anschr_str",     "vers_anschr_ort",
            "vers_einl_form", "vers_zahl_teiln", "vers_leiter",     "vers_schriftfuehrer", "vers_teiln_01",
            "vers_teiln_02",  "vers_art",        "vers_mitglieder"};
}

QStringList trustedPersonsTakeoverFields() {
    const QStringList person{"anrede",      "anrede_02", "geschl", "titel",       "vorname", "nachname",
                             "name_zusatz", "strasse",   "hsnr",   "hsnr_zusatz", "plz",     "ort",
                             "tel",         "fax",       "mail",   "mobil"};
    QStringList fields;
    // Each of the 16 person fields is listed twice, first with vt1_ and then with vt2_, giving 32
    // names from vt1_anrede to vt2_mobil.
    for (const char* prefix : {"vt1_", "vt2_"})
        for (const QString& f : person)
            fields << QLatin1String(prefix) + f;
    return fields;
}

namespace {

QHash<QString, QString> readFields(Table* table, const QStringList& fields) {
    QHash<QString, QString> values;
    for (const QString& f : fields)
        values.insert(f, table->text(f));
    return values;
}

void writeFields(Table* table, const QHash<QString, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        table->setText(it.key(), it.value());
}

} // namespace

void takeOverElectionType(DmLt& dm, qint64 targetKey) {
    Table* types = dm.t_wahlart;
    // The values must be read before gotoKey and append move the table off the source row.
    const auto values = readFields(types, electionTypeTakeoverFields());
    // The entry is opened from the target, so that discarding the copy returns to it.
    types->gotoKey(targetKey);
    types->append();
    types->setText(QStringLiteral("md_nr"), dm.t_mandant->text(QStringLiteral("md_nr")));
    writeFields(types, values);
    types->setText(QStringLiteral("wahlgeb_bez"), QString());
}

namespace {

// Reads the first record where source holds, filters the table to targetView and appends
// the copy with the target's link values. -1 and nothing written when there is no source.
qint64 copyRecord(Table* table, const QStringList& fields, const Filter& source, const Filter& targetView,
                  const QHash<QString, QString>& targetLinks) {
    table->setFilter(source);
    // Found and the values are taken while the source filter is active, because setting targetView
    // changes the rows the table shows.
    const bool found = !table->isEmpty();
    const auto values = found ? readFields(table, fields) : QHash<QString, QString>{};
    table->setFilter(targetView);
    if (!found)
        return -1;
    table->append();
    // Links are written before the values, so a field in both keeps the source's value.
    writeFields(table, targetLinks);
    writeFields(table, values);
    table->post();
    return table->key();
}

} // namespace

qint64 copyElectionTypeRecord(Table* table, const QStringList& fields, const QString& sourceNr,
                              const QString& targetNr) {
    const QString link = QStringLiteral("wa_nr");
    return copyRecord(table, fields, Filter::eq(link, sourceNr), Filter::eq(link, targetNr),
                      {{link, targetNr}});
}

qint64 copyAreaRecord(Table* table, const QStringList& fields, const QString& sourceNr,
                      const QString& sourceArea, const QString& targetNr, const QString& targetArea) {
    const QString link = QStringLiteral("wa_nr");
    const QString area = QStringLiteral("wk_nr");
    // For example, source 3/area 2 copied to target 5/area 7 gives a record with wa_nr 5 and wk_nr
    // 7. The table then shows every area of type 5.
    return copyRecord(table, fields, Filter::eq(link, sourceNr) && Filter::eq(area, sourceArea),
                      Filter::eq(link, targetNr), {{link, targetNr}, {area, targetArea}});
}

} // namespace tv
