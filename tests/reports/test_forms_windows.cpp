// The forms windows of both kinds of election, their area choosers and the serial letters:
// which template runs over which rows, the messages, and the filters left behind.

#include "forms_fixture.h"

#include "core/user_files.h"
#include "reports/U_AUSWAHL_WBER.h"
#include "reports/U_AUSWAHL_WBER_BEW.h"
#include "reports/U_FORM_NDS_DW.h"
#include "reports/U_FORM_NDS_KW.h"
#include "reports/letters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QToolButton>

using namespace tv;

namespace {

// Fixture for the forms windows: wa is the active election type, PDFs go to a folder inside tmp,
// and previews and opened documents are recorded as strings for the tests to compare.
class FormsWindowTest : public test::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        wa = activeType();
        // The PDF folder lies inside the temporary directory and is created here, so the tests can
        // write blank forms into it.
        dm.ctx_pdf_dir = tmp.filePath("pdf");
        QDir().mkpath(dm.ctx_pdf_dir);
        // When a window asks the host to open a chooser by this name, the host builds it with the
        // job it was asked for and the same recording output, so the chooser's previews land in
        // previews too.
        host.factories["TF_AUSWAHL_WBER"] = [this](QWidget* owner) {
            auto* w = new TF_AUSWAHL_WBER(services, owner, host.requested<AreaRun>());
            w->setOutput(output());
            return w;
        };
        host.factories["TF_AUSWAHL_WBER_BEW"] = [this](QWidget* owner) {
            auto* w = new TF_AUSWAHL_WBER_BEW(services, owner, host.requested<CandidateRun>());
            w->setOutput(output());
            return w;
        };
    }

    // Each preview as "template: the surnames of bew.db's view", each opened file by name.
    ReportOutput output() {
        ReportOutput out;
        out.preview = [this](const QString& path) {
            previews << QFileInfo(path).completeBaseName() + ": " + candidates().join(", ");
        };
        out.openDocument = [this](const QString& file) {
            // Opened files are recorded relative to tmp, and true reports them as opened.
            documents << QDir(tmp.path()).relativeFilePath(file);
            return true;
        };
        return out;
    }

    // Each window gets the recording output before it is shown.
    template <typename Window> std::unique_ptr<Window> window() {
        auto w = std::make_unique<Window>(services);
        w->setOutput(output());
        w->show();
        return w;
    }

    // The current key is saved and restored, so recording a preview does not move the row the run
    // is on.
    QStringList candidates() {
        QStringList names;
        Table* t = dm.t_bew;
        const qint64 key = t->key();
        for (t->first(); !t->eof(); t->next())
            names << t->text("bew_nachname");
        t->gotoKey(key);
        return names;
    }

    // Clicks a form button, or an entry of its drop-down menu.
    static void press(QWidget* w, const QString& button, const QString& entry = {}) {
        // An ASSERT inside this void helper only leaves press; the calling test goes on.
        auto* b = w->findChild<QToolButton*>(button);
        ASSERT_NE(b, nullptr) << button.toStdString();
        if (entry.isEmpty()) {
            b->click();
            return;
        }
        ASSERT_NE(b->menu(), nullptr);
        // Menu entries are found by their object name, such as "b052561_einzel", not by their
        // text.
        auto* a = b->menu()->findChild<QAction*>(entry);
        ASSERT_NE(a, nullptr) << entry.toStdString();
        a->trigger();
    }

    // Two areas: "1 - Nord" with Albers (German member) and Brun (EU citizen, not a member),
    // "2 - Süd" with Cordes (German, not a member).
    void twoAreas() {
        addArea(wa, "1", "Nord");
        addArea(wa, "2", "Süd");
        addPerson(wa, "1", "Albers", "000", "J");
        addPerson(wa, "1", "Brun", "040", "N");
        addPerson(wa, "2", "Cordes", "000", "N");
    }

    QString wa;
    QStringList previews;
    QStringList documents;
};

