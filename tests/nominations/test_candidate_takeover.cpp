/*
 * Tests taking a candidate over from another election type through the chooser
 * TF_AUSWAHL_WA_WBER_BEW into the candidate window. It checks which fields are copied, which come
 * from the target type and area, that the list position stays empty, and the position check that
 * follows. It also covers the one-candidate limit of a direct election, the chooser's messages and
 * disabled controls, and the election-type list restored afterwards. SetUp builds three types and
 * one source candidate; takeOver stores a callback under the chooser's name that drives it when
 * "import" opens it.
 */
#include "candidate_fixture.h"

#include "core/dm_lt.h"
#include "nominations/candidates.h"

#include <QPushButton>

using namespace tv;
using namespace tv::test;

namespace {

// Written out here, not taken from the code: every field the takeover copies.
const QStringList kCopied{
    "bew_anrede",        "bew_anrede_02",     "bew_geschl",         "bew_titel",
    "bew_auswahl",       "bew_vorname",       "bew_nachname",       "bew_name_zusatz",
    "bew_strasse",       "bew_hsnr",          "bew_hsnr_zusatz",    "bew_plz",
    "bew_ort",           "bew_gebdat",        "bew_geb_jahr",       "bew_geb_tag_monat",
    "bew_gebort",        "bew_beruf",         "bew_staat",          "bew_staat_schl",
    "bew_staat_angeh",   "bew_partei_mitgl",  "bew_tel_p",          "bew_tel_d",
    "bew_fax",           "bew_mail",          "bew_partei",         "bew_partei_kurz",
    "bew_pass_art",      "bew_pass_nr",       "bew_pass_dat_ausst", "bew_pass_beh_ausst",
    "bew_pass_dat_verl", "bew_pass_beh_verl", "bew_wohnsitz_dat"};

// The council election (areas 1 Nord and 2 Süd, Hans Meyer at position 3 in area 1), the
// district election (area 7 Ost) and a direct election.
class TakeoverTest : public CandidatesTest {
protected:
    // The source candidate gets passport values and wk_bez "Nord". Later tests can then see the
    // passport fields copied and the area name replaced.
    void SetUp() override {
        CandidatesTest::SetUp();
        council = addType("Rat");
        addArea(council, "1", "Nord");
        addArea(council, "2", "Süd");
        // Position 3 in area 1 of the council election.
        source = addPerson(council, "1", "3");
        dm.tvw_work.exec("UPDATE bew SET bew_pass_art = 'Reisepasses', bew_pass_nr = 'X1', wk_bez = 'Nord' "
                         "WHERE nr = ?",
                         {source});
        district = addType("Kreistag");
        addArea(district, "7", "Ost");
        mayor = addType("Bürgermeister", "N");
    }

    // Opens the window of the election type, takes Hans Meyer over with the chooser used
    // as given, and returns the window.
    std::unique_ptr<TF_BEW_01> takeOver(const QString& type, ElectionKind kind,
                                        std::function<void(QDialog*)> use) {
        // The type is located before the window opens, so the window starts on it.
        dm.t_wahlart->locate("nr", type);
        host.uses["TF_AUSWAHL_WA_WBER_BEW"] = std::move(use);
        auto w = openWindow(kind);
        click(w.get(), "import");
        return w;
    }

    // Chooses the council type and its area 1, then confirms with Button1; every takeover in this
    // file comes from there.
    static void chooseCouncilNord(QDialog* chooser) {
        choose(chooser, "dbcb_1", "Rat - Stadt");
        choose(chooser, "dbcb_2", "1 - Nord");
        chooser->findChild<QPushButton*>("Button1")->click();
    }

