/*
 * Tests the first-start assistant on the shared master-data fixture and, in one case, on a fresh
 * data root. The fixture's RecordingHost records which ids were opened. useRealWindows makes it
 * build the real windows through the program's registry, and host.uses scripts what happens inside
 * each window, so clicks in the assistant open real maintenance windows that the scripts fill.
 * marks reads the assistant's four status labels. The cases check when import is allowed, the
 * context line without an organisation, which rows become the marked context on closing, and that
 * a second start finds its context without the assistant.
 */
#include "../masterdata/fixture.h"

#include "app/U_Hinweis_Erstinstallation.h"
#include "app/windows.h"
#include "ui/window_host.h"

#include <QLabel>
#include <QLineEdit>

using namespace tv;
using namespace tv::test;

namespace {

// The real windows, created through the program's registry and used by the callbacks.
void useRealWindows(RecordingHost& host, Services services) {
    // The shared pointer keeps the registry alive inside the factories after this function
    // returns.
    auto registry = std::make_shared<WindowRegistry>();
    registerWindows(*registry, services);
    // Only these four ids get real windows here.
    for (const char* id :
         {"TF_Hinweis_Erstinstallation", "TF_Stamm_Partei", "TF_Stamm_Mandant", "TF_Stamm_User"})
        host.factories[id] = [registry, id = QString(id)](QWidget* owner) {
            return registry->create(id, owner);
        };
}

// The four labels joined with '|', e.g. "OK|OK|FEHLT !|OK" when only the third reads "FEHLT !".
QString marks(QWidget* assistant) {
    QStringList out;
    for (const char* name : {"p_1", "p_2", "p_3", "p_4"})
        out << assistant->findChild<QLabel*>(name)->text();
    return out.join('|');
}

class AssistantTest : public MasterDataTest {};

TEST_F(AssistantTest, ImportNeedsAnOrganisationFirst) {
    TF_Hinweis_Erstinstallation w(services);
    // Without an organisation row, import is refused with a message and nothing opens; once one is
    // posted, the same click opens the import window.
    click(&w, "Import");
    EXPECT_EQ(prompter.messages, QStringList{"Erfassen Sie erst die Adressdaten Ihrer Parteiorganisation!"});
    EXPECT_TRUE(host.opened.isEmpty());
    dm.t_mandant->append();
    dm.t_mandant->setText("beh_bez_01", "OV Mitte");
    dm.t_mandant->post();
    click(&w, "Import");
    EXPECT_EQ(host.opened, QStringList{"TF_IMPORT_WVS"});
}

// Before the first organisation the context line says so instead of showing " - /".
TEST_F(AssistantTest, BeforeTheFirstOrganisationTheContextLineSaysSo) {
    TF_Hinweis_Erstinstallation w(services);
    w.show();
    click(&w, "Beenden");
    EXPECT_EQ(dm.statusLine2(), "Noch keine Organisation erfasst");
}

TEST_F(AssistantTest, ClosingMakesTheCurrentRowsTheMarkedContext) {
    // Two organisations, the first marked with X; OV Nord is current after the loop and must take
    // the mark on closing.
    for (const char* bez : {"OV Mitte", "OV Nord"}) {
        dm.t_mandant->append();
        dm.t_mandant->setText("beh_bez_01", bez);
        dm.t_mandant->setText("auswahl", bez);
        dm.t_mandant->setText("md_kennz", QString(bez) == "OV Mitte" ? "X" : "");
        dm.t_mandant->post();
    }
    for (const char* bez : {"Ratswahl", "Bürgermeisterwahl"})
        dm.tvw_work.exec(
            "INSERT INTO wahlart (md_nr, wahlart_bez, wahlgeb_bez, wahlbereich, wa_kennz) VALUES ('2', ?, "
            "'Stadt', ?, ?)",
            {bez, QString(bez) == "Ratswahl" ? "J" : "N", QString(bez) == "Ratswahl" ? "X" : ""});
    // Filtering to md_nr 2 and going last makes Bürgermeisterwahl current, so closing should move
    // the mark to it from Ratswahl.
    dm.t_wahlart->setFilter(Filter::eq("md_nr", "2"));
    dm.t_wahlart->last();
    // A user and a party name are added so all four marks read OK.
    addUser("Erika");
    dm.t_stamm->first();
    dm.t_stamm->edit();
    dm.t_stamm->setText("p_bez", "Offene Partei Kommunal");
    dm.t_stamm->post();

    // Each call creates, shows and closes a fresh assistant and returns the marks it showed before
    // closing.
    auto close = [&] {
        TF_Hinweis_Erstinstallation w(services);
        w.show();
        const QString shown = marks(&w);
        click(&w, "Beenden");
        return shown;
    };
    // Everything there: the assistant still opens and still rewrites the marks.
    EXPECT_EQ(close(), "OK|OK|OK|OK");
    // The second line is organisation, then election type and its area label; ctx_wahlbereich
    // takes N from the newly marked type.
    EXPECT_EQ(dm.statusLine2(), "OV Nord - Bürgermeisterwahl/Stadt");
    EXPECT_EQ(dm.statusLine1(), "Kommunalwahlen Niedersachsen / Benutzer: Erika");
    EXPECT_EQ(dm.ctx_wahlbereich, "N");
    // Exactly one election type carries the mark after closing.
    Statement st = dm.tvw_work.prepare("SELECT wahlart_bez FROM wahlart WHERE wa_kennz = 'X'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "Bürgermeisterwahl");
    EXPECT_FALSE(st.step());
    dm.t_mandant->first();
    EXPECT_TRUE(dm.t_mandant->locate("md_kennz", "X"));
    EXPECT_EQ(dm.t_mandant->text("beh_bez_01"), "OV Nord");

    // No election type in the current filter: none marked, the kind is empty.
    dm.t_mandant->first();
    // No election type matches md_nr 1, so the third mark fails, the line ends in " - /" and the
    // kind is empty; first() made OV Mitte current, and it now holds the mark.
    dm.t_wahlart->setFilter(Filter::eq("md_nr", "1"));
    EXPECT_EQ(close(), "OK|OK|FEHLT !|OK");
    EXPECT_EQ(dm.statusLine2(), "OV Mitte - /");
    EXPECT_EQ(dm.ctx_wahlbereich, "");
    dm.t_mandant->last();
    EXPECT_TRUE(dm.t_mandant->locate("md_kennz", "X"));
    EXPECT_EQ(dm.t_mandant->text("beh_bez_01"), "OV Mitte");
}

// A newcomer on an empty data root: the assistant opens, party, organisation and user are
// entered through it, and the next start returns to that context.
TEST(FirstStart, AssistantLeadsToAWorkingContext) {
    // Program and user roots lie in a temporary directory; only the program directory exists
    // beforehand.
    QTemporaryDir tmp;
    const QString program = tmp.filePath("prog/");
    const QString userRoot = tmp.filePath("user/");
    QDir().mkpath(program);
    MemoryRegistry registry;
    ScriptPrompter prompter;
    RecordingHost host;
    const StartupPaths paths = resolveStartupPaths(program, userRoot);

    // dm is held by unique_ptr so it can be destroyed before the second start on the same
    // registry.
    auto dm = std::make_unique<DmLt>(registry);
    Services services{*dm, prompter, host};
    useRealWindows(host, services);
    QString marksBeforeClosing;
    // The assistant starts with all four marks failing and opens party, organisation and user in
    // turn; its marks are recorded before Beenden.
    host.uses["TF_Hinweis_Erstinstallation"] = [&](QDialog* w) {
        EXPECT_EQ(marks(w), "FEHLT !|FEHLT !|FEHLT !|FEHLT !");
        click(w, "Partei");
        click(w, "Organisation");
        click(w, "Benutzer");
        marksBeforeClosing = marks(w);
        click(w, "Beenden");
    };
    host.uses["TF_Stamm_Partei"] = [&](QDialog* w) {
        // The party window opens with an entry already open, so only Speichern, Abbrechen and the
        // panels are on.
        EXPECT_EQ(enabled(w, {"aendern", "Speichern", "Abbrechen", "Beenden", "p_1", "p_2"}),
                  "Speichern Abbrechen p_1 p_2");
        type(w, "p_bez", "Offene Partei Kommunal");
        type(w, "p_bez_kurz", "OPK");
        click(w, "Speichern");
        click(w, "Beenden");
    };
    host.uses["TF_Stamm_Mandant"] = [&](QDialog* w) {
        // The organisation window has no rows yet: only neu and Beenden.
        EXPECT_EQ(enabled(w, {"neu", "aendern", "loeschen", "Beenden"}), "neu Beenden");
        click(w, "neu");
        type(w, "beh_bez_01", "OV Mitte");
        type(w, "beh_bez_02", "Hannover");
        click(w, "Speichern");
        click(w, "Beenden");
    };
    host.uses["TF_Stamm_User"] = [&](QDialog* w) {
        // The user window also opens in an entry, with the chooser off.
        EXPECT_EQ(enabled(w, {"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "Beenden", "dbcb_1"}),
                  "Speichern Abbrechen");
        type(w, "user_name", "Erika Muster");
        click(w, "Speichern");
        click(w, "Beenden");
    };

    // On the empty root createDataModule opens the assistant; each script runs while its window is
    // open, with no message expected.
    createDataModule(*dm, paths, prompter, host);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
    EXPECT_EQ(host.opened, (QStringList{"TF_Hinweis_Erstinstallation", "TF_Stamm_Partei", "TF_Stamm_Mandant",
                                        "TF_Stamm_User"}));
    // The third mark still fails because no election type exists yet.
    EXPECT_EQ(marksBeforeClosing, "OK|OK|FEHLT !|OK");
    EXPECT_EQ(dm->t_mandant->text("md_kennz"), "X");
    EXPECT_EQ(dm->t_mandant->text("auswahl"), "OV Mitte Hannover");
    EXPECT_EQ(dm->ctx_wa_nr, "4");
    EXPECT_EQ(dm->ctx_wahlbereich, "");
    // Both lines name what was just entered, the organisation as after a restart.
    EXPECT_EQ(dm->statusLine1(), "Kommunalwahlen Niedersachsen / Benutzer: Erika Muster");
    EXPECT_EQ(dm->statusLine2(), "OV Mitte Hannover - /");

    // The first module is released before the second opens the same paths; the second start must
    // open no window and read back what was stored.
    dm.reset();
    host.opened.clear();
    DmLt second(registry);
    createDataModule(second, paths, prompter, host);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(second.t_stamm->text("p_bez_kurz"), "OPK");
    EXPECT_EQ(second.t_mandant->text("beh_bez_01"), "OV Mitte");
    EXPECT_EQ(second.statusLine1(), "Kommunalwahlen Niedersachsen / Benutzer: Erika Muster");
    // With no election type, the second line ends in the spaced notice instead of " - /".
    EXPECT_EQ(second.statusLine2(), "OV Mitte Hannover -  K E I N E   W A H L A R T   D E F I N I E R T  !");
}

} // namespace
