/*
 * Test base for exchange jobs: SetUp puts the started data module's first master row and one
 * organisation into a known state, and the helpers then write election types, areas, trusted
 * persons, candidates and assemblies directly into the module's tables. Most helpers append a row,
 * fill it and post it, which leaves that table's cursor on the new row. addType also sets the
 * module's current election kind, and addOrganisation filters the election types to the new
 * organisation, so tests that later read the current type or kind depend on the order of these
 * calls. rows and rowsInView turn table contents into strings that can be compared.
 */
#pragma once

// A started data module with the party, an organisation and helpers that fill election types,
// areas, trusted persons, candidates and assemblies straight into the tables.
#include "../common/data_root.h"
#include "../common/election_rows.h"

#include "core/dm_lt.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace tv::test {

using Fields = Values;

class ExchangeTest : public DataRootTest {
protected:
    // Runs the base SetUp first so dm exists, then edits the first master row in place rather than
    // appending one. The host and prompter records are cleared last so that nothing the setup
    // triggered counts against a test.
    void SetUp() override {
        DataRootTest::SetUp();
        dm.t_stamm->first();
        dm.t_stamm->edit();
        dm.t_stamm->setText("p_bez", "Offene Partei Kommunal");
        dm.t_stamm->setText("p_bez_kurz", "OPK");
        dm.t_stamm->post();
        // mdNr holds this organisation's number; the type, area and candidate helpers stamp it
        // into their rows.
        mdNr = addOrganisation("OV Mitte");
        host.opened.clear();
        prompter.messages.clear();
    }

    // Appends and posts a row, then reads md_nr back from it, so the number is whatever the table
    // assigned on post. Switching the election-type filter to this organisation hides every other
    // organisation's types from t_wahlart.
    QString addOrganisation(const QString& name) {
        dm.t_mandant->append();
        dm.t_mandant->setText("beh_bez_01", name);
        dm.t_mandant->setText("auswahl", name);
        dm.t_mandant->post();
        const QString nr = dm.t_mandant->text("md_nr");
        dm.t_wahlart->setFilter(Filter::eq("md_nr", nr));
        return nr;
    }

    // Sets each field by name, in the map's key order. The caller must have the row in append or
    // edit state and must post it afterwards.
    static void fill(Table* t, const Fields& fields) {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            t->setText(it.key(), it.value());
    }

    // An election type of the organisation, current and marked active; "J" list, "N" direct.
    QString addType(const QString& kind, const Fields& fields = {}) {
        // Defaults come first. The insert below replaces any default whose key also appears in
        // fields, so a wahlgeb_bez given by a test overrides the one set here.
        Fields values{{"md_nr", mdNr},
                      {"wahlart_bez", "Ratswahl"},
                      {"wahlgeb_bez", "Stadt Hameln"},
                      {"wahlbereich", kind},
                      {"wa_kennz", "X"}};
        values.insert(fields);
        const QString nr = addElectionType(dm, values);
        // Makes the new type's kind the module's current one. It stays that way until the next
        // addType call or until a test sets ctx_wahlbereich itself.
        dm.ctx_wahlbereich = kind;
        return nr;
    }

    void addArea(const QString& type, const QString& number, const QString& bez) {
        // Every area is tagged with this fixture's organisation through mandant_nr.
        test::addArea(dm, type, number, bez, {{"mandant_nr", mdNr}});
    }

    // Adds one row per area that holds both persons; the second person's surname defaults to
    // Zweite and carries the mobile number.
    void addTrustedPersons(const QString& type, const QString& area, const QString& surname1,
                           const QString& surname2 = "Zweite") {
        dm.t_vtp->append();
        fill(dm.t_vtp, {{"wa_nr", type},
                        {"wk_nr", area},
                        {"vt1_nachname", surname1},
                        {"vt1_vorname", "Erika"},
                        {"vt1_anrede", "Frau"},
                        {"vt2_nachname", surname2},
                        {"vt2_mobil", "0170 123"}});
        dm.t_vtp->post();
    }

