// tessavon-cli check: the findings one a line, the printed list, and the exit codes 0 (no
// "Fehler"), 1 (a "Fehler") and 2 (the check failed).
#include "../common/cli_run.h"
#include "../common/pdf_text.h"
#include "../nominations/check_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

// Tests the check subcommand on each database engine. SetUp fills a clean nomination whose
// election is 100 days ahead and marks the list election type active. check() runs the tool
// against the test's data root. Between runs, the tests change the data through a scoped
// DataModuleOn session. Exit 0 means no error finding, 1 means at least one "Fehler", and 2 means
// the check itself could not run.
class CliCheckTest : public tv::test::CliRootOnEngines {
protected:
    void SetUp() override {
        CliRootTest::SetUp();
        // A failed or skipped base setup leaves no data root to fill, so the rest of SetUp is left
        // out.
        if (HasFatalFailure() || IsSkipped())
            return;
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        // The returned rows are kept so that the tests can break the mayoral nomination later by
        // its row number.
        nomination = tv::test::fillCleanNomination(dm, QDate::currentDate().addDays(100));
        dm.t_wahlart->edit();
        dm.t_wahlart->setText("wa_kennz", "X"); // the list election is the active one
        dm.t_wahlart->post();
    }

    CliRun check(const QStringList& args = {}) {
        // Every call puts the data root and the subcommand first, so args holds only the
        // subcommand's own options.
        return cli(QStringList{"--data-root", root, "check"} + args);
    }

    tv::test::CleanNomination nomination;
};

TEST_P(CliCheckTest, PrintsTheDeadlineAndTheFindingsAndExitsByTheirWeight) {
    CliRun r = check();
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // The election is 100 days ahead, so the expected deadline is 45 days from today, written as
    // dd.MM.yyyy.
    const QString deadline = QDate::currentDate().addDays(45).toString("dd.MM.yyyy");
    EXPECT_EQ(r.out, "Ratswahl - Stadt Lüneburg: Einreichung bis " + deadline +
                         ", 18:00 Uhr — noch 45 Tage\nKeine Fehler, keine Hinweise\n");

    {
        // The braces end the session before the tool is run again on the same data.
        tv::test::DataModuleOn session(root);
        session.dm.tvw_work.exec("UPDATE bew SET bew_beruf = '' WHERE nr = ?", {nomination.mayor});
    }
    EXPECT_EQ(check().rc, 0); // the mayoral election is not the active one
    const QString pdf = tmp.filePath("pruefung.pdf");
    r = check({"--all", "--out", pdf});
    EXPECT_EQ(r.rc, 1) << r.err.toStdString();
    // SkipEmptyParts drops the empty piece after the last newline, which leaves four lines;
    // lines[1] is not checked.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Bürgermeisterwahl - Stadt Lüneburg: Einreichung bis "));
    // Only the first five tab-separated fields are compared, and the third is empty for this
    // finding.
    EXPECT_EQ(lines[2].split('\t').mid(0, 5), QStringList({"Fehler", "Bürgermeisterwahl - Stadt Lüneburg", "",
                                                           "Schäfer, Hannelore", "Es fehlt: Beruf."}));
    EXPECT_EQ(lines[3], "1 Fehler, keine Hinweise");

    const QString printed = tv::test::pdfText(pdf);
    EXPECT_TRUE(printed.contains("Prüfung der Wahlvorschläge") && printed.contains("Es fehlt: Beruf.") &&
                printed.contains("1 Fehler, keine Hinweise"))
        << printed.toStdString();
}

TEST_P(CliCheckTest, AFailedCheckExitsWithTwo) {
    // An unknown option is a failed check (exit 2), not an error finding (exit 1).
    EXPECT_EQ(check({"--unbekannt"}).rc, 2);
    {
        tv::test::DataModuleOn session(root);
        session.dm.tvw_work.exec("DELETE FROM wahlart");
    }
    const CliRun r = check();
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(r.err.contains("Es ist keine Wahlart aktiv.")) << r.err.toStdString();
    QTemporaryDir elsewhere;
    // Because datei is a plain file, datei/root can never be a folder, so the tool has no data
    // root.
    QFile blocker(elsewhere.filePath("datei"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(cli({"--data-root", elsewhere.filePath("datei/root"), "check"}).rc, 2); // no data root
}

INSTANTIATE_TEST_SUITE_P(Engines, CliCheckTest, ::testing::ValuesIn(tv::test::kEngines),
                         tv::test::engineName);

} // namespace
