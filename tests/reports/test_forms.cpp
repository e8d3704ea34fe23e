// The delivered official forms over a small election: every form prints its
// entries and the data, the per-candidate forms one page per candidate, and
// the boxes are ticked from the data.

#include "form_fixtures.h"
#include "report_fixtures.h"

#include "../common/data_root.h"

#include "reports/catalogue.h"
#include "reports/engine/report_engine.h"
#include "reports/form_runs.h"
#include "reports/forms.h"
#include "reports/report_data.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tv;
using namespace tv::report;

namespace {

class FormsTest : public tv::test::DataRootTest {
protected:
    void SetUp() override {
        DataRootTest::SetUp();
        election = fixtures::fillSmallElection(dm);
    }

    // Chooses the election type of the form and area 1, sets the form's filters as the
    // forms window does and prints it; a form that is not printed gives its message.
    RenderedReport print(const QString& code, QString* message, const QString& area = QStringLiteral("1")) {
        const CatalogueForm form = catalogueForm(code);
        EXPECT_FALSE(form.code.isEmpty()) << code.toStdString();
        // The form's direct flag picks which of the fixture's two election types is made current,
        // so a direct-election form never runs over the list election's areas.
        const QString type = form.direct ? election.directType : election.listType;
        // The types are unfiltered before the locate, so the wanted type is found whatever filter
        // an earlier print or test left on them.
        dm.t_wahlart->setFiltered(false);
        dm.t_wahlart->locate("nr", type);
        // The areas are narrowed to the chosen type before the area is located, so area "1" means
        // area 1 of that type and not of the other.
        dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", type));
        dm.t_wahlbereich->locate("wahlber_nr", area);
        RenderedReport r;
        *message = runCatalogueForm(dm, form, false, [&] {
            // The report data is built inside the callback, after runCatalogueForm has set its
            // filters and rows, so it reads the tables as they stand during the run.
            DmLtReportData data(dm);
            r = renderTemplate(templatePath(dm.ctx_report_dir, form.templateName), data);
        });
        return r;
    }

