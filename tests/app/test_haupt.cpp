/*
 * Tests for the main window TF_Haupt, which SetUp builds afresh for each test on the data-root
 * fixture. Tests set the context fields and optionally one election type, then trigger menu
 * actions by object name. They read host.opened and prompter.messages to see which window an entry
 * opened or why it refused. Other tests check the caption, the menus, the status labels, how the
 * Reports branches follow the context kind, and the double click on the image. The hooks
 * designTemplate, runLetter and openDocument are replaced by lambdas that record their calls.
 */
#include "../common/data_root.h"

#include "app/U_haupt.h"
#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "store/filter.h"
#include "ui/help.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using namespace tv;
using namespace tv::test;

namespace {

class MainWindowTest : public DataRootTest {
protected:
    void SetUp() override {
        DataRootTest::SetUp();
        // Built only after the base SetUp, so the window starts on the fixture's data.
        window = std::make_unique<TF_Haupt>(services);
    }

    void trigger(const QString& name) {
        QAction* a = window->action(name);
        // On a missing action this ASSERT ends only this helper, naming the action; the calling
        // test goes on.
        ASSERT_NE(a, nullptr) << name.toStdString();
        a->trigger();
    }

    // Writes the context directly, as if a chooser had set it.
    void setContext(const QString& waNr, const QString& kind) {
        dm.ctx_wa_nr = waNr;
        dm.ctx_wahlbereich = kind;
    }

    // Adds one "Ratswahl" of the given kind; the table-driven test empties wahlart before each
    // row, so at most one type exists there.
    void addElectionType(const QString& kind) {
        dm.t_wahlart->append();
        dm.t_wahlart->setText("wahlart_bez", "Ratswahl");
        dm.t_wahlart->setText("wahlbereich", kind);
        dm.t_wahlart->post();
    }