// With no area a message is shown, with one area the form runs at once, and with two the area
// chooser opens instead of a preview.
TEST_F(FormsWindowTest, AreaDispatchRunsAtOnceForOneAreaAndAsksForSeveral) {
    struct Case {
        int areas;
        QString button, message, opened, preview;
    } cases[] = {
        {0, "b052559", "Kein Wahlbereich definiert!", "", ""},
        {0, "b052572", "Für diese Wahl wurde noch kein Wahlbereich definiert!", "", ""},
        {1, "b052559", "", "", "rep_052559: Albers, Brun"},
        {1, "b052571", "", "", "rep_052571: Albers"},
        {1, "b052573", "", "", "rep_052573: Brun"},
        {2, "b052559", "", "TF_AUSWAHL_WBER", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString() + " with areas: " + std::to_string(c.areas));
        // Each case clears areas and candidates, then adds only c.areas areas, while the three
        // candidates always go into areas 1 and 2, even when those areas do not exist.
        dm.tvw_work.exec("DELETE FROM wahlbereich");
        dm.tvw_work.exec("DELETE FROM bew");
        for (int i = 1; i <= c.areas; ++i)
            addArea(wa, QString::number(i), "Gebiet");
        addPerson(wa, "1", "Albers", "000", "J");
        addPerson(wa, "1", "Brun", "040", "N");
        addPerson(wa, "2", "Cordes", "000", "N");
        previews.clear();
        prompter.messages.clear();
        host.opened.clear();
        host.uses.clear();
        // A new window per case, so no state from the previous button carries over.
        auto w = window<TF_FORM_NDS_KW>();
        press(w.get(), c.button);
        EXPECT_EQ(prompter.messages.join("|"), c.message);
        EXPECT_EQ(host.opened.join("|"), c.opened);
        EXPECT_EQ(previews.join("|"), c.preview);
    }
}

TEST_F(FormsWindowTest, TheAreaChooserStaysOpenForFurtherAreas) {
    twoAreas();
    bool openAfterwards = false;
    // The host calls this with the chooser once it is open; the test drives the dialog from inside
    // it.
    host.uses["TF_AUSWAHL_WBER"] = [&](QDialog* chooser) {
        EXPECT_EQ(host.requested<AreaRun>().formCode, "052559");
        test::choose(chooser, "dbcb_1", "2 - Süd");
        test::click(chooser, "Button1");
        test::choose(chooser, "dbcb_1", "1 - Nord");
        test::click(chooser, "Button1");
        // After two runs from the same dialog it must still be visible, ready for a further area.
        openAfterwards = chooser->isVisible();
    };
    auto w = window<TF_FORM_NDS_KW>();
    press(w.get(), "b052559");
    EXPECT_TRUE(openAfterwards);
    EXPECT_EQ(previews, QStringList({"rep_052559: Cordes", "rep_052559: Albers, Brun"}));
    // The trusted persons stay filtered to the last area chosen, area 1 of the active type.
    EXPECT_EQ(dm.t_vtp->filter(), Filter::eq("wa_nr", wa) && Filter::eq("wk_nr", "1"));
}

TEST_F(FormsWindowTest, EuCitizensFormOnlyForAnAreaWithCitizensOfOtherMemberStates) {
    twoAreas();
    host.uses["TF_AUSWAHL_WBER"] = [&](QDialog* chooser) {
        test::choose(chooser, "dbcb_1", "2 - Süd");
        test::click(chooser, "Button1");
        test::choose(chooser, "dbcb_1", "1 - Nord");
        test::click(chooser, "Button1");
    };
    auto w = window<TF_FORM_NDS_KW>();
    press(w.get(), "b0525615");
    // Area 2 has no citizen of another member state, so only its run gives the message, and area
    // 1's run previews Brun alone.
    EXPECT_EQ(prompter.messages, QStringList{"Es wurden keine Unionsbürger erfasst!"});
    EXPECT_EQ(previews, QStringList{"rep_0525615: Brun"});
}

