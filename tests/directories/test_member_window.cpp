/*
 * Drives the member directory window and the import file chooser through their widgets, found by
 * object name, and checks the results in the member and candidate tables and in the messages the
 * prompter collected. A member import runs through a menu action of the window's import button,
 * which asks the host for the chooser. chooseFile, called before the import, decides what the
 * chooser answers: an empty name cancels, and a second argument of true asks for rebuilding
 * instead of adding. The member tests start from a four-member workbook written in SetUp, so every
 * member count below is a multiple of four.
 */
#include "fixture.h"

#include "directories/U_Stamm_Mitglieder.h"
#include "directories/member_import.h"
#include "exchange/import_choice.h"
#include "ui/file_lists.h"
#include "ui/help.h"
#include "ui/table_model.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace tv;
using namespace tv::test;

namespace {

// Every test of this fixture reads the same workbook: a heading row and four members, values keyed
// by column letter. Only Hans Meier has a place (G) and a date (H); the heading row is not counted
// as a member.
class MemberWindowTest : public DirectoriesTest {
protected:
    void SetUp() override {
        DirectoriesTest::SetUp();
        writeWorkbook(
            file("mitglieder.xlsx"),
            {{"Titel", "Zusatz", "Vorname", "Nachname"},
             rowWith({{"C", "Hans"}, {"D", "Meier"}, {"G", "Hameln"}, {"H", "03.07.1967"}, {"J", "M"}}),
             rowWith({{"C", "Eva"}, {"D", "Ahrens"}, {"J", "W"}}),
             rowWith({{"C", "Ayşe"}, {"D", "Özdemir"}, {"J", "W"}}),
             rowWith({{"C", "Karl"}, {"D", "Meierhof"}, {"J", "M"}})});
    }

    // The window is shown because the tests check visibility, and Qt reports isVisible as true
    // only for shown widgets.
    std::unique_ptr<TF_Stamm_Mitglieder> openWindow() {
        auto w = std::make_unique<TF_Stamm_Mitglieder>(services);
        w->show();
        return w;
    }

    // The menu entry is found by object name, not by its text, so the label check in the first
    // test stays independent. The ASSERTs return only from this helper, not from the calling test,
    // so if the button or entry is not found the caller goes on and its later expectations fail as
    // well.
    void runImport(TF_Stamm_Mitglieder& w, const QString& mode) {
        auto* button = w.findChild<QToolButton*>("import");
        ASSERT_NE(button, nullptr);
        QAction* entry = button->menu()->findChild<QAction*>(mode);
        ASSERT_NE(entry, nullptr) << mode.toStdString();
        entry->trigger();
    }

