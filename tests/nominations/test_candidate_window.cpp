/*
 * Tests the candidate window opened for list or direct elections. It covers the list-position
 * check when an area is shown or a position is saved, the toolbar states, and opening from the
 * area window and from the election-type window. It also checks the derived fields written on
 * saving, the state choice and its hint, and how a change reaches the same person's other
 * candidacies. Further tests cover failed saves, the birth-date masks, the street help and the
 * help topics. The tests drive widgets by object name and read results from the table cursors, the
 * bew rows and the prompter's recorded messages.
 */
#include "candidate_fixture.h"

#include "core/dm_lt.h"
#include "ui/help.h"

#include "elections/U_Stamm_Wahlbereich.h"

#include <QGroupBox>

using namespace tv;
using namespace tv::test;

namespace {

// The exact message text; the tests count its occurrences.
const QString kPositions = "Listenpositionen nicht oder doppelt vergeben !";

// A doubled, empty or thrice-repeated position gives the message exactly once, not once per clash.
// Distinct positions, or no candidates at all, give none.
TEST_F(CandidatesTest, ChoosingAnAreaChecksItsListPositionsOnce) {
    struct Case {
        QStringList positions;
        int messages;
    } cases[] = {
        {{"1", "2", "5"}, 0}, {{"1", "1", "2"}, 1}, {{"", "1"}, 1}, {{"3", "3", "3"}, 1}, {{}, 0},
    };
    const QString wa = addType("Rat");
    addArea(wa, "1", "Nord");
    // Each case gets a fresh area numbered from 2, so no case sees another case's candidates.
    int area = 2;
    for (const Case& c : cases) {
        const QString nr = QString::number(area++);
        addArea(wa, nr, "Bezirk");
        for (const QString& p : c.positions)
            addPerson(wa, nr, p);
        auto w = openWindow(ElectionKind::List);
        // Cleared after opening, so that only the check run by choosing the case's area is
        // counted.
        prompter.messages.clear();
        choose(w.get(), "dbcb_3", nr + " - Bezirk");
        EXPECT_EQ(prompter.messages.count(kPositions), c.messages) << c.positions.join(',').toStdString();
        // Only the chosen area's candidates are in t_bew.
        EXPECT_EQ(dm.t_bew->recordCount(), c.positions.size());
        EXPECT_EQ(enabled(w.get(), toolbar()),
                  c.positions.isEmpty() ? "neu import Beenden" : "neu aendern loeschen import Beenden");
    }
}

// Without areas the window reports this at opening and enables only import and Beenden; the area
// box is disabled too. Import then opens no chooser and writes nothing.
TEST_F(CandidatesTest, OpeningWithoutAreasLeavesTheTakeoverWhichRefusesWithoutATargetAreaAndBeenden) {
    addType("Rat");
    auto w = openWindow(ElectionKind::List);
    EXPECT_EQ(prompter.messages,
              QStringList{"Für diese Wahlart wurde noch kein Wahlkreis/Wahlbereich definiert!"});
    EXPECT_EQ(enabled(w.get(), toolbar() + QStringList{"dbcb_3"}), "import Beenden");
    click(w.get(), "import");
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bew"), QStringList{"0"});
    click(w.get(), "Beenden");
    EXPECT_FALSE(w->isVisible());
}

// "Bewerber erfassen" in the area window opens the candidates of the area chosen there, so
// "Neu" at once enters the candidate into that area.
TEST_F(CandidatesTest, TheAreaWindowOpensTheCandidatesOfItsChosenArea) {
    const QString wa = addType("Rat");
    addArea(wa, "1", "Nord");
    addArea(wa, "2", "Süd");
    // The callback records the area shown in the opened window and enters one candidate there.
    host.add<TF_BEW_KW_01>("TF_BEW_KW_01", services);
    QString shownArea;
    host.uses["TF_BEW_KW_01"] = [&](QDialog* w) {
        shownArea = w->findChild<QComboBox*>("dbcb_3")->currentText();
        click(w, "neu");
        setText(w, "bew_nachname", "Lange");
        click(w, "Speichern");
        click(w, "Beenden");
    };
    TF_Stamm_Wahlbereich areas(services);
    showActive(&areas);
    choose(&areas, "dbcb_2", "2 - Süd");
    click(&areas, "Button3");
    EXPECT_EQ(shownArea, "2 - Süd");
    // The candidate lands in area 2 with its name "Süd", which was never typed.
    EXPECT_EQ(rows("SELECT wk_nr, wk_bez FROM bew"), QStringList{"2|Süd"});
}

// The positions are checked whenever the window shows an area, at opening too, and after a
// save that changed a position; a save that leaves the positions alone says nothing.
TEST_F(CandidatesTest, ThePositionCheckRunsAtOpeningAndAfterASaveThatChangesAPosition) {
    const QString wa = addType("Rat");
    addArea(wa, "1", "Nord");
    addPerson(wa, "1", "1");
    // Both candidates hold position 1 in area 1, so opening already reports the clash.
    const qint64 second = addPerson(wa, "1", "1", "Schulz");
    auto w = openWindow(ElectionKind::List);
    EXPECT_EQ(prompter.messages, QStringList{kPositions});
    struct Step {
        const char* box;
        const char* text;
        int messages;
    } steps[] = {
        {"Edit_Listenposition", "2", 0}, // mended
        {"bew_tel_p", "0511 5", 0},      // no position changed
        {"Edit_Listenposition", "1", 1}, // doubled again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        prompter.messages.clear();
        // Moving to the second candidate before each "aendern" makes every step edit the same
        // record.
        ASSERT_TRUE(dm.t_bew->gotoKey(second));
        click(w.get(), "aendern");
        setText(w.get(), step.box, step.text);
        click(w.get(), "Speichern");
        EXPECT_EQ(prompter.messages.count(kPositions), step.messages);
    }
    prompter.messages.clear();
    // A new candidate saved without a position gives the message once.
    click(w.get(), "neu"); // a new candidate without a position
    setText(w.get(), "bew_nachname", "Lange");
    click(w.get(), "Speichern");
    EXPECT_EQ(prompter.messages, QStringList{kPositions});
}

// A click into a birth-date box puts the cursor on the first free place of its mask, so the
// digits typed after it land, wherever in the box the click was.
TEST_F(CandidatesTest, DigitsTypedAfterAClickIntoTheBirthDateBoxesLand) {
    const QString wa = addType("Rat");
    addArea(wa, "1");
    auto w = openWindow(ElectionKind::List);
    click(w.get(), "neu");
    auto* dayMonth = w->findChild<QLineEdit*>("Edit_Geb_Tag_Monat");
    auto* year = w->findChild<QLineEdit*>("Edit_Geb_Jahr");
    // A point 4 pixels inside the right edge, behind the mask's free places.
    const QPoint rightEdge(dayMonth->width() - 4, dayMonth->height() / 2);
    QTest::mouseClick(dayMonth, Qt::LeftButton, {}, rightEdge);
    QTest::keyClicks(dayMonth, "03");
    // After "03" the mask is half filled, and the second click must place the cursor behind "03.",
    // not at the click point.
    QTest::mouseClick(dayMonth, Qt::LeftButton, {}, rightEdge); // half filled: on behind the "03."
    QTest::keyClicks(dayMonth, "07");
    QTest::mouseClick(year, Qt::LeftButton, {}, QPoint(year->width() - 4, year->height() / 2));
    QTest::keyClicks(year, "1967");
    EXPECT_EQ(dayMonth->text(), "03.07.");
    EXPECT_EQ(year->text(), "1967");
    click(w.get(), "Speichern");
    // The two boxes are stored joined: "03.07." plus "1967" gives "03.07.1967".
    EXPECT_EQ(rows("SELECT bew_gebdat FROM bew"), QStringList{"03.07.1967"});
}

TEST_F(CandidatesTest, OpeningFromTheElectionTypeWindowReportsCandidatesAndShowsTheFirst) {
    const QString wa = addType("Rat");
    addArea(wa, "1");
    addPerson(wa, "1", "7");
    // Opened in area mode, the window reports existing candidates and shows the first one with its
    // birth date split into the two boxes.
    auto w = openWindow(ElectionKind::List, {WindowMode::Area});
    EXPECT_EQ(prompter.messages, QStringList{"Bewerber vorhanden!"});
    EXPECT_EQ(boxText(w.get(), "Edit_Listenposition"), "7");
    EXPECT_EQ(boxText(w.get(), "Edit_Geb_Tag_Monat"), "03.07.");
    EXPECT_EQ(boxText(w.get(), "Edit_Geb_Jahr"), "1967");
    EXPECT_EQ(boxText(w.get(), "Edit_Staat_Angeh"), "deutsch");
}

// A new candidate of each kind, with the salutation rules: the derived fields are written
// on saving, and a direct election writes no list position and no area.
TEST_F(CandidatesTest, SavingANewCandidateFillsTheDerivedFields) {
    struct Case {
        ElectionKind kind;
        const char* salutation;
        const char* dayMonth;
        const char* year;
        // The values follow the field order of the loop below.
        QStringList expected; // wa_nr-relative fields, see below
    } cases[] = {
        {ElectionKind::List,
         "Herr",
         "0307",
         "1967",
         {"4", "1", "1", "Nord", "m", "Herrn", "03.07.1967", "03.07.", "1967"}},
        {ElectionKind::List, "Frau", "", "", {"4", "1", "1", "Nord", "w", "Frau", "", "", ""}},
        {ElectionKind::Direct,
         "Dr.",
         "2412",
         "1950",
         {"", "", "", "", "", "", "24.12.1950", "24.12.", "1950"}},
    };
    const QString list = addType("Rat");
    addArea(list, "1", "Nord");
    const QString direct = addType("Bürgermeister", "N");
    for (const Case& c : cases) {
        dm.t_wahlart->locate("nr", c.kind == ElectionKind::List ? list : direct);
        auto w = openWindow(c.kind);
        click(w.get(), "neu");
        if (c.kind == ElectionKind::List)
            setText(w.get(), "Edit_Listenposition", "4");
        setSalutation(w.get(), c.salutation);
        setText(w.get(), "bew_vorname", "Hans");
        setText(w.get(), "bew_nachname", "O'Brien");
        setText(w.get(), "Edit_Geb_Tag_Monat", c.dayMonth);
        setText(w.get(), "Edit_Geb_Jahr", c.year);
        click(w.get(), "Speichern");
        // Stops the case if the save left the record in editing.
        ASSERT_FALSE(dm.t_bew->isEditing());
        const qint64 key = dm.t_bew->key();
        QStringList got;
        for (const char* f : {"bew_nr", "wk_nr", "bew_wk_nr", "wk_bez", "bew_geschl", "bew_anrede_02",
                              "bew_gebdat", "bew_geb_tag_monat", "bew_geb_jahr"})
            got << field(key, f);
        EXPECT_EQ(got, c.expected) << c.salutation;
        // Defaults written on saving: bew_auswahl as surname, comma and first name, the state
        // triple, the party fields and the member flag. The apostrophe in the surname reaches the
        // store intact.
        EXPECT_EQ(rows("SELECT wa_nr, md_nr, bew_auswahl, bew_staat, bew_staat_schl, bew_staat_angeh, "
                       "bew_partei, bew_partei_kurz, bew_partei_mitgl FROM bew WHERE nr = ?",
                       {key}),
                  QStringList{(c.kind == ElectionKind::List ? list : direct) + "|" + md +
                              "|O'Brien, Hans|Deutschland|000|deutsch|Offene Partei Kommunal|OPK|J"});
        // Emptied so that each case's row is the only one.
        dm.tvw_work.exec("DELETE FROM bew");
    }
}

TEST_F(CandidatesTest, ChoosingAStateWritesItsKeyAndShowsTheHintForUnionCitizens) {
    const QString wa = addType("Rat");
    addArea(wa, "1");
    // Adds a state row whose key 129 the choice must write into the candidate.
    dm.tvw_stamm.exec("INSERT INTO staat (staat_schl, staat_bez, staat_angeh) VALUES ('129', 'Frankreich', "
                      "'französisch')");
    auto w = openWindow(ElectionKind::List);
    auto* hint = w->findChild<QLabel*>("Label_Unionsbuerger");
    // A candidate without a state (one restored from an old backup) shows no hint.
    insert("bew", {"wa_nr", "wk_nr", "bew_nachname"}, {wa, "1", "Ohne"});
    dm.t_bew->refresh();
    dm.t_bew->first();
    // Page 1 holds the hint; isVisibleTo judges the label against the window.
    w->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    EXPECT_FALSE(hint->isVisibleTo(w.get()));
    click(w.get(), "neu");
    EXPECT_FALSE(hint->isVisibleTo(w.get()));
    choose(w.get(), "dbcb_4", "Frankreich");
    // Choosing the state writes its key into the record and the key box.
    EXPECT_EQ(dm.t_bew->text("bew_staat_schl"), "129");
    EXPECT_EQ(boxText(w.get(), "Edit_Staat_Schl"), "129");
    EXPECT_TRUE(hint->isVisibleTo(w.get()));
    choose(w.get(), "dbcb_4", "Deutschland");
    EXPECT_FALSE(hint->isVisibleTo(w.get()));
    choose(w.get(), "dbcb_4", "Frankreich");
    click(w.get(), "Speichern");
    // The saved row carries the state's name and the nationality from the state table.
    EXPECT_EQ(rows("SELECT bew_staat, bew_staat_angeh FROM bew WHERE bew_nachname <> 'Ohne'"),
              QStringList{"Frankreich|französisch"});
}

// Hans Meyer stands in the list election and in the direct election; another Hans Meyer
// born on another day does not count as the same person.
TEST_F(CandidatesTest, AChangeReachesThePersonsOtherCandidaciesFoundByTheOldValues) {
    const QString list = addType("Rat");
    addArea(list, "1");
    const QString direct = addType("Bürgermeister", "N");
    const qint64 mayor = addPerson(direct, "");
    const qint64 other = addPerson(direct, "", {}, "Meyer");
    // Another person with the same name but a different birth date, who must not be reached.
    dm.tvw_work.exec("UPDATE bew SET bew_gebdat = '01.01.1970' WHERE nr = ?", {other});
    const qint64 council = addPerson(list, "1", "1");
    dm.t_wahlart->locate("nr", list);

    auto w = openWindow(ElectionKind::List);
    click(w.get(), "aendern");
    setText(w.get(), "bew_nachname", "Schulz");
    setText(w.get(), "bew_tel_p", "0511 2");
    setText(w.get(), "bew_pass_dat_verl", "02.02.22");
    setSalutation(w.get(), "Frau");
    click(w.get(), "Speichern");

    EXPECT_EQ(field(council, "bew_nachname"), "Schulz");
    // The mayor row gets the new surname, a rebuilt bew_auswahl, the phone, the salutation and the
    // passport date, while its empty area and position stay empty.
    EXPECT_EQ(
        rows("SELECT bew_nachname, bew_auswahl, bew_tel_p, bew_anrede, bew_pass_dat_verl, wk_nr, bew_nr "
             "FROM bew WHERE nr = ?",
             {mayor}),
        QStringList{"Schulz|Schulz, Hans|0511 2|Frau|02.02.22||"}); // one person, described one way
    // The different birth date keeps this record out of the carry-over.
    EXPECT_EQ(field(other, "bew_nachname"), "Meyer");
    // After the save the window stays on the changed record.
    EXPECT_EQ(dm.t_bew->key(), council);

    // A new candidate with the same values updates nobody; deleting one leaves the others.
    click(w.get(), "neu");
    setText(w.get(), "bew_vorname", "Hans");
    setText(w.get(), "bew_nachname", "Schulz");
    setText(w.get(), "bew_tel_p", "0511 3");
    click(w.get(), "Speichern");
    // A new candidate with matching values updates nobody, so the mayor's phone stays as it was.
    EXPECT_EQ(field(mayor, "bew_tel_p"), "0511 2");
    prompter.answers = {true};
    click(w.get(), "loeschen");
    EXPECT_EQ(prompter.messages.last(), "Datensatz wirklich löschen ?");
    // Four rows before the delete, three after: the delete removes exactly one.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bew"), QStringList{"3"});
}

TEST_F(CandidatesTest, AFailedSaveChangesNeitherTheRecordNorItsCopiesAndKeepsTheEntry) {
    const QString list = addType("Rat");
    addArea(list, "1");
    const qint64 first = addPerson(list, "1", "1");
    const QString direct = addType("Bürgermeister", "N");
    const qint64 copy = addPerson(direct, "");
    // Makes the UPDATE of this row fail with "gesperrt". The test expects one error message, both
    // surnames unchanged, and the entry still open with the typed name.
    refuseWrites(dm.tvw_work, "bew", "UPDATE", "gesperrt", first);
    dm.t_wahlart->locate("nr", list);
    auto w = openWindow(ElectionKind::List);
    click(w.get(), "aendern");
    setText(w.get(), "bew_nachname", "Schulz");
    prompter.messages.clear();
    click(w.get(), "Speichern");
    EXPECT_EQ(prompter.messages.size(), 1); // the store's error
    EXPECT_EQ(rows("SELECT bew_nachname FROM bew ORDER BY nr"), (QStringList{"Meyer", "Meyer"}));
    EXPECT_TRUE(dm.t_bew->isEditing());
    EXPECT_EQ(dm.t_bew->text("bew_nachname"), "Schulz");
    EXPECT_EQ(field(copy, "bew_nachname"), "Meyer");
}

TEST_F(CandidatesTest, ADirectElectionOffersNewAndTakeoverOnlyWithoutItsCandidate) {
    const QString direct = addType("Bürgermeister", "N");
    addPerson(direct, "");
    auto w = openWindow(ElectionKind::Direct);
    // The direct election has its candidate, so new and import are disabled.
    EXPECT_EQ(enabled(w.get(), toolbar()), "aendern loeschen Beenden");
    click(w.get(), "aendern");
    EXPECT_EQ(enabled(w.get(), toolbar()), "Speichern Abbrechen");
    // A direct election starts the entry at the first name; a list election starts at the
    // position, as the next test checks.
    EXPECT_TRUE(w->findChild<QLineEdit*>("bew_vorname")->hasFocus());
    click(w.get(), "Abbrechen");
    EXPECT_EQ(enabled(w.get(), toolbar()), "aendern loeschen Beenden");
    prompter.answers = {true};
    click(w.get(), "loeschen");
    // After the delete, new and import return; after saving a new candidate they are gone again.
    EXPECT_EQ(enabled(w.get(), toolbar()), "neu import Beenden");
    click(w.get(), "neu");
    setText(w.get(), "bew_nachname", "Lange");
    click(w.get(), "Speichern");
    EXPECT_EQ(enabled(w.get(), toolbar()), "aendern loeschen Beenden");
}

TEST_F(CandidatesTest, AnEntryHidesTheListAndKeepsTheWindowOpenUntilSavedOrCancelled) {
    const QString wa = addType("Rat");
    addArea(wa, "1");
    auto w = openWindow(ElectionKind::List);
    auto* pages = w->findChild<QTabWidget*>("PageControl1");
    click(w.get(), "neu");
    // During an entry the list page is hidden. Closing the window is ignored until the entry is
    // cancelled, and then the list page and the area box return.
    EXPECT_FALSE(pages->isTabVisible(0));
    EXPECT_TRUE(w->findChild<QLineEdit*>("Edit_Listenposition")->hasFocus());
    EXPECT_EQ(enabled(w.get(), toolbar() + QStringList{"dbcb_3"}), "Speichern Abbrechen");
    w->close();
    EXPECT_TRUE(w->isVisible());
    click(w.get(), "Abbrechen");
    EXPECT_TRUE(pages->isTabVisible(0));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bew"), QStringList{"0"});
    EXPECT_EQ(enabled(w.get(), toolbar() + QStringList{"dbcb_3"}), "neu import Beenden dbcb_3");
}

// Places Hannover (with two streets) and Celle; the street list follows the typing and a
// double click takes street and place, not the postcode.
TEST_F(CandidatesTest, TheStreetHelpFollowsTheTypingAndFillsStreetAndPlace) {
    // The street rows refer to the places through str_ort: 1 for Hannover with two streets, 2 for
    // Celle with one.
    dm.tvw_stamm.exec("INSERT INTO stamm_str_orte (str_ort) VALUES ('Hannover'), ('Celle')");
    dm.tvw_stamm.exec(
        "INSERT INTO stamm_str (str, str_ort) VALUES ('Lindenallee', '1'), ('Hauptstraße', '1'), "
        "('Bahnhofstraße', '2')");
    // Refresh and first make Hannover the current place, so the help lists its two streets.
    dm.t_stamm_str_orte->refresh();
    dm.t_stamm_str_orte->first();
    const QString wa = addType("Rat");
    addArea(wa, "1");
    auto w = openWindow(ElectionKind::List);
    auto* help = w->findChild<QGroupBox*>("gb_Strassen");
    EXPECT_FALSE(help->isVisibleTo(w.get()));
    click(w.get(), "neu");
    ASSERT_TRUE(help->isVisibleTo(w.get()));
    EXPECT_EQ(dm.t_stamm_str->recordCount(), 2);
    setText(w.get(), "bew_plz", "30159");
    // The cursor follows the typed prefix regardless of case: "HAU" finds Hauptstraße and "li"
    // finds Lindenallee.
    setText(w.get(), "bew_strasse", "HAU");
    EXPECT_EQ(dm.t_stamm_str->text("str"), "Hauptstraße");
    setText(w.get(), "bew_strasse", "li");
    EXPECT_EQ(dm.t_stamm_str->text("str"), "Lindenallee");
    // The double click copies street and place and leaves the typed postcode alone. The focus then
    // moves to the house number.
    w->DBLookupListBox1DblClick();
    EXPECT_EQ(dm.t_bew->text("bew_strasse"), "Lindenallee");
    EXPECT_EQ(dm.t_bew->text("bew_ort"), "Hannover");
    EXPECT_EQ(dm.t_bew->text("bew_plz"), "30159");
    EXPECT_TRUE(w->findChild<QLineEdit*>("bew_hsnr")->hasFocus());
    // Choosing Celle narrows the street list to its single street; Button1 hides the help.
    choose(w.get(), "dbcb_5", "Celle");
    EXPECT_EQ(dm.t_stamm_str->recordCount(), 1);
    click(w.get(), "Button1");
    EXPECT_FALSE(help->isVisibleTo(w.get()));
}

TEST_F(CandidatesTest, EachWindowHasItsHelpTopic) {
    const QString wa = addType("Rat");
    addArea(wa, "1");
    auto list = openWindow(ElectionKind::List);
    auto direct = openWindow(ElectionKind::Direct);
    // The chooser is built with no parent and no mode, only for its title and help context.
    TF_AUSWAHL_WA_WBER_BEW chooser(services, nullptr, {});
    // Each window's helpContext property picks a help topic whose HTML must hold an h1 starting
    // with the window's title.
    for (QWidget* w : {static_cast<QWidget*>(list.get()), static_cast<QWidget*>(direct.get()),
                       static_cast<QWidget*>(&chooser)})
        EXPECT_TRUE(helpTopicHtml(w->property("helpContext").toInt()).contains("<h1>" + w->windowTitle()))
            << w->windowTitle().toStdString();
}

} // namespace
