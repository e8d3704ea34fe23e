// tessavon-cli: handover, master data export and import, backup and restore on the active
// context of a data root, with the windows' code.
#include "../common/cli_run.h"

#include "core/startup.h"
#include "exchange/master_data.h"
#include "sheets/sheet_reader.h"
#include "sheets/xls_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

using ExchangeCli = tv::test::CliRootOnEngines;

// Each run goes through the real command-line entry point against one data root, so the commands
// share only what the store on disk holds.
TEST_P(ExchangeCli, HandoverBackupAndRestoreOnTheActiveContext) {
    {
        // The session lives only in this block, so its data module is gone before the first cli
        // call opens the same root.
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        // The election created here is the active context, and every command below acts on it
        // without being given a type number.
        const QString nr = tv::test::addActiveDirectElection(dm);
        tv::test::addCandidate(dm, nr, "", {{"bew_nachname", "Krause"}, {"bew_auswahl", "Krause, Eva"}});
        // the direct selection joins the trusted persons
        tv::test::appendRow(dm.t_vtp, {{"wa_nr", nr}, {"vt1_nachname", "Vogt"}});
    }
    const QString csv = tmp.filePath("korvina.csv");
    CliRun run = cli({"--data-root", root, "handover", "korvina", "--out", csv});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A direct election writes one line per candidate: an empty first field, then the bew_auswahl
    // text, separated by a semicolon and ended by CRLF.
    EXPECT_EQ(f.readAll(), QByteArray(";Krause, Eva\r\n"));

    const QString backup = tmp.filePath("sich.xls");
    run = cli({"--data-root", root, "backup", "--out", backup});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    run = cli({"--data-root", root, "restore", backup});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    // The restore command reports completion on the error stream, not on standard output.
    EXPECT_TRUE(run.err.contains("RÜCKSICHERUNG BEENDET !"));
    run = cli({"--data-root", root, "info"});
    // After one restore the store holds the original type and its restored copy, and the one
    // candidate twice.
    EXPECT_TRUE(run.out.contains("wahlart.db: 2")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("bew.db: 2")) << run.out.toStdString();

    const QString master = tmp.filePath("dw.xls");
    // The direct-election master data go out and come straight back in; the next restore then
    // feeds this file to the backup reader.
    EXPECT_EQ(cli({"--data-root", root, "export-master", "dw", "--out", master}).rc, 0);
    EXPECT_EQ(cli({"--data-root", root, "import-master", "dw", master}).rc, 0);
    run = cli({"--data-root", root, "restore", master}); // another layout: refused, nothing changed
    EXPECT_NE(run.rc, 0);
    // Both streams are searched, so the test does not depend on which one carries the refusal.
    EXPECT_TRUE((run.out + run.err).contains("ist keine Sicherung einer Wahlart")) << run.err.toStdString();
    // the file's type numbers are those of the organisation's own types: nothing new
    EXPECT_TRUE(cli({"--data-root", root, "info"}).out.contains("wahlart.db: 2"));
    // An unknown receiver name is a usage error with exit code 2, apart from the 1 that a failed
    // write gives.
    EXPECT_EQ(cli({"--data-root", root, "handover", "fax", "--out", csv}).rc, 2);
}

// The authority's list election numbered 7 read twice into an organisation where it becomes
// type 2: the second run finds it and its areas, makes nothing and says so.
TEST_P(ExchangeCli, MasterDataReadTwiceMakesNothingTwice) {
    {
        tv::test::DataModuleOn session(root);
        // The direct election takes type 1, so the list election read from the file must become a
        // local type of its own.
        tv::test::addActiveDirectElection(session.dm);
    }
    const QStringList head = tv::masterDataColumns(tv::MasterKind::List);
    // Cells are placed by heading name, not by position, so the rows follow whatever order
    // masterDataColumns gives.
    auto row = [&](const QString& area, const QString& bez) {
        QStringList r(head.size());
        r[head.indexOf("WA_NR_TXT")] = "7";
        r[head.indexOf("WAHLBER_NR")] = area;
        r[head.indexOf("WAHLART_BEZ")] = "Ratswahl";
        r[head.indexOf("WAHLBER_BEZ")] = bez;
        // "J" in WAHLBEREICH marks a list election with areas, which is what the kw import
        // expects.
        r[head.indexOf("WAHLBEREICH")] = "J";
        return r;
    };
    const QString kw = tmp.filePath("stamm.xls");
    // Both rows carry the authority's number 7, so the file describes one type with two areas.
    tv::XlsWriter::write(kw, "Sheet 1", head, {row("1", "Nord"), row("2", "Süd")});
    CliRun run = cli({"--data-root", root, "import-master", "kw", kw});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    // The first run creates the type and both areas, so it must not mention anything that was
    // already present.
    EXPECT_FALSE(run.err.contains("schon vorhanden")) << run.err.toStdString();
    run = cli({"--data-root", root, "import-master", "kw", kw});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Eine Wahlart war schon vorhanden und wurde nicht neu angelegt."))
        << run.err.toStdString();
    // The second run matches on the authority's number 7 and on the area numbers, so it counts
    // both areas as already present.
    EXPECT_TRUE(run.err.contains("2 Wahlbereiche waren schon vorhanden und wurden übersprungen."));
    run = cli({"--data-root", root, "info"});
    EXPECT_TRUE(run.out.contains("wahlart.db: 2")) << run.out.toStdString();
    // The counts stay at two types (direct plus imported list) and two areas, which proves the
    // second run created nothing.
    EXPECT_TRUE(run.out.contains("wahlbereich.db: 2")) << run.out.toStdString();
}

// Every test of the suite runs once for each engine in kEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ExchangeCli, ::testing::ValuesIn(tv::test::kEngines), tv::test::engineName);

} // namespace