    // Reads mtgl_auswahl of the current member row, the "Nachname, Vorname" text that search and
    // grid selection move to.
    QString current() { return dm.t_mitglieder->text("mtgl_auswahl"); }
};

TEST_F(MemberWindowTest, ImportThroughTheChooserAddsOrRebuilds) {
    auto w = openWindow();
    auto* button = w->findChild<QToolButton*>("import");
    QStringList entries;
    for (QAction* a : button->menu()->actions())
        entries << a->text();
    // The four menu entries, in this order; the tests below use import_bew_qav and import_bew_opk.
    EXPECT_EQ(entries, (QStringList{"Import - QAV (Mitgliederverwaltung ULV / Excel-Datei)",
                                    "Import - ZAF (Mitgliederverwaltung / Excel-Datei)",
                                    "Import - OPK (Mitgliederverwaltung KELPA / Excel-Datei)",
                                    "Import - Neutrale Bewerberliste / Excel-Datei"}));

    auto* grid = w->findChild<DbGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    // The first import adds four members to the empty member file and gives the first message
    // below; the second adds the same four again, since adding never replaces, which gives 8.
    chooseFile("mitglieder.xlsx");
    runImport(*w, "import_bew_qav");
    // The window asks the host for the chooser with the member job, the job for which the chooser
    // offers adding or rebuilding (see MemberJobsOfferAddingOrRebuilding).
    EXPECT_EQ(host.requested<ImportRequest>().job, FileJob::Members);
    runImport(*w, "import_bew_qav");
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 8);
    // the user learns what was read and what the member file holds now
    EXPECT_EQ(prompter.messages,
              (QStringList{
                  "4 Mitglieder aus der Datei eingelesen; die Mitgliederdatei enthält jetzt 4 Mitglieder.",
                  "4 Mitglieder aus der Datei eingelesen; die Mitgliederdatei enthält jetzt 8 Mitglieder."}));
    prompter.messages.clear();
    EXPECT_EQ(grid->model()->rowCount(), 8); // the list shows the added members at once
    // The grid is sorted by name, and every member is now present twice, so rows 0 and 1 are both
    // "Ahrens, Eva".
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "Ahrens, Eva");

    chooseFile(""); // "Abbrechen": a confirmation of an earlier opening does not count
    runImport(*w, "import_bew_qav");
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 8);

    // A rebuild asks first, and the question already names the current count (8) and the count
    // read from the file (4), so the file is read before the question is asked.
    chooseFile("mitglieder.xlsx", true);
    prompter.answers = {false}; // "Abbrechen": the eight members stay
    runImport(*w, "import_bew_qav");
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 8);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("enthält 8 Mitglieder")) << prompter.messages[0].toStdString();
    EXPECT_TRUE(prompter.messages[0].contains("durch die 4 Mitglieder"))
        << prompter.messages[0].toStdString();
    prompter.messages.clear();

    // Confirmed this time: message 0 is the question and message 1 the result, and the eight
    // members are replaced by the four from the file.
    prompter.answers = {true};
    runImport(*w, "import_bew_qav");
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages[1],
              "4 Mitglieder aus der Datei eingelesen; die Mitgliederdatei enthält jetzt 4 Mitglieder.");
    prompter.messages.clear();
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 4);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // Each member is listed once now: row 0 is Ahrens, and row 1 is Meier, whose place and date
    // from columns G and H appear in grid columns 1 and 2.
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "Ahrens, Eva");
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "Hameln");
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "03.07.1967");
}

// The file is a few bytes that the import cannot read as a sheet. Rebuilding is requested, yet
// only the error message naming the file appears and no rebuild question, so the read failure
// comes before any confirmation and the four members stay.
TEST_F(MemberWindowTest, AnUnreadableFileIsReportedAndChangesNothing) {
    importMembers(dm, MemberLayout::Qav, file("mitglieder.xlsx"), true);
    QFile bad(file("kaputt.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\xD0\xCF\x11\xE0 kein Arbeitsblatt");
    bad.close();
    auto w = openWindow();
    chooseFile("kaputt.xls", true);
    runImport(*w, "import_bew_opk");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("kaputt.xls")) << prompter.messages[0].toStdString();
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 4);
}

TEST_F(MemberWindowTest, SearchMovesToTheFirstMatchIgnoringCase) {
    importMembers(dm, MemberLayout::Qav, file("mitglieder.xlsx"), true);
    auto w = openWindow();
    auto* search = w->findChild<QLineEdit*>("suchbegriff");
    auto* grid = w->findChild<DbGrid*>("DBGrid1");
    // "meierh" moves past "Meier" to "Meierhof". "xyz" matches nothing and leaves the cursor on
    // the last match. Upper-case "OZ" still finds "Özdemir", so the match ignores case and this
    // umlaut alike.
    const std::pair<const char*, const char*> steps[] = {
        {"meier", "Meier, Hans"}, {"meierh", "Meierhof, Karl"}, {"xyz", "Meierhof, Karl"},
        {"öz", "Özdemir, Ayşe"},  {"OZ", "Özdemir, Ayşe"},      {"a", "Ahrens, Eva"}};
    for (const auto& [typed, found] : steps) {
        search->setText(QString::fromUtf8(typed));
        // The member table and the grid's current index are both checked, because the grid must
        // follow the table cursor.
        EXPECT_EQ(current(), QString::fromUtf8(found)) << typed;
        EXPECT_EQ(grid->currentIndex().data().toString(), QString::fromUtf8(found)) << typed;
    }
    // choosing a row in the list moves the member cursor
    grid->setCurrentIndex(grid->model()->index(2, 0));
    // Row 2 of the name-sorted list of four is Meierhof.
    EXPECT_EQ(current(), "Meierhof, Karl");
}

