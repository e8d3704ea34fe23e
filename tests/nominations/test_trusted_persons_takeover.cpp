/*
 * Checks that trusted persons can be taken over from another election into the list-election or
 * direct-election window. Each test seeds a source record whose person fields hold their own index
 * and opens the target window. It then drives the chooser through a host.uses callback, and
 * host.requested reads back the request the window passed. A copy must match sourceValues field
 * for field, while every refusal leaves vtp empty.
 */
#include "fixture.h"

#include "elections/U_AUSWAHL_WA.h"
#include "nominations/U_AUSWAHL_WA_WBER.h"
#include "nominations/U_WVS_VTP.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace tv;
using namespace tv::test;

namespace {

// Toolbar button names, in the order the expected enabled() strings follow.
const QStringList kToolbar{"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "import", "Beenden"};

// Both persons, every field a takeover carries, the mobile numbers included.
const QStringList kPersonFields{"vt1_anrede",  "vt1_anrede_02",   "vt1_geschl",      "vt1_titel",
                                "vt1_vorname", "vt1_nachname",    "vt1_name_zusatz", "vt1_strasse",
                                "vt1_hsnr",    "vt1_hsnr_zusatz", "vt1_plz",         "vt1_ort",
                                "vt1_tel",     "vt1_fax",         "vt1_mail",        "vt1_mobil",
                                "vt2_anrede",  "vt2_anrede_02",   "vt2_geschl",      "vt2_titel",
                                "vt2_vorname", "vt2_nachname",    "vt2_name_zusatz", "vt2_strasse",
                                "vt2_hsnr",    "vt2_hsnr_zusatz", "vt2_plz",         "vt2_ort",
                                "vt2_tel",     "vt2_fax",         "vt2_mail",        "vt2_mobil"};

class TrustedPersonsTakeoverTest : public NominationsTest {
protected:
    // Registers both choosers so the import button can open them: TF_AUSWAHL_WA_WBER serves the
    // list-election window and TF_AUSWAHL_WA the direct-election window.
    void SetUp() override {
        NominationsTest::SetUp();
        host.add<TF_AUSWAHL_WA_WBER>("TF_AUSWAHL_WA_WBER", services);
        host.add<TF_AUSWAHL_WA>("TF_AUSWAHL_WA", services);
    }

    // A source record whose every person field holds a value of its own (short enough for
    // the narrowest field).
    void addSource(const QString& waNr, const QString& wkNr) {
        // Field i gets the text of i, so a copied value names its field: vt1_nachname is index 5
        // and vt2_nachname is index 21.
        QStringList fields{"wa_nr", "wk_nr"};
        QVariantList values{waNr, wkNr};
        for (int i = 0; i < kPersonFields.size(); ++i) {
            fields << kPersonFields[i];
            values << QString::number(i);
        }
        insert("vtp", fields, values);
    }
    // Expected column values in kPersonFields order, joined by '|' as rows() joins a row, e.g.
    // "0|1|...|31".
    static QString sourceValues() {
        QStringList v;
        for (int i = 0; i < kPersonFields.size(); ++i)
            v << QString::number(i);
        return v.join('|');
    }

    // Opens the window for the target as the election-type window does and runs the chooser.
    void openForArea(const QString& targetNr, qint64 area, const std::function<void(QDialog*)>& useChooser,
                     const std::function<void(TF_WVS_VTP_KW&)>& check) {
        dm.t_wahlart->setFilter(Filter::eq("md_nr", md));
        dm.t_wahlart->locate("nr", targetNr);
        dm.ctx_wb_pos = QString::number(area);
        // The callback must be in place before import is clicked, because that click opens the
        // chooser; check runs while the window is alive, and the window closes when this function
        // returns.
        host.uses["TF_AUSWAHL_WA_WBER"] = useChooser;
        TF_WVS_VTP_KW w(services, nullptr, WindowMode::Area);
        showActive(&w);
        click(&w, "import");
        check(w);
    }
};

TEST_F(TrustedPersonsTakeoverTest, AllPersonFieldsOfTheSourceAreaGoToTheTargetArea) {
    const QString source = addType("Kreiswahl");
    addArea(source, "1");
    addArea(source, "2", "Ost");
    addSource(source, "2");
    const QString target = addType("Ratswahl");
    addArea(target, "4");
    const qint64 area5 = addArea(target, "5", "Mitte");

    openForArea(
        target, area5,
        [&](QDialog* chooser) {
            // The window asks for a list takeover into its own type and names the target area by
            // its number 5.
            const TakeoverRequest asked = host.requested<TakeoverRequest>();
            EXPECT_EQ(asked.what, WindowMode::TakeoverTrustedPersonsList);
            EXPECT_EQ(asked.typeNr + "/" + asked.areaNr, target + "/5");
            choose(chooser, "dbcb_1", "Kreiswahl - Stadt");
            choose(chooser, "dbcb_2", "2 - Ost");
            click(chooser, "Button1");
        },
        [&](TF_WVS_VTP_KW& w) {
            // After the copy the window stays on area 5 and shows the record as saved, with
            // vt2_nachname holding "21".
            EXPECT_EQ(w.findChild<QComboBox*>("dbcb_1")->currentText(), "5 - Mitte");
            EXPECT_EQ(w.findChild<QLineEdit*>("vt2_nachname")->text(), "21");
            EXPECT_EQ(enabled(&w, kToolbar + QStringList{"dbcb_1"}), "aendern loeschen Beenden dbcb_1");
        });
    EXPECT_TRUE(prompter.messages.isEmpty());
    // The target gets one row in area 5 with every person field; a total count of 2 shows that the
    // source record stays.
    EXPECT_EQ(rows("SELECT wk_nr, " + kPersonFields.join(", ") + " FROM vtp WHERE wa_nr = ?", {target}),
              QStringList{"5|" + sourceValues()});
    EXPECT_EQ(rows("SELECT count(*) FROM vtp"), QStringList{"2"});
    EXPECT_EQ(dm.t_wahlart->text("nr"), target); // the window has restored it on closing
}

// The chooser's refusals: each leaves the target window as it was and writes nothing.
TEST_F(TrustedPersonsTakeoverTest, TheChooserSaysWhyNothingCanBeCopied) {
    // Samtgemeinderat has no area, and Kreiswahl has area 7 but no trusted persons, so neither can
    // serve as a source.
    const QString noAreas = addType("Samtgemeinderat");
    const QString withAreas = addType("Kreiswahl");
    addArea(withAreas, "7", "West");
    const QString target = addType("Ratswahl");
    const qint64 area = addArea(target, "1");

    QStringList weiter;
    openForArea(
        target, area,
        [&](QDialog* chooser) {
            // Button1 starts disabled, turns on for Kreiswahl and turns off for the type without
            // areas; the last press, with Kreiswahl chosen, finds no trusted person.
            auto* button = chooser->findChild<QPushButton*>("Button1");
            weiter << (button->isEnabled() ? "on" : "off");
            choose(chooser, "dbcb_1", "Kreiswahl - Stadt");
            weiter << (button->isEnabled() ? "on" : "off");
            choose(chooser, "dbcb_1", "Samtgemeinderat - Stadt");
            weiter << (button->isEnabled() ? "on" : "off");
            choose(chooser, "dbcb_1", "Kreiswahl - Stadt");
            click(chooser, "Button1");
        },
        [&](TF_WVS_VTP_KW& w) {
            EXPECT_EQ(w.findChild<QComboBox*>("dbcb_1")->currentText(), "1 - Nord");
            EXPECT_EQ(enabled(&w, kToolbar), "neu import Beenden");
        });
    EXPECT_EQ(weiter, (QStringList{"off", "on", "off"}));
    EXPECT_EQ(prompter.messages,
              (QStringList{"Es wurde noch kein Wahlbereich definiert - Übernahme nicht möglich!",
                           "Für diese Wahlart wurde noch kein Wahlbereich definiert!",
                           "Für diese Wahlart wurde noch keine Vertrauensperson erfasst!"}));
    EXPECT_EQ(rows("SELECT count(*) FROM vtp"), QStringList{"0"});
    Q_UNUSED(noAreas);
}

// An organisation without list elections has nothing to offer; "Abbrechen" returns to the
// target and gives the election types back unnarrowed.
TEST_F(TrustedPersonsTakeoverTest, WithoutListElectionsTheChooserCannotContinue) {
    // Only a direct election exists, so the list chooser has no type to offer; the filter is saved
    // to show that the chooser gives it back unchanged.
    const QString direct = addType("Bürgermeisterwahl", "N");
    const Filter before = dm.t_wahlart->filter();
    {
        // The request is the one the window would pass: list takeover, the target's number and the
        // key of the current election type.
        TF_AUSWAHL_WA_WBER chooser(services, nullptr,
                                   {WindowMode::TakeoverTrustedPersonsList, direct, dm.t_wahlart->key()});
        showActive(&chooser);
        EXPECT_EQ(enabled(&chooser, {"dbcb_2", "Button1", "Button2"}), "Button2");
        click(&chooser, "Button2");
    }
    EXPECT_EQ(prompter.messages, QStringList{"Es wurde noch keine Wahlart definiert!"});
    EXPECT_EQ(dm.t_wahlart->filter().text(), before.text());
    EXPECT_EQ(dm.t_wahlart->text("nr"), direct);
}

// The direct-election window takes both persons over through the election-type chooser
// and then shows them as its one record.
TEST_F(TrustedPersonsTakeoverTest, ADirectElectionTakesItsPairFromAnotherDirectElection) {
    // The source record of a direct election carries an empty area number.
    const QString source = addType("Landratswahl", "N");
    addSource(source, "");
    const QString target = addType("Bürgermeisterwahl", "N");
    host.uses["TF_AUSWAHL_WA"] = [&](QDialog* chooser) {
        EXPECT_EQ(host.requested<TakeoverRequest>().what, WindowMode::TakeoverTrustedPersonsDirect);
        choose(chooser, "dbcb_1", "Landratswahl - Stadt");
        click(chooser, "Button1");
    };
    TF_WVS_VTP_DW w(services);
    showActive(&w);
    EXPECT_EQ(enabled(&w, kToolbar), "neu import Beenden");
    click(&w, "import");
    // After the takeover the window holds a saved record, so only edit and delete stay enabled,
    // and vt1_nachname shows "5".
    EXPECT_EQ(enabled(&w, kToolbar), "aendern loeschen Beenden");
    EXPECT_EQ(w.findChild<QLineEdit*>("vt1_nachname")->text(), "5");
    EXPECT_EQ(rows("SELECT " + kPersonFields.join(", ") + " FROM vtp WHERE wa_nr = ?", {target}),
              QStringList{sourceValues()});
}

} // namespace
