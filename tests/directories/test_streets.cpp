/*
 * Tests the street directory: the import of street names from a workbook into a chosen place, the
 * street window's place and street choosers with its toolbar states, and the deletion of a place.
 * Places and streets are created through the shared tables t_stamm_str_orte and t_stamm_str.
 * streets() reads stamm_str with SQL, so the checks see every row whatever filter a window has
 * set. A street stores its place's number as text in str_ort, and the expectations compare those
 * numbers.
 */
#include "fixture.h"

#include "directories/U_STAMM_STR.h"
#include "directories/U_STAMM_STR_ORTE.h"
#include "directories/street_import.h"
#include "sheets/sheet_error.h"
#include "ui/db_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace tv;
using namespace tv::test;

namespace {

class StreetTest : public DirectoriesTest {
protected:
    // Appends and posts a place and returns its number as text, the value a street stores in
    // str_ort.
    QString addPlace(const QString& name) {
        dm.t_stamm_str_orte->append();
        dm.t_stamm_str_orte->setText("str_ort", name);
        dm.t_stamm_str_orte->post();
        return dm.t_stamm_str_orte->text("nr");
    }

    // An empty placeNr, or the number of a place that does not exist, gives a street with no
    // existing place, as the tests with such streets need.
    void addStreet(const QString& name, const QString& placeNr) {
        dm.t_stamm_str->append();
        dm.t_stamm_str->setText("str", name);
        dm.t_stamm_str->setText("str_ort", placeNr);
        dm.t_stamm_str->post();
    }

    // "street@placeNr" of every street, by name.
    QStringList streets() {
        QStringList all;
        // Sorting by name and then by row number lists repeated names from a second import in
        // insert order.
        Statement st = dm.tvw_stamm.prepare("SELECT str || '@' || str_ort FROM stamm_str ORDER BY str, nr");
        while (st.step())
            all << st.text(0);
        return all;
    }

