// tessavon-cli form: a form of the catalogue for the active election type, with the rows the
// forms window would choose, written as PDF.
#include "../common/cli_run.h"
#include "../common/pdf_text.h"

#include "../reports/form_fixtures.h"

#include "core/startup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;
using tv::test::pdfText;

// The PDF's text, pages separated by form feeds.
class CliFormTest : public tv::test::CliRootOnEngines {
protected:
    // Tests the form subcommand on each engine. SetUp fills the small election fixture, keeps its
    // election type numbers and one candidate's row number, and leaves the list election type
    // active. selectDirectElection moves the active mark to the direct type, and form() runs the
    // tool on the data root. The tests check page counts and names in the extracted PDF text. A
    // refused form exits 1 with its message and writes no PDF.
    void SetUp() override {
        CliRootTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        election = fixtures::fillSmallElection(dm);
        // text then reads nr from the row the filter leaves current.
        dm.t_bew->setFilter(tv::Filter::eq("bew_nachname", "Özdemir"));
        oezdemir = dm.t_bew->text("nr");
    }

    // Moves the selection mark to the direct election.
    void selectDirectElection() {
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        // The list type loses the mark and the direct type gets it, so of the two only the direct
        // type is active.
        for (const QString& nr : {election.listType, election.directType}) {
            dm.t_wahlart->locate("nr", nr);
            dm.t_wahlart->edit();
            dm.t_wahlart->setText("wa_kennz", nr == election.directType ? "X" : "");
            dm.t_wahlart->post();
        }
    }

    CliRun form(const QStringList& args) { return cli(QStringList{"--data-root", root, "form"} + args); }

    QString oezdemir;
    fixtures::Election election;
};

INSTANTIATE_TEST_SUITE_P(Engines, CliFormTest, ::testing::ValuesIn(tv::test::kEngines), tv::test::engineName);

} // namespace

TEST_P(CliFormTest, PrintsTheFormsOfTheListElectionForTheChosenArea) {
    const QString pdf = tmp.filePath("f.pdf");
    // Without --area a form over several areas is refused, and the PDF is not created.
    CliRun r = form({"052559", "--out", pdf});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("mehrere Wahlbereiche")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // The form number is given with a slash here and is still found.
    r = form({"052/559", "--area", "1", "--out", pdf});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Müller-Lüdenscheidt") && text.contains("Özdemir")) << text.toStdString();
    EXPECT_FALSE(text.contains("Weiß"));

    // a batch of consents is one page per candidate, a single print one page
    ASSERT_EQ(form({"052561", "--area", "1", "--out", pdf}).rc, 0);
    // Each page ends with a form feed, so three form feeds mean three pages, one per candidate of
    // area 1; a single candidate gives one.
    EXPECT_EQ(pdfText(pdf).count('\f'), 3);
    ASSERT_EQ(form({"052561", "--area", "1", "--candidate", oezdemir, "--out", pdf}).rc, 0);
    text = pdfText(pdf);
    EXPECT_EQ(text.count('\f'), 1);
    EXPECT_TRUE(text.contains("Özdemir"));

    // the minutes list every area with its candidates
    ASSERT_EQ(form({"052567", "--out", pdf}).rc, 0);
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Altstadt") && text.contains("Südstadt") && text.contains("Weiß, Björn"));

    // Every case here exits 1, and its stderr must contain the listed text.
    const struct {
        QStringList args;
        const char* message;
    } refused[] = {
        {{"0525615", "--area", "2"}, "Es wurden keine Unionsbürger erfasst!"},
        {{"052661"}, "gehört zu den Direktwahlen"},
        {{"052777"}, "gibt es nicht"},
        {{"052559", "--area", "9"}, "Wahlbereich „9“"},
        {{"052561", "--area", "2", "--candidate", oezdemir}, "Bewerber"},
    };
    for (const auto& c : refused) {
        // Each case gets a valid --out, so only the form number, area or candidate can cause the
        // refusal.
        r = form(c.args + QStringList{"--out", tmp.filePath("x.pdf")});
        EXPECT_EQ(r.rc, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

TEST_P(CliFormTest, PrintsTheFormsOfTheDirectElectionOrTheirMessage) {
    // The mark has to move first, because the direct-election forms are refused while the list
    // type is active.
    selectDirectElection();
    const QString pdf = tmp.filePath("d.pdf");
    ASSERT_EQ(form({"052659", "--out", pdf}).rc, 0);
    EXPECT_TRUE(pdfText(pdf).contains("Dr. Schäfer, Hannelore"));
    EXPECT_EQ(form({"052671", "--out", pdf}).rc, 0); // a party member
    const CliRun r = form({"0526615", "--out", tmp.filePath("eu.pdf")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("Bewerber ist kein Unionsbürger!")) << r.err.toStdString();
    // Only the message is checked here, not the exit code.
    EXPECT_TRUE(form({"052673", "--out", pdf}).err.contains("Bewerber wurde nicht als parteilos definiert!"));
}
