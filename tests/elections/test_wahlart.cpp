/*
 * Tests the election-type master-data window TF_Stamm_Wahlart against the ElectionsTest fixture.
 * Each test seeds rows through the fixture helpers (addType, addArea, addCandidate, addTrusted,
 * addAssembly) and drives the window with click, type and choose. It then checks three things: the
 * stored rows, read back by SQL; the texts the prompter recorded; and the enabled controls.
 * prompter.answers scripts the replies to the window's yes/no questions in the order they are
 * asked. host.opened and the stub helper record which windows the election-type window opens, and
 * with which mode and area position.
 */
#include "../common/window_requests.h"
#include "fixture.h"

#include "elections/U_Stamm_Wahlart.h"

#include <QCheckBox>

using namespace tv;
using namespace tv::test;

namespace {

// enabled() lists the enabled controls joined by spaces in this list's order, so every expected
// control string below follows this order.
const QStringList kControls{"neu",    "aendern", "Speichern", "Abbrechen", "loeschen",
                            "import", "Beenden", "dbcb_1",    "p_4"};
// The exact question shown after a list election type is saved without any area; "\r" separates
// its two lines.
const QString kAreaQuestion =
    "Für diese Wahlart ist noch kein Wahlbereich definiert!\rMöchten Sie jetzt einen Wahlbereich anlegen ? ";

// Adds a recorder for windows opened from the election-type window; openedWith is never cleared,
// so it holds every opening in a test in order.
class WahlartTest : public ElectionsTest {
protected:
    // Windows opened from the election-type window, each noted with the mode and area
    // position it was opened with; use runs while it is open.
    void stub(const QString& id, std::function<void()> use = {}) {
        // A bare QDialog stands in for the real window, so nothing of that window is built.
        host.factories[id] = [](QWidget* owner) { return new QDialog(owner); };
        host.uses[id] = [this, id, use](QDialog*) {
            // Each entry reads "id|mode|position", taken while the window is in use, e.g.
            // "TF_WVS_VTP_KW|area|" when no area position is remembered.
            openedWith << id + "|" + modeName(host.request) + "|" + dm.ctx_wb_pos;
            if (use)
                use();
        };
    }

    // True only if all four status rows are visible; one hidden label is enough for false. Each
    // label must exist, since findChild's result is dereferenced unchecked.
    static bool statusShown(QWidget* w) {
        for (const char* name : {"Label29", "Label30", "Label31", "Label32"})
            if (w->findChild<QLabel*>(name)->isHidden())
                return false;
        return true;
    }