TEST_F(FormsWindowTest, WithoutAreasTheChoosersSaySoAndOpenEmpty) {
    int rows = -1;
    host.uses["TF_AUSWAHL_WBER"] = [&](QDialog* chooser) {
        // With no areas the chooser still opens, its area list is empty, and pressing its button
        // prints nothing.
        rows = chooser->findChild<QComboBox*>("dbcb_1")->count();
        test::click(chooser, "Button1");
    };
    auto w = window<TF_FORM_NDS_KW>();
    press(w.get(), "b0525615");
    EXPECT_EQ(prompter.messages, QStringList{"Für diese Wahlart wurde noch kein Wahlbereich definiert!"});
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(previews.isEmpty());

    prompter.messages.clear();
    // The single consent takes another path: it gives a different message, yet the area chooser is
    // still opened.
    press(w.get(), "b052561", "b052561_einzel");
    EXPECT_EQ(prompter.messages, QStringList{"Kein Wahlbereich definiert!"});
    EXPECT_EQ(host.opened, QStringList{"TF_AUSWAHL_WBER"});
}

TEST_F(FormsWindowTest, ASingleConsentPrintsTheChosenCandidateAndTheListShowsTheAreaAgain) {
    twoAreas();
    QStringList listed;
    host.uses["TF_AUSWAHL_WBER_BEW"] = [&](QDialog* chooser) {
        // The consent job carries no form data file, unlike the eligibility blank below.
        EXPECT_EQ(host.requested<CandidateRun>().formCode, "052561");
        EXPECT_FALSE(host.requested<CandidateRun>().formDataFile);
        test::choose(chooser, "dbcb_1", "2 - Süd");
        // Choosing area 2 and then area 1 before the candidate checks that the candidate list
        // follows the last area chosen.
        test::choose(chooser, "dbcb_1", "1 - Nord");
        test::choose(chooser, "dbcb_2", "Brun, Vorname");
        test::click(chooser, "Button1");
        auto* list = chooser->findChild<QComboBox*>("dbcb_2");
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        listed << "chosen: " + list->currentText();
    };
    auto w = window<TF_FORM_NDS_KW>();
    press(w.get(), "b052561", "b052561_einzel");
    EXPECT_EQ(previews, QStringList{"rep_052561: Brun"});
    // The candidate list holds only area 1's two candidates, with Brun still chosen after the run.
    EXPECT_EQ(listed, QStringList({"Albers, Vorname", "Brun, Vorname", "chosen: Brun, Vorname"}));
    EXPECT_EQ(dm.t_bew->filter(), Filter::eq("wa_nr", wa) && Filter::eq("wk_nr", "1"));
}

TEST_F(FormsWindowTest, BatchEntriesGoByAreaAndTheMinutesListEveryArea) {
    addArea(wa, "1", "Nord");
    addPerson(wa, "1", "Albers", "000", "J");
    // A second type with its own area and candidate checks that batch runs stay within the active
    // type.
    const QString other = addType("Kreiswahl");
    addArea(other, "1", "Anderswo");
    addPerson(other, "1", "Fremd", "000", "J");
    dm.t_wahlart->locate("nr", wa);
    auto w = window<TF_FORM_NDS_KW>();
    press(w.get(), "b052561", "b052561_stapel");
    press(w.get(), "b052562", "b052562_stapel");
    press(w.get(), "b052567_bew");
    EXPECT_EQ(previews, QStringList({"rep_052561: Albers", "rep_052562: Albers", "rep_052567_bew: Albers"}));
    EXPECT_FALSE(dm.t_bew->isFiltered());
    // Two rows means both types' candidates are visible once the link to the area is dropped.
    EXPECT_EQ(dm.t_bew->recordCount(), 2); // no longer linked to the area
    EXPECT_EQ(dm.t_wahlbereich->filter(), Filter::eq("wahlart_nr", wa));
    EXPECT_EQ(dm.t_vers->filter(), Filter::eq("wa_nr", wa));
}

