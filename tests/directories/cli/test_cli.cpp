// The command-line tool's import commands run the same imports as the windows.
#include "../../common/cli_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

// Writes the bytes as given, with no line ending of its own; ASSERT_TRUE needs the void return.
void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

using DirectoriesCli = tv::test::CliRootOnEngines;

TEST_P(DirectoriesCli, ReadsSheetsAndImportsMembersAndStreets) {
    const QString members = tmp.filePath("m.csv");
    write(members, "Titel;Zusatz;Vorname;Nachname\n;;Hans;Meier\nDr.;;Eva;Ahrens\n");

    // read-sheet prints each data row tab-separated, leaving the header row out.
    CliRun r = cli({"--data-root", root, "read-sheet", members});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "\t\tHans\tMeier\nDr.\t\tEva\tAhrens\n");

    r = cli({"--data-root", root, "import-members", "--layout", "qav", members});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // Layout names are taken in any case; the rebuild run reports two read and two in the file, so
    // it replaces the first import instead of adding to it.
    r = cli({"--data-root", root, "import-members", "--rebuild", "--layout", "QAV", members});
    EXPECT_EQ(r.out,
              "2 Mitglieder aus der Datei eingelesen; die Mitgliederdatei enthält jetzt 2 Mitglieder.\n")
        << r.err.toStdString();
    // An unknown layout exits with code 2, a missing file with 1 and its name on stderr.
    r = cli({"--data-root", root, "import-members", "--layout", "kelpa", members});
    EXPECT_EQ(r.rc, 2);
    r = cli({"--data-root", root, "import-members", "--layout", "opk", tmp.filePath("fehlt.xlsx")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("fehlt.xlsx")) << r.err.toStdString();

    write(tmp.filePath("s.csv"), "Straße\nKurpark\n");
    // A place absent from the street data makes import-streets exit with 1 and the quoted message.
    r = cli({"--data-root", root, "import-streets", "--place", "Hameln", tmp.filePath("s.csv")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("Der Ort „Hameln“ ist im Straßenbestand nicht vorhanden."))
        << r.err.toStdString();
}

// Every test runs once per engine in kEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DirectoriesCli, ::testing::ValuesIn(tv::test::kEngines),
                         tv::test::engineName);

} // namespace
