// The readers against files made to hurt: cells, rows, nesting and inflated sizes beyond
// what a spreadsheet holds, number formats that would amplify a small file, text nodes that
// never end, devices instead of files, and CSV files with a broken quote or a few stray bytes.

#include "sheet_fixtures.h"

#include "sheets/sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <map>
#include <string>

using namespace tv;
using test::Rows;

namespace {

// rId1 leads to the one worksheet and rId2 to styles.xml. writeXlsx adds styles.xml only when
// styles are given, so in most cases this relationship names a part the zip lacks.
const QByteArray kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";
// Declares a single sheet named A, bound through rId1 to worksheets/sheet1.xml.
const QByteArray kWorkbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// Each test gets its own temporary directory, and path() places every file it writes in there.
class SheetLimitsTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A workbook of one sheet whose sheetData is given (and styles, when needed).
    void writeXlsx(const QString& name, const QByteArray& sheetData, const QByteArray& styles = {}) {
        // std::map keeps the entries sorted by name, so the zip's entry order is fixed. The
        // package has a bare <Types/> and no _rels/.rels, and the limit cases still expect
        // messages about the sheet's content, so the reader has to reach xl/worksheets/sheet1.xml
        // without them.
        std::map<std::string, QByteArray> entries{
            {"[Content_Types].xml", "<Types/>"},
            {"xl/workbook.xml", kWorkbook},
            {"xl/_rels/workbook.xml.rels", kRels},
            {"xl/worksheets/sheet1.xml",
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                 sheetData + "</sheetData></worksheet>"}};
        if (!styles.isEmpty())
            entries["xl/styles.xml"] = styles;
        int err = 0;
        // ZIP_TRUNCATE replaces any file of the same name that an earlier case in the loop left
        // behind.
        zip_t* za = zip_open(QFile::encodeName(path(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        // zip_source_buffer with freep 0 neither copies nor frees the bytes. They must stay valid
        // until zip_close, and entries lives until after that call.
        for (const auto& [entry, data] : entries)
            ASSERT_GE(zip_file_add(za, entry.c_str(),
                                   zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0),
                                   ZIP_FL_OVERWRITE),
                      0);
        ASSERT_EQ(zip_close(za), 0);
    }

    // Gives the message of the SheetError the read throws, or an empty string when the read
    // succeeds. Rows are thrown away, and notes, when given, collects the reader's notes. It never
    // fails the test by itself, so callers judge the message they get back.
    QString errorOf(const QString& name, QStringList* notes = nullptr) {
        try {
            readSheet(
                path(name), [](int, const QStringList&) {}, notes);
        } catch (const SheetError& e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir m_dir;
};

QByteArray repeated(const QByteArray& piece, int times) { return piece.repeated(times); }

} // namespace

TEST_F(SheetLimitsTest, XlsxBeyondTheLimitsOfASpreadsheetIsAnErrorNamingTheFile) {
    // Each case is one step past a limit. 40,000 characters exceed the 32,767 a cell may hold. Row
    // 1,048,577 is one past 1,048,576, once numbered and once counted from unnumbered rows. There
    // are 300 nested elements. 6,200 rows × 16,384 cells is 101,580,800, just over 100 million.
    // 100 million spaces compress into a small zip. An open tag runs on for 2 million bytes.
    const struct {
        const char* name;
        QByteArray sheetData;
        const char* expected;
    } cases[] = {
        {"cell.xlsx", "<row><c t=\"inlineStr\"><is><t>" + QByteArray(40000, 'x') + "</t></is></c></row>",
         "32.767"},
        // a text node that never ends: read once, not once per chunk
        {"endless.xlsx", "<row><c t=\"inlineStr\"><is><t>" + QByteArray(20'000'000, 'x'), "32.767"},
        {"numbered.xlsx", "<row r=\"1048577\"><c t=\"inlineStr\"><is><t>x</t></is></c></row>", "1.048.576"},
        {"unnumbered.xlsx", repeated("<row/>", 1048577), "1.048.576"},
        {"deep.xlsx", repeated("<x>", 300) + repeated("</x>", 300), "verschachtelt"},
        // a cell in the last column of every row: each row hands on 16,384 cells
        {"wide.xlsx", repeated("<row><c r=\"XFD1\" t=\"inlineStr\"><is><t>x</t></is></c></row>", 6200),
         "100 Millionen Zellen"},
        {"bomb.xlsx", "<row/>" + QByteArray(100'000'000, ' '), "entpackt sich"},
        {"tag.xlsx", "<row " + QByteArray(2'000'000, ' '), "1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeXlsx(QString::fromLatin1(c.name), c.sheetData);
        const QString message = errorOf(QString::fromLatin1(c.name));
        // Each message has to name the file as well as the limit, so the user learns which file
        // was refused.
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.name))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
    }
}

TEST_F(SheetLimitsTest, TextAndCdataSplitAcrossChunksReadWhole) {
    // entities, line ends and CDATA ends fall on every position of the 256 KB chunks
    QByteArray text;
    QString expected;
    for (int i = 0; i < 2000; ++i) {
        text += "a&amp;\r\n";
        expected += "a&\n";
    }
    QByteArray data;
    Rows rows;
    for (int r = 1; r <= 60; ++r) {
        // The pad shifts where each row starts relative to the chunk boundaries. r=1 gives 4,099
        // spaces, r=2 gives 8,198, and r=3 gives 12,297 % 9,000 = 3,297. Over 60 rows of more than
        // 32,000 bytes each, the pieces land on many different offsets.
        const QByteArray pad(r * 4099 % 9000, ' ');
        data += "<row>" + pad + "<c t=\"inlineStr\"><is><t>" + text +
                "</t></is></c><c t=\"inlineStr\"><is><t><![CDATA[" + text + "]]></t></is></c></row>";
        rows.push_back({r, {expected, QString::fromUtf8(text)}}); // CDATA is taken as it stands
    }
    writeXlsx("split.xlsx", data);
    const Rows read = test::readAll(path("split.xlsx"));
    ASSERT_EQ(read.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(read[i], rows[i]) << "row " << i + 1;
}

TEST_F(SheetLimitsTest, NumberFormatsShowAtMostThirtyDecimals) {
    // Format 164 asks for a million decimals and 165 for a hundred thousand integer digits.
    // cellXfs entries 1 and 2 point at them, matching s="1" and s="2" below.
    const QByteArray styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0." +
                              QByteArray(1'000'000, '0') + "\"/><numFmt numFmtId=\"165\" formatCode=\"" +
                              QByteArray(100'000, '0') +
                              "\"/></numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf "
                              "numFmtId=\"165\"/></cellXfs></styleSheet>";
    writeXlsx("format.xlsx", "<row><c s=\"1\"><v>1.5</v></c><c s=\"2\"><v>7</v></c></row>", styles);
    const Rows rows = test::readAll(path("format.xlsx"));
    ASSERT_EQ(rows.size(), 1u);
    // Both outputs are capped at 30 digits. 1.5 becomes "1," followed by "5" and 29 zeros, which
    // is 30 decimals, and 7 becomes 29 zeros then "7".
    EXPECT_EQ(rows[0].second, (QStringList{"1," + QString(29, '0').prepend('5'), QString(29, '0') + '7'}));
}

TEST_F(SheetLimitsTest, DevicesAndPipesAreNoFiles) {
    // The symbolic link gives a name ending in .csv to the device. The test expects the link to be
    // refused just like the device itself, so the check looks at what the link points to.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.csv")));
    for (const QString& file : {QStringLiteral("/dev/zero"), path("zero.csv")}) {
        try {
            readSheet(file, [](int, const QStringList&) {});
            ADD_FAILURE() << file.toStdString() << " was read";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.message().contains("keine gewöhnliche Datei")) << e.message().toStdString();
        }
    }
}

// A file larger than its reader can hold is refused before it is read (sparse files here).
TEST_F(SheetLimitsTest, FilesLargerThanTheReaderHoldsAreRefusedUnread) {
    // QFile::resize past the written head makes files of the given size without writing their
    // contents. Each is one byte over the limit named in the expected message.
    const struct {
        const char* name;
        QByteArray head;
        qint64 size;
        const char* limit;
    } cases[] = {
        {"gross.csv", "Name;Vorname\n", 128 * 1024 * 1024 + 1, "größer als 128 MB"},
        {"gross.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 512 * 1024 * 1024 + 1,
         "größer als 512 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.head);
        ASSERT_TRUE(f.resize(c.size));
        f.close();
        const QString message = errorOf(c.name);
        EXPECT_TRUE(message.contains(c.limit) && message.contains(c.name)) << message.toStdString();
    }
}

TEST_F(SheetLimitsTest, CsvEncodingIsDecidedByTheWholeFile) {
    // Row 2's first cell must decode to the same text in each case. One stray byte leaves a file
    // UTF-8 with a note naming its line. Pure single-byte text reads silently. Single-byte text
    // holding one valid UTF-8 sequence keeps single-byte decoding and notes that line. A lone byte
    // 0xA0 in ASCII text becomes U+00A0.
    const struct {
        const char* name;
        QByteArray bytes;
        QString secondRow; // first cell of row 2
        const char* note;  // empty: no note
    } cases[] = {
        {"UTF-8 with one stray byte stays UTF-8", "Name\nM\xC3\xBCller\nJ\xA0rg\nG\xC3\xB6rge\n", "Müller",
         "Zeile 3"},
        {"Windows-1252 is read silently", "Name\nM\xFCller\nG\xF6rge\n", "Müller", ""},
        {"Windows-1252 with a UTF-8 sequence is told", "Name\nM\xFCller\nG\xF6rge\nX\xC3\xA4\n", "Müller",
         "Zeile 4"},
        {"ASCII with a non-breaking space is Windows-1252",
         "Name\nA\xA0"
         "B\n",
         QString("A\u00A0B"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("e.csv", c.bytes);
        QStringList notes;
        QString second;
        readSheet(
            path("e.csv"),
            [&](int row, const QStringList& cells) {
                if (row == 2)
                    second = cells.value(0);
            },
            &notes);
        EXPECT_EQ(second, c.secondRow);
        // The first character of note decides which way to check: for a non-empty note exactly one
        // note must mention it, otherwise the reader must add none.
        if (*c.note) {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_TRUE(notes.first().contains(QString::fromLatin1(c.note))) << notes.first().toStdString();
        } else {
            EXPECT_TRUE(notes.isEmpty()) << notes.join('|').toStdString();
        }
    }
}

TEST_F(SheetLimitsTest, CsvQuotesThatDoNotCloseAreErrorsNamingTheirLine) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* expected; // empty: read without error
    } cases[] = {
        {"open to the end", "a;b\n1;2\n\"3;4\n5;6\n", "Zeile 3"},
        {"open over more than fifty lines", "a\n\"b\n" + repeated("x\n", 60) + "\"\n", "Zeile 2"},
        {"an address of three lines", "a;b\n\"Hauptstr. 1\nHinterhaus\n30159 Hannover\";x\n", ""},
        {"a value longer than a cell", "a\n" + QByteArray(40000, 'x') + "\n", "32.767"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("q.csv", c.bytes);
        const QString message = errorOf("q.csv");
        if (*c.expected)
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.expected))) << message.toStdString();
        else
            EXPECT_EQ(message, QString());
    }
}

// Every input the fuzzers found a fault with is read again: a clean message or rows, nothing else.
TEST(FuzzRegressions, SheetFindingsGiveRowsOrAMessage) {
    // Only the four spreadsheet extensions are tried. A file that reads without throwing passes.
    // One that throws a SheetError must name the file. Any other exception escapes the catch, and
    // googletest counts it as a failure.
    const QDir dir(QStringLiteral(TV_TEST_DATA "/../../fuzz/regressions"));
    for (const QString& name : dir.entryList({"*.xlsx", "*.ods", "*.xls", "*.csv"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        try {
            readSheet(dir.filePath(name), [](int, const QStringList&) {});
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
        }
    }
}