TEST_F(FormsWindowTest, TheSwornDeclarationRunsOverTheActiveTypeAloneAndRestoresTheTypes) {
    // A second type, so narrowing the types during the run shows as one row instead of two.
    const QString second = addType("Kreiswahl");
    dm.t_wahlart->locate("nr", wa);
    const Filter before = dm.t_wahlart->filter();
    ASSERT_EQ(dm.t_wahlart->recordCount(), 2);
    for (bool list : {true, false}) {
        previews.clear();
        int typesDuringRun = 0;
        QString typeDuringRun;
        std::unique_ptr<FormsWindow> w;
        if (list)
            w = std::make_unique<TF_FORM_NDS_KW>(services);
        else
            w = std::make_unique<TF_FORM_NDS_DW>(services);
        ReportOutput out = output();
        // This preview records the types' row count and the current type while the run is going
        // on, not after it.
        out.preview = [&](const QString& path) {
            previews << QFileInfo(path).completeBaseName();
            typesDuringRun = dm.t_wahlart->recordCount();
            typeDuringRun = dm.t_wahlart->text("nr");
        };
        w->setOutput(out);
        press(w.get(), list ? "b052568" : "b052668");
        EXPECT_EQ(previews, QStringList{list ? "rep_052568" : "rep_052668"});
        EXPECT_EQ(typesDuringRun, 1);
        EXPECT_EQ(typeDuringRun, wa);
        EXPECT_EQ(dm.t_vers->filter(), Filter::eq("wa_nr", wa));
        // After the run the types are back to the caller's filter, both rows and the active type.
        EXPECT_EQ(dm.t_wahlart->filter(), before);
        EXPECT_EQ(dm.t_wahlart->recordCount(), 2);
        EXPECT_EQ(dm.t_wahlart->text("nr"), wa);
    }
    EXPECT_NE(second, wa);
}