    std::unique_ptr<TF_Haupt> window;
};

TEST_F(MainWindowTest, CaptionMenusAndStatusLines) {
    EXPECT_EQ(window->windowTitle(), "TESSAVON (P) - Wahlvorbereitung & Organisation");
    EXPECT_EQ(window->size(), QSize(750, 550));
    QStringList top;
    for (QAction* a : window->menuBar()->actions())
        top << a->text().remove('&');
    EXPECT_EQ(top, (QStringList{"Datei", "Stammdaten", "Wahlen", "Wahlvorschläge", "Formulare", "Export",
                                "Import", "Reports", "Hilfe"}));
    QStringList datei;
    for (QAction* a : window->menu("Datei")->actions())
        if (!a->isSeparator())
            datei << a->text() + (a->isVisible() ? "" : " (verborgen)");
    EXPECT_EQ(datei, (QStringList{"Aktive Wahlart wechseln", "Wahlmodul wechseln (verborgen)",
                                  "Benutzer wechseln", "Assistent/Grundinstallation", "Ende"}));
    EXPECT_EQ(window->findChild<QLabel*>("StatusBar1")->text(), "Kommunalwahlen Niedersachsen / Benutzer: ");
    dm.setStatusLine2("OV Mitte - Ratswahl/Stadt");
    EXPECT_EQ(window->findChild<QLabel*>("StatusBar2")->text(), "OV Mitte - Ratswahl/Stadt");
    EXPECT_EQ(window->findChild<QLabel*>("DBText1")->text(), "Niedersachsen");
}

const QString kNoneActive = "Es ist keine Wahlart aktiv.\rMöchten Sie jetzt unter „Aktive Wahlart wechseln“ "
                            "eine Wahlart auswählen ?";

// Each row resets wahlart, adds a type of the row's kind if withType is set, sets the context and
// triggers the action. For example, BewerberDaten with kind "J" opens TF_BEW_KW_01 and with "N"
// opens TF_BEW_DW_01. Without a type it gives the "keine Wahlart" message, and with a type but an
// empty kind it gives kNoneActive.
TEST_F(MainWindowTest, EntriesOpenTheirWindowsOrExplainWhy) {
    struct Case {
        const char* action;
        const char* waNr;
        const char* kind;
        bool withType;
        QStringList opened;
        QStringList messages;
    } cases[] = {
        {"Organisation", "", "", false, {"TF_Stamm_Mandant"}, {}},
        {"Strassen", "", "", false, {}, {"Es wurde noch kein Ort definiert!"}},
        {"BewerberDaten", "4", "J", false, {}, {"Es wurde noch keine Wahlart definiert!"}},
        {"BewerberDaten", "4", "J", true, {"TF_BEW_KW_01"}, {}},
        {"BewerberDaten", "4", "N", true, {"TF_BEW_DW_01"}, {}},
        {"BewerberDaten", "4", "", true, {}, {kNoneActive}},
        {"Mitgliederversammlung", "", "", false, {}, {"Es wurde noch keine Wahlart definiert!"}},
        {"Mitgliederversammlung", "", "N", true, {"TF_STAMM_VERS"}, {}},
        {"Mitgliederversammlung", "", "", true, {}, {kNoneActive}},
        {"Vertrauenspersonen",
         "4",
         "J",
         true,
         {},
         {"Für diese Wahlart wurde noch kein Wahlbereich definiert!"}},
        {"Vertrauenspersonen", "4", "N", true, {"TF_WVS_VTP_DW"}, {}},
        {"Vertrauenspersonen", "4", "", true, {}, {kNoneActive}},
        {"Export", "4", "J", true, {}, {"Für diese Wahlart wurde noch kein Wahlbereich definiert!"}},
        {"Export", "4", "N", true, {"TF_EXPORT_WVS"}, {}},
        {"Formulare", "4", "J", true, {"TF_FORM_NDS_KW"}, {}},
        {"Formulare", "4", "", true, {}, {kNoneActive}},
        {"Export", "4", "", true, {}, {kNoneActive}},
        {"Import", "", "", false, {"TF_IMPORT_WVS"}, {}},
        {"Wahlkreise", "", "", false, {"TF_Stamm_Wahlbereich"}, {}},
    };
    for (const Case& c : cases) {
        dm.tvw_work.exec("DELETE FROM wahlart");
        dm.t_wahlart->refresh();
        if (c.withType)
            addElectionType(c.kind);
        setContext(c.waNr, c.kind);
        host.opened.clear();
        prompter.messages.clear();
        // Declines the offer to choose a type, so nothing opens after kNoneActive.
        if (c.messages.contains(kNoneActive))
            prompter.answers = {false};
        trigger(c.action);
        EXPECT_EQ(host.opened, c.opened) << c.action << " " << c.kind;
        EXPECT_EQ(prompter.messages, c.messages) << c.action << " " << c.kind;
    }
}

// Without an active election type an entry that needs one offers the context chooser; when
// a type was made active there, the entry goes on to its window.
TEST_F(MainWindowTest, WithoutAnActiveElectionTypeTheEntryOffersTheChooserAndGoesOn) {
    addElectionType("N");
    setContext("4", "");
    // Stands in a bare dialog for the chooser; the uses hook then sets kind "N", as a choice of a
    // direct type would.
    host.factories["TF_Auswahl_Gemeinde_WA"] = [](QWidget* owner) { return new QDialog(owner); };
    host.uses["TF_Auswahl_Gemeinde_WA"] = [this](QDialog*) { dm.ctx_wahlbereich = "N"; };
    prompter.answers = {true};
    trigger("BewerberDaten");
    EXPECT_EQ(prompter.messages, QStringList{kNoneActive});
    // With a kind now set, the same trigger goes on to the direct-election candidate window.
    EXPECT_EQ(host.opened, (QStringList{"TF_Auswahl_Gemeinde_WA", "TF_BEW_DW_01"}));

    // left without a choice, the entry ends there
    setContext("4", "");
    host.opened.clear();
    host.uses["TF_Auswahl_Gemeinde_WA"] = [](QDialog*) {};
    prompter.answers = {true};
    trigger("BewerberBrief1");
    EXPECT_EQ(host.opened, QStringList{"TF_Auswahl_Gemeinde_WA"});
}

// Adds one area of the new type and one of type "999". After the entry, t_wahlbereich is filtered
// to the type's nr, so only one row remains.
TEST_F(MainWindowTest, AreaMenuFilterAndModeForTrustedPersons) {
    addElectionType("J");
    const QString type = dm.t_wahlart->text("nr");
    dm.t_wahlbereich->append();
    dm.t_wahlbereich->setText("wahlart_nr", type);
    dm.t_wahlbereich->setText("wahlber_nr", "1");
    dm.t_wahlbereich->post();
    dm.t_wahlbereich->append();
    dm.t_wahlbereich->setText("wahlart_nr", "999");
    dm.t_wahlbereich->post();
    setContext("4", "J");
    trigger("Vertrauenspersonen");
    EXPECT_EQ(host.opened, QStringList{"TF_WVS_VTP_KW"});
    EXPECT_FALSE(host.request.isValid()); // as from the main menu
    EXPECT_EQ(dm.t_wahlbereich->recordCount(), 1);
    EXPECT_EQ(dm.t_wahlbereich->filter().text(), "wahlart_nr = '" + type + "'");
}

TEST_F(MainWindowTest, ReportsBranchesFollowContext) {
    QMenu* reports = window->menu("Reports");
    QAction* kw = window->menu("Kommunalwahlen")->menuAction();
    QAction* dw = window->menu("Direktwahlen")->menuAction();
    // Called directly with an empty context kind: both branches are hidden. Each later aboutToShow
    // recomputes them: "N" shows only Direktwahlen and "J" shows only Kommunalwahlen.
    window->ReportsMenuShow();
    EXPECT_FALSE(kw->isVisible());
    EXPECT_FALSE(dw->isVisible());
    setContext("4", "N");
    emit reports->aboutToShow();
    EXPECT_FALSE(kw->isVisible());
    EXPECT_TRUE(dw->isVisible());
    setContext("4", "J");
    emit reports->aboutToShow();
    EXPECT_TRUE(kw->isVisible());
    EXPECT_FALSE(dw->isVisible());

    QString designed;
    window->designTemplate = [&](const QString& path, bool) { designed = path; };
    trigger("DesignDWVertrauenspersonenBrief2");
    EXPECT_EQ(designed, dm.ctx_report_dir + "/rep_serie_vtp_dw_02.qr2");
}

TEST_F(MainWindowTest, LettersOnlyInListOrDirectContext) {
    QStringList runs;
    // Records each run as the candidates flag, converted to 0 or 1, followed by the letter number.
    // The only entry "03" means that BewerberBrief1 under module "1" ran nothing, while
    // VertrauenspersonenBrief3 under module "4" ran with candidates false and number 3.
    window->runLetter = [&](bool candidates, int n) { runs << QString("%1%2").arg(candidates).arg(n); };
    addElectionType("J");
    setContext("1", "J"); // another kind of module
    trigger("BewerberBrief1");
    setContext("4", "J");
    trigger("VertrauenspersonenBrief3");
    EXPECT_EQ(runs, QStringList{"03"});
}

TEST_F(MainWindowTest, DoubleClickOpensContextChooserAndTheManualsOpen) {
    QTest::mouseDClick(window->findChild<QLabel*>("Image1"), Qt::LeftButton);
    EXPECT_EQ(host.opened, QStringList{"TF_Auswahl_Gemeinde_WA"});

    QStringList opened;
    // Reports success only for a readable file with a PDF header and more than 10000 bytes; the
    // empty message list then shows both manuals were accepted.
    window->openDocument = [&](const QString& path) {
        opened << QFileInfo(path).fileName();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 10000;
    };
    trigger("Handbuch");
    trigger("Kurzanleitung");
    EXPECT_EQ(opened, (QStringList{"tvp_help.pdf", "tvp_kurzanleitung.pdf"}));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
}

} // namespace
