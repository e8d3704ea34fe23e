// Writing a file for the user: the old file stays until the new one is complete, and a
// failure says in German what happened.

#include "../common/file_size_limit.h"

#include "files/output_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>

using namespace tv;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeOld(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alter Inhalt");
}

} // namespace

TEST(OutputFile, ReplacesTheFileWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.csv");
    writeOld(path);
    EXPECT_EQ(saveBytes(path, "neu"), QString());
    EXPECT_EQ(readFile(path), "neu");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.csv"});
}

// Under 16 KB the bytes sit in Qt's buffer until the file is closed; that last write must be
// checked as much as any other. Streamed output (a PDF) the same.
TEST(OutputFile, AFullDiskKeepsTheOldFileAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("import.fdf");
    for (const qsizetype size : {qsizetype(2000), qsizetype(15000), qsizetype(100000)}) {
        writeOld(path);
        QString why;
        {
            const test::FileSizeLimit full(1000);
            why = saveBytes(path, QByteArray(size, 'x'));
        }
        EXPECT_TRUE(why.startsWith(QStringLiteral("Der Datenträger ist voll"))) << size << why.toStdString();
        EXPECT_EQ(readFile(path), "alter Inhalt") << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"import.fdf"}) << size;
    }

    writeOld(path);
    const test::FileSizeLimit full(1000);
    OutputFile file(path);
    ASSERT_TRUE(file.open());
    for (int i = 0; i < 300; ++i)
        file.device()->write(QByteArray(50, 'p'));
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.error().isEmpty());
    EXPECT_EQ(readFile(path), "alter Inhalt");
}

TEST(OutputFile, SaysWhatHappenedInGerman) {
    const struct {
        int error;
        const char* says;
    } cases[] = {
        {ENOSPC, "Der Datenträger ist voll"},
        {EDQUOT, "Der Datenträger ist voll"},
        {EFBIG, "Der Datenträger ist voll"},
        {EROFS, "schreibgeschützt"},
        {EACCES, "keine Berechtigung"},
        {EPERM, "keine Berechtigung"},
        {ENOENT, "„/kein/verzeichnis“ besteht nicht"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(writeErrorText(c.error, "/kein/verzeichnis/a.xls").contains(QString::fromUtf8(c.says)))
            << c.error << ": " << writeErrorText(c.error, "/kein/verzeichnis/a.xls").toStdString();

    QTemporaryDir dir;
    const QString why = saveBytes(dir.filePath("fehlt/a.xls"), "x");
    EXPECT_EQ(why, QStringLiteral("Das Verzeichnis „%1“ besteht nicht.")
                       .arg(QDir::toNativeSeparators(dir.filePath("fehlt"))));
    EXPECT_EQ(saveBytes(QString(), "x"), QStringLiteral("Es ist kein Dateiname angegeben."));
}
