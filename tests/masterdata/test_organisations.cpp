/*
 * Tests the organisation window TF_Stamm_Mandant on a fresh data module: saving builds the display
 * name and copies the number, deleting an organisation removes its election types and their
 * dependent rows after two confirmations, a failed removal leaves every table as it was, and the
 * signature picture is taken from a chooser dialog or reset to a blank bitmap. OrganisationTest
 * seeds rows either through dm.t_mandant or by SQL on dm.tvw_work, then drives the window with
 * click and type and reads the result back through dm and column. The prompter takes its answers
 * in order, one per question, and keeps every question and report in messages, which the tests
 * count.
 */
#include "fixture.h"

#include "masterdata/U_Stamm_Grafik.h"
#include "masterdata/U_Stamm_Mandant.h"
#include "masterdata/organisation_delete.h"
#include "ui/db_controls.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace tv;
using namespace tv::test;

namespace {

class OrganisationTest : public MasterDataTest {
protected:
    std::unique_ptr<TF_Stamm_Mandant> open() { return std::make_unique<TF_Stamm_Mandant>(services); }

    // The row's md_nr is read only after post, because the number exists only then; auswahl
    // follows the display-name form with an empty addition, e.g. "OV Mitte" gives "OV Mitte ".
    QString addOrganisation(const QString& bez) {
        dm.t_mandant->append();
        dm.t_mandant->setText("beh_bez_01", bez);
        dm.t_mandant->setText("auswahl", bez + " ");
        dm.t_mandant->post();
        return dm.t_mandant->text("md_nr");
    }

    // An election type with one row in each dependent table; returns its nr.
    QString addElectionType(const QString& mdNr, const QString& bez) {
        dm.tvw_work.exec("INSERT INTO wahlart (md_nr, wahlart_bez, wahlbereich) VALUES (?, ?, 'J')",
                         {mdNr, bez});
        // Takes the highest nr as the row just inserted, which holds as long as each new row gets
        // a larger nr than every row before it.
        Statement st = dm.tvw_work.prepare("SELECT max(nr) FROM wahlart");
        st.step();
        const QString n = st.text(0);
        dm.tvw_work.exec("INSERT INTO wahlbereich (wahlart_nr, wahlber_nr) VALUES (?, '1')", {n});
        // Each election type gets exactly one row in each of vtp, vers and bew, so after the
        // cascade each remaining type accounts for one row per table.
        for (const char* t : {"vtp", "vers", "bew"})
            dm.tvw_work.exec(QString("INSERT INTO %1 (wa_nr) VALUES (?)").arg(t), {n});
        return n;
    }

    // Steps through all rows and collects the first column as text; a query without rows gives an
    // empty list, and a count query gives one entry such as "4".
    QStringList column(const QString& sql) {
        Statement st = dm.tvw_work.prepare(sql);
        QStringList out;
        while (st.step())
            out << st.text(0);
        return out;
    }