    void addCandidate(const QString& type, const QString& area, const Fields& fields) {
        // md_nr is set first so that fields may override it.
        Fields values{{"md_nr", mdNr}};
        values.insert(fields);
        test::addCandidate(dm, type, area, values);
    }

    void addAssembly(const QString& type, const QString& place) {
        dm.t_vers->append();
        fill(dm.t_vers, {{"wa_nr", type},
                         {"vers_art", "Mitgliederversammlung"},
                         {"vers_datum", "01.03.26"},
                         {"vers_anschr_ort", place}});
        dm.t_vers->post();
    }

    // A list election with two areas, their trusted persons and a candidate in each: one with
    // umlauts and a ";" in a value, one with letters Windows-1252 cannot hold.
    QString addListElection() {
        // Kind J makes this a list election and the current kind.
        const QString type = addType("J");
        addArea(type, "1", "Nord");
        addArea(type, "2", "Süd");
        addTrustedPersons(type, "1", "Vogt");
        addTrustedPersons(type, "2", "Wolf");
        addCandidate(type, "1",
                     {{"wk_bez", "Nord"},
                      {"bew_nr", "1"},
                      {"bew_nachname", "Müller"},
                      {"bew_vorname", "Jürgen"},
                      {"bew_auswahl", "Müller, Jürgen"},
                      {"bew_titel", "Dr."},
                      {"bew_geschl", "m"},
                      {"bew_gebdat", "03.07.1967"},
                      {"bew_geb_jahr", "1967"},
                      {"bew_gebort", "Hameln"},
                      {"bew_beruf", "Bäcker; Konditor"},
                      {"bew_plz", "31785"},
                      {"bew_ort", "Hameln"},
                      {"bew_strasse", "Osterstraße"},
                      {"bew_hsnr", "5"},
                      {"bew_hsnr_zusatz", "a"},
                      {"bew_staat_schl", "000"},
                      {"bew_partei", "Offene Partei Kommunal"},
                      {"bew_partei_kurz", "OPK"}});
        addCandidate(type, "2",
                     {{"wk_bez", "Süd"},
                      {"bew_nr", "1"},
                      {"bew_nachname", "Şahin"},
                      {"bew_vorname", "Ayşe"},
                      {"bew_auswahl", "Şahin, Ayşe"},
                      {"bew_geschl", "w"},
                      {"bew_gebdat", "01.02.1980"},
                      {"bew_geb_jahr", "1980"},
                      {"bew_gebort", "Izmir"},
                      {"bew_beruf", "Ärztin"},
                      {"bew_plz", "31787"},
                      {"bew_ort", "Hameln"},
                      {"bew_strasse", "Bahnhofstraße"},
                      {"bew_hsnr", "12"},
                      {"bew_staat_schl", "000"},
                      {"bew_partei", "Offene Partei Kommunal"},
                      {"bew_partei_kurz", "OPK"}});
        return type;
    }

    // A file that cannot be opened yields the marker <missing> instead of an empty array, so a
    // missing output never equals an expected empty file.
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QByteArray fixture(const QString& name) {
        // TV_TEST_DATA is a string-literal macro that is joined at compile time with the fixtures
        // subfolder.
        return bytes(QStringLiteral(TV_TEST_DATA "/fixtures/") + name);
    }

    // Every row of a table as "field=value" pairs of the given fields, in key order.
    static QStringList rows(Table* t, const QStringList& fields) {
        // Clears the filter first so that rows outside the current view are included; the filter
        // stays off afterwards.
        t->setFiltered(false);
        return rowsInView(t, fields);
    }

    // The rows of the table's view as "field=value" pairs of the given fields.
    static QStringList rowsInView(Table* t, const QStringList& fields) {
        QStringList out;
        // Walks from first to eof, which moves the table cursor past the last row. Each row
        // becomes a string such as wk_nr=1|wk_bez=Nord.
        for (t->first(); !t->eof(); t->next()) {
            QStringList values;
            for (const QString& f : fields)
                values << f + "=" + t->text(f);
            out << values.join('|');
        }
        return out;
    }

    // The organisation the helpers write into; a test may reassign it to switch to another
    // organisation.
    QString mdNr;
};

} // namespace tv::test
