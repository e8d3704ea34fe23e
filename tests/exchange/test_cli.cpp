// tessavon-cli: handover, master data export and import, backup and restore on the active
// context of a data root, with the windows' code.
#include "../common/cli_run.h"

#include "core/startup.h"
#include "sheets/sheet_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

TEST(ExchangeCli, HandoverBackupAndRestoreOnTheActiveContext) {
    QTemporaryDir tmp;
    const QString root = tmp.filePath("root");
    ASSERT_EQ(cli({"--data-root", root, "info"}).rc, 0);
    {
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        const QString nr = tv::test::addActiveDirectElection(dm);
        dm.t_bew->append();
        dm.t_bew->setText("wa_nr", nr);
        dm.t_bew->setText("bew_nachname", "Krause");
        dm.t_bew->setText("bew_auswahl", "Krause, Eva");
        dm.t_bew->post();
        dm.t_vtp->append(); // the direct selection joins the trusted persons
        dm.t_vtp->setText("wa_nr", nr);
        dm.t_vtp->setText("vt1_nachname", "Vogt");
        dm.t_vtp->post();
    }
    const QString csv = tmp.filePath("korvina.csv");
    CliRun run = cli({"--data-root", root, "handover", "korvina", "--out", csv});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(";Krause, Eva\r\n"));

    const QString backup = tmp.filePath("sich.xls");
    run = cli({"--data-root", root, "backup", "--out", backup});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    run = cli({"--data-root", root, "restore", backup});
    EXPECT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("RÜCKSICHERUNG BEENDET !"));
    run = cli({"--data-root", root, "info"});
    EXPECT_TRUE(run.out.contains("wahlart.db: 2")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("bew.db: 2")) << run.out.toStdString();

    const QString master = tmp.filePath("dw.xls");
    EXPECT_EQ(cli({"--data-root", root, "export-master", "dw", "--out", master}).rc, 0);
    EXPECT_EQ(cli({"--data-root", root, "import-master", "dw", master}).rc, 0);
    run = cli({"--data-root", root, "restore", master}); // another layout: refused, nothing changed
    EXPECT_NE(run.rc, 0);
    EXPECT_TRUE((run.out + run.err).contains("ist keine Sicherung einer Wahlart")) << run.err.toStdString();
    // the file's type numbers are those of the organisation's own types: nothing new
    EXPECT_TRUE(cli({"--data-root", root, "info"}).out.contains("wahlart.db: 2"));
    EXPECT_EQ(cli({"--data-root", root, "handover", "fax", "--out", csv}).rc, 2);
}

} // namespace
