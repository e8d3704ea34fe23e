/*
 * Tests for the three context choosers (organisation with election type, user, and election
 * module) on the master-data fixture. Helpers add organisations through t_mandant and election
 * types straight into wahlart.db of the work store, and marked() reads back which rows carry the
 * "X" mark. Each test builds a chooser window with services and drives it with choose and click.
 * It then checks the marks, the context fields, the two status lines and the prompter's messages.
 * ModuleChooserTest adds module rows to wahlen and, if asked, a second election store on disk, and
 * a parameterised suite checks the organisation line after a switch.
 */
#include "../masterdata/fixture.h"

#include "app/U_Auswahl_Gemeinde_WA.h"
#include "app/U_Auswahl_User.h"
#include "app/U_WAHL_WECHSELN.h"
#include "store/filter.h"
#include "store/schema.h"
#include "store/table.h"
#include "ui/db_controls.h"

#include <QDir>
#include <QRadioButton>

using namespace tv;
using namespace tv::test;

namespace {

const QString kNoType = " -  K E I N E   W A H L A R T   D E F I N I E R T  !";

class ChooserTest : public MasterDataTest {
protected:
    // md_nr is read back after post, so the table assigns it. The selection text gets a trailing
    // space, so the combo entries read "OV Nord " and the status line shows two spaces before the
    // dash, as in "OV Nord  - Landratswahl/Landkreis".
    QString addOrganisation(const QString& bez, bool marked = false) {
        dm.t_mandant->append();
        dm.t_mandant->setText("beh_bez_01", bez);
        dm.t_mandant->setText("auswahl", bez + " ");
        dm.t_mandant->setText("md_kennz", marked ? "X" : "");
        dm.t_mandant->post();
        return dm.t_mandant->text("md_nr");
    }

    // Uses a Table of its own on the work store's wahlart.db. wahlart_ausw is the combo text, for
    // example "Ratswahl - Stadt Hannover". An empty mdNr gives a type of no organisation, which is
    // offered with every organisation while no kind filter is set. Mitte's list then holds its two
    // own types plus this one (3), and Nord's holds one own type plus it (2).
    void addType(const QString& mdNr, const QString& bez, const QString& gebiet, const QString& kind,
                 bool marked = false) {
        Table types(&dm.tvw_work, "wahlart.db");
        types.open();
        types.append();
        const std::pair<const char*, QString> values[] = {
            {"md_nr", mdNr},         {"wahlart_bez", bez},
            {"wahlgeb_bez", gebiet}, {"wahlart_ausw", bez + " - " + gebiet},
            {"wahlbereich", kind},   {"wa_kennz", marked ? "X" : ""}};
        for (const auto& [field, value] : values)
            types.setText(field, value);
        types.post();
    }

    // Returns the value of field for each row whose flag equals "X". Only wahlart is read from the
    // work store; mandant and wahlen come from the stamm store.
    QStringList marked(const QString& table, const QString& flag, const QString& field) {
        // Read as the program reads a mark: on a shared database it is this workstation's own.
        Table t(table == "wahlart" ? &dm.tvw_work : &dm.tvw_stamm, table + ".db");
        t.open();
        QStringList out;
        for (const Table::Row& r : t.rows({field}, Filter::eq(flag, "X")))
            out << r.texts.value(0);
        return out;
    }

    // Mitte (marked) with a list and a direct election (the latter marked), Nord with a list
    // election, and a direct election that belongs to no organisation.
    void standardData() {
        // The assigned numbers are kept so that tests can compare them with the current row of
        // t_mandant.
        mitte = addOrganisation("OV Mitte", true);
        nord = addOrganisation("OV Nord");
        addType(mitte, "Ratswahl", "Stadt Hannover", "J");
        addType(nord, "Kreistagswahl", "Region", "J");
        addType(mitte, "Bürgermeisterwahl", "Stadt Hannover", "N", true);
        addType("", "Landratswahl", "Landkreis", "N");
        // Leaves the cursor on the first organisation; the first test then moves it away on
        // purpose.
        dm.t_mandant->first();
    }