TEST_F(FormsWindowTest, BlankFormsByPartyCode) {
    for (const char* name : {"052561_ZAF.pdf", "052561.pdf", "052562.pdf", "0526615_QAV.pdf"})
        QFile(dm.ctx_pdf_dir + "/" + name).open(QIODevice::WriteOnly);
    struct Case {
        QString code;
        bool list;
        QString button, entry, opened, message;
    } cases[] = {
        {"ZAF", true, "b052561", "b052561_pdf", "pdf/052561_ZAF.pdf", ""},
        {"", true, "b052561", "b052561_pdf", "pdf/052561.pdf", ""},
        {"XYZ", true, "b052561", "b052561_pdf", "", ""},
        {"OPK", true, "b052561", "b052561_pdf", "",
         "Das Blankoformular „" + QDir::toNativeSeparators(dm.ctx_pdf_dir + "/052561_OPK.pdf") +
             "“ ist nicht vorhanden."},
        {"OPK", true, "b052562", "b052562_pdf", "pdf/052562.pdf", ""},
        {"QAV", false, "b0526615", "b0526615_pdf", "pdf/0526615_QAV.pdf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + " " + c.entry).toStdString());
        dm.ctx_party_code = c.code;
        documents.clear();
        prompter.messages.clear();
        std::unique_ptr<FormsWindow> w;
        if (c.list)
            w = std::make_unique<TF_FORM_NDS_KW>(services);
        else
            w = std::make_unique<TF_FORM_NDS_DW>(services);
        w->setOutput(output());
        press(w.get(), c.button, c.entry);
        EXPECT_EQ(documents.join("|"), c.opened);
        EXPECT_EQ(prompter.messages.join("|"), c.message);
    }
}

TEST_F(FormsWindowTest, TheStatuteGroupOnlyInTheQavEdition) {
    for (const char* code : {"QAV", "", "OPK"}) {
        dm.ctx_party_code = code;
        // Both windows are built for each code; isVisibleTo reports the group's visibility without
        // showing the dialogs.
        TF_FORM_NDS_KW kw(services);
        TF_FORM_NDS_DW dw(services);
        for (QDialog* w : {static_cast<QDialog*>(&kw), static_cast<QDialog*>(&dw)})
            EXPECT_EQ(w->findChild<QGroupBox*>("GroupBox3")->isVisibleTo(w), QString(code) == "QAV") << code;
    }
}

TEST_F(FormsWindowTest, EligibilityBlankIsFilledFromTheChosenCandidate) {
    twoAreas();
    host.uses["TF_AUSWAHL_WBER_BEW"] = [&](QDialog* chooser) {
        EXPECT_EQ(host.requested<CandidateRun>().formCode, "052562");
        // The eligibility job, unlike the consent, carries a form data file with the candidate's
        // fields.
        EXPECT_TRUE(host.requested<CandidateRun>().formDataFile);
        test::choose(chooser, "dbcb_1", "2 - Süd");
        test::click(chooser, "Button1");
    };
    auto w = window<TF_FORM_NDS_KW>();

    press(w.get(), "b052562");
    const QString blank = QDir::toNativeSeparators(dm.ctx_pdf_dir + "/052562.pdf");
    // With no blank file, the missing blank is named, but the field data for the chosen candidate
    // is still written to import.fdf.
    EXPECT_EQ(prompter.messages, QStringList{"Das Blankoformular „" + blank + "“ ist nicht vorhanden."});
    QFile data(dm.ctx_pdf_dir + "/import.fdf");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    // The FDF entry fills the field bew_name with "Vorname  Cordes", with two blanks between the
    // parts, and ends in CR LF.
    EXPECT_TRUE(data.readAll().contains("<< /V (Vorname  Cordes)/T (bew_name)>>\r\n"));
    EXPECT_TRUE(documents.isEmpty());

    QFile blankFile(dm.ctx_pdf_dir + "/052562.pdf");
    ASSERT_TRUE(blankFile.open(QIODevice::WriteOnly));
    blankFile.write(test::blankPdf({"bew_name"}));
    blankFile.close();
    prompter.messages.clear();
    // The one answer says yes to opening the filled form, so it is recorded among the documents.
    prompter.answers = {true};
    press(w.get(), "b052562");
    // the filled form lies among the user's documents, named for the candidate and the day
    const QString name =
        "Formblatt_052-562_Cordes_Vorname_" + QDate::currentDate().toString("dd.MM.yyyy") + ".pdf";
    const QString copy = QDir::toNativeSeparators(userFilesFolder() + "/Formulare/" + name);
    EXPECT_EQ(prompter.messages, QStringList{"Das ausgefüllte Formular wurde gespeichert:\r" + copy +
                                             "\r\rSoll es jetzt zum Ansehen und Drucken geöffnet werden?"});
    // The path is relative to tmp, so the user files folder lies inside the test's temporary
    // directory.
    EXPECT_EQ(documents, QStringList{"Dokumente/Tessavon-P/Formulare/" + name});
}

TEST_F(FormsWindowTest, DirectElectionFormsOverTheCandidateOfTheType) {
    dm.tvw_work.exec("DELETE FROM wahlart");
    wa = activeType("N");
    // The direct type's candidate is added with an empty area, a German party member.
    addPerson(wa, "", "Albers", "000", "J");
    auto w = window<TF_FORM_NDS_DW>();
    press(w.get(), "b0526615", "b0526615_einzel");
    press(w.get(), "b052673");
    press(w.get(), "b052671");
    press(w.get(), "b052659");
    press(w.get(), "b052661", "b052661_einzel");
    press(w.get(), "b052672");
    // Only the EU citizen form and the non-member form refuse; the other four preview Albers in
    // button order.
    EXPECT_EQ(prompter.messages, QStringList({"Bewerber ist kein Unionsbürger!",
                                              "Bewerber wurde nicht als parteilos definiert!"}));
    EXPECT_EQ(previews, QStringList({"rep_052671: Albers", "rep_052659: Albers", "rep_052661: Albers",
                                     "rep_052672: Albers"}));
    EXPECT_EQ(dm.t_vtp->filter(), Filter::eq("wa_nr", wa));
}

class LetterRunTest : public FormsWindowTest {
protected:
    // A letter of the main menu, the area chooser opened as the main window opens it.
    void letter(bool candidates, int number) {
        // runLetter gives back a job only when an area must be chosen, and the chooser is then
        // opened with it the way the main window does.
        if (const auto needed = runLetter(dm, prompter, output(), candidates, number))
            openWith(host, "TF_AUSWAHL_WBER", needed->job);
    }

    QStringList letterRows() {
        // The export rows are read in insertion order, with first name and surname joined by one
        // blank, so a missing first name leaves a leading blank, as in " Allein".
        return rows("SELECT vtp_vorname || ' ' || vtp_nachname FROM export ORDER BY tv_rowid");
    }
};

TEST_F(LetterRunTest, TrustedPersonsInTheOrderOfTheirRowsFirstBeforeSecond) {
    for (const char* area : {"1", "2", "3"})
        addTrustedPair(wa, area, QString("Erst") + area, QString("Zweit") + area);
    // A row with only a first person's surname and a second person's first name, in area 4.
    insert("vtp", {"wa_nr", "wk_nr", "vt1_nachname", "vt2_vorname"}, {wa, "4", "Allein", "Ohne Nachname"});
    const QString other = addType("Kreiswahl");
    addTrustedPair(other, "1", "Fremd", "Fremd");
    dm.t_wahlart->locate("nr", wa);

    letter(false, 2);
    EXPECT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews.value(0).startsWith("rep_serie_vtp_02"));
    // Within each area the first person comes before the second; the row of area 4 gives only its
    // first person, and the other type's pair is left out.
    EXPECT_EQ(letterRows(), QStringList({"Erste Erst1", "Zweite Zweit1", "Erste Erst2", "Zweite Zweit2",
                                         "Erste Erst3", "Zweite Zweit3", " Allein"}));
    // The export table is closed again after the letter run.
    EXPECT_FALSE(dm.T_export->isOpen());
}

