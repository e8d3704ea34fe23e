/*
 * ElectionsTest extends MasterDataTest. SetUp posts one organisation row and narrows t_wahlart to
 * it, so election types added under md are visible to the windows and choosers, and types of
 * another organisation are not. Areas, candidates, trusted persons and assemblies are inserted
 * with SQL through insert, without the table objects, and tests read the results back with rows.
 */
#pragma once

// A started data module with one organisation, and helpers that write election data
// straight into the tables and read them back with SQL, past every shared cursor.
#include "../common/election_rows.h"
#include "../masterdata/fixture.h"

#include "store/filter.h"
#include "store/store.h"
#include "store/table.h"

namespace tv::test {

class ElectionsTest : public MasterDataTest {
protected:
    void SetUp() override {
        MasterDataTest::SetUp();
        dm.t_mandant->append();
        dm.t_mandant->setText("auswahl", "OV Mitte");
        dm.t_mandant->setText("beh_bez_01", "OV Mitte");
        dm.t_mandant->setText("md_kennz", "X");
        dm.t_mandant->post();
        md = dm.t_mandant->text("md_nr");
        // md holds the new organisation's number as text, and the type table only shows that
        // organisation's types.
        dm.t_wahlart->setFilter(Filter::eq("md_nr", md));
        // The setup's own opened windows and messages are cleared, so each test sees only what it
        // causes.
        host.opened.clear();
        prompter.messages.clear();
    }

    // Returns the new election type's number as text; it becomes current.
    QString addType(const QString& bez, const QString& kind = "J", const QString& mdNr = {}) {
        // kind goes into wahlbereich ("J" or "N"). wahlart_ausw becomes "<bez> - Stadt", the text
        // the choosers show, for example "Ratswahl - Stadt".
        return addElectionType(dm, {{"md_nr", mdNr.isEmpty() ? md : mdNr},
                                    {"wahlart_bez", bez},
                                    {"wahlgeb_bez", "Stadt"},
                                    {"wahlart_ausw", bez + " - Stadt"},
                                    {"wahlbereich", kind}});
    }

    qint64 addArea(const QString& waNr, const QString& number, const QString& bez = "Nord") {
        // auswahl is built as "<number> - <bez>", for example "1 - Nord".
        return insert("wahlbereich", {"wahlart_nr", "wahlber_nr", "wahlber_bez", "auswahl"},
                      {waNr, number, bez, number + " - " + bez});
    }
    qint64 addCandidate(const QString& waNr, const QString& wkNr, const QString& name,
                        const QString& wkBez = "Nord") {
        // wk_nr and bew_wk_nr start equal, so a renumbering test can tell which of the two moves.
        return insert("bew", {"wa_nr", "wk_nr", "bew_wk_nr", "wk_bez", "bew_nachname"},
                      {waNr, wkNr, wkNr, wkBez, name});
    }
    qint64 addTrusted(const QString& waNr, const QString& wkNr, const QString& name = "Vogt") {
        return insert("vtp", {"wa_nr", "wk_nr", "vt1_nachname"}, {waNr, wkNr, name});
    }
    qint64 addAssembly(const QString& waNr, const QString& areas = "1, 3") {
        return insert("vers", {"wa_nr", "vers_wber", "vers_leiter"}, {waNr, areas, "Lange"});
    }

    // Builds one ? per field and returns the key column of the table object t_<table> through
    // RETURNING, or -1 when no row comes back. Each table named here must therefore also exist as
    // a table object with the t_ prefix.
    qint64 insert(const QString& table, const QStringList& fields, const QVariantList& values) {
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << "?";
        Statement st = dm.tvw_work.prepare(
            QString("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                .arg(table, fields.join(','), marks.join(','), dm.tableByName("t_" + table)->keyColumn()));
        st.bindAll(values);
        const qint64 key = st.step() ? st.integer(0) : -1;
        st.run();
        return key;
    }

    // The rows of a query, each as its values joined by "|".
    QStringList rows(const QString& sql, const QVariantList& binds = {}) {
        Statement st = dm.tvw_work.prepare(sql);
        st.bindAll(binds);
        QStringList out;
        while (st.step()) {
            QStringList cols;
            for (int c = 0; c < st.columnCount(); ++c)
                cols << st.text(c);
            out << cols.join('|');
        }
        return out;
    }

    // The organisation's md_nr, set in SetUp; addType uses it when no mdNr is given.
    QString md;
};

} // namespace tv::test