    // The text of the form's PDF as pdftotext reads it, blanks and line breaks as one blank.
    QString pdfText(const RenderedReport& r, const QString& stem) {
        const QString pdf = tmp.filePath(stem + ".pdf");
        // The PDF is named by the stem in the fixture's temporary directory, so printing the same
        // code again overwrites the earlier file.
        exportReport(r, pdf);
        // QFile::copy does not overwrite an existing file, so with this variable set, a stem
        // printed more than once keeps only its first copy in the output folder.
        if (!qEnvironmentVariableIsEmpty("TV_FORMS_OUT")) // to look at the forms
            QFile::copy(pdf, QDir(qEnvironmentVariable("TV_FORMS_OUT")).filePath(stem + ".pdf"));
        QProcess p;
        // The "-" argument makes pdftotext write the text to standard output, which is read below
        // instead of a file.
        p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        // On a timeout the test is marked failed but the method still returns whatever output was
        // read by then.
        EXPECT_TRUE(p.waitForFinished(20000));
        // simplified() folds every run of blanks and line breaks into one blank, so a phrase that
        // the PDF breaks over two lines still matches a contains() check.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    fixtures::Election election;
};

// One row of the table-driven test: stem is both the catalogue code passed to print and the name
// of the exported PDF.
struct FormCase {
    const char* stem;
    int pages; // one per candidate for the per-candidate forms; 0: not counted
    QStringList texts;
    // The empty default lets most cases give only stem, pages and texts.
    QStringList absent = {}; // words the form must not print
};

} // namespace

TEST_F(FormsTest, EveryFormPrintsItsEntriesAndTheData) {
    // These appear in the supporting signatures, so they are added only to the two nomination
    // forms' expected texts.
    const QStringList voters = {"Ingrid Größe", "Ömer Şahin", "Tel.: 04131 12345"};
    const QList<FormCase> cases = {
        {"052559", 0,
         QStringList{"052/559",
                     "Anlage 5",
                     "Wahlvorschlag",
                     "Stadt Lüneburg",
                     "Ratswahl",
                     "13. September 2026",
                     "Wahlbereich Nr. 1: Altstadt",
                     "I. Art des Wahlvorschlags",
                     "Partei für Niedersachsen",
                     "PfN",
                     "Wählergruppe",
                     "Einzelwahlvorschlag",
                     "Müller-Lüdenscheidt, Jürgen",
                     "Dubois, Amélie",
                     "Özdemir, Gül",
                     "Straßenbauingenieurin",
                     "Göttingen",
                     "Am Sande 1",
                     "III. Vertrauenspersonen",
                     "IV. Beigefügte Anlagen",
                     "Anlage 8",
                     "Unionsbürger (Anlage 9) 1 Stück", // Amélie Dubois
                     "1. Vertrauensperson",
                     "2. Vertrauensperson",
                     "Anlage 10",
                     "Anlage 11",
                     "Anlage 12",
                     "V. Bemerkungen",
                     "VI. Unterschriften",
                     "Erika Mößner",
                     "Eingangsvermerk",
                     "Prüfvermerk der Wahlleitung"} +
             voters},
        {"052659", 0,
         QStringList{"052/659", "Anlage 5a", "Direktwahl", "Oberbürgermeisterin/Oberbürgermeister",
                     "Dr. Schäfer, Hannelore", "Anlage 10a", "Anlage 11a", "Vertrauenspersonen"} +
             voters},
        {"052561",
         3,
         {"052/561", "Anlage 8", "Zustimmungserklärung", "Familienname", "Geburtsort", "Göttingen",
          "Wahl der Vertretung Ratswahl", "Wahlbereich Nr. 1 Altstadt", "§ 23 NKWG",
          "Versicherung an Eides statt", "Mitglied keiner Partei", "§ 156", "handschriftliche Unterschrift"}},
        {"052661", 1, {"052/661", "Anlage 8", "Direktwahl", "Schäfer"}},
        {"0525615",
         1,
         {"052/5615", "Anlage 9", "Europäischen Union", "französisch", "Identitätsnachweis",
          "Wohnung im Wahlgebiet seit", "Dubois", "Wählbarkeit verloren", "Reisepass ausstellende Behörde"},
         {"Reisepasses"}}, // the document is named, not declined as the window stores it
        {"052562",
         3,
         {"052/562", "Anlage 10 ", "Bescheinigung der Wählbarkeit", "sechs Monaten", "Dienstsiegel",
          "Özdemir"}},
        {"052662", 1, {"052/662", "Anlage 10a", "67. Lebensjahr", "Dienstsiegel", "Schäfer"}},
        {"052567_bew",
         0,
         {"052/567",
          "Anlage 11",
          "Niederschrift",
          "Mitgliederversammlung",
          "Ortsverband Lüneburg im Kreisverband Heide", // "Einberufen durch": the whole name
          "Gasthaus „Zur Börse“",
          "14.03.2026",
          "19:00",
          "schriftliche Einladung",
          "Erschienen waren 23 stimmberechtigte Parteimitglieder.",
          "Klaus Bärwald",
          "Renate Jürgens",
          "geheimer Abstimmung",
          "Wahlbereich Nr. 1: Altstadt",
          "Müller-Lüdenscheidt, Jürgen",
          "Özdemir, Gül",
          "Wahlbereich Nr. 2: Südstadt",
          "Weiß, Björn",
          "Ja-Stimmen",
          "Heinz Müßig",
          "Sabine Köhler"}},
        {"052667_bew",
         0,
         {"052/667", "Anlage 11a", "Niederschrift", "1 Dr. Schäfer, Hannelore", "Klaus Bärwald"},
         {"Reihenfolge"}}, // a direct election's minutes speak of its one candidate
        {"052567_work",
         0,
         {"052/567", "Arbeitsversion", "Niederschrift", "Partei für Niedersachsen", "Einlegeblätter",
          "Ende"}},
        {"052667_work",
         0,
         {"052/667", "Anlage 11a", "Arbeitsversion", "Ja-Stimmen", "Nein-Stimmen"},
         {"Reihenfolge"}},
        {"052567_einlage", 0, {"Einlegeblatt", "Ergebnis der geheimen Abstimmung", "Gewählt ist"}},
        {"052568",
         0,
         {"052/568", "Anlage 12", "Versicherung an Eides statt", "Stadt Lüneburg", "Partei für Niedersachsen",
          "Mitgliederversammlung", "14.03.2026", "geheimer Abstimmung", "§ 24", "Heinz Müßig",
          "Sabine Köhler", "Klaus Bärwald"}},
        {"052668", 0, {"052/668", "Anlage 12", "Direktwahl", "Heinz Müßig"}},
        {"052571",
         1,
         {"052/571", "Bescheinigung über die Parteimitgliedschaft", "Müller-Lüdenscheidt", "Mitglied seit",
          "Mitgliedsnummer", "Ortsverband Lüneburg im Kreisverband Heide"}},
        {"052671", 1, {"052/671", "Parteimitgliedschaft", "Schäfer"}},
        {"052572",
         0,
         {"052/572", "Bescheinigung über den Eingang", "Partei für Niedersachsen",
          "Wahlbereich Nr. 1 Altstadt", "Anlage 8", "Eingang am", "Ingrid Größe", "Entgegengenommen"}},
        {"052672", 0, {"052/672", "Eingang", "Anlage 5a"}},
        {"052573",
         2,
         {"052/573", "parteilose", "keiner Partei", "Dubois", "Özdemir", "Kenntnisnahme der Partei"}},
        {"052999",
         0,
         {"052/999", "Satzung/Finanzordnung", "Mandatsträgerbeiträge",
          "Ortsverband Lüneburg im Kreisverband Heide", "bei der Wahl „Ratswahl“ in"}},
    };
    // Each case prints its form for area 1 of its own election type and checks the text, the
    // warnings and, for per-candidate forms, the pages.
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.stem);
        QString message;
        const RenderedReport r = print(QString::fromUtf8(c.stem), &message);
        EXPECT_EQ(message, QString());
        // An empty warning list is how the renderer shows that every field the template names was
        // found in the data.
        EXPECT_EQ(r.warnings, QStringList()); // every field of the form exists
        // An ASSERT inside the loop leaves the whole test, so a form with no pages stops the
        // remaining cases from running.
        ASSERT_GE(r.pageCount(), 1);
        const QString text = pdfText(r, c.stem);
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        // With a page count given, the count must match exactly, and page i must name the i-th row
        // of dm.t_bew, counted from its first row in the view the run left behind; for 052561, the
        // three pages go with the three candidates of area 1.
        if (c.pages > 0) { // one page per candidate, in the order of the list
            ASSERT_EQ(r.pageCount(), c.pages);
            dm.t_bew->first();
            // The page index and the table row move forward together, one candidate per page.
            for (int page = 0; page < c.pages; ++page, dm.t_bew->next()) {
                const QString name = dm.t_bew->text("bew_nachname");
                // The page's texts are joined so the surname is found even when it is printed
                // inside a longer entry such as "Surname, first name".
                EXPECT_TRUE(fixtures::pageTexts(r, page).join(' ').contains(name))
                    << page << name.toStdString();
            }
        }
    }
}

