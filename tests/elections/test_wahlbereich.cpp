/*
 * Tests TF_Stamm_Wahlbereich, the window for the areas of an election type. SetUp builds two list
 * election types that both use area number "3", so each test can show that number checks,
 * renumbering, renaming and deletion touch only the current type a. Results are read from the
 * wahlbereich, bew and vtp tables by SQL, from the prompter's recorded messages and from the
 * enabled controls in kControls order. Further tests cover the captions for each ctx_kz_land
 * value, the start on the area remembered in ctx_wb_pos, and cancellation of an open entry when
 * the window is destroyed.
 */
#include "../common/window_requests.h"
#include "fixture.h"

#include "elections/U_Stamm_Wahlbereich.h"

using namespace tv;
using namespace tv::test;

namespace {

// Expected enabled-control strings follow this order.
const QStringList kControls{"neu",     "aendern", "Speichern",           "Abbrechen", "loeschen",
                            "Beenden", "dbcb_2",  "wahlbereich_nr_text", "Button1",   "p_4"};

// List election a with areas "1" and "3", each with a candidate and trusted persons; list
// election b with an area "3" of its own. a is the current election type.
class WahlbereichTest : public ElectionsTest {
protected:
    // b is added before a, so a, added last, is the current type when a test starts.
    void SetUp() override {
        ElectionsTest::SetUp();
        b = addType("Kreiswahl");
        addArea(b, "3", "Kreis Süd");
        addCandidate(b, "3", "Berg", "Kreis Süd");
        addTrusted(b, "3");
        a = addType("Ratswahl");
        area1 = addArea(a, "1", "Nord");
        area3 = addArea(a, "3", "Süd");
        for (const char* n : {"1", "3"}) {
            // a's candidates carry their area's designation, "Nord" or "Süd", as wk_bez.
            addCandidate(a, n, QString("Kandidat ") + n, n == QString("1") ? "Nord" : "Süd");
            addTrusted(a, n);
        }
    }

    QString number(QWidget* w) { return w->findChild<QLineEdit*>("wahlbereich_nr_text")->text(); }
    // Chooser texts ("number - designation") of one type in key order.
    QStringList areasOf(const QString& waNr) {
        return rows("SELECT auswahl FROM wahlbereich WHERE wahlart_nr = ? ORDER BY nr", {waNr});
    }
    // vtp has no bew_wk_nr or wk_bez, so two empty columns pad it for UNION ALL. Rows sort by
    // table tag, then type, then area number.
    QStringList dependants() {
        return rows("SELECT 'bew', wa_nr, wk_nr, bew_wk_nr, wk_bez FROM bew UNION ALL "
                    "SELECT 'vtp', wa_nr, wk_nr, '', '' FROM vtp ORDER BY 1, 2, 3");
    }