// Each block adds one more election type and opens a fresh window; the expected state depends on
// the kind ("J" or "N") and on whether areas exist.
TEST_F(MemberWindowTest, OpeningSetsTheAreaChooserAndButtonsByElectionKind) {
    const QStringList buttons{"dbcb_1", "Button1", "Button2", "Button3"};
    {
        // A "J" type with two areas: the area chooser is shown with the first area preselected,
        // and every button is enabled. The status bar joins the organisation with the type's text.
        const QString type = addElectionType("J");
        addArea(type, "1", "Nord");
        addArea(type, "2", "Süd");
        auto w = openWindow();
        EXPECT_TRUE(w->findChild<QComboBox*>("dbcb_1")->isVisible());
        EXPECT_EQ(enabled(w.get(), buttons), "dbcb_1 Button1 Button2 Button3");
        EXPECT_EQ(w->findChild<QComboBox*>("dbcb_1")->currentText(), "1 - Nord");
        EXPECT_EQ(w->findChild<QLabel*>("StatusBar1")->text(), "OV Mitte - Ratswahl/Stadt Hameln");
    }
    {
        // A "J" type without areas: the area chooser is still visible, but none of the four
        // widgets is enabled.
        addElectionType("J", "Kreiswahl");
        auto w = openWindow();
        EXPECT_TRUE(w->findChild<QComboBox*>("dbcb_1")->isVisible());
        EXPECT_EQ(enabled(w.get(), buttons), "");
    }
    {
        // For an "N" type the area chooser is hidden and the three buttons are enabled without any
        // area.
        addElectionType("N", "Landratswahl");
        auto w = openWindow();
        EXPECT_FALSE(w->findChild<QComboBox*>("dbcb_1")->isVisible());
        EXPECT_EQ(enabled(w.get(), {"Button1", "Button2", "Button3"}), "Button1 Button2 Button3");
    }
}

TEST_F(MemberWindowTest, TransferButtonsCopyTheMarkedMemberOrSayWhyNot) {
    const QString type = addElectionType("J");
    addArea(type, "1", "Nord");
    addArea(type, "2", "Süd");
    auto w = openWindow();
    // With no members, Button1 gives the empty-file message. The filter is cleared before the
    // check, so that a filtered-out candidate row could not hide.
    click(w.get(), "Button1"); // empty member file
    EXPECT_EQ(prompter.messages,
              QStringList{"Die Mitgliederdatei ist leer - es wurde kein Mitglied ausgewählt!"});
    dm.t_bew->setFilter(Filter());
    EXPECT_TRUE(dm.t_bew->isEmpty());

    importMembers(dm, MemberLayout::Qav, file("mitglieder.xlsx"), true);
    prompter.messages.clear();
    w->findChild<QLineEdit*>("suchbegriff")->setText("meier");
    auto* areas = w->findChild<QComboBox*>("dbcb_1");
    // In Qt, setCurrentIndex does not emit activated, which only user interaction sends, so the
    // test emits it to make the window take area index 1, "2 - Süd".
    areas->setCurrentIndex(1);
    emit areas->activated(1);
    click(w.get(), "Button1");
    // Button1 copies the found member into the candidates and Button3 copies it into the second
    // trusted person, both with area 2, as the checks on t_bew and t_vtp show.
    click(w.get(), "Button3");
    EXPECT_EQ(prompter.messages, QStringList(2, "Datensatz erfolgreich übernommen!"));
    dm.t_bew->setFilter(Filter());
    ASSERT_EQ(dm.t_bew->recordCount(), 1);
    EXPECT_EQ(dm.t_bew->text("bew_auswahl"), "Meier, Hans");
    EXPECT_EQ(dm.t_bew->text("wk_nr"), "2");
    EXPECT_EQ(dm.t_vtp->text("vt2_nachname"), "Meier");
    EXPECT_EQ(dm.t_vtp->text("wk_nr"), "2");
}

