// Where the files a user makes go and where the file choosers start: under the documents
// directory by default, under the folder of the program settings once one is set, and each
// job where it last wrote or read.
#include "../common/qt_gtest.h"

#include "core/user_files.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;

namespace {

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove(QStringLiteral("Dateien")); }
    void TearDown() override { QSettings().remove(QStringLiteral("Dateien")); }
    QTemporaryDir tmp;
};

} // namespace

TEST_F(UserFilesTest, JobsWriteIntoTheirFolderUnderTheDocumentsDirectoryOrTheOneSet) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(QDir::homePath())); // the tests' own home, never the user's
    EXPECT_EQ(userFilesFolder(), documents + "/Tessavon-P");

    const struct {
        FileJob job;
        const char* folder;
    } cases[] = {{FileJob::Forms, "Formulare"},
                 {FileJob::Handover, "Übergabedateien"},
                 {FileJob::Backup, "Sicherungen"},
                 {FileJob::MasterData, "Stammdaten"},
                 {FileJob::FreeExport, "Exporte"}};
    for (const auto& c : cases) {
        const QString expected = documents + "/Tessavon-P/" + QString::fromUtf8(c.folder);
        EXPECT_EQ(startDirectory(c.job), expected) << c.folder;
        EXPECT_TRUE(QDir(expected).exists()) << c.folder;
    }

    setUserFilesFolder(tmp.filePath("Wahl 2026/"));
    EXPECT_EQ(userFilesFolder(), tmp.filePath("Wahl 2026"));
    EXPECT_EQ(startDirectory(FileJob::Backup), tmp.filePath("Wahl 2026/Sicherungen"));
    setUserFilesFolder("  ");
    EXPECT_EQ(userFilesFolder(), documents + "/Tessavon-P");
}

TEST_F(UserFilesTest, AChooserStartsWhereItsJobLastWroteOrReadWhileThatExists) {
    const QString usb = tmp.filePath("usb");
    ASSERT_TRUE(QDir().mkpath(usb + "/alt"));
    rememberDirectory(FileJob::Backup, usb + "/sich_Rat_Musterstadt_13.12.2026.xls");
    EXPECT_EQ(startDirectory(FileJob::Backup), usb);
    // the master data have their own place
    EXPECT_NE(startDirectory(FileJob::MasterData), usb);

    // a job that only reads starts where the caller says until it has read once
    EXPECT_EQ(startDirectory(FileJob::Members, "/import"), "/import");
    rememberDirectory(FileJob::Members, usb + "/alt");
    EXPECT_EQ(startDirectory(FileJob::Members, "/import"), usb + "/alt");

    ASSERT_TRUE(QDir(usb).removeRecursively()); // the stick is gone
    EXPECT_EQ(startDirectory(FileJob::Members, "/import"), "/import");
    EXPECT_EQ(startDirectory(FileJob::Backup), userFilesFolder() + "/Sicherungen");
}