// The receipts name the trusted person of their own area or election, whichever row of the
// trusted persons was current before: through the command line's catalogue and through the
// area chooser's job alike.
TEST_F(FormsTest, ReceiptsNameTheTrustedPersonOfTheirAreaAndElection) {
    // The filter is removed so every trusted-person row of every area and type is renamed, not
    // only those of the current view.
    dm.t_vtp->setFiltered(false);
    for (dm.t_vtp->first(); !dm.t_vtp->eof(); dm.t_vtp->next()) {
        // Each row gets a name that shows where it belongs: a row of the direct type becomes
        // "Direktvertreterin", and a list row of area 2 becomes "Bereichsvertreterin2".
        const QString name = dm.t_vtp->text("wa_nr") == election.directType
                                 ? QStringLiteral("Direktvertreterin")
                                 : QStringLiteral("Bereichsvertreterin%1").arg(dm.t_vtp->text("wk_nr"));
        dm.t_vtp->edit();
        dm.t_vtp->setText("vt1_nachname", name);
        dm.t_vtp->post();
    }
    // These three names assume the small election has one trusted-person row for each of list
    // areas 1 and 2 and one for the direct election.
    const QStringList everyone = {"Bereichsvertreterin1", "Bereichsvertreterin2", "Direktvertreterin"};
    const struct {
        const char* code;
        const char* area;
        const char* named;
    } cases[] = {
        {"052572", "2", "Bereichsvertreterin2"},
        {"052572", "1", "Bereichsvertreterin1"},
        {"052672", "", "Direktvertreterin"},
    };
    // Three cases times three starting rows make nine prints; each must name exactly one person,
    // whichever row was current before.
    for (const auto& c : cases) {
        for (const char* current : {"Bereichsvertreterin1", "Bereichsvertreterin2", "Direktvertreterin"}) {
            SCOPED_TRACE(std::string(c.code) + " area " + c.area + ", current row " + current);
            // The row is located in an unfiltered view so that any of the three can be made
            // current, even one of another type or area.
            dm.t_vtp->setFiltered(false);
            ASSERT_TRUE(dm.t_vtp->locate("vt1_nachname", current));
            QString message;
            const QString text = pdfText(print(c.code, &message, c.area), c.code);
            for (const QString& name : everyone)
                EXPECT_EQ(text.contains(name), name == c.named) << name.toStdString();
        }
    }

    // the area chooser's job for 052/572
    dm.t_wahlart->locate("nr", election.listType);
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", election.listType));
    ASSERT_TRUE(dm.t_wahlbereich->locate("wahlber_nr", "2"));
    dm.t_vtp->setFiltered(false);
    ASSERT_TRUE(dm.t_vtp->locate("vt1_nachname", "Direktvertreterin"));
    QString text;
    ReportOutput out;
    // The chooser's job hands its template path to preview, which renders it here with fresh data
    // from the tables as the job left them.
    out.preview = [&](const QString& path) {
        DmLtReportData data(dm);
        text = pdfText(renderTemplate(path, data), "052572_chooser");
    };
    // The empty second member of the AreaRun is passed as given; the job must report success for
    // the text check below to mean anything.
    ASSERT_TRUE(runForArea(dm, prompter, out, AreaRun{"052572", {}}));
    EXPECT_TRUE(text.contains("Bereichsvertreterin2") && !text.contains("Direktvertreterin"))
        << text.toStdString();
}