// The directories fixture without the member workbook.
class ImportChooserTest : public DirectoriesTest {};

TEST_F(ImportChooserTest, ListsSpreadsheetsAndConfirmsOnlyAChosenFile) {
    // The import directory is given with a trailing slash; directory() later reports it without
    // one.
    dm.ctx_import_dir = tmp.path() + "/in/";
    QDir().mkpath(tmp.filePath("in/sub"));
    // Six empty files. Only the spreadsheet and csv endings are listed, and an ending is matched
    // without regard to case (b.XLSX).
    for (const char* name : {"a.xls", "b.XLSX", "c.ods", "d.csv", "e.txt", "f.pdf"}) {
        QFile f(tmp.filePath(QString("in/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QWidget owner;
    TF_IMPORT_VERZ chooser(services, &owner, {FileJob::Streets});
    chooser.show();
    EXPECT_FALSE(chooser.answer().isValid());
    EXPECT_EQ(chooser.directory(), tmp.filePath("in"));
    // The add/rebuild group is hidden for a street job.
    EXPECT_FALSE(chooser.findChild<QWidget*>("rg_1")->isVisible());
    auto* files = chooser.findChild<QListWidget*>("FileListBox1");
    QStringList listed;
    for (int i = 0; i < files->count(); ++i)
        listed << files->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"a.xls", "b.XLSX", "c.ods", "d.csv"}));
    auto* dirs = chooser.findChild<QListWidget*>("DirectoryListBox1");
    EXPECT_EQ(dirs->item(1)->text(), "sub");

    // Weiter with no file chosen shows a message, keeps the chooser open and gives no answer.
    click(&chooser, "Weiter");
    EXPECT_EQ(prompter.messages, QStringList{"Es wurde keine Importdatei ausgewählt!"});
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_FALSE(chooser.answer().isValid());

    // Choosing a row fills the file name box. Weiter then closes the chooser and answers with the
    // full path and with rebuild off.
    files->setCurrentRow(3);
    EXPECT_EQ(chooser.findChild<QLineEdit*>("Edit1")->text(), "d.csv");
    click(&chooser, "Weiter");
    EXPECT_FALSE(chooser.isVisible());
    ASSERT_TRUE(chooser.answer().canConvert<ImportChoice>());
    EXPECT_EQ(chooser.answer().value<ImportChoice>().path, tmp.filePath("in/d.csv"));
    EXPECT_FALSE(chooser.answer().value<ImportChoice>().rebuild);
}

// Beside the lists, a directory can be typed or pasted (also a hidden one the list leaves
// out) or taken from the desktop's dialog.
TEST_F(ImportChooserTest, ADirectoryCanBeTypedOrBrowsedHiddenOnesToo) {
    dm.ctx_import_dir = tmp.path();
    const QString hidden = tmp.filePath(".versteckt");
    QDir().mkpath(hidden);
    QFile f(hidden + "/m.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QWidget owner;
    TF_IMPORT_VERZ chooser(services, &owner, {});
    showActive(&chooser);
    auto* dirs = chooser.findChild<QListWidget*>("DirectoryListBox1");
    auto* path = chooser.findChild<QLineEdit*>("Pfad");
    ASSERT_NE(path, nullptr);
    // The path box shows the start directory with the platform's separators, while directory()
    // keeps the forward slashes of tmp.path().
    EXPECT_EQ(path->text(), QDir::toNativeSeparators(tmp.path()));
    EXPECT_TRUE(dirs->findItems(".versteckt", Qt::MatchExactly).isEmpty());

    // Enter goes to the typed directory and does not press "Weiter"
    path->setFocus();
    path->setText(QDir::toNativeSeparators(hidden));
    QTest::keyClick(path, Qt::Key_Return);
    // Enter converts the native separators back, moves into the typed directory and refills the
    // file list with its one csv file.
    EXPECT_EQ(chooser.directory(), hidden);
    EXPECT_TRUE(chooser.isVisible());
    auto* files = chooser.findChild<QListWidget*>("FileListBox1");
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "m.csv");

    // a directory that is not there: a message, the chooser stays where it was
    path->setText(tmp.filePath("fehlt"));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(prompter.messages,
              QStringList{"Das Verzeichnis „" + QDir::toNativeSeparators(tmp.filePath("fehlt")) +
                          "“ gibt es nicht.\rBitte prüfen Sie die Eingabe."});
    // The message quotes the typed path in native form. Afterwards both directory() and the box
    // are back on the hidden directory.
    EXPECT_EQ(chooser.directory(), hidden);
    EXPECT_EQ(path->text(), QDir::toNativeSeparators(hidden));

    // leaving the box goes there as well
    path->setFocus();
    path->setText(tmp.path());
    files->setFocus();
    // Moving the focus out of the box applies the typed path, the same as Enter.
    EXPECT_EQ(chooser.directory(), tmp.path());

    // "Durchsuchen …" asks the desktop's dialog, starting here; a chosen file is chosen here too
    QString startedIn;
    // A lambda replaces the desktop dialog: it records the start directory and returns a file. The
    // chooser then moves into that file's directory and puts the file's name in Edit1.
    chooser.findChild<FileLists*>()->setBrowseDialog([&](QWidget*, const QString& start) {
        startedIn = start;
        return hidden + "/m.csv";
    });
    click(&chooser, "Durchsuchen");
    EXPECT_EQ(startedIn, tmp.path());
    EXPECT_EQ(chooser.directory(), hidden);
    EXPECT_EQ(chooser.findChild<QLineEdit*>("Edit1")->text(), "m.csv");
    click(&chooser, "Weiter");
    EXPECT_EQ(chooser.answer().value<ImportChoice>().path, hidden + "/m.csv");
}

TEST_F(ImportChooserTest, MemberJobsOfferAddingOrRebuilding) {
    QWidget owner;
    TF_IMPORT_VERZ chooser(services, &owner, {FileJob::Members});
    chooser.show();
    EXPECT_TRUE(chooser.findChild<QWidget*>("rg_1")->isVisible());
    // For a member job the add/rebuild group is shown, with adding preselected.
    EXPECT_TRUE(chooser.findChild<QAbstractButton*>("rb_hinzufuegen")->isChecked());
}

} // namespace

namespace {

TEST_F(ImportChooserTest, TheMemberAndChooserWindowsHaveHelpTopics) {
    QWidget owner;
    TF_IMPORT_VERZ chooser(services, &owner, {});
    TF_Stamm_Mitglieder members(services);
    // The static_casts give both windows one element type, so they fit in a single initializer
    // list.
    for (QWidget* w : {static_cast<QWidget*>(&chooser), static_cast<QWidget*>(&members)}) {
        const int context = w->property("helpContext").toInt();
        // The help context number must lead to a topic whose h1 heading is the window title with
        // the program prefix removed.
        EXPECT_TRUE(helpTopicHtml(context).contains("<h1>" + w->windowTitle().remove("Tessavon-P - ")))
            << w->windowTitle().toStdString();
    }
}

} // namespace
