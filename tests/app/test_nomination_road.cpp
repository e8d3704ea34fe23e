// The road of a nomination through the main menu: a member of the member file becomes a
// candidate of a list election and trusted person 1 of the same area, and both show in
// their windows, where the candidate gets a list position.
#include "../elections/fixture.h"

#include "app/U_haupt.h"
#include "directories/U_Stamm_Mitglieder.h"
#include "elections/U_Stamm_Wahlart.h"
#include "elections/U_Stamm_Wahlbereich.h"
#include "nominations/U_BEW_01.h"
#include "nominations/U_WVS_VTP.h"

#include <QAction>

using namespace tv;
using namespace tv::test;

namespace {

class NominationRoadTest : public ElectionsTest {
protected:
    template <typename Window> void registerWindow(const QString& id) { host.add<Window>(id, services); }

    void trigger(TF_Haupt& main, const QString& name) {
        QAction* a = main.action(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        a->trigger();
    }
};

TEST_F(NominationRoadTest, AMemberBecomesCandidateAndTrustedPersonOfTheSameArea) {
    const QString wa = addType("Rat");
    dm.t_wahlart->edit();
    dm.t_wahlart->setText("wa_kennz", "X");
    dm.t_wahlart->post();
    dm.ctx_wa_nr = "4";
    dm.ctx_wahlbereich = "J";
    addArea(wa, "1", "Nord");
    addArea(wa, "2", "Süd");
    dm.t_mitglieder->append();
    dm.t_mitglieder->setText("mtgl_nachname", "Brandt");
    dm.t_mitglieder->setText("mtgl_vorname", "Frieda");
    dm.t_mitglieder->setText("mtgl_auswahl", "Brandt, Frieda");
    dm.t_mitglieder->setText("mtgl_geschl", "w");
    dm.t_mitglieder->setText("mtgl_gebdat", "03.07.1967");
    dm.t_mitglieder->post();
    registerWindow<TF_Stamm_Mitglieder>("TF_Stamm_Mitglieder");
    registerWindow<TF_BEW_KW_01>("TF_BEW_KW_01");
    registerWindow<TF_WVS_VTP_KW>("TF_WVS_VTP_KW");
    TF_Haupt main(services);

    host.uses["TF_Stamm_Mitglieder"] = [](QDialog* w) {
        w->findChild<QLineEdit*>("suchbegriff")->setText("bra");
        choose(w, "dbcb_1", "2 - Süd");
        click(w, "Button1");
        click(w, "Button2");
    };
    trigger(main, "Parteimitglieder");
    EXPECT_EQ(prompter.messages, QStringList(2, "Datensatz erfolgreich übernommen!"));

    prompter.messages.clear();
    host.uses["TF_BEW_KW_01"] = [this](QDialog* w) {
        choose(w, "dbcb_3", "2 - Süd");
        EXPECT_EQ(prompter.messages, QStringList{"Listenpositionen nicht oder doppelt vergeben !"});
        EXPECT_EQ(dm.t_bew->text("bew_auswahl"), "Brandt, Frieda");
        EXPECT_EQ(w->findChild<QLineEdit*>("Edit_Geb_Jahr")->text(), "1967");
        click(w, "aendern");
        auto* position = w->findChild<QLineEdit*>("Edit_Listenposition");
        position->setFocus();
        QTest::keyClicks(position, "1");
        click(w, "Speichern");
    };
    trigger(main, "BewerberDaten");
    EXPECT_EQ(rows("SELECT bew_nr, wk_nr, bew_wk_nr, wk_bez, bew_anrede, bew_gebdat FROM bew"),
              QStringList{"1|2|2|Süd|Frau|03.07.1967"});

    host.uses["TF_WVS_VTP_KW"] = [](QDialog* w) {
        choose(w, "dbcb_1", "2 - Süd");
        EXPECT_EQ(w->findChild<QLineEdit*>("vt1_nachname")->text(), "Brandt");
    };
    trigger(main, "Vertrauenspersonen");
    EXPECT_EQ(host.opened, (QStringList{"TF_Stamm_Mitglieder", "TF_BEW_KW_01", "TF_WVS_VTP_KW"}));
}

// A volunteer's first election type, on an organisation without any: saved under
// "Wahlarten" (with its first area), it is the active one at once, so "Bewerber - Daten"
// opens its candidates without the context chooser; the birth date is typed after a click
// into its boxes, as a user does.
TEST_F(NominationRoadTest, ANewElectionTypeTakesCandidatesWithoutTheContextChooser) {
    dm.ctx_wa_nr = "4";
    dm.ctx_wahlbereich.clear();
    registerWindow<TF_Stamm_Wahlart>("TF_Stamm_Wahlart");
    registerWindow<TF_Stamm_Wahlbereich>("TF_Stamm_Wahlbereich");
    registerWindow<TF_BEW_KW_01>("TF_BEW_KW_01");
    TF_Haupt main(services);

    host.uses["TF_Stamm_Wahlart"] = [this](QDialog* w) {
        click(w, "neu");
        type(w, "wahlart_text", "Rat");
        type(w, "wahlgebiet_text", "Musterstadt");
        prompter.answers = {true}; // an area now
        click(w, "Speichern");
        click(w, "Beenden");
    };
    host.uses["TF_Stamm_Wahlbereich"] = [](QDialog* w) {
        click(w, "neu");
        type(w, "wahlbereich_nr_text", "1");
        type(w, "wahlbereich_bez", "Nord");
        click(w, "Speichern");
        click(w, "Beenden");
    };
    trigger(main, "Wahlarten");
    EXPECT_EQ(dm.statusLine2(), "OV Mitte - Rat/Musterstadt");

    host.uses["TF_BEW_KW_01"] = [](QDialog* w) {
        click(w, "neu");
        type(w, "bew_nachname", "Lange");
        for (const auto& [box, digits] :
             {std::pair{"Edit_Geb_Tag_Monat", "0307"}, {"Edit_Geb_Jahr", "1967"}}) {
            auto* edit = w->findChild<QLineEdit*>(box);
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
            QTest::keyClicks(edit, digits);
        }
        click(w, "Speichern");
    };
    trigger(main, "BewerberDaten");
    EXPECT_EQ(host.opened, (QStringList{"TF_Stamm_Wahlart", "TF_Stamm_Wahlbereich", "TF_BEW_KW_01"}));
    EXPECT_EQ(rows("SELECT wk_nr, bew_nachname, bew_gebdat FROM bew"), QStringList{"1|Lange|03.07.1967"});
    EXPECT_EQ(prompter.messages.count("Listenpositionen nicht oder doppelt vergeben !"),
              1); // no position yet
}

} // namespace