    // The tests read two combo boxes this way: the place chooser dbcb_1 and the street chooser
    // dbcb_2.
    QStringList chooserItems(QWidget* w, const char* name) {
        auto* combo = w->findChild<QComboBox*>(name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // The toolbar's object names, in the order in which the expectations list the enabled ones.
    const QStringList toolbar{"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "import", "Beenden"};
};

TEST_F(StreetTest, ImportGivesTheChosenPlaceToEveryStreetWithoutOne) {
    const QString a = addPlace("Hameln");
    const QString b = addPlace("Bad Pyrmont");
    addStreet("Altstraße", a);
    addStreet("Ohne Ort", "");
    writeWorkbook(file("str.xlsx"), {{"Brunnenstraße"}, {"Kurpark"}, {"Bahnhofstraße", "ignoriert"}});

    // Three rows give 2 streets: the first row is taken as a heading and a second column is
    // ignored. The chosen place b goes to each new street and also to "Ohne Ort", which had none,
    // while Altstraße keeps a.
    EXPECT_EQ(importStreets(dm, file("str.xlsx"), b), 2);
    EXPECT_EQ(streets(),
              (QStringList{"Altstraße@" + a, "Bahnhofstraße@" + b, "Kurpark@" + b, "Ohne Ort@" + b}));

    importStreets(dm, file("str.xlsx"), b); // added again, never replaced
    EXPECT_EQ(streets().size(), 6);
    // placeNrByName gives a place's number by name, or an empty text for an unknown name.
    EXPECT_EQ(placeNrByName(dm, "Bad Pyrmont"), b);
    EXPECT_EQ(placeNrByName(dm, "Emmerthal"), "");
}

TEST_F(StreetTest, WindowImportIntoTheChosenPlace) {
    addPlace("Hameln");
    const QString b = addPlace("Bad Pyrmont");
    // "Straße" is the heading row, so two streets arrive.
    writeWorkbook(file("str.xlsx"), {{"Straße"}, {"Kurpark"}, {"Brunnenstraße"}});
    TF_STAMM_STR w(services);
    w.show();
    choose(&w, "dbcb_1", "Bad Pyrmont");
    // a place without streets can still be filled by an import
    EXPECT_EQ(enabled(&w, toolbar), "neu import Beenden");
    chooseFile("str.xlsx");
    click(&w, "import");
    EXPECT_EQ(host.requested<ImportRequest>().job, FileJob::Streets);
    EXPECT_EQ(prompter.messages, QStringList{"IMPORT BEENDET!"});
    // After the import the hint label is hidden, the street chooser lists the new streets by name,
    // the first one is current and the editing buttons are enabled.
    EXPECT_FALSE(w.findChild<QLabel*>("p_hinweis")->isVisible());
    EXPECT_EQ(chooserItems(&w, "dbcb_2"), (QStringList{"Brunnenstraße", "Kurpark"}));
    EXPECT_EQ(dm.t_stamm_str->text("str"), "Brunnenstraße");
    EXPECT_EQ(enabled(&w, toolbar), "neu aendern loeschen import Beenden");
    EXPECT_EQ(streets(), (QStringList{"Brunnenstraße@" + b, "Kurpark@" + b}));

    prompter.messages.clear();
    QFile bad(file("kaputt.xlsx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A few bytes that do not form a readable workbook: the import gives one message naming the
    // file and adds nothing.
    bad.write("PK\x03\x04 abgebrochen");
    bad.close();
    chooseFile("kaputt.xlsx");
    click(&w, "import");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("kaputt.xlsx")) << prompter.messages[0].toStdString();
    prompter.messages.clear();
    EXPECT_FALSE(w.findChild<QLabel*>("p_hinweis")->isVisible());
    EXPECT_EQ(streets().size(), 2);

    chooseFile(""); // "Abbrechen"
    click(&w, "import");
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(streets().size(), 2);
}

TEST_F(StreetTest, OnePlaceShowsEveryStreetSeveralShowTheirOwn) {
    const QString a = addPlace("Hameln");
    addStreet("Zollweg", a);
    // Number 99 belongs to no place.
    addStreet("Waise", "99"); // its place was deleted
    {
        TF_STAMM_STR w(services);
        w.show();
        // With a single place the street chooser lists every street, including Waise.
        EXPECT_EQ(chooserItems(&w, "dbcb_2"), (QStringList{"Waise", "Zollweg"}));
        addStreet("Ohne Ort", "98");
        dm.t_stamm_str->locate("str", "Ohne Ort");
        // "Ohne Ort" points at place 98, which does not exist; saving it through the window gives
        // it a, the one place.
        click(&w, "aendern"); // saved, it belongs to the one place
        click(&w, "Speichern");
        EXPECT_EQ(streets(), (QStringList{"Ohne Ort@" + a, "Waise@99", "Zollweg@" + a}));
        // Removing it leaves only Zollweg and Waise for the rest of the test.
        dm.t_stamm_str->remove();
    }
    const QString b = addPlace("Emmerthal");
    addStreet("Ahornweg", b);
    // The place cursor is put on the first place before the window opens, so Hameln is
    // preselected.
    dm.t_stamm_str_orte->first();
    TF_STAMM_STR w(services);
    w.show();
    EXPECT_EQ(w.findChild<QComboBox*>("dbcb_1")->currentText(), "Hameln");
    // With two places the street chooser lists only the chosen place's streets, so Waise no longer
    // appears.
    EXPECT_EQ(chooserItems(&w, "dbcb_2"), QStringList{"Zollweg"});
    choose(&w, "dbcb_1", "Emmerthal");
    EXPECT_EQ(chooserItems(&w, "dbcb_2"), QStringList{"Ahornweg"});
    EXPECT_EQ(w.findChild<QComboBox*>("dbcb_2")->currentText(), "Ahornweg");

    // a street changed while another place is chosen moves there
    choose(&w, "dbcb_1", "Hameln");
    click(&w, "aendern");
    // While a street is being edited both choosers are disabled.
    EXPECT_EQ(enabled(&w, {"dbcb_1", "dbcb_2", "Speichern", "Abbrechen"}), "Speichern Abbrechen");
    // Moving the place table's cursor to Emmerthal before saving gives the edited Zollweg
    // Emmerthal's number, b.
    dm.t_stamm_str_orte->locate("str_ort", "Emmerthal");
    click(&w, "Speichern");
    EXPECT_EQ(streets(), (QStringList{"Ahornweg@" + b, "Waise@99", "Zollweg@" + b}));
}

TEST_F(StreetTest, NewStreetAndDeletingTheLast) {
    addPlace("Hameln");
    const QString b = addPlace("Emmerthal");
    TF_STAMM_STR w(services);
    w.show();
    choose(&w, "dbcb_1", "Emmerthal");
    click(&w, "neu");
    // The window has a single DbEdit, so findChild finds it without a name.
    QTest::keyClicks(w.findChild<DbEdit*>(), "Lindenallee");
    click(&w, "Speichern");
    EXPECT_EQ(streets(), QStringList{"Lindenallee@" + b});
    EXPECT_EQ(w.findChild<QComboBox*>("dbcb_2")->currentText(), "Lindenallee");

    // The yes answer confirms the deletion. The window then reports that no records are left, and
    // only "neu" stays enabled.
    prompter.answers = {true};
    click(&w, "loeschen");
    EXPECT_EQ(prompter.messages,
              (QStringList{"Datensatz wirklich löschen ?", "Keine Datensätze vorhanden!"}));
    EXPECT_EQ(enabled(&w, {"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "dbcb_2"}), "neu");
}

TEST_F(StreetTest, DeletingAPlaceKeepsItsStreets) {
    const QString a = addPlace("Hameln");
    addPlace("Emmerthal");
    addStreet("Zollweg", a);
    dm.t_stamm_str_orte->first();
    TF_STAMM_STR_ORTE places(services);
    places.show();
    EXPECT_EQ(chooserItems(&places, "dbcb_1"), (QStringList{"Hameln", "Emmerthal"}));
    prompter.answers = {true};
    // Deleting Hameln removes only the place: Zollweg keeps the number of the deleted place.
    click(&places, "loeschen");
    EXPECT_EQ(chooserItems(&places, "dbcb_1"), QStringList{"Emmerthal"});
    EXPECT_EQ(streets(), QStringList{"Zollweg@" + a});

    TF_STAMM_STR str(services);
    str.show();
    // The street window, now with one place, still lists Zollweg.
    EXPECT_EQ(chooserItems(&str, "dbcb_2"), QStringList{"Zollweg"}); // one place: every street
    EXPECT_EQ(str.windowTitle(), "Straßenbestand - Straßen");
}

} // namespace