// What a reader of the printed pages needs on each page: a signature line is not alone on a
// page, an area continued on the next page is named there again with its column headings, the
// direct election's minutes number its one candidate and do not refer to insert sheets.
TEST_F(FormsTest, EachPageCarriesWhatItsReaderNeeds) {
    QString message;
    const RenderedReport nomination = print("052659", &message);
    // -1 stays only if no page carries the check note, which the ASSERT then reports.
    int signatures = -1;
    // The loop keeps the last page that has the check note, so the signature parts must stand on
    // that same page.
    for (int page = 0; page < nomination.pageCount(); ++page)
        if (fixtures::pageTexts(nomination, page).contains("Prüfvermerk der Wahlleitung"))
            signatures = page;
    ASSERT_GE(signatures, 0);
    const QString signaturePage = fixtures::pageTexts(nomination, signatures).join(' ');
    for (const char* part : {"VI. Unterschriften", "Ort, Datum", "1. Vor- und Familienname, Unterschrift"})
        EXPECT_TRUE(signaturePage.contains(QString::fromUtf8(part))) << part;

    {
        // The 44 extra candidates, numbered 2 to 45 in list area 2, are written in one transaction
        // and committed before printing, so the minutes see all of them.
        Store::Transaction tx(*dm.t_bew->store());
        for (int n = 2; n <= 45; ++n) {
            dm.t_bew->append();
            for (const auto& [field, value] : std::initializer_list<std::pair<const char*, QString>>{
                     {"wa_nr", election.listType},
                     {"wk_nr", "2"},
                     {"bew_nr", QString::number(n)},
                     {"bew_nachname", QStringLiteral("Langliste%1").arg(n)}})
                dm.t_bew->setText(field, value);
            dm.t_bew->post();
        }
        tx.commit();
    }
    // The long list in area 2 forces the minutes' candidate table over more than one page.
    const RenderedReport minutes = print("052567_bew", &message);
    int continued = 0;
    for (int page = 0; page < minutes.pageCount(); ++page) {
        const QStringList texts = fixtures::pageTexts(minutes, page);
        // Only pages that carry the long list are checked, since pages of area 1 alone need no
        // Südstadt heading.
        if (!texts.join(' ').contains("Langliste"))
            continue;
        ++continued;
        // pageTexts gives separate entries, so contains() here needs an entry equal to the
        // heading, not one merely containing it.
        EXPECT_TRUE(texts.contains("Wahlbereich Nr. 2: Südstadt")) << page;
        EXPECT_TRUE(texts.contains("Lfd. Nr.")) << page;
    }
    // At least two pages with long-list rows prove the list really broke onto a further page where
    // the heading was repeated.
    EXPECT_GE(continued, 2);

    // The direct election's working version of the minutes must not mention insert sheets at all.
    EXPECT_FALSE(pdfText(print("052667_work", &message), "052667_work").contains("Einlegeblatt"));
    // the first names without the title, which stays with the name
    const QStringList consent = fixtures::pageTexts(print("052661", &message), 0);
    // Both entries must exist on their own: the first name without the title, and the title kept
    // with the surname.
    EXPECT_TRUE(consent.contains("Hannelore") && consent.contains("Dr. Schäfer"))
        << consent.join('|').toStdString();
}