    QStringList openedWith;
};

TEST_F(WahlartTest, SavingNewElectionTypesFillsTheDerivedFieldsAndAsksForAreas) {
    TF_Stamm_Wahlart w(services);
    showActive(&w);
    EXPECT_EQ(enabled(&w, kControls), "neu Beenden");
    EXPECT_FALSE(statusShown(&w));

    // An empty answers deque also means that no area question is expected (see the messages check
    // below); opened lists the windows the answer should open.
    struct Case {
        QString bez, gebiet;
        bool direct;
        std::deque<bool> answers;
        QStringList opened;
    };
    // Traced cases: Ratswahl answers "no" and opens nothing; Kreiswahl has no area text, answers
    // "yes" and opens the area window; the direct Buergermeisterwahl is never asked.
    const Case cases[] = {
        {"Ratswahl", "Musterstadt", false, {false}, {}},
        {"Kreiswahl", "", false, {true}, {"TF_Stamm_Wahlbereich"}},
        {"Buergermeisterwahl", "Musterstadt", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bez.toStdString());
        // The prompter and host keep recording across clicks, so each case starts from empty
        // records.
        prompter.messages.clear();
        host.opened.clear();
        prompter.answers = c.answers;
        click(&w, "neu");
        EXPECT_EQ(enabled(&w, kControls), "Speichern Abbrechen");
        type(&w, "wahlart_text", c.bez);
        type(&w, "wahlgebiet_text", c.gebiet);
        // the year takes four characters, the date for calculations eight
        type(&w, "DBEdit6", "20261");
        // Ten characters typed; the stored date is "01.11.20", the first eight.
        type(&w, "datum_text", "01.11.2026");
        if (c.direct)
            w.findChild<QCheckBox*>("cb_1")->click();
        click(&w, "Speichern");

        const QStringList saved =
            rows("SELECT nr, wa_nr_txt, wahlart_ausw, md_nr, wahlbereich, wahljahr, wahldatum_dat"
                 " FROM wahlart WHERE wahlart_bez = ?",
                 {c.bez});
        ASSERT_EQ(saved.size(), 1);
        // The new number is not known beforehand, so it is read from the first "|"-separated
        // column and expected again as wa_nr_txt.
        const QString nr = saved[0].section('|', 0, 0);
        // For Kreiswahl this is "nr|nr|Kreiswahl - |md|J|2026|01.11.20": the chooser text keeps
        // the " - " even with an empty area, and wahlbereich is "N" only for the direct case.
        EXPECT_EQ(saved[0], nr + "|" + nr + "|" + c.bez + " - " + c.gebiet + "|" + md + "|" +
                                (c.direct ? "N" : "J") + "|2026|01.11.20");
        EXPECT_EQ(prompter.messages, c.answers.empty() ? QStringList{} : QStringList{kAreaQuestion});
        EXPECT_EQ(host.opened, c.opened);
        EXPECT_EQ(enabled(&w, kControls), "neu aendern loeschen import Beenden dbcb_1 p_4");
        // the saved type's kind is presented: a direct election has no area row
        EXPECT_EQ(statusShown(&w), !c.direct);
        // Label30 stays visible for both kinds, so for the direct type it is another row that
        // statusShown finds hidden.
        EXPECT_FALSE(w.findChild<QLabel*>("Label30")->isHidden());
        // A newly saved type has nothing yet, so the first row reports the data as still missing.
        EXPECT_EQ(label(&w, "Label29"), "Muss noch erfasst werden !");
    }
}

// The type came from the authority's master data: it keeps the authority's number 17.
TEST_F(WahlartTest, ChangingAnElectionTypeRewritesItsDisplayTextWithoutAskingWhenItHasAreas) {
    // With an area in place, saving asks no question; wa_nr_txt is set to 17 so that the later
    // check shows that a change keeps it rather than resetting it to nr.
    const QString nr = addType("Ratswahl");
    addArea(nr, "1");
    dm.t_wahlart->updateWhere(Filter::eq("nr", nr), {{"wa_nr_txt", "17"}});
    TF_Stamm_Wahlart w(services);
    showActive(&w);
    click(&w, "aendern");
    type(&w, "wahlgebiet_text", "Stadt Nord");
    click(&w, "Speichern");
    // Only the area part of the chooser text changes: "Ratswahl - Stadt Nord".
    EXPECT_EQ(rows("SELECT wahlart_ausw, wa_nr_txt FROM wahlart"), QStringList{"Ratswahl - Stadt Nord|17"});
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// The first election type an organisation saves becomes its active one at once (marked,
// named in the main window's context line, kept current when the window closes); a further
// one leaves the active type alone.
TEST_F(WahlartTest, ANewElectionTypeBecomesActiveWhenNoneIs) {
    // An empty kind and this status line together present an organisation with no active election
    // type.
    dm.ctx_wahlbereich.clear();
    dm.setStatusLine2("OV Mitte -  K E I N E   W A H L A R T   D E F I N I E R T  !");
    {
        TF_Stamm_Wahlart w(services);
        showActive(&w);
        // The direct type is saved first and is never asked the area question. The list type
        // follows, and its question is answered "no".
        for (const auto& [bez, direct] : {std::pair{"Buergermeisterwahl", true}, {"Ratswahl", false}}) {
            click(&w, "neu");
            type(&w, "wahlart_text", bez);
            type(&w, "wahlgebiet_text", "Stadt");
            if (direct)
                w.findChild<QCheckBox*>("cb_1")->click();
            else
                prompter.answers = {false}; // no areas now
            click(&w, "Speichern");
            // After both saves the context line still names the first type; the second did not
            // take its place.
            EXPECT_EQ(dm.statusLine2(), "OV Mitte - Buergermeisterwahl/Stadt");
        }
        click(&w, "Beenden");
    }
    // Only the first type carries the "X" mark; the second has an empty wa_kennz.
    EXPECT_EQ(rows("SELECT wahlart_bez, wa_kennz FROM wahlart ORDER BY nr"),
              (QStringList{"Buergermeisterwahl|X", "Ratswahl|"}));
    // After closing, the table cursor rests on the active type and the kind is its "N" (direct).
    EXPECT_EQ(dm.t_wahlart->text("wahlart_bez"), "Buergermeisterwahl");
    EXPECT_EQ(dm.ctx_wahlbereich, "N");
}

// A restored election type keeps the restore day in its chooser name through a change.
TEST_F(WahlartTest, ARestoredTypeKeepsItsRestoreMarkWhenChanged) {
    addType("Ratswahl");
    // Raw SQL goes past the table object, so refresh is needed before the window can see the new
    // chooser text.
    dm.tvw_work.exec("UPDATE wahlart SET wahlart_ausw = 'Ratswahl - Stadt (Rücksicherung vom 01.02.2026)'");
    dm.t_wahlart->refresh();
    TF_Stamm_Wahlart w(services);
    showActive(&w);
    // The type has no area, so saving asks the area question; it is answered "no".
    prompter.answers = {false};
    click(&w, "aendern");
    type(&w, "wahlgebiet_text", "Stadt Nord");
    click(&w, "Speichern");
    // The text before the parenthesis is rebuilt from the new area; the restore suffix is carried
    // over unchanged.
    EXPECT_EQ(rows("SELECT wahlart_ausw FROM wahlart"),
              QStringList{"Ratswahl - Stadt Nord (Rücksicherung vom 01.02.2026)"});
}

// Type a has one row in each dependent table; type b has only an area and a candidate. So the
// counts start at 2|2|2|1|1, and removing a leaves 1|1|1|0|0.
TEST_F(WahlartTest, DeleteAsksTwiceAndOnlyTheSecondYesDeletesEverything) {
    const QString a = addType("Ratswahl");
    addArea(a, "1");
    addCandidate(a, "1", "Kern");
    addTrusted(a, "1");
    addAssembly(a);
    const QString b = addType("Kreiswahl");
    addArea(b, "1");
    addCandidate(b, "1", "Kern");
    // Makes a the current type, so the first deletes aim at a, not at b, which was added last.
    dm.t_wahlart->gotoKey(a.toLongLong());
    TF_Stamm_Wahlart w(services);
    showActive(&w);

    // One row of five counts, in the order wahlart, wahlbereich, bew, vtp, vers.
    auto counts = [&] {
        return rows("SELECT (SELECT count(*) FROM wahlart), (SELECT count(*) FROM wahlbereich),"
                    " (SELECT count(*) FROM bew), (SELECT count(*) FROM vtp), (SELECT count(*) FROM vers)");
    };
    struct Case {
        std::deque<bool> answers;
        int questions;
        QString left;
    };
    // "No" to the first question asks once and deletes nothing; "yes, no" asks twice and deletes
    // nothing; only "yes, yes" removes a and everything tied to it.
    for (const Case& c : {Case{{false}, 1, "2|2|2|1|1"}, Case{{true, false}, 2, "2|2|2|1|1"},
                          Case{{true, true}, 2, "1|1|1|0|0"}}) {
        prompter.messages.clear();
        prompter.answers = c.answers;
        click(&w, "loeschen");
        EXPECT_EQ(prompter.messages.size(), c.questions);
        EXPECT_EQ(counts(), QStringList{c.left});
    }
    EXPECT_EQ(prompter.messages.value(0),
              "Datensatz wirklich löschen ?\rAlle Daten für diese Wahlart werden gelöscht !");
    EXPECT_TRUE(prompter.messages.value(1).startsWith(
        "Bestätigen Sie nochmals die Löschung aller Daten für diese Wahlart!\r"));
    // The candidate that is left belongs to b, so the delete matched rows by a's number only.
    EXPECT_EQ(rows("SELECT wa_nr FROM bew"), QStringList{b});

    // the last one: nothing left to show, no further message
    prompter.messages.clear();
    // Deleting the last type still takes both confirmations.
    prompter.answers = {true, true};
    click(&w, "loeschen");
    EXPECT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(counts(), QStringList{"0|0|0|0|0"});
    // With no type left, only creating and closing stay enabled, and the status rows are hidden.
    EXPECT_EQ(enabled(&w, kControls), "neu Beenden");
    EXPECT_FALSE(statusShown(&w));
    click(&w, "Beenden"); // no election type, no kind
    EXPECT_EQ(dm.ctx_wahlbereich, "");
}

// Of the two types, the list type (added last) is shown first, which is why the opening captions
// are those of a list election.
TEST_F(WahlartTest, BrowsingAndCreatingLeaveTheActiveElectionTypeAsItWas) {
    const QString direct = addType("Bürgermeisterwahl", "N");
    const QString list = addType("Ratswahl", "J");
    dm.ctx_wahlbereich = "J";
    TF_Stamm_Wahlart w(services);
    showActive(&w);
    EXPECT_EQ(label(&w, "Label13"), "Art der Vertretung:");
    EXPECT_FALSE(w.findChild<QWidget*>("Button1")->isHidden());

    // Choosing the direct type switches the shared kind to "N" and hides Button1.
    choose(&w, "dbcb_1", "Bürgermeisterwahl - Stadt");
    EXPECT_EQ(dm.ctx_wahlbereich, "N");
    EXPECT_EQ(label(&w, "Label13"), "Amtsbezeichnung:");
    EXPECT_TRUE(w.findChild<QWidget*>("Button1")->isHidden());

    // ticking the box and saving does not switch the labels of the open window
    click(&w, "aendern");
    w.findChild<QCheckBox*>("cb_1")->click();
    prompter.answers = {false};
    click(&w, "Speichern");
    EXPECT_EQ(label(&w, "Label13"), "Amtsbezeichnung:");

    // Closing returns the table cursor to the list type and restores the kind "J" that was active
    // before browsing.
    click(&w, "Beenden");
    EXPECT_EQ(dm.t_wahlart->text("nr"), list);
    EXPECT_EQ(dm.ctx_wahlbereich, "J");
    EXPECT_EQ(rows("SELECT wahlbereich FROM wahlart WHERE nr = ?", {direct}), QStringList{"J"});
}

// The trusted person belongs to the other type, so this type's trusted row reads missing. This
// type has two candidates, so its candidate row reads present. It also has two assemblies, so its
// assembly row reads missing.
TEST_F(WahlartTest, StatusRowsCountTheElectionTypesDataAndFollowTheWindowsOpenedFromThem) {
    const QString other = addType("Kreiswahl");
    addTrusted(other, "1");
    const QString nr = addType("Ratswahl");
    addArea(nr, "1");
    addCandidate(nr, "1", "Kern");
    addCandidate(nr, "1", "Adler");
    addAssembly(nr);
    const qint64 second = addAssembly(nr);
    // While the assembly window is open, the second assembly is deleted, which leaves exactly one;
    // the row must be re-counted on return.
    stub("TF_STAMM_VERS", [&] { dm.tvw_work.exec("DELETE FROM vers WHERE tv_rowid = ?", {second}); });
    // The status rows are checked without showing the window, so the constructor alone fills them.
    TF_Stamm_Wahlart w(services);

    EXPECT_EQ(label(&w, "Label29"), "Vorhanden !");
    EXPECT_EQ(label(&w, "Label30"), "Muss noch erfasst werden !");
    EXPECT_EQ(label(&w, "Label31"), "Vorhanden !");
    EXPECT_EQ(label(&w, "Label32"), "Muss noch erfasst werden !"); // two assembly records are not right
    // the tables stay filtered to the election type, on their first rows
    EXPECT_EQ(dm.t_bew->filter().text(), Filter::eq("wa_nr", nr).text());
    // Kern was added before Adler and is the first of the two filtered candidates.
    EXPECT_EQ(dm.t_bew->recordCount(), 2);
    EXPECT_EQ(dm.t_bew->text("bew_nachname"), "Kern");
    EXPECT_EQ(dm.t_wahlbereich->filter().text(), Filter::eq("wahlart_nr", nr).text());

    click(&w, "Button4");
    // The assembly window is opened with neither a mode nor an area position.
    EXPECT_EQ(openedWith, QStringList{"TF_STAMM_VERS||"});
    EXPECT_EQ(label(&w, "Label32"), "Vorhanden !");
}

// "Neu" shows a list election without data, not the rows and captions of the type shown
// before; cancelling shows that type again.
TEST_F(WahlartTest, ANewEntryShowsItsOwnKindAndStatus) {
    // The empty area number gives the direct type candidate and trusted rows without an area.
    const QString direct = addType("Bürgermeisterwahl", "N");
    addTrusted(direct, "");
    addCandidate(direct, "", "Kern");
    addAssembly(direct);
    TF_Stamm_Wahlart w(services);
    showActive(&w);
    // Joins the caption of Label13 and the four status rows, writing "-" for a hidden row, e.g.
    // "Amtsbezeichnung:|-|Vorhanden !|…".
    auto shown = [&] {
        QStringList out{label(&w, "Label13")};
        for (const char* name : {"Label29", "Label30", "Label31", "Label32"})
            out << (w.findChild<QLabel*>(name)->isHidden() ? "-" : label(&w, name));
        return out.join('|');
    };
    const QString directShown = "Amtsbezeichnung:|-|Vorhanden !|Vorhanden !|Vorhanden !";
    EXPECT_EQ(shown(), directShown);

    // The new entry shows the list caption with all four rows missing, even though a direct type
    // was shown.
    click(&w, "neu");
    const QString missing = "Muss noch erfasst werden !";
    EXPECT_EQ(shown(), QStringList({"Art der Vertretung:", missing, missing, missing, missing}).join('|'));
    click(&w, "Abbrechen");
    EXPECT_EQ(shown(), directShown);
}

// The list type, added last, is current. Its Button3 opens nothing while it has no area and only
// shows the message.
TEST_F(WahlartTest, StatusButtonsOpenTheWindowsOfTheElectionKind) {
    for (const char* id :
         {"TF_Stamm_Wahlbereich", "TF_WVS_VTP_KW", "TF_WVS_VTP_DW", "TF_BEW_KW_01", "TF_BEW_DW_01"})
        stub(id);
    addType("Bürgermeisterwahl", "N");
    const QString list = addType("Ratswahl", "J");
    TF_Stamm_Wahlart w(services);

    click(&w, "Button3");
    EXPECT_EQ(prompter.messages,
              QStringList{"Für diese Wahlart wurde noch kein Wahlkreis/Wahlbereich definiert!"});
    // Button2 opens in area mode with an empty position, since no area exists yet.
    click(&w, "Button2"); // trusted persons are open to a list election without areas
    const qint64 first = addArea(list, "1");
    addArea(list, "2");
    // Button1 opens the area window with neither mode nor position. The remaining buttons use the
    // first area's key as the position.
    click(&w, "Button1");
    click(&w, "Button2");
    click(&w, "Button3");
    // After switching to the direct type, the same buttons open the "_DW" windows in assist mode.
    // The remembered position of the first area is still passed.
    choose(&w, "dbcb_1", "Bürgermeisterwahl - Stadt");
    click(&w, "Button2");
    click(&w, "Button3");
    // addArea returns the area's row key; its decimal text is what ctx_wb_pos holds.
    const QString pos = QString::number(first);
    EXPECT_EQ(openedWith, (QStringList{"TF_WVS_VTP_KW|area|", "TF_Stamm_Wahlbereich||",
                                       "TF_WVS_VTP_KW|area|" + pos, "TF_BEW_KW_01|area|" + pos,
                                       "TF_WVS_VTP_DW|assist|" + pos, "TF_BEW_DW_01|assist|" + pos}));
}

} // namespace
