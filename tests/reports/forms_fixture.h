#pragma once

// An election with its nomination written straight into the tables: the organisation, the
// party, an election type with areas, trusted persons, candidates and the assembly.
#include "../elections/fixture.h"

namespace tv::test {

class FormsTest : public ElectionsTest {
protected:
    void SetUp() override {
        ElectionsTest::SetUp();
        dm.t_stamm->first();
        if (dm.t_stamm->isEmpty())
            dm.t_stamm->append();
        else
            dm.t_stamm->edit();
        dm.t_stamm->setText("p_bez", "Offene Partei Küstenland");
        dm.t_stamm->setText("p_bez_kurz", "OPK");
        dm.t_stamm->post();
        dm.ctx_party_code = "OPK";
    }

    // The active election type of this kind, with the context values the main window sets.
    QString activeType(const QString& kind = "J") {
        const QString nr = addType(kind == "J" ? "Ratswahl" : "Bürgermeisterwahl", kind);
        dm.ctx_wa_nr = "4";
        dm.ctx_wahlbereich = kind;
        return nr;
    }

    qint64 addPerson(const QString& waNr, const QString& wkNr, const QString& name, const QString& staat,
                     const QString& member) {
        return insert("bew",
                      {"wa_nr", "wk_nr", "bew_nachname", "bew_vorname", "bew_auswahl", "bew_staat_schl",
                       "bew_partei_mitgl"},
                      {waNr, wkNr, name, "Vorname", name + ", Vorname", staat, member});
    }
    qint64 addTrustedPair(const QString& waNr, const QString& wkNr, const QString& first,
                          const QString& second) {
        return insert("vtp", {"wa_nr", "wk_nr", "vt1_nachname", "vt1_vorname", "vt2_nachname", "vt2_vorname"},
                      {waNr, wkNr, first, "Erste", second, "Zweite"});
    }
};

} // namespace tv::test