    // The folder is made before saving because QImage::save does not create directories; a failed
    // save fails the test, but the path is still returned.
    QString writePicture(const QString& name, const char* format) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = tmp.filePath("bilder/" + name);
        QDir().mkpath(tmp.filePath("bilder"));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

TEST_F(OrganisationTest, SavingBuildsDisplayNameAndNumberCopy) {
    struct Case {
        QString bez, zusatz, auswahl;
    };
    // The display name is designation, a space and the addition, so an empty addition leaves a
    // trailing space: "OV Nord" becomes "OV Nord ".
    const Case cases[] = {{"OV Mitte", "Hannover", "OV Mitte Hannover"}, {"OV Nord", "", "OV Nord "}};
    auto w = open();
    for (const Case& c : cases) {
        click(w.get(), "neu");
        type(w.get(), "beh_bez_01", c.bez);
        type(w.get(), "beh_bez_02", c.zusatz);
        click(w.get(), "Speichern");
        EXPECT_EQ(dm.t_mandant->text("auswahl"), c.auswahl);
        EXPECT_EQ(w->findChild<DbLookupCombo*>("dbcb_1")->currentText(), c.auswahl);
        // The number exists only after the post, so its copy follows with the next save.
        EXPECT_EQ(dm.t_mandant->text("md_nr_txt"), "");
        // Ändern then Speichern without any change is enough to make the second save copy md_nr
        // into md_nr_txt.
        click(w.get(), "aendern");
        click(w.get(), "Speichern");
        EXPECT_EQ(dm.t_mandant->text("md_nr_txt"), dm.t_mandant->text("md_nr"));
    }
}

TEST_F(OrganisationTest, CascadeDeleteRemovesOnlyTheOrganisationsElectionData) {
    const QString a = addOrganisation("OV Mitte");
    const QString b = addOrganisation("OV Nord");
    const QString a1 = addElectionType(a, "Ratswahl");
    const QString b1 = addElectionType(b, "Kreistagswahl");
    const QString a2 = addElectionType(a, "Bürgermeisterwahl");
    // A type with an empty md_nr belongs to no organisation and must survive both deletions.
    const QString none = addElectionType("", "Landratswahl");
    dm.t_wahlart->last(); // a type of the organisation lies before the current row
    // A bew filter on a type of the deleted organisation must be lifted by the cascade, as checked
    // further down.
    dm.t_bew->setFilter(Filter::eq("wa_nr", a1));
    dm.t_mandant->first();

    auto w = open();
    // Nein at the first question, Abbrechen at the second: nothing is deleted.
    prompter.answers = {false, true, false};
    // The two clicks use three answers: the first click stops at Nein after one question, the
    // second answers the first question with yes and the second with Abbrechen, so three messages
    // are recorded, which mid(3) skips below.
    click(w.get(), "loeschen");
    click(w.get(), "loeschen");
    EXPECT_EQ(dm.t_mandant->recordCount(), 2);
    // Four bew rows, one for each of a1, b1, a2 and the type without an organisation.
    EXPECT_EQ(column("SELECT count(*) FROM bew"), QStringList{"4"});

    prompter.answers = {true, true};
    click(w.get(), "loeschen");
    EXPECT_EQ(
        prompter.messages.mid(3),
        (QStringList{"Datensatz wirklich löschen ?\rAlle Daten für diese Organisation werden gelöscht !",
                     "Bestätigen Sie bitte nochmals die Löschung aller Daten für diese Organisation!"}));
    EXPECT_EQ(prompter.deletions, prompter.messages) << "every question here deletes: Enter must not";
    EXPECT_EQ(dm.t_mandant->recordCount(), 1);
    EXPECT_EQ(dm.t_mandant->text("md_nr"), b);
    // Only b1 and the type without an organisation remain; a1 and a2 are gone from every table.
    EXPECT_EQ(column("SELECT nr FROM wahlart ORDER BY nr"), (QStringList{b1, none}));
    EXPECT_EQ(column("SELECT wahlart_nr FROM wahlbereich ORDER BY 1"), (QStringList{b1, none}));
    for (const char* t : {"vtp", "vers", "bew"})
        EXPECT_EQ(column(QString("SELECT wa_nr FROM %1 ORDER BY 1").arg(t)), (QStringList{b1, none})) << t;
    EXPECT_FALSE(dm.t_bew->isFiltered());
    EXPECT_EQ(w->findChild<DbLookupCombo*>("dbcb_1")->count(), 1);
    // Repainted after the questions: the context line names the organisation now current.
    EXPECT_TRUE(w->findChild<QLabel*>("StatusBar1")->text().startsWith("OV Nord  - "))
        << w->findChild<QLabel*>("StatusBar1")->text().toStdString();
    (void)a2;

    // The last one: deleted without a further message; "Löschen" then says there is nothing.
    prompter.answers = {true, true};
    click(w.get(), "loeschen");
    // Seven messages: the three from the refused attempts plus two questions for each of the two
    // deletions, with no extra message after the last one.
    EXPECT_EQ(prompter.messages.size(), 7);
    EXPECT_TRUE(dm.t_mandant->isEmpty());
    // With the table empty only Neu and Beenden stay enabled.
    EXPECT_EQ(enabled(w.get(), {"neu", "aendern", "loeschen", "Beenden", "dbcb_1"}), "neu Beenden");
    // The handler is called directly because the disabled button cannot be clicked; it answers
    // with a report instead of a question, making eight messages.
    w->loeschenClick();
    EXPECT_EQ(prompter.messages.last(), "Keine Datensätze vorhanden!");
    click(w.get(), "Beenden");
    // Closing the window adds no message, so the count stays at eight.
    EXPECT_EQ(prompter.messages.size(), 8);
}

// The first organisation has no election types; deleting it must leave the filter on the other
// organisation's type and that type's bew row in place.
TEST_F(OrganisationTest, AnOrganisationWithoutElectionTypesLeavesTheFilters) {
    addOrganisation("OV Mitte");
    const QString other = addElectionType(addOrganisation("OV Nord"), "Ratswahl");
    dm.t_mandant->first();
    dm.t_bew->setFilter(Filter::eq("wa_nr", other));
    auto w = open();
    prompter.answers = {true, true};
    click(w.get(), "loeschen");
    EXPECT_EQ(dm.t_mandant->recordCount(), 1);
    EXPECT_TRUE(dm.t_bew->isFiltered());
    EXPECT_EQ(column("SELECT count(*) FROM bew"), QStringList{"1"});
}

TEST_F(OrganisationTest, FailedCascadeDeletesNothing) {
    const QString a = addOrganisation("OV Mitte");
    addElectionType(a, "Ratswahl");
    // Every DELETE on bew now fails with the given text, part way through the cascade.
    refuseWrites(dm.tvw_work, "bew", "DELETE", "Platte voll");
    auto w = open();
    prompter.answers = {true, true};
    click(w.get(), "loeschen");
    // Two questions and then the error report, which carries the database's text.
    ASSERT_EQ(prompter.messages.size(), 3);
    EXPECT_TRUE(prompter.messages[2].contains("Platte voll")) << prompter.messages[2].toStdString();
    EXPECT_EQ(dm.t_mandant->recordCount(), 1);
    // Each of the five tables still holds its one row, so the deletes made before the failure do
    // not persist.
    for (const char* t : {"wahlart", "wahlbereich", "vtp", "vers", "bew"})
        EXPECT_EQ(column(QString("SELECT count(*) FROM %1").arg(t)), QStringList{"1"}) << t;
}

TEST_F(OrganisationTest, PictureChosenDuringAnEntryKeepsTheEntry) {
    addOrganisation("OV Mitte");
    const QString png = writePicture("unterschrift.png", "PNG");
    writePicture("alt.bmp", "BMP");
    writePicture("foto.jpg", "JPG");
    QFile notes(tmp.filePath("bilder/notiz.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    QFile broken(tmp.filePath("bilder/kaputt.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("keine Grafik");
    broken.close();

    // The factory decides how the window's chooser is built, and the use function scripts what
    // happens while it is open.
    host.factories["TF_Stamm_Grafik"] = [this](QWidget* owner) {
        return new TF_Stamm_Grafik(services, owner);
    };
    host.uses["TF_Stamm_Grafik"] = [&](QDialog* d) {
        auto* chooser = static_cast<TF_Stamm_Grafik*>(d);
        chooser->setDirectory(tmp.filePath("bilder"));
        auto* files = chooser->findChild<QListWidget*>("Dateien");
        QStringList names;
        for (int i = 0; i < files->count(); ++i)
            names << files->item(i)->text();
        // The list goes by file name, not content: kaputt.bmp is listed although it holds no
        // image, and notiz.txt is not listed.
        EXPECT_EQ(names, (QStringList{"alt.bmp", "foto.jpg", "kaputt.bmp", "unterschrift.png"}));
        // A click on a file previews it; the arrow keys do the same.
        QListWidgetItem* picture = files->findItems("unterschrift.png", Qt::MatchExactly).value(0);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(picture).center());
        EXPECT_TRUE(chooser->hasPreview());
        QTest::keyClick(files, Qt::Key_Up); // kaputt.bmp: reported, the preview is kept
        EXPECT_EQ(files->currentItem()->text(), "kaputt.bmp");
        // The current item is kaputt.bmp, yet the saved picture below is unterschrift.png, so
        // Übernehmen takes the last picture that could be previewed.
        click(chooser, "Uebernehmen");
    };

    auto w = open();
    click(w.get(), "aendern");
    click(w.get(), "Laden");
    EXPECT_EQ(host.opened, QStringList{"TF_Stamm_Grafik"});
    // Exactly one message, the report about kaputt.bmp.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("keine lesbare Grafik"));
    // The entry opened before the chooser is still open after it closes.
    EXPECT_EQ(enabled(w.get(), {"neu", "aendern", "Speichern", "Abbrechen", "p_1", "p_3"}),
              "Speichern Abbrechen p_1 p_3");
    click(w.get(), "Speichern");
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(dm.t_mandant->picture("unterschrift_graph"), f.readAll());
}

TEST_F(OrganisationTest, LeerenLoadsTheBlankPictureOrKeepsTheSignature) {
    addOrganisation("OV Mitte");
    auto w = open();
    click(w.get(), "aendern");
    click(w.get(), "Leeren");
    // The blank picture is read from the installation's std_reports folder.
    QFile blank(root + "std_reports/leer.bmp");
    ASSERT_TRUE(blank.open(QIODevice::ReadOnly));
    const QByteArray blankBytes = blank.readAll();
    EXPECT_EQ(dm.t_mandant->picture("unterschrift_graph"), blankBytes);
    click(w.get(), "Speichern");

    // Without leer.bmp, Leeren must report the missing file and leave the current picture as it
    // is.
    QFile::remove(root + "std_reports/leer.bmp");
    click(w.get(), "aendern");
    dm.t_mandant->setPicture("unterschrift_graph", "anders");
    click(w.get(), "Leeren");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("leer.bmp"));
    EXPECT_EQ(dm.t_mandant->picture("unterschrift_graph"), QByteArray("anders"));
    click(w.get(), "Abbrechen");
    // Abbrechen restores the blank picture saved earlier, dropping the "anders" bytes.
    EXPECT_EQ(dm.t_mandant->picture("unterschrift_graph"), blankBytes);
}

} // namespace
