// The exchange commands on a full disk: exit 1 with the German message and the user's old
// file as it was. Their outputs are smaller than the 16 KB that Qt keeps in its buffer until
// the file is closed, where a failed write went unnoticed.
#include "../common/cli_run.h"
#include "../common/file_size_limit.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

using ExchangeFullDisk = tv::test::CliRootTest;

TEST_F(ExchangeFullDisk, NoCommandReportsAFileItCouldNotWrite) {
    {
        tv::test::DataModuleOn session(root);
        tv::DmLt& dm = session.dm;
        const QString nr = tv::test::addActiveDirectElection(dm);
        tv::test::addCandidate(dm, nr, "", {{"bew_nachname", "Krause"}});
        tv::test::appendRow(dm.t_vtp, {{"wa_nr", nr}, {"vt1_nachname", "Vogt"}});
    }
    const QString dir = tmp.filePath("aus");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString out = dir + "/ausgabe";
    const QList<QStringList> commands = {
        {"handover", "korvina", "--out", out},
        {"backup", "--out", out},
        {"export-master", "dw", "--out", out},
    };
    for (const QStringList& command : commands) {
        const tv::test::FullDiskRun run = tv::test::cliOnFullDisk(QStringList{"--data-root", root} + command,
                                                                  dir, "ausgabe", "gute alte Datei");
        if (!run.mounted)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        const std::string name = command.first().toStdString();
        EXPECT_EQ(run.rc, 1) << name << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("Der Datenträger ist voll")) << name << ": " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("geschrieben") || run.out.contains("gesichert")) << name;
        EXPECT_EQ(run.fileAfter, "gute alte Datei") << name;
    }
}

} // namespace
