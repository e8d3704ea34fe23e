/*
 * Tests the assembly window TF_STAMM_VERS, which keeps one vers record per election type. It
 * covers the toolbar states through new, save, change, cancel and delete, and which radio groups
 * the edition shows depending on dm.ctx_party_code. It checks the exact text each choice stores,
 * that stored texts matching no button are kept, and that an old misspelt text is recognised. It
 * also covers joining area numbers and taking an assembly over through the election-type chooser.
 * AssemblyTest adds helpers that read line edits and radio-button groups by object name, while
 * results are also read straight from the vers table.
 */
#include "fixture.h"

#include "elections/U_AUSWAHL_WA.h"
#include "nominations/U_STAMM_VERS.h"
#include "nominations/assembly.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace tv;
using namespace tv::test;

namespace {

// The object names of the toolbar buttons. The expected strings from enabled() name the enabled
// ones, space-separated, in this order.
const QStringList kToolbar{"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "import", "Beenden"};

class AssemblyTest : public NominationsTest {
protected:
    QString shown(QWidget* w, const QString& name) { return w->findChild<QLineEdit*>(name)->text(); }
    // Returns the button texts in findChildren order; the members comparison in the edition test
    // depends on that order.
    QStringList buttons(QWidget* w, const QString& group) {
        QStringList texts;
        for (QRadioButton* b : w->findChild<QGroupBox*>(group)->findChildren<QRadioButton*>())
            texts << b->text();
        return texts;
    }
    // Asserts that the matching button is enabled before clicking it, and fails with the text when
    // no button carries it. A fatal assertion here only leaves the helper, so the calling test
    // goes on.
    void press(QWidget* w, const QString& group, const QString& text) {
        for (QRadioButton* b : w->findChild<QGroupBox*>(group)->findChildren<QRadioButton*>())
            if (b->text() == text) {
                ASSERT_TRUE(b->isEnabled());
                b->click();
                return;
            }
        FAIL() << text.toStdString();
    }
    // Returns an empty string when no button of the group is checked.
    QString checked(QWidget* w, const QString& group) {
        for (QRadioButton* b : w->findChild<QGroupBox*>(group)->findChildren<QRadioButton*>())
            if (b->isChecked())
                return b->text();
        return {};
    }
};

// The abbreviated label a button shows, ending in a space. kSixthStored is the full text the
// choice stores: one edition stores it with a trailing space and the other without one.
const QString kSixthShown =
    "Eine nach § 24 Abs. 1 Satz 4 (NKWG) für die Bestimmung der Bewerber des Wahlgebiets "
    "zust. Delegiertenversammlung der Partei ";
const QString kSixthStored = "Eine nach § 24 Abs. 1 Satz 4 des Niedersächsischen Kommunalwahlgesetzes (NKWG) "
                             "für die Bestimmung der Bewerberinnen/Bewerber des Wahlgebiets zuständige "
                             "Delegiertenversammlung der Partei";

// One record per election type, preset invitation, derived link, and the record shown again
// after reopening.
TEST_F(AssemblyTest, AnElectionTypeHasOneAssembly) {
    // addType returns the type number that the vers rows use as wa_nr.
    const QString nr = addType("Ratswahl");
    addType("Kreiswahl"); // its assembly is another record
    // Makes Ratswahl current, so the window opens on that type's assembly.
    dm.t_wahlart->locate("nr", nr);
    {
        TF_STAMM_VERS w(services);
        showActive(&w);
        EXPECT_EQ(w.windowTitle(), "Angaben zur Mitgliederversammlung");
        // Without a record, only new, import and Beenden are enabled.
        EXPECT_EQ(enabled(&w, kToolbar), "neu import Beenden");
        click(&w, "neu");
        EXPECT_EQ(enabled(&w, kToolbar), "Speichern Abbrechen");
        EXPECT_TRUE(w.findChild<QWidget*>("DBEdit1")->hasFocus());
        // A new record presets the invitation form. The form is saved together with the typed
        // leader, as the row check after the block shows.
        EXPECT_EQ(shown(&w, "DBEdit4"), "schriftliche Einladung");
        type(&w, "vers_leiter", "Lange");
        click(&w, "Speichern");
        // Once the record exists, new and import are disabled, because a type has only one
        // assembly.
        EXPECT_EQ(enabled(&w, kToolbar), "aendern loeschen Beenden");
        // "Ändern" goes to the box of the page showing
        w.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
        click(&w, "aendern");
        EXPECT_TRUE(w.findChild<QWidget*>("vers_anschr_bez")->hasFocus());
        click(&w, "Abbrechen");
        click(&w, "Beenden");
    }
    // Exactly one row: the Kreiswahl type got no record.
    EXPECT_EQ(rows("SELECT wa_nr, vers_einl_form, vers_leiter FROM vers"),
              QStringList{nr + "|schriftliche Einladung|Lange"});
    // The wa_nr filter is still set after the window has closed.
    EXPECT_EQ(dm.t_vers->filter().text(), Filter::eq("wa_nr", nr).text()); // stays set
    TF_STAMM_VERS again(services);
    showActive(&again);
    EXPECT_EQ(shown(&again, "vers_leiter"), "Lange");
    // Answers yes to the delete confirmation; after the delete the toolbar returns to the state
    // for a type without a record.
    prompter.answers = {true};
    click(&again, "loeschen");
    EXPECT_EQ(prompter.messages, QStringList{"Datensatz wirklich löschen ?"});
    EXPECT_EQ(enabled(&again, kToolbar), "neu import Beenden");
}

// Which groups the edition shows, what they offer and what a choice stores.
TEST_F(AssemblyTest, TheEditionDecidesTheChoicesAndTheirStoredTexts) {
    // partyCode goes into ctx_party_code. kindGroup is the group that must be shown and hiddenKind
    // is the other edition's group. kinds is the button count, members are the texts of the
    // members group, and sixthStored is the text expected in vers_art.
    struct Case {
        QString partyCode, kindGroup, hiddenKind, membersGroup;
        int kinds;
        QStringList members;
        QString sixthStored;
    };
    // The codes "OPK" and empty behave alike: dbrg_1 and dbrg_2, seven kinds, three member
    // choices, and the stored text with a trailing space. "QAV" uses dbrg_3 and dbrg_4, five
    // kinds, two members, and no trailing space.
    const Case cases[] = {
        {"OPK",
         "dbrg_1",
         "dbrg_3",
         "dbrg_2",
         7,
         {"Parteimitglieder", "Anhängerinnen/Anhänger der Wählergruppe", "Delegierte"},
         kSixthStored + " "},
        {"",
         "dbrg_1",
         "dbrg_3",
         "dbrg_2",
         7,
         {"Parteimitglieder", "Anhängerinnen/Anhänger der Wählergruppe", "Delegierte"},
         kSixthStored + " "},
        {"QAV", "dbrg_3", "dbrg_1", "dbrg_4", 5, {"Parteimitglieder", "Delegierte"}, kSixthStored},
    };
    // One type serves every case, so each pass after the first finds the record saved by the pass
    // before.
    addType("Ratswahl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partyCode.toStdString());
        dm.ctx_party_code = c.partyCode;
        TF_STAMM_VERS w(services);
        showActive(&w);
        EXPECT_TRUE(w.findChild<QWidget*>(c.kindGroup)->isVisible());
        EXPECT_FALSE(w.findChild<QWidget*>(c.hiddenKind)->isVisible());
        EXPECT_EQ(buttons(&w, c.kindGroup).size(), c.kinds);
        EXPECT_EQ(buttons(&w, c.membersGroup), c.members);
        // The first pass has no record and uses "neu"; later passes change the existing record, so
        // rows() always returns a single row.
        click(&w, w.findChild<QWidget*>("neu")->isEnabled() ? "neu" : "aendern");
        press(&w, c.kindGroup, kSixthShown);
        press(&w, c.membersGroup, "Delegierte");
        click(&w, "Speichern");
        // The members choice "Delegierte" is stored with a full stop.
        EXPECT_EQ(rows("SELECT vers_art, vers_mitglieder FROM vers"),
                  QStringList{c.sixthStored + "|Delegierte."});
        EXPECT_EQ(checked(&w, c.kindGroup), kSixthShown);
    }
}

// A stored text that no button of the shown edition carries selects nothing and survives
// a save untouched.
TEST_F(AssemblyTest, AStoredTextOfTheOtherEditionIsKeptUnchanged) {
    const QString nr = addType("Ratswahl");
    // With its trailing space this is the other edition's stored text, which no QAV button
    // matches.
    const QString foreign = kSixthStored + " ";
    insert("vers", {"wa_nr", "vers_art", "vers_mitglieder"},
           {nr, foreign, "Anhängerinnen/Anhänger der Wählergruppe."});
    dm.ctx_party_code = "QAV";
    TF_STAMM_VERS w(services);
    showActive(&w);
    // Neither QAV group checks a button for the unmatched texts.
    EXPECT_EQ(checked(&w, "dbrg_3"), "");
    EXPECT_EQ(checked(&w, "dbrg_4"), "");
    click(&w, "aendern");
    type(&w, "vers_leiter", "Lange");
    click(&w, "Speichern");
    // Both unmatched texts survive the save byte for byte, next to the new leader.
    EXPECT_EQ(rows("SELECT vers_art, vers_mitglieder, vers_leiter FROM vers"),
              QStringList{foreign + "|Anhängerinnen/Anhänger der Wählergruppe.|Lange"});
}

// Earlier versions stored "Anhägerinnen": such a record still shows its choice, and choosing
// it again stores the word spelt right.
TEST_F(AssemblyTest, TheOldMisspeltSupportersTextIsStillRecognised) {
    const QString nr = addType("Ratswahl");
    // The button shows an abbreviated text, while the stored text is longer and has its spelling
    // filled in through %1.
    const QString shownText = "Eine Versammlung der von den wahlberechtigten Anhängern der Wählergruppe in "
                              "geheimer Wahl bestimmten Delegierten (Delegiertenvers.)";
    const QString stored = "Eine Versammlung der von den wahlberechtigten %1/Anhängern der Wählergruppe in "
                           "geheimer Wahl bestimmten Delegierten (Delegiertenversammlung)";
    // The record is written with the old spelling.
    insert("vers", {"wa_nr", "vers_art"}, {nr, stored.arg("Anhägerinnen")});
    dm.ctx_party_code = "OPK";
    TF_STAMM_VERS w(services);
    showActive(&w);
    EXPECT_EQ(checked(&w, "dbrg_1"), shownText);
    click(&w, "aendern");
    press(&w, "dbrg_1", shownText);
    click(&w, "Speichern");
    // Choosing the button again stores the corrected spelling.
    EXPECT_EQ(rows("SELECT vers_art FROM vers"), QStringList{stored.arg("Anhängerinnen")});
}

TEST_F(AssemblyTest, TheAreaNumbersAreJoinedInTableOrder) {
    struct Case {
        QStringList areas;
        QString joined;
    };
    // The numbers are joined with ", " in insert order. "1, 2, 10" shows that they are not sorted
    // as strings, since "10" would then come before "2". No areas give an empty string.
    const Case cases[] = {{{"1", "2", "10"}, "1, 2, 10"}, {{"7"}, "7"}, {{}, ""}};
    for (const Case& c : cases) {
        // Putting the joined text into the type name gives every case its own type.
        const QString nr = addType("Ratswahl " + c.joined);
        for (const QString& a : c.areas)
            addArea(nr, a);
        EXPECT_EQ(joinedAreaNumbers(dm.t_wahlbereich, nr), c.joined);
    }
    // In the window the button fills the box during an entry, replacing what was typed,
    // also beyond the 100 characters that can be typed.
    const QString many = addType("Kreiswahl");
    QStringList numbers;
    // Thirty-five three-digit numbers joined with ", " make 35*3 + 34*2 = 173 characters, well
    // over 100.
    for (int i = 100; i < 135; ++i) {
        addArea(many, QString::number(i));
        numbers << QString::number(i);
    }
    dm.t_wahlart->locate("nr", many);
    TF_STAMM_VERS w(services);
    showActive(&w);
    click(&w, "neu");
    type(&w, "DBEdit1", "alt");
    // The button replaces the typed "alt" with all joined numbers.
    click(&w, "LMDSpeedButton11");
    EXPECT_EQ(shown(&w, "DBEdit1"), numbers.join(", ")); // shown whole as well
    click(&w, "Speichern");
    EXPECT_EQ(rows("SELECT vers_wber FROM vers WHERE wa_nr = ?", {many}), QStringList{numbers.join(", ")});
}

// The takeover through the election-type chooser leaves the window on the copied record.
TEST_F(AssemblyTest, TakingOverShowsTheCopyAsTheExistingRecord) {
    const QString source = addType("Kreiswahl");
    addAssembly(source, "1, 3");
    const QString target = addType("Ratswahl");
    // host.add registers the chooser. The callback runs when the window opens it and checks that
    // the request asks for an assembly takeover into the target type.
    host.add<TF_AUSWAHL_WA>("TF_AUSWAHL_WA", services);
    host.uses["TF_AUSWAHL_WA"] = [&](QDialog* chooser) {
        EXPECT_EQ(host.requested<TakeoverRequest>().what, WindowMode::TakeoverAssembly);
        EXPECT_EQ(host.requested<TakeoverRequest>().typeNr, target);
        choose(chooser, "dbcb_1", "Kreiswahl - Stadt");
        click(chooser, "Button1");
    };
    TF_STAMM_VERS w(services);
    showActive(&w);
    click(&w, "import");
    EXPECT_EQ(enabled(&w, kToolbar), "aendern loeschen Beenden");
    // The window shows leader "Lange" although nothing was typed, so the value comes from the
    // source record.
    EXPECT_EQ(shown(&w, "vers_leiter"), "Lange");
    // The area numbers "1, 3" of the source are not copied.
    EXPECT_EQ(shown(&w, "DBEdit1"), "");
    // The source row stays, and the copy for the target is appended after it.
    EXPECT_EQ(rows("SELECT wa_nr FROM vers ORDER BY tv_rowid"), (QStringList{source, target}));
}

} // namespace