    // The controls whose enabled state enabled() reports, as a space-joined list in this order.
    const QStringList buttons{"dbcb_2", "dbcb_1", "Weiter", "Abbrechen"};
    QString mitte, nord;
};

TEST_F(ChooserTest, OrganisationChooserOpensOnTheMarkedContextAndWeiterMarksTheChoice) {
    standardData();
    dm.t_mandant->last();
    TF_Auswahl_Gemeinde_WA w(services);
    EXPECT_EQ(dm.t_mandant->text("md_nr"), mitte);
    EXPECT_EQ(w.findChild<DbLookupCombo*>("dbcb_1")->count(), 3); // own and common types
    EXPECT_EQ(w.findChild<DbLookupCombo*>("dbcb_1")->currentText(), "Bürgermeisterwahl - Stadt Hannover");
    EXPECT_EQ(dm.statusLine2(), "OV Mitte  - Bürgermeisterwahl/Stadt Hannover");
    EXPECT_EQ(enabled(&w, buttons), "dbcb_2 dbcb_1 Weiter Abbrechen");

    choose(&w, "dbcb_2", "OV Nord ");
    EXPECT_EQ(w.findChild<DbLookupCombo*>("dbcb_1")->count(), 2);
    EXPECT_EQ(dm.statusLine2(), "OV Mitte  - Bürgermeisterwahl/Stadt Hannover"); // no marked type there
    choose(&w, "dbcb_1", "Landratswahl - Landkreis");
    click(&w, "Weiter");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(dm.statusLine2(), "OV Nord  - Landratswahl/Landkreis");
    EXPECT_EQ(marked("mandant", "md_kennz", "beh_bez_01"), QStringList{"OV Nord"});
    // Cleared within the chooser's list only: Mitte's own type keeps its mark.
    EXPECT_EQ(marked("wahlart", "wa_kennz", "wahlart_bez"),
              (QStringList{"Bürgermeisterwahl", "Landratswahl"}));
    // The chosen Landratswahl was added with kind "N", so the context takes that kind.
    EXPECT_EQ(dm.ctx_wahlbereich, "N");
    EXPECT_EQ(dm.ctx_wa_nr, "4");
    EXPECT_FALSE(dm.areaMenuVisible());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
}

// The Kommunalwahlen radio button cuts Mitte's list to its single own "J" type and drops the
// common type. Weiter then moves the mark from Bürgermeisterwahl to Ratswahl. In the second
// window, Nord under Direktwahlen leaves the list empty. Weiter then only shows the message and
// disables all but the organisation combo and Abbrechen. The dialog is not accepted, and the
// status line and both marks stay as they were.
TEST_F(ChooserTest, KindFilterChoosesAmongOwnTypesAndAnEmptyListMarksNothing) {
    standardData();
    TF_Auswahl_Gemeinde_WA w(services);
    w.findChild<QRadioButton*>("Kommunalwahlen")->click();
    EXPECT_EQ(w.findChild<DbLookupCombo*>("dbcb_1")->count(), 1);
    EXPECT_EQ(w.findChild<DbLookupCombo*>("dbcb_1")->currentText(), "Ratswahl - Stadt Hannover");
    click(&w, "Weiter");
    // Exactly one of the organisation's types carries the mark, also across the kind filter.
    EXPECT_EQ(marked("wahlart", "wa_kennz", "wahlart_bez"), QStringList{"Ratswahl"});
    EXPECT_EQ(dm.ctx_wahlbereich, "J");

    TF_Auswahl_Gemeinde_WA again(services);
    choose(&again, "dbcb_2", "OV Nord ");
    again.findChild<QRadioButton*>("Direktwahlen")->click(); // the common type is not offered under a filter
    EXPECT_EQ(again.findChild<DbLookupCombo*>("dbcb_1")->count(), 0);
    // Taken before Weiter, so the check after it proves that the refused Weiter wrote nothing.
    const QString before = dm.statusLine2();
    click(&again, "Weiter");
    EXPECT_EQ(prompter.messages, QStringList{"Für diese Organisation wurde noch keine Wahlart erfasst!"});
    EXPECT_EQ(enabled(&again, buttons), "dbcb_2 Abbrechen");
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(dm.statusLine2(), before);
    EXPECT_EQ(marked("mandant", "md_kennz", "beh_bez_01"), QStringList{"OV Mitte"});
    EXPECT_EQ(marked("wahlart", "wa_kennz", "wahlart_bez"), QStringList{"Ratswahl"});
}

TEST_F(ChooserTest, AbbrechenShowsWhatIsCurrentAndMarksNothing) {
    standardData();
    TF_Auswahl_Gemeinde_WA w(services);
    choose(&w, "dbcb_2", "OV Nord ");
    choose(&w, "dbcb_1", "Kreistagswahl - Region");
    click(&w, "Abbrechen");
    EXPECT_EQ(dm.statusLine2(), "OV Nord  - Kreistagswahl/Region");
    EXPECT_EQ(dm.t_mandant->text("md_nr"), nord); // the shown rows stay current
    EXPECT_EQ(marked("mandant", "md_kennz", "beh_bez_01"), QStringList{"OV Mitte"});
    EXPECT_EQ(marked("wahlart", "wa_kennz", "wahlart_bez"), QStringList{"Bürgermeisterwahl"});
    EXPECT_TRUE(dm.ctx_wahlbereich.isEmpty());
}

// With no organisation at all, the constructor already warns and only Abbrechen stays enabled.
// With an organisation but no types, it gives the other warning. Closing the window then writes
// the organisation's selection text followed by kNoType.
TEST_F(ChooserTest, MissingOrganisationOrElectionTypes) {
    {
        TF_Auswahl_Gemeinde_WA w(services);
        EXPECT_EQ(prompter.messages, QStringList{"Es wurde noch keine Organisation erfasst!"});
        EXPECT_EQ(enabled(&w, buttons), "Abbrechen");
        click(&w, "Abbrechen");
        EXPECT_EQ(dm.statusLine2(), kNoType);
    }
    // Cleared so that the second window's message is compared on its own.
    prompter.messages.clear();
    addOrganisation("OV Nord");
    TF_Auswahl_Gemeinde_WA w(services);
    EXPECT_EQ(prompter.messages, QStringList{"Für diese Organisation wurde noch keine Wahlart erfasst!"});
    EXPECT_EQ(enabled(&w, buttons), "dbcb_2 Abbrechen");
    w.show();
    w.close(); // the close box acts as "Abbrechen"
    EXPECT_EQ(dm.statusLine2(), "OV Nord " + kNoType);
}

TEST_F(ChooserTest, UserChooser) {
    {
        TF_Auswahl_User w(services);
        EXPECT_EQ(prompter.messages, QStringList{"Keine Datensätze zur Auswahl vorhanden!"});
        w.close();
    }
    addUser("Anna");
    addUser("Bernd");
    dm.t_user->first();
    TF_Auswahl_User w(services);
    w.show();
    EXPECT_EQ(w.findChild<DbLookupCombo*>("dbcb_1")->currentText(), "Anna");
    choose(&w, "dbcb_1", "Bernd");
    EXPECT_FALSE(w.isVisible()); // closed at once
    EXPECT_EQ(dm.t_user->text("user_name"), "Bernd");
    EXPECT_EQ(dm.statusLine1(), "Kommunalwahlen Niedersachsen / Benutzer: Bernd");

    // The same user again: the window closes all the same and the line is written unchanged.
    dm.setStatusLine1("vorher");
    TF_Auswahl_User again(services);
    again.show();
    EXPECT_EQ(again.findChild<DbLookupCombo*>("dbcb_1")->currentText(), "Bernd");
    choose(&again, "dbcb_1", "Bernd");
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(dm.t_user->text("user_name"), "Bernd");
    EXPECT_EQ(dm.statusLine1(), "Kommunalwahlen Niedersachsen / Benutzer: Bernd");
}

class ModuleChooserTest : public ChooserTest {
protected:
    // A second active module of the land (number waNr) with its own Election store, and an
    // inactive one. markedType: an election type marked "X" in the second module's store.
    void addModules(bool withData, const QString& waNr = "5", const QString& markedType = {}) {
        // Inserts the active module with number waNr and an inactive module with number '4'. The
        // active module's path is always the NDS\DW\5\DAT one, whatever waNr is, so every case
        // uses the same store directory.
        dm.tvw_stamm.exec("INSERT INTO wahlen (wa_nr, wa_bez, kz_land, wa_aktiv, wa_pfad_d) VALUES"
                          " (?, 'Direktwahlen 2027', '1', 'J', 'NDS\\DW\\5\\DAT'),"
                          " ('4', 'Alte Wahl', '1', 'N', 'NDS\\KW\\9\\DAT')",
                          {waNr});
        // Refreshed so that t_wahlen sees the rows inserted through SQL.
        dm.t_wahlen->refresh();
        // Without data, only the module rows exist and no store is created at the path.
        // ModuleWithoutDataIsRefusedAndNothingChanges relies on this.
        if (!withData)
            return;
        const QString dir = root + "NDS/DW/5/DAT";
        // Creates the directory under root that the chooser resolves from wa_pfad_d. A Store named
        // "zweites" is then pointed at it, activated, and given every election table.
        Store::createAt(dir);
        Store s("zweites");
        s.setPath(dir);
        s.activate();
        for (const TableDef& def : schema::electionTables())
            s.createTable(def);
        // The optional type has no md_nr, carries the mark and the area 'Region'; this is the text
        // the status line shows after a switch to module "5".
        if (!markedType.isEmpty())
            s.exec("INSERT INTO wahlart (wahlart_bez, wahlgeb_bez, wa_kennz) VALUES (?, 'Region', 'X')",
                   {markedType});
    }
};

TEST_F(ModuleChooserTest, SwitchingRepointsTheElectionStoreAndMarksTheModule) {
    addOrganisation("OV Mitte", true);
    addModules(true);
    TF_WAHL_WECHSELN w(services);
    auto* chooser = w.findChild<DbLookupCombo*>("dbcb_1");
    EXPECT_EQ(chooser->count(), 2); // the inactive module is not offered
    EXPECT_EQ(chooser->currentText(), "Kommunalwahlen Niedersachsen");
    choose(&w, "dbcb_1", "Direktwahlen 2027");
    click(&w, "Weiter");
    EXPECT_EQ(dm.tvw_work.path(), QDir::cleanPath(root + "NDS/DW/5/DAT"));
    EXPECT_EQ(registry.path("tvw_work"), dm.tvw_work.path());
    EXPECT_TRUE(dm.t_wahlart->isOpen());
    EXPECT_EQ(dm.ctx_wa_nr, "5");
    EXPECT_FALSE(dm.t_wahlen->isFiltered());
    // Three rows: the fixture's module and both added ones, including the inactive one, now that
    // no filter remains.
    EXPECT_EQ(dm.t_wahlen->recordCount(), 3);
    EXPECT_EQ(marked("wahlen", "wa_kennz", "wa_bez"), QStringList{"Direktwahlen 2027"});
    EXPECT_EQ(dm.statusLine1(), "Direktwahlen 2027 / Benutzer: ");
    EXPECT_EQ(dm.statusLine2(), "OV Mitte " + kNoType);
}

// The organisation line after the switch depends on the new module's number.
struct ModuleNumberCase {
    const char* waNr;
    const char* markedType; // in the new module's store; empty: none marked
    const char* line;       // StatusBar2 afterwards
};

// Parameterised over ModuleNumberCase, one run per value in the Cases list.
class ModuleNumberTest : public ModuleChooserTest, public ::testing::WithParamInterface<ModuleNumberCase> {};

TEST_P(ModuleNumberTest, OrganisationLineFollowsTheModuleNumber) {
    const ModuleNumberCase& c = GetParam();
    addOrganisation("OV Mitte", true);
    addModules(true, c.waNr, c.markedType);
    dm.setStatusLine2("vorher");
    TF_WAHL_WECHSELN w(services);
    choose(&w, "dbcb_1", "Direktwahlen 2027");
    click(&w, "Weiter");
    EXPECT_EQ(dm.ctx_wa_nr, c.waNr);
    EXPECT_EQ(dm.statusLine2(), QString::fromUtf8(c.line));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
}

// Traced cases: number "2" leaves only the organisation's selection text. Number "5" adds the
// marked type of the new store, or kNoType when none is marked. Number "7" leaves the line
// unwritten.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleNumberTest,
    ::testing::Values(ModuleNumberCase{"2", "Regionswahl", "OV Mitte "},
                      ModuleNumberCase{"5", "Regionswahl", "OV Mitte  - Regionswahl/Region"},
                      ModuleNumberCase{"5", "",
                                       "OV Mitte  -  K E I N E   W A H L A R T   D E F I N I E R T  !"},
                      ModuleNumberCase{"7", "Regionswahl", "vorher"}));

// The module row exists but its directory holds no store. Weiter shows one message and keeps the
// work store's path, the open t_wahlart, ctx_wa_nr and the module mark unchanged.
TEST_F(ModuleChooserTest, ModuleWithoutDataIsRefusedAndNothingChanges) {
    addModules(false);
    const QString before = dm.tvw_work.path();
    TF_WAHL_WECHSELN w(services);
    choose(&w, "dbcb_1", "Direktwahlen 2027");
    click(&w, "Weiter");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("wurden nicht gefunden")) << prompter.messages[0].toStdString();
    EXPECT_EQ(dm.tvw_work.path(), before);
    EXPECT_TRUE(dm.t_wahlart->isOpen());
    EXPECT_EQ(dm.ctx_wa_nr, "4");
    EXPECT_EQ(marked("wahlen", "wa_kennz", "wa_bez"), QStringList{"Kommunalwahlen Niedersachsen"});
}

} // namespace
