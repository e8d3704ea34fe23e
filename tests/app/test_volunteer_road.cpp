// The road a new volunteer walks with a list election of two areas: the new election type is
// active without the context chooser, a form is saved under a name that says what it is in
// the documents folder, area 1 is handed over while area 2 still lacks its trusted persons,
// and a backup is restored from where it was written as a type that can be told apart.
#include "../elections/fixture.h"

#include "core/user_files.h"
#include "directories/U_IMPORT_VERZ.h"
#include "elections/U_Stamm_Wahlart.h"
#include "exchange/U_AUSWAHL_EXPORT_BEW.h"
#include "exchange/U_EXPORT_VERZ.h"
#include "exchange/U_EXPORT_WVS.h"
#include "exchange/U_IMPORT_WVS.h"
#include "exchange/export_dialog.h"
#include "exchange/handover.h"
#include "reports/catalogue.h"
#include "reports/engine/report_engine.h"
#include "reports/engine/report_preview.h"
#include "reports/forms.h"
#include "reports/program_output.h"
#include "reports/report_data.h"

#include <QDate>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>

using namespace tv;
using namespace tv::test;

namespace {

class VolunteerRoadTest : public ElectionsTest {
protected:
    template <typename W> void factory(const char* id) { host.add<W>(id, services); }
};

} // namespace

TEST_F(VolunteerRoadTest, FromANewElectionTypeToAHandedOverAreaAndARestoredBackup) {
    QSettings().remove("Dateien"); // the desktop's own documents directory, as on a first start
    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Tessavon-P";
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");

    // a new list election becomes the active type as it is saved
    {
        TF_Stamm_Wahlart w(services);
        showActive(&w);
        click(&w, "neu");
        type(&w, "wahlart_text", "Rat der Gemeinde");
        type(&w, "wahlgebiet_text", "Gemeinde Musterstadt");
        prompter.answers = {false}; // no areas from this window
        click(&w, "Speichern");
        click(&w, "Beenden");
    }
    EXPECT_EQ(dm.statusLine2(), "OV Mitte - Rat der Gemeinde/Gemeinde Musterstadt");
    EXPECT_EQ(rows("SELECT wa_kennz FROM wahlart"), QStringList{"X"});
    const QString type = dm.t_wahlart->text("nr");
    addArea(type, "1", "Nord");
    addArea(type, "2", "Süd");
    addTrusted(type, "1"); // area 2 has none yet
    insert("bew",
           {"wa_nr", "wk_nr", "bew_wk_nr", "wk_bez", "bew_nr", "bew_nachname", "bew_vorname", "bew_auswahl",
            "bew_gebdat", "bew_staat_schl"},
           {type, "1", "1", "Nord", "1", "Brandt", "Frieda", "Brandt, Frieda", "03.07.1967", "000"});
    addAssembly(type, "1, 2");
    dm.t_bew->refresh();

    // the Wahlvorschlag of area 1 is saved from the preview in the forms folder
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    ASSERT_TRUE(dm.t_wahlbereich->locate("wahlber_nr", "1"));
    dm.t_bew->setFilter(areaBlock(dm));
    dm.t_vtp->setFilter(areaBlock(dm));
    const QString form = templatePath(dm.ctx_report_dir, "\\rep_052559.qr2");
    DmLtReportData data(dm);
    report::ReportPreview preview(report::renderTemplate(form, data));
    preview.setSaveOptions(previewSaveOptions(dm, prompter, form));
    QString offered;
    prompter.messages.clear();
    preview.setFileChooser([&](QWidget*, const QString& start, const QString&) { return offered = start; });
    click(&preview, "Speichern");
    const QString pdf = documents + "/Formulare/Formblatt_052-559_Wahlbereich_1_Nord_" + today + ".pdf";
    EXPECT_EQ(offered, pdf);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(prompter.messages.value(0), Prompter::fileWrittenText("Die Datei wurde gespeichert.", pdf));

    // area 1 is handed over although area 2 has no trusted persons yet
    factory<TF_AUSWAHL_EXPORT_BEW>("TF_AUSWAHL_EXPORT_BEW");
    factory<ExportDialog>("ExportDialog");
    factory<TF_EXPORT_VERZ>("TF_EXPORT_VERZ");
    factory<TF_IMPORT_VERZ>("TF_IMPORT_VERZ");
    host.uses["TF_AUSWAHL_EXPORT_BEW"] = [](QDialog* d) {
        d->findChild<QRadioButton*>("rb_wahlbereich")->click();
        choose(d, "dbcb_1", "1 - Nord");
        click(d, "ExportStarten");
    };
    host.uses["ExportDialog"] = [](QDialog* d) { click(d, "Exportieren"); };
    host.uses["TF_EXPORT_VERZ"] = [](QDialog* d) { click(d, "Weiter"); };
    prompter.messages.clear();
    {
        TF_EXPORT_WVS w(services);
        click(&w, "ExportKorvina");
        const QString handover = documents + "/Übergabedateien/KOR_" + nameStem(dm) + "_1.csv";
        EXPECT_TRUE(QFileInfo::exists(handover));
        EXPECT_TRUE(prompter.messages.contains(
            Prompter::fileWrittenText("Die Übergabedatei wurde geschrieben.", handover)));
        EXPECT_TRUE(host.opened.contains("TF_DRUCK_PROTOKOLL"));

        prompter.messages.clear();
        click(&w, "Sicherung");
    }
    const QString backup =
        documents + "/Sicherungen/sich_Rat der Gemeinde_Gemeinde Musterstadt_" + today + ".xls";
    EXPECT_EQ(prompter.messages, QStringList{Prompter::fileWrittenText("SICHERUNG BEENDET !", backup)});

    // the restore opens where the backup was just written
    host.uses["TF_IMPORT_VERZ"] = [&](QDialog* d) {
        auto* chooser = static_cast<TF_IMPORT_VERZ*>(d);
        EXPECT_EQ(chooser->directory(), documents + "/Sicherungen");
        const auto found = d->findChild<QListWidget*>("FileListBox1")
                               ->findItems(QFileInfo(backup).fileName(), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found[0]->setSelected(true);
        click(d, "Weiter");
    };
    {
        TF_IMPORT_WVS w(services);
        click(&w, "Ruecksichern");
    }
    const QStringList names = rows("SELECT wahlart_ausw, wahlart_bez, wahlgeb_bez FROM wahlart ORDER BY nr");
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(
        names[1].startsWith("Rat der Gemeinde - Gemeinde Musterstadt (Rücksicherung vom " + today + " "));
    EXPECT_TRUE(names[1].endsWith(")|Rat der Gemeinde|Gemeinde Musterstadt"));
    EXPECT_EQ(prompter.messages.last(), "RÜCKSICHERUNG BEENDET !\r\rDie Wahlart wurde als „" +
                                            names[1].section('|', 0, 0) +
                                            "“ angelegt.\rÜber „Datei“ – „Aktive Wahlart wechseln“ wird sie "
                                            "zur aktiven Wahlart.");
    EXPECT_NE(names[0].section('|', 0, 0), names[1].section('|', 0, 0));
}
