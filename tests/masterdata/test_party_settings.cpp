/*
 * Tests the program settings window TF_STAMM_PROG and the party window TF_Stamm_Partei. The street
 * setting str_verz lives in the t_stamm row, while the user files folder and the database server
 * are kept per workstation in QSettings under "Dateien" and "Datenbankserver". Each test clears
 * the QSettings group it uses before and after it, so values from other runs do not leak in. Both
 * windows follow the same pattern: fields locked until Ändern, then Speichern or Abbrechen, and a
 * refused save leaves the entry open with a message from the prompter.
 */
#include "fixture.h"

#include "core/startup.h"
#include "core/user_files.h"
#include "masterdata/U_STAMM_PROG.h"
#include "masterdata/U_Stamm_Grafik.h"
#include "masterdata/U_Stamm_Partei.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>

using namespace tv;
using namespace tv::test;

namespace {

class PartySettingsTest : public MasterDataTest {
protected:
    // Writes the value straight into the first t_stamm row, bypassing the window, so each case
    // starts from a known stored value.
    void setStreetSetting(const QString& value) {
        dm.t_stamm->first();
        dm.t_stamm->edit();
        dm.t_stamm->setText("str_verz", value);
        dm.t_stamm->post();
    }
};

TEST_F(PartySettingsTest, StreetSetting) {
    struct Case {
        const char* name;
        QString stored;
        QStringList commands;
        bool toggle;
        QString expected;
    };
    // An empty stored value stays empty after Abbrechen, but Speichern writes "N" even without a
    // tick, because the box's state is saved whatever was stored.
    const Case cases[] = {
        {"empty, Ändern then Abbrechen", "", {"aendern", "Abbrechen"}, false, ""},
        {"empty, Ändern then Speichern", "", {"aendern", "Speichern"}, false, "N"},
        {"empty, switched on", "", {"aendern"}, true, "J"},
        {"J, switched off", "J", {"aendern"}, true, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStreetSetting(c.stored);
        TF_STAMM_PROG w(services);
        auto* box = w.findChild<QCheckBox*>("str_verz");
        // Only exactly "J" shows as ticked; an empty value counts as unticked.
        EXPECT_EQ(box->isChecked(), c.stored == "J");
        EXPECT_EQ(enabled(&w, {"aendern", "Speichern", "Abbrechen", "Beenden"}), "aendern Beenden");
        for (const QString& command : c.commands)
            click(&w, command);
        // Toggle cases open the entry and leave it open, then tick or untick the box and save.
        if (c.toggle) {
            EXPECT_EQ(enabled(&w, {"aendern", "Speichern", "Abbrechen", "Beenden"}), "Speichern Abbrechen");
            box->click();
            click(&w, "Speichern");
        }
        EXPECT_EQ(dm.t_stamm->text("str_verz"), c.expected);
        EXPECT_EQ(box->isChecked(), c.expected == "J");
    }
}

TEST_F(PartySettingsTest, FolderForTheUsersFilesIsSetSavedAndKeptOnCancel) {
    // Removing the group makes the default folder apply when the window opens.
    QSettings().remove("Dateien");
    TF_STAMM_PROG w(services);
    auto* folder = w.findChild<QLineEdit*>("ordner_dateien");
    EXPECT_EQ(folder->text(), defaultUserFilesFolder());
    EXPECT_TRUE(folder->isReadOnly());

    const QString chosen = QDir(tmp.path()).filePath("Wahl 2026");
    click(&w, "aendern");
    type(&w, "ordner_dateien", chosen);
    click(&w, "Speichern");
    EXPECT_EQ(userFilesFolder(), chosen);
    // Saving creates the chosen folder when it does not exist yet.
    EXPECT_TRUE(QDir(chosen).exists());
    // The backup start directory is derived from the chosen folder, e.g. "…/Wahl
    // 2026/Sicherungen".
    EXPECT_EQ(startDirectory(FileJob::Backup), chosen + "/Sicherungen");

    click(&w, "aendern");
    type(&w, "ordner_dateien", tmp.filePath("anders"));
    click(&w, "Abbrechen");
    EXPECT_EQ(folder->text(), chosen);
    EXPECT_EQ(userFilesFolder(), chosen);

    // a folder that cannot be made is refused with a message, and the entry stays open
    QFile blocker(tmp.filePath("datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below an ordinary file cannot be created, and a relative path is refused as well;
    // both leave the saved folder unchanged.
    for (const QString& bad : {tmp.filePath("datei/unter"), QString("relativ/ordner")}) {
        click(&w, "aendern");
        type(&w, "ordner_dateien", bad);
        click(&w, "Speichern");
        ASSERT_FALSE(prompter.messages.isEmpty());
        EXPECT_TRUE(prompter.messages.last().startsWith("Der Ordner „")) << bad.toStdString();
        EXPECT_EQ(w.mode(), RecordEditingWindow::Mode::Editing);
        EXPECT_EQ(userFilesFolder(), chosen);
        // Abbrechen ends the open entry so the next round starts again from browsing.
        click(&w, "Abbrechen");
    }

    // emptied, the default applies again
    click(&w, "aendern");
    // An emptied field saves the default folder and shows it again.
    folder->clear();
    click(&w, "Speichern");
    EXPECT_EQ(userFilesFolder(), defaultUserFilesFolder());
    EXPECT_EQ(folder->text(), defaultUserFilesFolder());
    QSettings().remove("Dateien");
}

// The database server is the workstation's own setting, tested before it is saved; the
// password is never asked for nor kept.
TEST_F(PartySettingsTest, TheDatabaseServerIsTestedAndSavedAsTheWorkstationsSetting) {
    QSettings().remove("Datenbankserver");
    TF_STAMM_PROG w(services);
    auto* host = w.findChild<QLineEdit*>("server_host");
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isReadOnly());
    click(&w, "aendern");

    // a server that cannot be reached says so
    type(&w, "server_host", "nirgends.invalid");
    click(&w, "Verbindung_testen");
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.messages.last().contains("Der Datenbankserver ist nicht erreichbar"))
        << prompter.messages.last().toStdString();

    // the test suite's own server, when there is one
    const QString server = qEnvironmentVariable("TV_TEST_POSTGRESQL");
    // Takes the text after "host=" up to the next space, e.g. "host=/tmp dbname=x" gives "/tmp";
    // without the variable the result is empty and this part is skipped.
    const QString socket = server.section("host=", 1).section(' ', 0, 0);
    if (!socket.isEmpty()) {
        type(&w, "server_host", socket);
        type(&w, "server_rolle", "tessavon");
        type(&w, "server_datenbank", "postgres");
        click(&w, "Verbindung_testen");
        EXPECT_TRUE(prompter.messages.last().startsWith("Verbindung hergestellt: PostgreSQL "))
            << prompter.messages.last().toStdString();
    }

    type(&w, "server_host", "db.ov-mitte.example");
    // "54x" is not a number, so the save is refused with a message and the entry stays open.
    type(&w, "server_port", "54x");
    click(&w, "Speichern");
    EXPECT_EQ(prompter.messages.last(), "Der Port muss eine Zahl von 1 bis 65535 sein.");
    EXPECT_EQ(w.mode(), RecordEditingWindow::Mode::Editing);
    type(&w, "server_port", "5433");
    type(&w, "server_datenbank", "wahl's");
    type(&w, "server_rolle", "ov");
    click(&w, "Speichern");
    // Each value is quoted in single quotes with an inner quote escaped as \', and the stored
    // string holds no password.
    EXPECT_EQ(
        databaseSetting(),
        "host='db.ov-mitte.example' port='5433' dbname='wahl\\'s' user='ov' application_name='Tessavon P'");

    click(&w, "aendern");
    type(&w, "server_host", "anders");
    click(&w, "Abbrechen");
    EXPECT_EQ(host->text(), "db.ov-mitte.example");
    QSettings().remove("Datenbankserver");
    EXPECT_EQ(databaseSetting(), "");
}

TEST_F(PartySettingsTest, EnterOnTheSettingMovesOnWithoutTickingIt) {
    setStreetSetting("J");
    TF_STAMM_PROG w(services);
    // The window must be shown and active for focus checks to work.
    showActive(&w);
    click(&w, "aendern");
    auto* box = w.findChild<QCheckBox*>("str_verz");
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Return moves focus away from the box, like Tab, without toggling it, and the entry stays
    // open.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(dm.t_stamm->isEditing());
}

TEST_F(PartySettingsTest, PartyDesignationAndLogo) {
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(tmp.filePath("logo.bmp"), "BMP"));
    host.factories["TF_Stamm_Grafik"] = [this](QWidget* owner) {
        return new TF_Stamm_Grafik(services, owner);
    };
    host.uses["TF_Stamm_Grafik"] = [&](QDialog* d) {
        auto* chooser = static_cast<TF_Stamm_Grafik*>(d);
        chooser->setDirectory(tmp.path());
        auto* files = chooser->findChild<QListWidget*>("Dateien");
        // The file is made current without a click and Übernehmen takes it; no preview is needed
        // for this.
        files->setCurrentItem(files->findItems("logo.bmp", Qt::MatchExactly).value(0));
        click(chooser, "Uebernehmen");
    };

    TF_Stamm_Partei w(services);
    const QStringList controls{"aendern", "Speichern", "Abbrechen", "Beenden"};
    EXPECT_EQ(enabled(&w, controls), "aendern Beenden");
    click(&w, "aendern");
    EXPECT_EQ(enabled(&w, controls), "Speichern Abbrechen");
    QTest::keyClicks(w.findChild<QLineEdit*>("p_bez"), "Offene Partei Kommunal");
    QTest::keyClicks(w.findChild<QLineEdit*>("p_bez_kurz"), "OPK");
    click(&w, "Laden");
    // Using the chooser does not end the entry.
    EXPECT_EQ(enabled(&w, controls), "Speichern Abbrechen"); // the entry survives the chooser
    click(&w, "Speichern");
    EXPECT_EQ(enabled(&w, controls), "aendern Beenden");
    EXPECT_EQ(dm.t_stamm->text("p_bez"), "Offene Partei Kommunal");
    EXPECT_EQ(dm.t_stamm->text("p_bez_kurz"), "OPK");
    QFile f(tmp.filePath("logo.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(dm.t_stamm->picture("logo"), f.readAll());
    // Loading a valid BMP produces no message.
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
}

// A t_stamm row already in edit when the window opens puts the window straight into editing, and
// Abbrechen ends that edit.
TEST_F(PartySettingsTest, PartyWindowOpenedWithTheRowInEditStartsEditing) {
    dm.t_stamm->first();
    dm.t_stamm->edit();
    TF_Stamm_Partei w(services);
    EXPECT_EQ(enabled(&w, {"aendern", "Speichern", "Abbrechen", "Beenden"}), "Speichern Abbrechen");
    EXPECT_TRUE(dm.t_stamm->isEditing());
    click(&w, "Abbrechen");
    EXPECT_EQ(enabled(&w, {"aendern", "Speichern", "Abbrechen", "Beenden"}), "aendern Beenden");
}

} // namespace