// The form templates are written by scripts/make-form-templates; what is committed must be what
// it writes, or a change to one is lost at the next run of the other.
TEST(FormTemplates, AreWhatTheGeneratorWrites) {
    // The generator writes into a temporary directory, which is removed when out goes out of
    // scope.
    QTemporaryDir out;
    QProcess p;
    // The script and the committed templates are both reached from the test data folder, two
    // levels up.
    p.start("python3", {TV_TEST_DATA "/../../scripts/make-form-templates", out.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    // A failing generator shows its error output in the test log.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QStringList written = QDir(out.path()).entryList({"*.xrpt"});
    // A lower bound on the count keeps a generator that writes nothing from passing with no files
    // to compare.
    EXPECT_GE(written.size(), 22);
    for (const QString& name : written) {
        // Only the files the generator writes are compared; a committed template it does not write
        // is not checked.
        QFile generated(out.filePath(name)), committed(TV_TEST_DATA "/../../resources/reports/" + name);
        ASSERT_TRUE(generated.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly))
            << name.toStdString();
        // Compared byte for byte, so a difference in line endings alone also fails.
        EXPECT_TRUE(generated.readAll() == committed.readAll()) << name.toStdString();
    }
}

TEST_F(FormsTest, FormsOfNobodyShowTheirMessageInstead) {
    // the mayoral candidate is a German party member; area 2 has no EU citizen
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"0526615", "Bewerber ist kein Unionsbürger!"},
        {"052673", "Bewerber wurde nicht als parteilos definiert!"},
    };
    for (const auto& c : cases) {
        QString message;
        // Neither form has a candidate in the small election, so nothing is printed and the run
        // returns its message instead.
        EXPECT_EQ(print(QString::fromUtf8(c.code), &message).pageCount(), 0);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    // the forms themselves, for a candidate who is neither
    dm.t_bew->setFilter(Filter::eq("wa_nr", election.directType));
    DmLtReportData data(dm);
    for (const char* stem : {"0526615", "052673"}) {
        const RenderedReport r =
            renderTemplate(templatePath(dm.ctx_report_dir, QStringLiteral("\\rep_%1.qr2").arg(stem)), data);
        EXPECT_EQ(r.warnings, QStringList());
        const QString text = pdfText(r, stem);
        EXPECT_TRUE(text.contains("Direktwahl") && text.contains("Schäfer")) << text.toStdString();
    }
}