    QString council, district, mayor;
    qint64 source = -1;
};

TEST_F(TakeoverTest, ACopyIntoAListElectionTakesTheTargetAreaAndNoListPosition) {
    // Guards the written-out list: 35 fields, each checked by value below.
    ASSERT_EQ(kCopied.size(), 35);
    QStringList sets, expected;
    for (const QString& f : kCopied) {
        // A distinct value in every field means a swapped or missed column shows up in the
        // comparison.
        sets << f + " = '" + f + "-quelle'"; // a distinct value in every field
        expected << f + "-quelle";
    }
    dm.tvw_work.exec("UPDATE bew SET " + sets.join(", ") + " WHERE nr = ?", {source});
    auto w = takeOver(district, ElectionKind::List, chooseCouncilNord);
    const TakeoverRequest asked = host.requested<TakeoverRequest>();
    EXPECT_EQ(asked.what, WindowMode::TakeoverCandidatesList);
    // The request names the target type and area 7, the district's only area.
    EXPECT_EQ(asked.typeNr + "/" + asked.areaNr, district + "/7");
    const qint64 copy = dm.t_bew->key();
    ASSERT_NE(copy, source);
    // The copy takes wa_nr, wk_nr, bew_wk_nr and wk_bez from the target (7, Ost) and md_nr from
    // the organisation, and leaves bew_nr empty. The party fields, which are in kCopied, come from
    // the source.
    EXPECT_EQ(rows("SELECT wa_nr, wk_nr, bew_wk_nr, wk_bez, md_nr, bew_nr FROM bew WHERE nr = ?", {copy}),
              QStringList{district + "|7|7|Ost|" + md + "|"});
    EXPECT_EQ(rows("SELECT " + kCopied.join(", ") + " FROM bew WHERE nr = ?", {copy}).value(0).split('|'),
              expected);
    // The window is back on its election type and area, showing the copy.
    EXPECT_EQ(dm.t_wahlart->text("nr"), district);
    EXPECT_EQ(dm.t_wahlbereich->text("wahlber_nr"), "7");
    // Only the copy is listed, as the sole candidate of area 7.
    EXPECT_EQ(dm.t_bew->recordCount(), 1);
    EXPECT_EQ(boxText(w.get(), "Edit_Listenposition"), "");
    EXPECT_EQ(enabled(w.get(), toolbar()), "neu aendern loeschen import Beenden");
}

// Takes over from area 1 into area 2 of the same type. The copy has no position, and area 2 then
// holds a candidate without one.
TEST_F(TakeoverTest, ACopyIntoAnotherAreaOfTheSameTypeIsReportedByThePositionCheck) {
    dm.t_wahlart->locate("nr", council);
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", council));
    dm.t_wahlbereich->locate("wahlber_nr", "2");
    auto w = openWindow(ElectionKind::List);
    choose(w.get(), "dbcb_3", "2 - Süd");
    host.uses["TF_AUSWAHL_WA_WBER_BEW"] = chooseCouncilNord;
    click(w.get(), "import");
    EXPECT_EQ(dm.t_wahlbereich->text("wahlber_nr"), "2");
    // Cleared first, so that only the check triggered by choosing area 2 again is counted.
    prompter.messages.clear();
    choose(w.get(), "dbcb_3", "2 - Süd");
    EXPECT_EQ(prompter.messages, QStringList{"Listenpositionen nicht oder doppelt vergeben !"});
    // The source keeps position 3 in area 1, and the copy sits in area 2 with an empty position.
    EXPECT_EQ(rows("SELECT wk_nr, bew_nr FROM bew ORDER BY nr"), (QStringList{"1|3", "2|"}));
}

TEST_F(TakeoverTest, ACopyIntoADirectElectionHasNoAreaAndASecondOneIsRefused) {
    // A copy into a direct election has no area, no area name and no position, but keeps the
    // passport fields.
    auto w = takeOver(mayor, ElectionKind::Direct, chooseCouncilNord);
    const qint64 copy = dm.t_bew->key();
    EXPECT_EQ(
        rows("SELECT wa_nr, wk_nr, bew_wk_nr, wk_bez, bew_nr, bew_pass_art, bew_pass_nr, bew_partei_kurz "
             "FROM bew WHERE nr = ?",
             {copy}),
        QStringList{mayor + "|||||Reisepasses|X1|OPK"});
    // The year box shows the year from the copied birth date.
    EXPECT_EQ(boxText(w.get(), "Edit_Geb_Jahr"), "1967");
    // With the candidate in place, new and import are disabled.
    EXPECT_EQ(enabled(w.get(), toolbar()), "aendern loeschen Beenden");

    // The chooser itself refuses a direct election that has its candidate.
    TF_AUSWAHL_WA_WBER_BEW chooser(services, w.get(), {WindowMode::TakeoverCandidatesDirect});
    chooseCouncilNord(&chooser);
    EXPECT_EQ(prompter.messages.last(), "Bei Direktwahlen ist nur ein Bewerber zulässig !");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bew WHERE wa_nr = ?", {mayor}), QStringList{"1"});
    EXPECT_EQ(dm.t_wahlart->text("nr"), mayor);
}

TEST_F(TakeoverTest, TheChoosersSayWhatIsMissingAndAbbrechenWritesNothing) {
    // A type without areas, used for the last message below.
    addType("Samtgemeinderat"); // no areas
    dm.t_wahlart->locate("nr", district);
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", district));
    // Saved so the test can show that cancelling leaves t_wahlart on the same row.
    const QString typeKey = QString::number(dm.t_wahlart->key());
    {
        // No message at opening, and Button1 stays enabled until a choice finds nothing.
        TF_AUSWAHL_WA_WBER_BEW chooser(services, nullptr, {WindowMode::TakeoverCandidatesList});
        auto* weiter = chooser.findChild<QPushButton*>("Button1");
        EXPECT_TRUE(prompter.messages.isEmpty());
        EXPECT_TRUE(weiter->isEnabled());
        // Area 2 has no candidate, so the chooser reports it and disables Button1.
        choose(&chooser, "dbcb_2", "2 - Süd");
        EXPECT_EQ(prompter.messages.last(), "Für diesen Wahlbereich wurde noch kein Bewerber erfasst!");
        EXPECT_FALSE(weiter->isEnabled());
        choose(&chooser, "dbcb_1", "Kreistag - Stadt");
        EXPECT_EQ(prompter.messages.last(), "Für diese Wahlart wurde noch kein Bewerber erfasst!");
        // A type without areas leaves only the type box and Button2 enabled.
        choose(&chooser, "dbcb_1", "Samtgemeinderat - Stadt");
        EXPECT_EQ(prompter.messages.last(), "Für diese Wahlart wurde noch kein Wahlbereich definiert!");
        EXPECT_EQ(enabled(&chooser, {"dbcb_1", "dbcb_2", "dbcb_3", "Button1", "Button2"}), "dbcb_1 Button2");
        // Button2 cancels. The store still holds only the source candidate, and the area cursor is
        // back on 7.
        chooser.findChild<QPushButton*>("Button2")->click();
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bew"), QStringList{"1"});
    EXPECT_EQ(QString::number(dm.t_wahlart->key()), typeKey);
    EXPECT_EQ(dm.t_wahlbereich->text("wahlber_nr"), "7");
}

// The election-type window behind lists only its organisation's types; the chooser gives
// that list back, so a type of another organisation (or of none) does not appear in it.
TEST_F(TakeoverTest, TheChooserGivesBackTheListOfElectionTypesItFound) {
    // These two types should not appear in the organisation's list: one gets a different md_nr
    // argument and the other an emptied md_nr.
    addType("Fremd", "J", "999");
    addType("Ohne", "J", "");
    dm.tvw_work.exec("UPDATE wahlart SET md_nr = '' WHERE wahlart_bez = 'Ohne'");
    const Filter own = Filter::eq("md_nr", md);
    dm.t_wahlart->setFilter(own);
    const int ownTypes = dm.t_wahlart->recordCount();
    takeOver(district, ElectionKind::List, chooseCouncilNord);
    // After the takeover the filter, the row count and the current type match what the window had
    // before.
    EXPECT_EQ(dm.t_wahlart->filter().text(), own.text());
    EXPECT_EQ(dm.t_wahlart->recordCount(), ownTypes);
    EXPECT_EQ(dm.t_wahlart->text("nr"), district);
}

TEST_F(TakeoverTest, AnOrganisationWithoutListElectionsHasNothingToOffer) {
    // Every type becomes "N", so there is no list election to take over from. The chooser says so
    // at once and enables only Button2.
    dm.tvw_work.exec("UPDATE wahlart SET wahlbereich = 'N'");
    dm.t_wahlart->locate("nr", mayor);
    TF_AUSWAHL_WA_WBER_BEW chooser(services, nullptr, {WindowMode::TakeoverCandidatesDirect});
    EXPECT_EQ(prompter.messages, QStringList{"Es wurde noch keine Wahlart definiert!"});
    EXPECT_EQ(enabled(&chooser, {"dbcb_1", "dbcb_2", "dbcb_3", "Button1", "Button2"}), "Button2");
}

} // namespace
