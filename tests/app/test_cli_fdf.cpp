// tessavon-cli fdf: the form data file of a form for a chosen area and candidate of the
// active election type, and with --fill the filled copy of a blank.
#include "../common/cli_run.h"
#include "../common/file_size_limit.h"

#include "../reports/forms_fixture.h"

#include "core/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

// Tests the fdf subcommand on each engine. SetUp adds an active client and an active election type
// with areas (wahlbereich "J"), gives that type areas 1 and 2, and puts two candidates in area 2,
// keeping the second one's row number in candidate. The tests then call the tool with a form
// number, --area, --candidate and --out. They check the bytes of the data file, the filled blank,
// the exit codes 1 for data errors and 2 for a wrong call, and an old file that stays unchanged
// when the disk is full or write-protected.
class CliFdfTest : public tv::test::CliRootOnEngines {
protected:
    void SetUp() override {
        CliRootTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        // The lambda appends a row, sets each field as text, posts it and returns the row's nr, so
        // that later rows can link to it.
        auto add = [](tv::Table* t, const QList<std::pair<QString, QString>>& values) {
            t->append();
            for (const auto& [field, value] : values)
                t->setText(field, value);
            t->post();
            return t->text("nr");
        };
        dm.t_mandant->append();
        dm.t_mandant->setText("auswahl", "OV Mitte");
        dm.t_mandant->setText("md_kennz", "X");
        dm.t_mandant->post();
        // md_nr is read after the client row is posted, so the election type links to that row.
        const QString wa = add(dm.t_wahlart, {{"md_nr", dm.t_mandant->text("md_nr")},
                                              {"wahlbereich", "J"},
                                              {"wa_kennz", "X"},
                                              {"beh_ort", "Celle"}});
        for (const char* area : {"1", "2"})
            add(dm.t_wahlbereich, {{"wahlart_nr", wa}, {"wahlber_nr", area}});
        add(dm.t_bew, {{"wa_nr", wa}, {"wk_nr", "2"}, {"bew_nachname", "Adler"}});
        // The umlaut and the parentheses in the surname test how the data file escapes and encodes
        // values.
        candidate = add(dm.t_bew, {{"wa_nr", wa}, {"wk_nr", "2"}, {"bew_nachname", "Zäh (jun.)"}});
    }

    QString candidate;
};

TEST_P(CliFdfTest, WritesTheDataOfTheChosenCandidateAndFillsTheBlank) {
    QFile blank(tmp.filePath("052562.pdf"));
    ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
    // The blank has three fields, and the chosen area and candidate fill each of them, hence the
    // expected "3 von 3 Feldern".
    blank.write(tv::test::blankPdf({"bew_nachname", "ort_datum", "wahlbereich_nr"}));
    blank.close();
    const QString data = tmp.filePath("out/daten.fdf");
    // The out folder is made by the test, so the run does not depend on the tool creating it.
    QDir().mkpath(tmp.filePath("out"));

    const CliRun run = cli({"--data-root", root, "fdf", "052562", "--area", "2", "--candidate", candidate,
                            "--out", data, "--fill", blank.fileName()});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The expected bytes hold the ä as the single byte \xe4, the parentheses escaped with
    // backslashes, a leading space in the value and CR LF line ends.
    EXPECT_TRUE(bytes.contains("<< /V ( Z\xe4h \\(jun.\\))/T (bew_nachname)>>\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<< /V (2)/T (wahlbereich_nr)>>\r\n"));
    // The blank is named by its file name only, without its folder.
    EXPECT_TRUE(bytes.contains("/F (052562.pdf)>>\r\n"));
    // The filled copy is expected beside the data file, under its name with .pdf.
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("out/daten.pdf")));
    EXPECT_TRUE(run.out.contains("3 von 3 Feldern")) << run.out.toStdString();
}

TEST_P(CliFdfTest, AnAreaOrCandidateThatIsNotThereIsAnError) {
    const QString data = tmp.filePath("daten.fdf");
    CliRun run = cli({"--data-root", root, "fdf", "052562", "--area", "7", "--out", data});
    EXPECT_EQ(run.rc, 1);
    EXPECT_TRUE(run.err.contains("Der Wahlbereich „7“ ist in dieser Wahlart nicht vorhanden."))
        << run.err.toStdString();
    // Area 1 exists, but the candidate was entered in area 2, so this call fails as well and
    // writes no file.
    run = cli({"--data-root", root, "fdf", "052562", "--area", "1", "--candidate", candidate, "--out", data});
    EXPECT_EQ(run.rc, 1);
    EXPECT_FALSE(QFileInfo::exists(data));
    // With neither --area nor --out the call itself is wrong, which is exit 2 rather than 1.
    EXPECT_EQ(cli({"--data-root", root, "fdf", "052562"}).rc, 2);
}

// A full disk or a write-protected medium: exit 1 with the German message, the old file as it was.
TEST_P(CliFdfTest, AFullDiskIsAnErrorAndKeepsTheOldFile) {
    const QString dir = tmp.filePath("voll");
    ASSERT_TRUE(QDir().mkpath(dir));
    // The helper runs the tool into a folder that already holds daten.fdf with "alt". fileAfter is
    // that file's content afterwards, and mounted is false when no tmpfs could be mounted.
    const tv::test::FullDiskRun run =
        tv::test::cliOnFullDisk({"--data-root", root, "fdf", "052562", "--area", "2", "--candidate",
                                 candidate, "--out", dir + "/daten.fdf"},
                                dir, "daten.fdf", "alt");
    if (!run.mounted)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(run.rc, 1);
    EXPECT_TRUE(run.err.contains("Der Datenträger ist voll")) << run.err.toStdString();
    // No success line may be printed when the write failed.
    EXPECT_FALSE(run.out.contains("geschrieben")) << run.out.toStdString();
    EXPECT_EQ(run.fileAfter, "alt");

    // The trailing true makes the same run on a write-protected medium, as the expected message
    // shows.
    const tv::test::FullDiskRun protectedRun =
        tv::test::cliOnFullDisk({"--data-root", root, "fdf", "052562", "--area", "2", "--candidate",
                                 candidate, "--out", dir + "/daten.fdf"},
                                dir, "daten.fdf", "alt", true);
    EXPECT_EQ(protectedRun.rc, 1);
    EXPECT_TRUE(protectedRun.err.contains("Der Datenträger ist schreibgeschützt"))
        << protectedRun.err.toStdString();
    EXPECT_EQ(protectedRun.fileAfter, "alt");
}

INSTANTIATE_TEST_SUITE_P(Engines, CliFdfTest, ::testing::ValuesIn(tv::test::kEngines), tv::test::engineName);

} // namespace
