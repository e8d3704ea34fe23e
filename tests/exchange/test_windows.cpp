// The export and import windows driven by their buttons: the handover roads with the export
// dialog and the protocol question, the target chooser's replace question, the import jobs.
#include "fixture.h"

#include "core/user_files.h"
#include "directories/U_IMPORT_VERZ.h"
#include "exchange/U_AUSWAHL_EXPORT_BEW.h"
#include "exchange/U_EXPORT_VERZ.h"
#include "exchange/U_EXPORT_WVS.h"
#include "exchange/U_IMPORT_WVS.h"
#include "exchange/export_dialog.h"
#include "exchange/handover.h"
#include "exchange/master_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

namespace tv::test {
namespace {

class ExchangeWindowTest : public ExchangeTest {
protected:
    // The base fixture is set up first; then each dialog the windows may open is registered with
    // the host under its id, so that opening it runs the script stored in host.uses under that id.
    void SetUp() override {
        ExchangeTest::SetUp();
        factory<TF_AUSWAHL_EXPORT_BEW>("TF_AUSWAHL_EXPORT_BEW");
        factory<ExportDialog>("ExportDialog");
        factory<TF_EXPORT_VERZ>("TF_EXPORT_VERZ");
        factory<TF_IMPORT_VERZ>("TF_IMPORT_VERZ");
        // The context export directory is pointed into the test's temporary directory, so exports
        // that use it stay inside the test.
        dm.ctx_export_dir = tmp.filePath("export");
    }
    // Registers W with the host under id, built with the test's services.
    template <typename W> void factory(const char* id) { host.add<W>(id, services); }
    // The export dialog, when opened, writes into the test's directory (or is closed).
    void exportTo(const QString& name) {
        // Assigning replaces any earlier script for the export dialog; name is captured by value,
        // so the script can run after exportTo has returned.
        host.uses["ExportDialog"] = [this, name](QDialog* d) {
            // An empty name stands for the user closing the dialog: it is cancelled before any
            // field is filled.
            if (name.isEmpty()) {
                click(d, "Abbrechen");
                return;
            }
            // During a handover the format chooser must not be enabled; the check is skipped once
            // handover is false.
            EXPECT_FALSE(d->findChild<QComboBox*>("Format")->isEnabled() && handover);
            d->findChild<QLineEdit*>("Verzeichnis")->setText(tmp.path());
            d->findChild<QLineEdit*>("Dateiname")->setText(name);
            click(d, "Exportieren");
        };
    }
    // Read only by the script from exportTo; a test sets it false where an enabled format chooser
    // is allowed.
    bool handover = true;
};

// A TVR handover of area 2 alone: the chooser switches from all areas to one, the export dialog
// gets a new name and directory, and the protocol window follows.
TEST_F(ExchangeWindowTest, TvrHandoverOfOneAreaWritesLogsAndOffersTheProtocol) {
    addListElection();
    QString proposed;
    host.uses["TF_AUSWAHL_EXPORT_BEW"] = [&](QDialog* d) {
        // The chooser sees the request the window made, addressed to the TVR receiver.
        EXPECT_EQ(host.requested<CsvHandoverRequest>().receiver, Receiver::Tvr);
        auto* oneArea = d->findChild<QRadioButton*>("rb_wahlbereich");
        EXPECT_TRUE(d->findChild<QRadioButton*>("rb_alle")->isChecked());
        // Clicking the one-area button shows the area panel, with the current area preselected.
        oneArea->click();
        EXPECT_TRUE(d->findChild<QWidget*>("p_wahlbereich")->isVisible());
        auto* areas = d->findChild<QComboBox*>("dbcb_1");
        EXPECT_EQ(areas->currentText(), "1 - Nord"); // the current area
        // setCurrentIndex does not emit activated, which Qt sends only on a user choice, so it is
        // emitted by hand for the chooser to take up area 2.
        areas->setCurrentIndex(1);
        emit areas->activated(1);
        click(d, "ExportStarten");
    };
    host.uses["ExportDialog"] = [&](QDialog* d) {
        proposed = d->findChild<QLineEdit*>("Dateiname")->text();
        // The dialog opens in the remembered handover directory; after the export that directory
        // is the test's temporary one.
        EXPECT_EQ(d->findChild<QLineEdit*>("Verzeichnis")->text(), startDirectory(FileJob::Handover));
        d->findChild<QLineEdit*>("Verzeichnis")->setText(tmp.path());
        d->findChild<QLineEdit*>("Dateiname")->setText("Bezirk Süd");
        click(d, "Exportieren");
    };
    TF_EXPORT_WVS window(services);
    click(&window, "ExportTvr");
    // The proposed name ends in 2, the number of the chosen area, and is replaced by the name
    // typed in.
    EXPECT_EQ(proposed, "TVR_OPK_Ratswahl_Stadt Hameln_2.csv");
    EXPECT_EQ(bytes(tmp.filePath("Bezirk Süd.csv")), fixture("tvr_area_2.csv"));
    EXPECT_EQ(host.opened, (QStringList{"TF_AUSWAHL_EXPORT_BEW", "ExportDialog", "TF_DRUCK_PROTOKOLL"}));
    // the protocol of one area, over the rows written
    const ProtocolRequest protocol = host.requested<ProtocolRequest>();
    EXPECT_EQ(protocol.protocol, HandoverProtocol::OneArea);
    ASSERT_TRUE(protocol.rows);
    // One CRLF ends each written row, so the protocol covers exactly the rows in the file.
    EXPECT_EQ(protocol.rows->recordCount(), fixture("tvr_area_2.csv").count("\r\n"));
    EXPECT_EQ(dm.T_export->text("datei_name"), "Bezirk Süd.csv"); // the name given in the dialog
    // The second message reports a record holding a character that came out as "?", here a name
    // with Turkish letters.
    ASSERT_EQ(prompter.messages.size(), 2);                       // where the file went, the record with "?"
    EXPECT_EQ(prompter.messages[0], Prompter::fileWrittenText("Die Übergabedatei wurde geschrieben.",
                                                              tmp.filePath("Bezirk Süd.csv")));
    EXPECT_TRUE(prompter.messages[1].endsWith("Şahin, Ayşe"));
    EXPECT_EQ(startDirectory(FileJob::Handover), tmp.path()); // the next handover starts there
}

// With all areas chosen the export is refused, since area 2 has no trusted persons; the chooser
// stays open, so a second start with area 1 alone succeeds.
TEST_F(ExchangeWindowTest, OneAreaIsHandedOverWhileAnotherLacksItsTrustedPersons) {
    const QString type = addType("J");
    addArea(type, "1", "Nord");
    addArea(type, "2", "Süd");
    addTrustedPersons(type, "1", "Vogt");
    addCandidate(type, "1", {{"bew_nr", "1"}, {"bew_auswahl", "Meier, Anna"}});
    host.uses["TF_AUSWAHL_EXPORT_BEW"] = [&](QDialog* d) {
        click(d, "ExportStarten"); // all areas: area 2 has no trusted persons yet
        d->findChild<QRadioButton*>("rb_wahlbereich")->click();
        auto* areas = d->findChild<QComboBox*>("dbcb_1");
        areas->setCurrentIndex(0);
        emit areas->activated(0);
        click(d, "ExportStarten");
        EXPECT_EQ(areas->currentText(), "1 - Nord"); // the choice stays
    };
    exportTo("bereich1");
    TF_EXPORT_WVS window(services);
    click(&window, "ExportKorvina");
    // The refusal names the area without trusted persons and comes before the message of the
    // written file.
    EXPECT_EQ(prompter.messages,
              (QStringList{"Nicht alle Vertrauenspersonen erfasst! Export nicht möglich "
                           "!\rOhne Vertrauenspersonen: Wahlbereich 2",
                           Prompter::fileWrittenText("Die Übergabedatei wurde geschrieben.",
                                                     tmp.filePath("bereich1.csv"))}));
    EXPECT_EQ(host.opened, (QStringList{"TF_AUSWAHL_EXPORT_BEW", "ExportDialog", "TF_DRUCK_PROTOKOLL"}));
    EXPECT_EQ(bytes(tmp.filePath("bereich1.csv")), QByteArray("1;Meier, Anna\r\n"));
    EXPECT_EQ(dm.T_export->text("datei_name"), "bereich1.csv");

    // Cleared so that the next export's checks see only what it opens and says.
    host.opened.clear();
    prompter.messages.clear();
    // The municipal workbook needs every area, so the same refusal comes and no window is opened.
    click(&window, "ExportGemeinde"); // the municipal workbook holds every area
    EXPECT_EQ(prompter.messages.value(0), "Nicht alle Vertrauenspersonen erfasst! Export nicht möglich "
                                          "!\rOhne Vertrauenspersonen: Wahlbereich 2");
    EXPECT_TRUE(host.opened.isEmpty());
}

TEST_F(ExchangeWindowTest, ClosingTheDialogWritesNothingLogsNothingAndOffersNoProtocol) {
    const QString type = addType("N");
    addCandidate(type, "", {{"bew_nachname", "Meier"}});
    // A log entry written beforehand shows that the cancelled export leaves the log as it was.
    writeExportLog(dm, "vorher.csv", "alt");
    exportTo("");
    TF_EXPORT_WVS window(services);
    click(&window, "ExportKorvina");
    EXPECT_EQ(host.opened, QStringList{"ExportDialog"});
    EXPECT_EQ(dm.T_export->text("datei_name"), "vorher.csv");
    EXPECT_TRUE(QDir(tmp.path()).entryList({"*.csv"}).isEmpty());
}

// A municipal handover of a direct election opens no chooser and no export dialog: the workbook
// goes under a fixed name into the user files' handover folder, and only the protocol window
// opens.
TEST_F(ExchangeWindowTest, MunicipalHandoverOfADirectElection) {
    const QString type = addType("N");
    addCandidate(type, "", {{"bew_nachname", "Meier"}});
    TF_EXPORT_WVS window(services);
    click(&window, "ExportGemeinde");
    EXPECT_EQ(host.opened, QStringList{"TF_DRUCK_PROTOKOLL"});
    EXPECT_EQ(host.requested<ProtocolRequest>().protocol, HandoverProtocol::Direct);
    const QString file = userFilesFolder() + "/Übergabedateien/TV_OPK_Ratswahl_Stadt Hameln.xls";
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(prompter.messages,
              QStringList{Prompter::fileWrittenText("Die Übergabedatei wurde geschrieben.", file)});
    EXPECT_EQ(dm.T_export->text("datei_typ"), "TESSAVON - Übergabedatei / Direktwahlen");
}

// A free export: every preset field is removed, first and last name are added, the last name is
// moved to the top and captioned, and the choice is remembered.
TEST_F(ExchangeWindowTest, FreeExportInTheChosenFieldsRemembered) {
    const QString type = addListElection();
    dm.t_wahlbereich->setFilter(Filter::eq("wahlber_nr", "1"));
    handover = false;
    host.uses["ExportDialog"] = [&](QDialog* d) {
        d->findChild<QComboBox*>("Format")->setCurrentIndex(0); // CSV
        auto* chosen = d->findChild<QTableWidget*>("ExportierteFelder");
        // Removing the top row repeatedly empties the table whatever it held.
        while (chosen->rowCount() > 0) {
            chosen->setCurrentCell(0, 0);
            click(d, "Entfernen");
        }
        auto* available = d->findChild<QListWidget*>("VerfuegbareFelder");
        for (const char* f : {"BEW_VORNAME", "BEW_NACHNAME"}) {
            // The selection is cleared first, so that each add takes exactly one field.
            available->clearSelection();
            available->findItems(f, Qt::MatchExactly)[0]->setSelected(true);
            click(d, "Hinzufuegen");
        }
        // After the two adds the last name is in row 1; moving it up puts it in row 0, whose
        // caption is then set to "Name".
        chosen->setCurrentCell(1, 1);
        click(d, "NachOben");
        chosen->item(0, 1)->setText("Name");
        d->findChild<QCheckBox*>("Kopfzeile")->setChecked(true);
        d->findChild<QLineEdit*>("Verzeichnis")->setText(tmp.path());
        d->findChild<QLineEdit*>("Dateiname")->setText("frei");
        click(d, "Exportieren");
    };
    TF_EXPORT_WVS window(services);
    click(&window, "ExportFrei");
    // The bytes 0xFC are ü in Latin-1, so the file is written one byte per character; the header
    // line uses the caption where one was given.
    EXPECT_EQ(bytes(tmp.filePath("frei.csv")), QByteArray("Name;BEW_VORNAME\r\nM\xFCller;J\xFCrgen\r\n"));
    EXPECT_EQ(host.opened, QStringList{"ExportDialog"}); // no log, no protocol
    // The remembered settings keep the field order after the move, the caption and the header
    // choice.
    const ExportSettings remembered = loadFreeExportSettings(host.requested<ExportRequest>().fields);
    EXPECT_EQ(remembered.fields, (QStringList{"BEW_NACHNAME", "BEW_VORNAME"}));
    EXPECT_EQ(remembered.captions.value(0), "Name");
    EXPECT_TRUE(remembered.header);
    // Marks type as used, since the test does not read it.
    Q_UNUSED(type);
}

// An existing master data file of the same name must be confirmed before it is replaced; the first
// answer keeps the chooser open, the second lets the export go on.
TEST_F(ExchangeWindowTest, TargetChooserAsksBeforeReplacing) {
    addType("J");
    const QString existing = QDir(startDirectory(FileJob::MasterData)).filePath("tv_stamm_vertretungen.xls");
    // Opening for writing creates an empty file, so a size above zero afterwards shows that it was
    // replaced.
    QFile(existing).open(QIODevice::WriteOnly);
    // The prompter's answers are used in order: first "Nein", then "Ja".
    prompter.answers = {false, true};
    host.uses["TF_EXPORT_VERZ"] = [&](QDialog* d) {
        auto* name = d->findChild<QLineEdit*>("Edit1");
        EXPECT_EQ(name->text(), "tv_stamm_vertretungen.xls");
        click(d, "Weiter"); // "Nein": stays open, name unchanged
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(name->text(), "tv_stamm_vertretungen.xls");
        click(d, "Weiter"); // "Ja"
        EXPECT_FALSE(d->isVisible());
    };
    TF_EXPORT_WVS window(services);
    click(&window, "ExportStammKw");
    EXPECT_EQ(prompter.messages, (QStringList{"Soll die bestehende Datei ersetzt werden ?",
                                              "Soll die bestehende Datei ersetzt werden ?",
                                              Prompter::fileWrittenText("EXPORT BEENDET !", existing)}));
    EXPECT_EQ(host.requested<ExportTargetRequest>().job, FileJob::MasterData);
    EXPECT_GT(QFileInfo(existing).size(), 0);

    // A cancelled target chooser on backup writes nothing and shows no message.
    host.uses["TF_EXPORT_VERZ"] = [&](QDialog* d) { click(d, "Abbrechen"); };
    prompter.messages.clear();
    click(&window, "Sicherung");
    EXPECT_TRUE(prompter.messages.isEmpty()); // not confirmed: nothing written, nothing said
}

// A backup written through the export window is found and restored through the import window.
TEST_F(ExchangeWindowTest, BackupAndRestoreThroughTheWindows) {
    const QString type = addListElection();
    host.uses["TF_EXPORT_VERZ"] = [&](QDialog* d) {
        d->findChild<QLineEdit*>("Edit1")->setText("sicherung.xls");
        click(d, "Weiter");
    };
    {
        // The export window lives in its own scope and is destroyed before the import window is
        // opened.
        TF_EXPORT_WVS window(services);
        click(&window, "Sicherung");
    }
    const QString backups = userFilesFolder() + "/Sicherungen";
    EXPECT_EQ(prompter.messages,
              QStringList{Prompter::fileWrittenText("SICHERUNG BEENDET !", backups + "/sicherung.xls")});
    host.uses["TF_IMPORT_VERZ"] = [&](QDialog* d) {
        // The host opens this id as TF_IMPORT_VERZ, so the cast reaches its directory().
        auto* chooser = static_cast<TF_IMPORT_VERZ*>(d);
        EXPECT_EQ(host.requested<ImportRequest>().job, FileJob::Backup);
        EXPECT_EQ(chooser->directory(), backups); // where the backup was just written
        // the one backup there is chosen already
        EXPECT_EQ(chooser->findChild<QLineEdit*>("Edit1")->text(), "sicherung.xls");
        click(chooser, "Weiter");
    };
    TF_IMPORT_WVS window(services);
    click(&window, "Ruecksichern");
    // Only the start of the last message is checked.
    EXPECT_TRUE(prompter.messages.last().startsWith("RÜCKSICHERUNG BEENDET !"));
    Query q(&dm.tvw_work, "SELECT count(*) AS n FROM bew");
    q.open();
    // The count is read back as text, so it is compared with the string "4".
    EXPECT_EQ(q.text("n"), "4");
    Q_UNUSED(type);
}

} // namespace
} // namespace tv::test