TEST_F(LetterRunTest, NoTrustedPersonRecorded) {
    dm.ctx_wahlbereich = "N";
    letter(false, 1);
    // With no trusted persons the run shows its message and previews nothing.
    EXPECT_EQ(prompter.messages, QStringList{"Keine Datensätze vorhanden!"});
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_FALSE(dm.T_export->isOpen());
}

TEST_F(LetterRunTest, CandidateLettersByArea) {
    addArea(wa, "1", "Nord");
    addPerson(wa, "1", "Albers", "000", "J");
    // With one area the candidate letter runs at once, with no chooser opened.
    letter(true, 3);
    EXPECT_EQ(previews, QStringList{"rep_serie_bew_03: Albers"});
    EXPECT_TRUE(host.opened.isEmpty());

    addArea(wa, "2", "Süd");
    addPerson(wa, "2", "Cordes", "000", "N");
    bool openAfterwards = false;
    host.uses["TF_AUSWAHL_WBER"] = [&](QDialog* chooser) {
        test::choose(chooser, "dbcb_1", "2 - Süd");
        test::click(chooser, "Button1");
        openAfterwards = chooser->isVisible();
    };
    letter(true, 1);
    // With a second area the letter's template is handed to the chooser through the job.
    EXPECT_EQ(host.requested<AreaRun>().letterTemplate, "\\rep_serie_bew_01.qr2");
    EXPECT_TRUE(openAfterwards);
    EXPECT_EQ(previews.value(1), "rep_serie_bew_01: Cordes");

    dm.ctx_wa_nr = "3"; // another land: nothing happens
    letter(true, 1);
    letter(false, 1);
    // The two earlier previews are still the only ones, so neither letter ran.
    EXPECT_EQ(previews.size(), 2);
}

} // namespace