TEST_F(FormsTest, SwornDeclarationLeavesTheElectionTypesUnfilteredOnTheTypeBefore) {
    dm.t_wahlart->setFiltered(false);
    dm.t_wahlart->locate("nr", election.listType);
    // The current type's key is taken before the print, so the check afterwards shows the run
    // returned to the same row.
    const qint64 before = dm.t_wahlart->key();
    QString message;
    print("052568", &message);
    EXPECT_FALSE(dm.t_wahlart->isFiltered());
    EXPECT_EQ(dm.t_wahlart->key(), before);
    // Both types of the small election must be visible again, not only the one the run narrowed
    // to.
    EXPECT_EQ(dm.t_wahlart->recordCount(), 2);
}

// A run that fails (a broken template, a full disk) leaves the shared tables as they were
// before: the type filter and row of the sworn declaration, no link of the minutes.
TEST_F(FormsTest, AFailingRunUndoesWhatOnlyTheRunNeeded) {
    // A filter the run itself would not set, so finding it afterwards shows the run put back the
    // caller's own filter.
    dm.t_wahlart->setFilter(Filter::eq("wahlbereich", "J"));
    dm.t_wahlart->locate("nr", election.listType);
    const qint64 before = dm.t_wahlart->key();
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", election.listType));
    for (const char* code : {"052568", "052567_bew"}) {
        bool ran = false;
        // The callback stands in for a render that fails; runCatalogueForm must let the exception
        // through after undoing its changes.
        EXPECT_THROW(runCatalogueForm(dm, catalogueForm(code), false,
                                      [&] {
                                          ran = true;
                                          throw std::runtime_error("Vorlage defekt");
                                      }),
                     std::runtime_error)
            << code;
        // ran proves the failure came from inside the run, after its setup, so the checks below
        // test the undo and not a setup that never happened.
        EXPECT_TRUE(ran) << code;
        EXPECT_TRUE(dm.t_wahlart->isFiltered()) << code;
        EXPECT_TRUE(dm.t_wahlart->filter() == Filter::eq("wahlbereich", "J")) << code;
        EXPECT_EQ(dm.t_wahlart->key(), before) << code;
        // No master link may be left on the candidates after the minutes run fails.
        EXPECT_EQ(dm.t_bew->masterTable(), nullptr) << code;
    }
}

TEST_F(FormsTest, LongListContinuesOnFurtherPagesWithItsHeadings) {
    // 52 candidates are filled in, the number the listed rows must add up to at the end.
    const QString type = fixtures::fillLargeElection(dm, 1, 52);
    dm.t_wahlart->setFiltered(false);
    dm.t_wahlart->locate("nr", type);
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", type));
    RenderedReport r;
    ASSERT_EQ(runCatalogueForm(dm, catalogueForm("052/559"), false,
                               [&] {
                                   DmLtReportData data(dm);
                                   // The template is named directly rather than through the
                                   // catalogue form.
                                   r = renderTemplate(templatePath(dm.ctx_report_dir, "\\rep_052559.qr2"),
                                                      data);
                               }),
              QString());
    // Three or more pages are needed, so the heading checks cover pages after the first.
    ASSERT_GE(r.pageCount(), 3);
    int listed = 0;
    for (int page = 0; page < r.pageCount(); ++page) {
        const QStringList texts = fixtures::pageTexts(r, page);
        int rows = 0;
        for (const QString& t : texts)
            rows += t.startsWith("Müller") && t.contains(", Vorname");
        // Only pages with list rows must repeat the column headings; a page with no rows may lack
        // them.
        if (rows > 0) { // every page of the list repeats the column headings
            EXPECT_TRUE(texts.contains("Beruf oder Stand")) << page;
        }
        // Every page carries its footer; page index 0 of a 3-page form must read "Seite 1 von 3".
        EXPECT_TRUE(texts.contains(QStringLiteral("Seite %1 von %2").arg(page + 1).arg(r.pageCount())));
        listed += rows;
    }
    // Across all pages each of the 52 candidates is listed exactly once, none lost or doubled at a
    // page break.
    EXPECT_EQ(listed, 52);
}