    QString a, b;
    // Row keys of a's two areas, compared with ctx_wb_pos; -1 until SetUp runs.
    qint64 area1 = -1, area3 = -1;
};

TEST_F(WahlbereichTest, ANewAreaStartsOnlyWithANumberNotYetUsedInTheElectionType) {
    TF_Stamm_Wahlbereich w(services);
    showActive(&w);
    auto* designation = w.findChild<QLineEdit*>("wahlbereich_bez");
    // isReadOnly rather than disabled, so the text can still be selected while browsing.
    EXPECT_TRUE(designation->isReadOnly()); // locked while browsing, yet readable and copyable
    struct Case {
        QString number;
        bool bySaving; // leaving the box by "Speichern" instead of moving on
        QString refusal;
    };
    // Traced: "" and "3" are refused when the box is left, and "1" is refused on saving. "03" is
    // accepted because it differs from "3" as text. "5" is saved with no designation, giving "5 -
    // ".
    const Case cases[] = {
        {"", false, "Wahlbereich-Nr. muss vergeben werden!"},
        {"3", false, "Wahlbereich-/Wahlkreis-Nr. ist bereits vergeben !"},
        {"1", true, "Wahlbereich-/Wahlkreis-Nr. ist bereits vergeben !"},
        {"03", false, ""},
        {"5", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        prompter.messages.clear();
        // Each case starts from area 3, which is where a refusal returns.
        choose(&w, "dbcb_2", "3 - Süd");
        click(&w, "neu");
        EXPECT_EQ(enabled(&w, kControls), "Speichern Abbrechen wahlbereich_nr_text");
        EXPECT_FALSE(designation->isReadOnly());
        EXPECT_EQ(number(&w), "");
        type(&w, "wahlbereich_nr_text", c.number);
        // Moving the focus to the designation box is what runs the number check on leaving.
        if (!c.bySaving) {
            designation->setFocus();
            QTest::keyClicks(designation, "West");
        }
        // A refusal on leaving has already cancelled the entry and disabled Speichern, so the
        // click is made only while it is still possible.
        if (w.findChild<QWidget*>("Speichern")->isEnabled())
            click(&w, "Speichern");
        EXPECT_EQ(prompter.messages, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
        EXPECT_EQ(enabled(&w, kControls), "neu aendern loeschen Beenden dbcb_2 p_4");
        if (!c.refusal.isEmpty())
            EXPECT_EQ(number(&w), "3"); // the area current before
        else
            EXPECT_EQ(number(&w), c.number);
    }
    EXPECT_EQ(areasOf(a), (QStringList{"1 - Nord", "3 - Süd", "03 - West", "5 - "}));
    // The new area takes the organisation number and the area name "Stadt" from its type.
    EXPECT_EQ(rows("SELECT mandant_nr, wahlgeb_bez FROM wahlbereich WHERE wahlber_nr = '03'"),
              QStringList{md + "|Stadt"});

    // an area number has at most four characters
    click(&w, "neu");
    // Five characters typed, four kept.
    type(&w, "wahlbereich_nr_text", "12345");
    EXPECT_EQ(number(&w), "1234");
    click(&w, "Abbrechen");
}

TEST_F(WahlbereichTest, RenumberingMovesThisElectionTypesDependantsToTheNewNumber) {
    TF_Stamm_Wahlbereich w(services);
    showActive(&w);
    choose(&w, "dbcb_2", "3 - Süd");
    click(&w, "aendern");
    EXPECT_EQ(enabled(&w, kControls), "Speichern Abbrechen Button1");
    // Button1 reveals the wbz_nr_neu box, which takes the new number for the area being changed.
    click(&w, "Button1");
    type(&w, "wbz_nr_neu", "7");
    click(&w, "Speichern");
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(areasOf(a), (QStringList{"1 - Nord", "7 - Süd"}));
    // a's area-3 candidate moves to wk_nr 7 yet keeps bew_wk_nr 3. b's own area 3 and its
    // dependants stay as they were.
    EXPECT_EQ(dependants(),
              (QStringList{"bew|" + b + "|3|3|Kreis Süd", "bew|" + a + "|1|1|Nord", "bew|" + a + "|7|3|Süd",
                           "vtp|" + b + "|3||", "vtp|" + a + "|1||", "vtp|" + a + "|7||"}));
    EXPECT_EQ(w.findChild<QComboBox*>("dbcb_2")->currentText(), "7 - Süd");
    EXPECT_TRUE(w.findChild<QWidget*>("wbz_nr_neu")->isHidden());

    // the next new area is an ordinary one
    click(&w, "neu");
    type(&w, "wahlbereich_nr_text", "8");
    click(&w, "Speichern");
    EXPECT_EQ(areasOf(a), (QStringList{"1 - Nord", "7 - Süd", "8 - "}));
    EXPECT_EQ(rows("SELECT count(*) FROM bew WHERE wk_nr = '7'"), QStringList{"1"});
}

// Refused, the change stays open so the number can be corrected or the change cancelled.
TEST_F(WahlbereichTest, RenumberingOntoANumberInUseIsRefusedAndChangesNothing) {
    const QStringList before = dependants();
    TF_Stamm_Wahlbereich w(services);
    showActive(&w);
    choose(&w, "dbcb_2", "3 - Süd");
    click(&w, "aendern");
    click(&w, "Button1");
    type(&w, "wbz_nr_neu", "1");
    click(&w, "Speichern");
    // The change stays open after the refusal; only Abbrechen ends it, and nothing was written.
    EXPECT_EQ(prompter.messages, QStringList{"Wahlbereichsnummer ist bereits vergeben !!"});
    EXPECT_EQ(enabled(&w, kControls), "Speichern Abbrechen Button1");
    click(&w, "Abbrechen");
    EXPECT_EQ(areasOf(a), (QStringList{"1 - Nord", "3 - Süd"}));
    EXPECT_EQ(dependants(), before);
    EXPECT_TRUE(w.findChild<QWidget*>("wbz_nr_neu")->isHidden());
}

TEST_F(WahlbereichTest, ANewDesignationReachesTheAreasCandidatesOnly) {
    TF_Stamm_Wahlbereich w(services);
    showActive(&w);
    choose(&w, "dbcb_2", "3 - Süd");
    click(&w, "aendern");
    type(&w, "wahlbereich_bez", "Ost");
    click(&w, "Speichern");
    EXPECT_EQ(areasOf(a), (QStringList{"1 - Nord", "3 - Ost"}));
    // Only the renamed area's candidates get "Ost"; b's "Kreis Süd" and a's "Nord" stay unchanged.
    EXPECT_EQ(rows("SELECT wa_nr, wk_nr, wk_bez FROM bew ORDER BY wa_nr, wk_nr"),
              (QStringList{b + "|3|Kreis Süd", a + "|1|Nord", a + "|3|Ost"}));
}

TEST_F(WahlbereichTest, DeletingAnAreaAsksAndTakesItsDependantsAlong) {
    TF_Stamm_Wahlbereich w(services);
    showActive(&w);
    choose(&w, "dbcb_2", "3 - Süd");
    // The first delete is answered "no" and the second "yes", so only the second click removes
    // area 3.
    prompter.answers = {false, true};
    click(&w, "loeschen");
    EXPECT_EQ(areasOf(a), (QStringList{"1 - Nord", "3 - Süd"}));
    click(&w, "loeschen");
    EXPECT_EQ(prompter.messages.value(1), "Datensatz wirklich löschen ?\rAlle erfassten Bewerberdaten und "
                                          "Vertrauenspersonen für diesen Wahlbereich werden entfernt !");
    EXPECT_EQ(areasOf(a), QStringList{"1 - Nord"});
    // Two rows each are left for b and for a's area 1: one candidate and one trusted person.
    EXPECT_EQ(rows("SELECT wa_nr, wk_nr FROM bew UNION ALL SELECT wa_nr, wk_nr FROM vtp ORDER BY 1, 2"),
              (QStringList{b + "|3", b + "|3", a + "|1", a + "|1"}));
    // After the delete the window moves to the remaining area 1.
    EXPECT_EQ(number(&w), "1");

    prompter.answers = {true};
    click(&w, "loeschen");
    // The third delete asks only once more and shows no further message after the last area is
    // gone.
    EXPECT_EQ(prompter.messages.size(), 3); // no "Keine Datensätze vorhanden!" after the last one
    EXPECT_EQ(enabled(&w, kControls), "neu Beenden");
    EXPECT_EQ(number(&w), "");
    // the rows no longer show what the deleted area had
    EXPECT_EQ(label(&w, "Label30"), "Muss noch erfasst werden !");
    EXPECT_EQ(label(&w, "Label31"), "Muss noch erfasst werden !");
}

TEST_F(WahlbereichTest, TheWordingFollowsTheLand) {
    struct Case {
        QString land, title, chooser, number, designation;
    };
    // Land codes "1" and "2" give area wording, "3" constituency wording, and "9" both; each
    // window is only constructed, not shown.
    for (const Case& c :
         {Case{"1", "Stammdaten - Wahlbereich(e)",
               "Auswahl Wahlbereich:", "Wahlbereich-Nr.:", "Wahlbereich-Bezeichnung:"},
          Case{"2", "Stammdaten - Wahlbereich(e)",
               "Auswahl Wahlbereich:", "Wahlbereich-Nr.:", "Wahlbereich-Bezeichnung:"},
          Case{"3", "Stammdaten - Wahlkreis(e)",
               "Auswahl Wahlkreis:", "Wahlkreis-Nr.:", "Wahlkreis-Bezeichnung:"},
          Case{"9", "Stammdaten - Wahlkreis(e)/Wahlbereich(e)", "Auswahl - Wahlkreis/Wahlbereich:",
               "Wahlkreis/Wahlbereichs-Nr.:", "Wahlkreis/Wahlbereichs-Bezeichnung.:"}}) {
        dm.ctx_kz_land = c.land;
        TF_Stamm_Wahlbereich w(services);
        EXPECT_EQ(w.windowTitle(), c.title);
        QStringList captions;
        // Captions are collected box by box through label buddies, so their order is chooser,
        // number, designation.
        for (const char* box : {"dbcb_2", "wahlbereich_nr_text", "wahlbereich_bez"})
            for (QLabel* l : w.findChildren<QLabel*>())
                if (l->buddy() == w.findChild<QWidget*>(box))
                    captions << l->text();
        EXPECT_EQ(captions, (QStringList{c.chooser, c.number, c.designation}));
    }
}

// The area windows opened from here move the shared area cursor with their own chooser.
TEST_F(WahlbereichTest, TheWindowReturnsToItsRememberedAreaAndCountsItsDependants) {
    // Removing the trusted persons of area 1 makes its trusted row read missing while area 3's
    // reads present.
    dm.tvw_work.exec("DELETE FROM vtp WHERE wa_nr = ? AND wk_nr = '1'", {a});
    host.factories["TF_WVS_VTP_KW"] = [](QWidget* owner) { return new QDialog(owner); };
    QString modeSeen;
    // Records the mode and the remembered position, then moves the shared area cursor to area 1 as
    // the opened window's own chooser would.
    host.uses["TF_WVS_VTP_KW"] = [&](QDialog*) {
        modeSeen = modeName(host.request) + "|" + dm.ctx_wb_pos;
        dm.t_wahlbereich->gotoKey(area1);
    };
    struct Case {
        QString remembered;
        QString shown;
    };
    const qint64 otherType =
        rows("SELECT nr FROM wahlbereich WHERE wahlart_nr = ?", {b}).value(0).toLongLong();
    // A remembered key of a's area 3 shows "3". A key from type b and an empty value both fall
    // back to a's first area, "1".
    for (const Case& c :
         {Case{QString::number(area3), "3"}, Case{QString::number(otherType), "1"}, Case{"", "1"}}) {
        dm.ctx_wb_pos = c.remembered;
        TF_Stamm_Wahlbereich w(services);
        w.show();
        EXPECT_EQ(number(&w), c.shown);
        EXPECT_EQ(label(&w, "Label30"), c.shown == "3" ? "Vorhanden !" : "Muss noch erfasst werden !");
        EXPECT_EQ(label(&w, "Label31"), "Vorhanden !");
    }

    dm.ctx_wb_pos.clear();
    TF_Stamm_Wahlbereich w(services);
    w.show();
    choose(&w, "dbcb_2", "3 - Süd");
    // After the opened window moved the cursor to area 1, the window still shows "3", its
    // remembered area, and the vtp filter is back on a's area 3.
    click(&w, "Button2");
    EXPECT_EQ(modeSeen, "area|" + QString::number(area3));
    EXPECT_EQ(number(&w), "3");
    EXPECT_EQ(dm.t_vtp->filter().text(), (Filter::eq("wa_nr", a) && Filter::eq("WK_NR", "3")).text());
}

TEST_F(WahlbereichTest, WithoutAnElectionTypeOnlyClosingIsLeft) {
    // No type matches this filter, so the window has nothing to work on: it reports that and
    // leaves only Beenden enabled.
    dm.t_wahlart->setFilter(Filter::eq("md_nr", "none"));
    TF_Stamm_Wahlbereich w(services);
    EXPECT_EQ(prompter.messages,
              QStringList{"Keine Wahlart mit Wahlbereichs-/Wahlkreiseinteilung definiert!"});
    EXPECT_EQ(enabled(&w, kControls), "Beenden");
}

} // namespace

namespace {

// Released with an entry open (never closed): the entry is cancelled without the area
// window's own handlers, which are gone by then, hearing of it.
TEST_F(WahlbereichTest, ReleasedDuringAnEntryCancelsIt) {
    // Held in a unique_ptr so the window can be destroyed while its entry is still open.
    auto w = std::make_unique<TF_Stamm_Wahlbereich>(services);
    showActive(w.get());
    click(w.get(), "aendern");
    ASSERT_TRUE(dm.t_wahlbereich->isEditing());
    // Destroying the window ends the table's edit, and the areas keep their old numbers and
    // designations.
    w.reset();
    EXPECT_FALSE(dm.t_wahlbereich->isEditing());
    EXPECT_EQ(areasOf(a), (QStringList{"1 - Nord", "3 - Süd"}));
}

} // namespace
