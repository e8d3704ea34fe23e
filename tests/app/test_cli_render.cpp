// tessavon-cli render: a template over the data root's tables, in the filters
// given on the command line, written in the format of the output's extension.
#include "../common/cli_run.h"

#include "core/startup.h"
#include "reports/engine/report_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

// Tests the render subcommand and the info subcommand on each engine. SetUp adds three candidates
// to election type 4, two in area 1 and one in area 2, and saves a one-band template that prints
// each t_bew surname as liste.xrpt. The tests render it to CSV or PDF through TABLE:FIELD=VALUE
// filters. They check that a filter value never acts as SQL, that bad filters, a missing template
// and a missing --out are reported with exit 1 or 2, and that info shows the party name. readAll
// returns a file's text, or an empty string when the file cannot be opened, so a missing output
// makes every contains check false.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class CliRenderTest : public tv::test::CliRootOnEngines {
protected:
    void SetUp() override {
        CliRootTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        // The folder of the delivered templates is kept so that a test can render one of them by
        // its path.
        reportDir = dm.ctx_report_dir;
        // The third name has an apostrophe, which the quoted filter value later has to match as
        // plain text.
        for (const auto& [area, name] : {std::pair{"1", "Adler"}, {"2", "Zander"}, {"1", "O'Brien"}}) {
            dm.t_bew->append();
            dm.t_bew->setText("wa_nr", "4");
            dm.t_bew->setText("wk_nr", QString::fromUtf8(area));
            dm.t_bew->setText("bew_nachname", QString::fromUtf8(name));
            dm.t_bew->post();
        }

        tv::report::Report list;
        // One detail band over t_bew with a single field element prints one surname per row.
        tv::report::Band detail;
        detail.dataset = "t_bew";
        tv::report::Element name;
        name.type = tv::report::ElementType::Field;
        name.field = "t_bew.bew_nachname";
        name.rect = QRectF(0, 0, 60, 5);
        detail.elements = {name};
        list.bands = {detail};
        tv::report::saveReport(list, tmp.filePath("liste.xrpt"));
    }

    QString reportDir;
};

INSTANTIATE_TEST_SUITE_P(Engines, CliRenderTest, ::testing::ValuesIn(tv::test::kEngines),
                         tv::test::engineName);

} // namespace

TEST_P(CliRenderTest, RendersInTheGivenFiltersWithTheValuesBound) {
    const QString csv = tmp.filePath("liste.csv");
    // The table name matches in either case (T_BEW), and both filters apply together, which leaves
    // only area 1 of type 4.
    CliRun r = cli({"--data-root", root, "render", tmp.filePath("liste.xrpt"), "--out", csv, "--filter",
                    "t_bew:wa_nr=4", "--filter", "T_BEW:wk_nr=1"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(readAll(csv).contains("Adler"));
    EXPECT_TRUE(readAll(csv).contains("O'Brien"));
    EXPECT_FALSE(readAll(csv).contains("Zander"));

    // The whole text after = is one value. No surname equals it, so no row is printed.
    r = cli({"--data-root", root, "render", tmp.filePath("liste.xrpt"), "--out", csv, "--filter",
             "t_bew:bew_nachname=O'Brien' OR '1'='1"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_FALSE(readAll(csv).contains("Adler")); // the value is a value, never SQL

    // a delivered letter by its catalogue name, one page per candidate
    const QString pdf = tmp.filePath("briefe.pdf");
    // The area 1 filter leaves two candidates, so the letter has two pages.
    r = cli({"--data-root", root, "render", reportDir + "/rep_serie_bew_01.qr2", "--out", pdf, "--filter",
             "t_bew:wk_nr=1"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Page objects are counted with the whitespace that follows /Type /Page, which keeps /Type
    // /Pages out of the count.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

TEST_P(CliRenderTest, ReportsWhatItCannotRenderAndFailsWithExitCodeOne) {
    const QString out = tmp.filePath("x.pdf");
    // Each case holds the arguments after render, the expected exit code and a text that stderr
    // must contain; a missing --out is the one wrong call, with exit 2.
    const struct {
        QStringList args;
        int rc;
        QString message;
    } cases[] = {
        {{tmp.filePath("liste.xrpt"), "--out", out, "--filter", "t_nix:wk_nr=1"},
         1,
         "Fehler: Die Tabelle „t_nix“ ist unbekannt."},
        {{tmp.filePath("liste.xrpt"), "--out", out, "--filter", "t_bew:wahlkreis=1"},
         1,
         "Fehler: Die Tabelle „t_bew“ hat kein Feld „wahlkreis“."},
        {{tmp.filePath("liste.xrpt"), "--out", out, "--filter", "t_bew"},
         1,
         "Fehler: Der Filter „t_bew“ hat nicht die Form TABELLE:FELD=WERT."},
        {{tmp.filePath("fehlt.xrpt"), "--out", out},
         1,
         "Fehler: Die Berichtsvorlage „" + QDir::toNativeSeparators(tmp.filePath("fehlt.xrpt")) +
             "“ wurde nicht gefunden."},
        {{tmp.filePath("liste.xrpt")}, 2, "render VORLAGE --out DATEI"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(QStringList{"--data-root", root, "render"} + c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // None of the failing runs may leave the output file behind.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_P(CliRenderTest, InfoNamesTheParty) {
    {
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        // The party name is set on the first row of t_stamm, which info is expected to show.
        dm.t_stamm->first();
        dm.t_stamm->edit();
        dm.t_stamm->setText("p_bez", "Bürgerliste Süd");
        dm.t_stamm->post();
    }
    CliRun r = cli({"--data-root", root, "info"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Partei: Bürgerliste Süd")) << r.out.toStdString();
}
