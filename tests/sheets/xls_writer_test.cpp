// The .xls writer: its files read back through the reader, the records that name and size the
// sheet, the format's limits, and LibreOffice's reading of them when it is installed.

#include "sheet_fixtures.h"

#include "sheets/biff.h"
#include "sheets/sheet_reader.h"
#include "sheets/xls_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <vector>

using namespace tv;
using test::Rows;

namespace {

// Rows as the reader gives them back: the heading as row 1, empty trailing cells dropped.
Rows expectedRows(const QStringList& header, const QList<QStringList>& rows) {
    Rows out;
    auto add = [&](int number, QStringList cells) {
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (!cells.isEmpty())
            out.emplace_back(number, cells);
    };
    add(1, header);
    for (qsizetype i = 0; i < rows.size(); ++i)
        add(int(i) + 2, rows[i]);
    return out;
}

const QStringList kHeader{"WA_NR",   "WK_NR",      "BEW_NACHNAME", "BEW_VORNAME",
                          "BEW_ORT", "BEW_GEBDAT", "BEW_PLZ",      "BEW_PARTEI"};

QList<QStringList> sampleRows() {
    return {
        {"4", "1", "Müller", "Jürgen", "Göttingen", "03.07.1967", "01234", "Partei für Straßen"},
        {"4", "1", "O'Brien", "", "Hann. Münden", "", "37073", "Ä Ö Ü ä ö ü ß"},
        {"4", "2", "Özdemir", "Ayşe", "Łódź", "01.01.2000", "00123", "€ – „Zitat“"},
        {"4", "2", "Semi;colon", "Komma, Punkt.", "Zeile 1\nZeile 2", "\"Quote\""},
        {},
        {"4", "3", "Nur", "", "", "", "", "", "", "", "letzte Spalte K"},
    };
}

class XlsWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(XlsWriterTest, RoundTripThroughTheReaderKeepsEveryCharacter) {
    XlsWriter::write(path("out.xls"), QStringLiteral("Sheet 1"), kHeader, sampleRows());
    EXPECT_EQ(detectSheetFormat(path("out.xls")), SheetFormat::Xls);
    EXPECT_EQ(test::readAll(path("out.xls")), expectedRows(kHeader, sampleRows()));
}

TEST_F(XlsWriterTest, SheetIsNamedAndHasTheSizeOfItsRows) {
    XlsWriter::write(path("out.xls"), QStringLiteral("Sheet 1"), kHeader, sampleRows());
    QFile file(path("out.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The Workbook stream begins in the first sector, after the 512 bytes of the header; its
    // globals and its sheet each end in an EOF record.
    const QByteArray stream = file.readAll().mid(512);
    std::map<quint16, std::vector<QByteArray>> records;
    for (qsizetype at = 0; at + 4 <= stream.size() && records[biff::rEOF].size() < 2;) {
        const auto type = qFromLittleEndian<quint16>(stream.constData() + at);
        const auto size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        records[type].push_back(stream.mid(at + 4, size));
        at += 4 + size;
    }
    EXPECT_EQ(records[biff::rCODEPAGE], std::vector<QByteArray>{QByteArray("\xB0\x04", 2)}); // UTF-16
    ASSERT_EQ(records[biff::rBOUNDSHEET].size(), 1u);
    EXPECT_EQ(records[biff::rBOUNDSHEET][0].mid(6), QByteArray("\x07\x00Sheet 1", 9));
    ASSERT_EQ(records[biff::rDIMENSIONS].size(), 1u);
    const QByteArray& dimensions = records[biff::rDIMENSIONS][0];
    EXPECT_EQ(qFromLittleEndian<quint32>(dimensions.constData() + 4), 7u);   // heading and six rows
    EXPECT_EQ(qFromLittleEndian<quint16>(dimensions.constData() + 10), 11u); // the widest row
}

TEST_F(XlsWriterTest, LongTextsAndManyStringsSpanSeveralRecords) {
    // Texts beyond one record (8,224 bytes), 8-bit and UTF-16, over two records and over
    // three or more, and enough distinct strings for the string table to continue over many
    // records.
    const QString longLatin = QString(12000, u'ä') + QStringLiteral("Ende");
    const QString longWide = QString(6000, u'Ł') + QStringLiteral("Ende");
    QList<QStringList> rows{{longLatin, longWide},
                            {QString(20000, u'x') + QStringLiteral("Ende"), QString(20000, u'Ł')}};
    for (int i = 0; i < 5000; ++i)
        rows.append({QStringLiteral("Name %1").arg(i), QStringLiteral("Straße %1 €").arg(i)});
    XlsWriter::write(path("long.xls"), QStringLiteral("Sheet 1"), {"A", "B"}, rows);
    EXPECT_EQ(test::readAll(path("long.xls")), expectedRows({"A", "B"}, rows));
}

TEST_F(XlsWriterTest, FullSheetWithLargeAllocationTableIsReadBack) {
    // 65,535 data rows of distinct texts: a Workbook stream far beyond the 109 allocation
    // sectors the header holds, so the writer needs its extra allocation-table sectors.
    XlsWriter writer(QStringLiteral("Sheet 1"), {"Nr", "Name", "Ort", "Strasse"});
    QList<QStringList> rows;
    for (int i = 0; i < XlsWriter::kMaxDataRows; ++i) {
        writer.addRow({QString::number(i), QStringLiteral("Nachname %1").arg(i),
                       QStringLiteral("Ort %1").arg(i % 500),
                       QStringLiteral("Lange Straße Nummer %1").arg(i)});
    }
    writer.save(path("full.xls"));
    EXPECT_GT(QFileInfo(path("full.xls")).size(), 109 * 128 * 512);
    int count = 0;
    QStringList last;
    readSheet(path("full.xls"), [&](int row, const QStringList& cells) {
        ++count;
        if (row == 65536)
            last = cells;
    });
    EXPECT_EQ(count, 65536);
    EXPECT_EQ(last, (QStringList{"65534", "Nachname 65534", "Ort 34", "Lange Straße Nummer 65534"}));
}

TEST_F(XlsWriterTest, RowsOrColumnsBeyondTheFormatAreRefusedAndNoFileIsWritten) {
    XlsWriter tooLong(QStringLiteral("Sheet 1"), {"A"});
    for (int i = 0; i <= XlsWriter::kMaxDataRows; ++i)
        tooLong.addRow({QStringLiteral("x")});
    try {
        tooLong.save(path("lang.xls"));
        FAIL() << "no error";
    } catch (const SheetError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path("lang.xls"))));
        EXPECT_TRUE(e.message().contains(u"65.535"));
    }
    EXPECT_FALSE(QFile::exists(path("lang.xls")));

    QStringList wide;
    for (int i = 0; i <= XlsWriter::kMaxColumns; ++i)
        wide.append(QStringLiteral("c"));
    EXPECT_THROW(XlsWriter::write(path("breit.xls"), QStringLiteral("Sheet 1"), wide, {}), SheetError);
    EXPECT_FALSE(QFile::exists(path("breit.xls")));
}

TEST_F(XlsWriterTest, ExistingFileIsReplacedAndAMissingFolderIsAnError) {
    XlsWriter::write(path("out.xls"), QStringLiteral("Sheet 1"), {"alt"}, {{"alt"}});
    XlsWriter::write(path("out.xls"), QStringLiteral("Sheet 1"), {"neu"}, {});
    EXPECT_EQ(test::readAll(path("out.xls")), (Rows{{1, {"neu"}}}));

    const QString missing = path("fehlt/out.xls");
    try {
        XlsWriter::write(missing, QStringLiteral("Sheet 1"), {"a"}, {});
        FAIL() << "no error";
    } catch (const SheetError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden")
                                               .arg(QDir::toNativeSeparators(missing))))
            << e.message().toStdString();
    }
}

// LibreOffice, another reader than the program's own: its CSV conversion of the file must hold the same
// cells, and it must see the heading in bold. Skipped where LibreOffice is not installed.
TEST_F(XlsWriterTest, LibreOfficeReadsTheSameCellsAndABoldHeading) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QList<QStringList> rows = sampleRows();
    rows.append({QString(20000, u'ä') + QStringLiteral("Ende"), QString(9000, u'Ł'), QString(40000, u'x')});
    XlsWriter::write(path("lo.xls"), QStringLiteral("Übergabe"), kHeader, rows);
    rows.last()[2].truncate(32767); // the format's limit for one text

    auto convert = [&](const QString& filter) {
        QProcess p;
        p.setProgram(soffice);
        p.setArguments({QStringLiteral("-env:UserInstallation=file://") + path("profile"),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                        QStringLiteral("--outdir"), path("converted"), path("lo.xls")});
        p.start();
        EXPECT_TRUE(p.waitForFinished(180000)) << p.errorString().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    // Separator ";", quote '"', UTF-8 (76), starting at line 1.
    convert(QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"));
    EXPECT_EQ(test::readAll(path("converted/lo.csv")), expectedRows(kHeader, rows));

    convert(QStringLiteral("html"));
    QFile html(path("converted/lo.html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<b>BEW_NACHNAME</b>"))) << "heading not bold";
    EXPECT_FALSE(page.contains(QStringLiteral("<b>Müller</b>"))) << "data row bold";

    convert(QStringLiteral("ods"));
    int error = 0;
    zip_t* ods = zip_open(QFile::encodeName(path("converted/lo.ods")).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(ods, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(ods, "content.xml", 0, &st), 0);
    QByteArray content(qsizetype(st.size), '\0');
    zip_file_t* f = zip_fopen(ods, "content.xml", 0);
    ASSERT_EQ(zip_fread(f, content.data(), st.size), zip_int64_t(st.size));
    zip_fclose(f);
    zip_close(ods);
    EXPECT_TRUE(content.contains(R"(table:name="Übergabe")")) << "sheet name";
}
