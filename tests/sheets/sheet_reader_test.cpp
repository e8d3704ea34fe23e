// The spreadsheet reader: .xlsx written here with libxlsxwriter or by hand, .xls and .ods made
// with LibreOffice (fixtures/), .csv in its encodings, and broken files of every kind.

#include "sheet_fixtures.h"

#include "sheets/sheet_reader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <functional>
#include <map>
#include <string>

using namespace tv;
using test::Rows;

namespace {

// The trailing slash lets a fixture name be appended directly.
const QString kFixtures = QStringLiteral(TV_TEST_DATA "/fixtures/");

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened. The .xls read is asserted non-empty below
// before it is cut up.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A zip of the given entries (stored uncompressed when store is set).
void writeZip(const QString& path, const std::map<std::string, QByteArray>& entries, bool store = false) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        // The buffer is neither copied nor freed, so the caller's map must outlive zip_close at
        // the end of this function, which it does.
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        // Stored entries keep their bytes unchanged inside the zip, so a later byte replacement
        // can edit the XML text in place.
        if (store)
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// The message of the SheetError the call throws; fails the test when it throws none.
QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const SheetError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no SheetError thrown";
    return {};
}

// Collects each value list readMappedRows hands on. The tests expect the heading row to be skipped
// and values to follow the ColumnMap's order.
std::vector<QStringList> mapped(const QString& path, const ColumnMap& map) {
    std::vector<QStringList> rows;
    readMappedRows(path, map, [&](const QStringList& values) { rows.push_back(values); });
    return rows;
}

class SheetReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

// ---- the sample workbook in every format ----------------------------------------------------

TEST_F(SheetReaderTest, XlsxWithSharedStringsGivesEveryCellAsShown) {
    // The default writer mode uses the shared string table, and the result must equal sampleRows
    // exactly.
    test::writeSampleXlsx(path("sample.xlsx"));
    EXPECT_EQ(test::readAll(path("sample.xlsx")), test::sampleRows());
}

TEST_F(SheetReaderTest, XlsxWithInlineStringsGivesTheSameRows) {
    test::writeSampleXlsx(path("sample.xlsx"), /*inlineStrings=*/true);
    EXPECT_EQ(test::readAll(path("sample.xlsx")), test::sampleRows());
}

TEST_F(SheetReaderTest, OdsMadeByLibreOfficeGivesTheSameRows) {
    // This fixture was made by LibreOffice from what make_sheet_fixtures writes. It must give the
    // same rows, even though .ods keeps its own display texts and repeats.
    EXPECT_EQ(test::readAll(kFixtures + "sample.ods"), test::sampleRows());
}

TEST_F(SheetReaderTest, XlsMadeByLibreOfficeGivesTheSameRows) {
    // Number formats ("00000" postcodes, dates) and the results of formulas, which is how
    // LibreOffice stores truth values, read as in the other formats.
    EXPECT_EQ(test::readAll(kFixtures + "sample.xls"), test::sampleRows());
}

TEST_F(SheetReaderTest, FormatIsRecognisedFromTheContentNotTheName) {
    // The .xlsx content under an .xls name must still be detected as Xlsx and read through that
    // path, giving sampleRows.
    test::writeSampleXlsx(path("renamed.xls"));
    EXPECT_EQ(detectSheetFormat(path("renamed.xls")), SheetFormat::Xlsx);
    EXPECT_EQ(test::readAll(path("renamed.xls")), test::sampleRows());
    EXPECT_EQ(detectSheetFormat(kFixtures + "sample.ods"), SheetFormat::Ods);
    EXPECT_EQ(detectSheetFormat(kFixtures + "sample.xls"), SheetFormat::Xls);
}

TEST_F(SheetReaderTest, SheetWithHeadingOnlyYieldsNoDataRowInAnyFormat) {
    test::writeHeadingOnlyXlsx(path("heading.xlsx"));
    // A heading line followed by one empty CRLF line. Like the other three formats, it must give
    // only row 1 and no mapped row.
    writeFile(path("heading.csv"), "Nachname;Vorname\r\n\r\n");
    const ColumnMap map{{"NACHNAME", "A"}, {"VORNAME", "B"}};
    for (const QString& file : {path("heading.xlsx"), kFixtures + "heading_only.xls",
                                kFixtures + "heading_only.ods", path("heading.csv")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(test::readAll(file), (Rows{{1, {"Nachname", "Vorname"}}}));
        EXPECT_TRUE(mapped(file, map).empty());
    }
}

// ---- mapping columns to fields --------------------------------------------------------------

TEST_F(SheetReaderTest, MappedRowsSkipTheHeadingAndFollowTheFieldOrder) {
    test::writeSampleXlsx(path("sample.xlsx"));
    // The output order follows this list, not the column order: AC, A, C, E, AZ. AZ lies past
    // every written cell, so each row gets "" there. The heading row is skipped, which leaves
    // three rows. Row 3's AC is the number 4951112345 and row 5's C is 123 shown as "00123".
    const ColumnMap map{{"MTGL_TEL_P", "AC"},
                        {"MTGL_NACHNAME", "A"},
                        {"MTGL_PLZ", "C"},
                        {"MTGL_GEBDAT", "E"},
                        {"MTGL_BERUF", "AZ"}};
    const std::vector<QStringList> expected{
        {"0551 12345", "Müller", "01234", "03.07.1967", ""},
        {"4951112345", "O'Brien", "30159", "24.12.1980", ""},
        {"+49 (0)551-1", "Özdemir", "00123", "10.03.2024 14:30", ""},
    };
    EXPECT_EQ(mapped(path("sample.xlsx"), map), expected);
}

TEST_F(SheetReaderTest, FirstRowIsTheHeadingEvenWhenItHoldsData) {
    // "Meier;Hans" looks like data but is taken as the heading and dropped. Eva comes before
    // Schulze because the map lists B first.
    writeFile(path("daten.csv"), "Meier;Hans\nSchulze;Eva\n");
    const std::vector<QStringList> expected{{"Eva", "Schulze"}};
    EXPECT_EQ(mapped(path("daten.csv"), ColumnMap{{"VORNAME", "B"}, {"NACHNAME", "A"}}), expected);
}

TEST(ColumnLetters, ConvertBothWays) {
    // Column letters are a bijective base 26 counted from 0. AZ = 1·26 + 26 − 1 = 51, CR = 3·26 +
    // 18 − 1 = 95, AAA = 676 + 26 + 1 − 1 = 702, XFD = 24·676 + 6·26 + 4 − 1 = 16,383, the last
    // column. Lower case is accepted, and converting back gives upper case.
    const std::vector<std::pair<QString, int>> cases{{"A", 0},     {"Z", 25},     {"AA", 26}, {"ac", 28},
                                                     {"AZ", 51},   {"BA", 52},    {"CR", 95}, {"ZZ", 701},
                                                     {"AAA", 702}, {"XFD", 16383}};
    for (const auto& [letters, index] : cases) {
        EXPECT_EQ(columnIndex(letters), index) << letters.toStdString();
        EXPECT_EQ(columnLetters(index), letters.toUpper());
    }
    // Rejected inputs give −1: empty text, a cell reference with a digit, a letter outside A to Z,
    // XFE one past the last column, four letters, and a leading space.
    for (const QString bad : {"", "A1", "Ä", "XFE", "AAAA", " A"})
        EXPECT_EQ(columnIndex(bad), -1) << bad.toStdString();
}

TEST(ColumnLetters, MapRejectsWhatIsNoColumn) {
    ColumnMap map;
    // K1 is a cell reference, not column letters. add must throw and leave the map without a
    // partial entry.
    EXPECT_THROW(map.add(QStringLiteral("MTGL_ORT"), u"K1"), SheetError);
    EXPECT_EQ(map.size(), 0);
}

// ---- .xlsx details -------------------------------------------------------------------------

TEST_F(SheetReaderTest, XlsxNumberFormatsAsAGermanUserSeesThem) {
    // builtin counts only when format is nullptr. Both unset means the cell gets no format, which
    // is General.
    struct Case {
        const char* format; // nullptr: General
        int builtin;        // a built-in format id instead
        double value;
        QString text;
    };
    // General gives a decimal comma and switches to "1E+20" only for very large values. "#,##0.00"
    // shows no grouping, "0" rounds 2.6 to 3, and a scientific format still gives plain "12345".
    // Every date format, month names included, comes out as dd.mm.yyyy. In the 1900 system serial
    // 60 is the 29.02.1900 that never existed, so 59 and 61 fall on either side of it.
    const std::vector<Case> cases{
        {nullptr, 0, 3.14159, "3,14159"},
        {nullptr, 0, 0.1 + 0.2, "0,3"},
        {nullptr, 0, -0.5, "-0,5"},
        {nullptr, 0, 4951112345.0, "4951112345"},
        {nullptr, 0, 123456789012.5, "123456789012,5"},
        {nullptr, 0, 1e20, "1E+20"},
        {"0.00", 0, 1.5, "1,50"},
        {"#,##0.00", 0, 1234.5, "1234,50"},
        {"0", 0, 2.6, "3"},
        {"00000", 0, 1234, "01234"},
        {"0%", 0, 0.5, "50%"},
        {"0.0%", 0, 0.125, "12,5%"},
        {"@", 0, 42, "42"},
        {"0.00E+00", 0, 12345, "12345"},
        {"dd.mm.yyyy", 0, 24656, "03.07.1967"},
        {"[$-407]DD. MMMM YYYY", 0, 24656, "03.07.1967"},
        {"mmm-yy", 0, 24656, "03.07.1967"},
        {"m/d/yy", 0, 59, "28.02.1900"},
        {"m/d/yy", 0, 61, "01.03.1900"},
        {"hh:mm", 0, 14.5 / 24, "14:30"},
        {"hh:mm:ss", 0, (14 * 3600 + 30 * 60 + 15) / 86400.0, "14:30:15"},
        {"h:mm AM/PM", 0, 0.75, "18:00"},
        {"dd.mm.yyyy hh:mm", 0, 24656.5, "03.07.1967 12:00"},
        {nullptr, 14, 24656, "03.07.1967"},
        {nullptr, 22, 24656.25, "03.07.1967 06:00"},
        {nullptr, 2, 1.5, "1,50"},
    };
    const QByteArray file = QFile::encodeName(path("formats.xlsx"));
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    QStringList expected;
    // One cell per case in row 0, column i, so entry i of the single read row belongs to case i.
    for (size_t i = 0; i < cases.size(); ++i) {
        lxw_format* format = nullptr;
        if (cases[i].format || cases[i].builtin) {
            format = workbook_add_format(wb);
            if (cases[i].format)
                format_set_num_format(format, cases[i].format);
            else
                format_set_num_format_index(format, uint8_t(cases[i].builtin));
        }
        worksheet_write_number(ws, 0, lxw_col_t(i), cases[i].value, format);
        expected.append(cases[i].text);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const Rows rows = test::readAll(path("formats.xlsx"));
    ASSERT_EQ(rows.size(), 1u);
    for (size_t i = 0; i < cases.size(); ++i) {
        // value() gives an empty string past the end of the row, so a missing cell shows up as a
        // mismatch instead of an out-of-range access.
        EXPECT_EQ(rows[0].second.value(qsizetype(i)), expected[qsizetype(i)])
            << "format " << (cases[i].format ? cases[i].format : "built-in/General") << " id "
            << cases[i].builtin;
    }
}

namespace {

// An .xlsx written by hand: prefixed elements, cells without references and out of order,
// rich and phonetic text, escapes, formula strings, errors, ISO dates, the 1904 date system,
// an absolute part name, the first sheet listed first but related second, entities, character
// references, CDATA and comments.
std::map<std::string, QByteArray> handMadeXlsx() {
    // "Erstes" is listed first but uses rId2, whose absolute target is sheet1.xml, while rId1
    // leads to sheet2.xml with "falsches Blatt". So the first sheet is the one the workbook lists
    // first. date1904 makes serial 0 the 01.01.1904. Style 1 uses custom format 164 and style 2
    // built-in 9. Shared string 2 carries the _x000D_ escape.
    return {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/><sheets><sheet name="Erstes" sheetId="2" r:id="rId2"/><sheet name="Zweites" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3"><si><t>Erste &amp; Zelle &#252;&#x20AC;</t></si><si><r><rPr><b/></rPr><t>Fett</t></r><r><t xml:space="preserve"> und normal</t></r><rPh sb="0" eb="1"><t>ふり</t></rPh></si><si><t>Zeile_x000D_</t></si></sst>)"},
        {"xl/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="dd\.mm\.yyyy"/></numFmts><cellStyleXfs count="1"><xf numFmtId="164"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="9"/></cellXfs></styleSheet>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="inlineStr"><x:is><x:t>inline</x:t></x:is></x:c><!-- Kommentar --><x:c t="inlineStr"><x:is><x:t><![CDATA[<roh> & Co]]></x:t></x:is></x:c></x:row><x:row r="3"><x:c r="C3" t="str"><x:f>A1</x:f><x:v>Formeltext</x:v></x:c><x:c r="A3" t="e"><x:v>#DIV/0!</x:v></x:c><x:c r="B3" s="1"><x:v>0</x:v></x:c><x:c r="D3" t="d"><x:v>1967-07-03T00:00:00</x:v></x:c><x:c r="E3" t="s"><x:v>1</x:v></x:c><x:c r="F3" t="s"><x:v>2</x:v></x:c><x:c r="G3" t="b"><x:v>1</x:v></x:c><x:c r="H3" s="2"><x:v>0.5</x:v></x:c><x:c r="I3"><x:f>A1</x:f></x:c></x:row><x:row r="4"><x:c r="A4" s="1"/></x:row></x:sheetData></x:worksheet>)"},
        {"xl/worksheets/sheet2.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>falsches Blatt</t></is></c></row></sheetData></worksheet>)"},
    };
}

} // namespace

TEST_F(SheetReaderTest, XlsxWrittenByOtherProgramsIsReadToo) {
    writeZip(path("hand.xlsx"), handMadeXlsx());
    // Row 1's cells carry no references and must fall into A, B and C. Row 3's are out of order
    // and must be placed by reference. Rich runs are joined, phonetic text is dropped, and _x000D_
    // becomes "\r". I3 has a formula but no value, so the row ends at H. Row 4 holds only a
    // formatted empty cell and is not handed on.
    const Rows expected{
        {1, {"Erste & Zelle ü€", "inline", "<roh> & Co"}},
        {3,
         {"#DIV/0!", "01.01.1904", "Formeltext", "03.07.1967", "Fett und normal", "Zeile\r", "WAHR", "50%"}},
    };
    EXPECT_EQ(test::readAll(path("hand.xlsx")), expected);
}

TEST_F(SheetReaderTest, XlsAndXlsxStateTheirUsedRangeAndACutOneDisagrees) {
    // Written by libxlsxwriter and LibreOffice, the range agrees with the cells; .ods states none.
    test::writeSampleXlsx(path("sample.xlsx"));
    // This is 5, the last row with content in the sample.
    const int lastRow = test::sampleRows().back().first;
    for (const auto& [file, states] : {std::pair{path("sample.xlsx"), true},
                                       {kFixtures + "sample.xls", true},
                                       {kFixtures + "sample.ods", false}}) {
        SheetExtent extent;
        readSheet(
            file, [](int, const QStringList&) {}, nullptr, &extent);
        // .ods states no range, so its declaredLastRow stays below 5. agrees() must still hold for
        // it as well as for the two formats that state one.
        EXPECT_EQ(extent.declaredLastRow >= lastRow, states) << file.toStdString();
        EXPECT_TRUE(extent.agrees()) << file.toStdString();
    }
    // The hand-made sheet's cells reach row 4 (an empty formatted cell); it says row 9.
    std::map<std::string, QByteArray> entries = handMadeXlsx();
    QByteArray& sheet = entries["xl/worksheets/sheet1.xml"];
    // The inserted dimension claims A1:I9, but the cells stop at row 4, the formatted empty cell.
    // declaredLastRow becomes 9 against a lastCellRow of 4, and agrees() must be false.
    sheet.replace("<x:sheetData>", "<x:dimension ref=\"A1:I9\"/><x:sheetData>");
    writeZip(path("cut.xlsx"), entries);
    SheetExtent extent;
    readSheet(
        path("cut.xlsx"), [](int, const QStringList&) {}, nullptr, &extent);
    EXPECT_EQ(extent.declaredLastRow, 9);
    EXPECT_EQ(extent.lastCellRow, 4);
    EXPECT_FALSE(extent.agrees());
}

// ---- .ods details --------------------------------------------------------------------------

TEST_F(SheetReaderTest, OdsRepeatsAreExpandedOnlyWhereSomethingFollows) {
    // The heading's 2,000,000,000 trailing empty cells and the empty rows at the end must not be
    // expanded, and the timer checks this. The three repeated empty rows still count, so the next
    // row is 5. Repeats before real content are expanded: two empty cells, two "x" and a covered
    // cell, which counts as an empty column. text:s c="3" gives three spaces. The annotation is
    // dropped. The date is rebuilt from date-value, while the other types keep their shown text.
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"><office:body><office:spreadsheet>
<table:table table:name="Eins">
 <table:table-row><table:table-cell office:value-type="string"><text:p>Name</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Wert</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2000000000"/></table:table-row>
 <table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="1000000"/></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>a<text:s text:c="3"/>b<text:line-break/>c<text:span>d</text:span></text:p><office:annotation><text:p>Kommentar</text:p></office:annotation></table:table-cell><table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="string" table:number-columns-repeated="2"><text:p>x</text:p></table:table-cell><table:covered-table-cell/><table:table-cell office:value-type="percentage" office:value="0.5"><text:p>50 %</text:p></table:table-cell><table:table-cell office:value-type="time" office:time-value="PT13H05M00S"><text:p>13:05</text:p></table:table-cell><table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FALSCH</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="2.25"><text:p>2,25</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="2024-03-10T14:30:00"><text:p>10.03.24</text:p></table:table-cell><table:table-cell table:number-columns-repeated="16000"/></table:table-row>
 <table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="string"><text:p>gleich</text:p></table:table-cell></table:table-row>
 <table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>
 <table:table-row table:number-rows-repeated="2000000000"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>
</table:table>
<table:table table:name="Zwei"><table:table-row><table:table-cell office:value-type="string"><text:p>nicht</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>)";
    writeZip(path("repeats.ods"),
             {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
    QElapsedTimer timer;
    timer.start();
    const Rows rows = test::readAll(path("repeats.ods"));
    EXPECT_LT(timer.elapsed(), 1000);
    const Rows expected{
        {1, {"Name", "Wert"}},
        {5, {"a   b\ncd", "", "", "x", "x", "", "50 %", "13:05", "FALSCH", "2,25", "10.03.2024 14:30"}},
        {6, {"gleich"}},
        {7, {"gleich"}},
    };
    EXPECT_EQ(rows, expected);
}

// ---- .csv ----------------------------------------------------------------------------------

TEST_F(SheetReaderTest, CsvSeparatorsQuotesAndEncodings) {
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows rows;
    };
    const std::vector<Case> cases{
        {"semicolons, CRLF, trailing empty lines",
         "Name;Ort\r\nMüller;Göttingen\r\n\r\n\r\n",
         {{1, {"Name", "Ort"}}, {2, {"Müller", "Göttingen"}}}},
        {"commas", "Name,Ort\nMeier,Hannover\n", {{1, {"Name", "Ort"}}, {2, {"Meier", "Hannover"}}}},
        {"semicolons win over commas inside values",
         "Name;Anschrift, Ort\nA;B, C\n",
         {{1, {"Name", "Anschrift, Ort"}}, {2, {"A", "B, C"}}}},
        {"quoted separators, quotes and line breaks",
         "a;b;c\n\"x;y\";\"er sagte \"\"ja\"\"\";\"Zeile 1\r\nZeile 2\"\n",
         {{1, {"a", "b", "c"}}, {2, {"x;y", "er sagte \"ja\"", "Zeile 1\r\nZeile 2"}}}},
        {"empty cells inside and at the end", "a;b;c;d\n;x;;\n", {{1, {"a", "b", "c", "d"}}, {2, {"", "x"}}}},
        {"empty line in between keeps the row numbers", "a\n\nb", {{1, {"a"}}, {3, {"b"}}}},
        {"UTF-8 with byte order mark",
         "\xEF\xBB\xBFName;Ort\nÖzdemir;Münden\n",
         {{1, {"Name", "Ort"}}, {2, {"Özdemir", "Münden"}}}},
        {"Windows-1252",
         "Name;Ort\nM\xFCller;Stra\xDF"
         "e \x80 \x84Zitat\x93\n",
         {{1, {"Name", "Ort"}}, {2, {"Müller", "Straße € „Zitat“"}}}},
        {"Excel's separator line", "sep=,\na;b,c\n", {{1, {"a;b", "c"}}}},
        {"leading zeros stay", "PLZ\n01234\n", {{1, {"PLZ"}}, {2, {"01234"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("t.csv"), c.bytes);
        EXPECT_EQ(test::readAll(path("t.csv")), c.rows);
    }
}

// ---- broken files --------------------------------------------------------------------------

TEST_F(SheetReaderTest, BrokenFilesGiveAGermanMessageNamingTheFile) {
    test::writeSampleXlsx(path("sample.xlsx"));
    const QByteArray xlsx = readFile(path("sample.xlsx"));
    const QByteArray xls = readFile(kFixtures + "sample.xls");
    const QByteArray ods = readFile(kFixtures + "sample.ods");
    ASSERT_FALSE(xls.isEmpty());

    // The sheet entry of the .xlsx with one byte of its compressed data changed.
    QByteArray flipped = xlsx;
    // A zip local header is 30 fixed bytes followed by the name, so the header starts 30 bytes
    // before the first occurrence of the name. The central directory, which repeats the name,
    // comes later in the file.
    const qsizetype header = flipped.indexOf("xl/worksheets/sheet1.xml") - 30;
    ASSERT_GE(header, 0);
    const auto u16 = [&](qsizetype at) { return int(uchar(flipped[at])) | int(uchar(flipped[at + 1])) << 8; };
    // Offsets 26 and 28 hold the little-endian lengths of the name and the extra field. Data
    // starts after header, name and extra, and byte 40 of the compressed data is then flipped with
    // XOR 0x55.
    const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
    flipped[data + 40] = char(flipped[data + 40] ^ 0x55);

    // A stored (uncompressed) .xlsx with a letter changed: only the checksum notices.
    auto stored = handMadeXlsx();
    writeZip(path("stored.xlsx"), stored, /*store=*/true);
    QByteArray storedBytes = readFile(path("stored.xlsx"));
    // The new text has the same length and the entry is stored uncompressed, so the zip's
    // structure stays valid and only the CRC-32 of the entry no longer matches.
    storedBytes.replace("Formeltext", "Formeltexx");

    auto badXml = handMadeXlsx();
    // The sheet XML stops inside an open cell of row 2.
    badXml["xl/worksheets/sheet1.xml"] =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c></row><row r="2"><c r="A2">)";
    writeZip(path("cut_xml.xlsx"), badXml);
    auto badIndex = handMadeXlsx();
    // Shared string index 99, while the table holds only 3 strings.
    badIndex["xl/worksheets/sheet1.xml"] =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>99</v></c></row></sheetData></worksheet>)";
    writeZip(path("bad_index.xlsx"), badIndex);
    // A valid zip with none of a workbook's parts must count as no table at all rather than as a
    // damaged one.
    writeZip(path("other.xlsx"), {{"readme.txt", "kein Tabellenblatt"}});

    // Half of the file keeps the first entries but loses the central directory at the end.
    writeFile(path("truncated.xlsx"), xlsx.left(xlsx.size() / 2));
    writeFile(path("flipped.xlsx"), flipped);
    writeFile(path("stored_flipped.xlsx"), storedBytes);
    writeFile(path("truncated.xls"), xls.left(xls.size() / 2));
    // The first 512 bytes of the .xls followed by 4,096 filler bytes.
    writeFile(path("garbage.xls"), xls.left(512) + QByteArray(4096, '\x17'));
    writeFile(path("truncated.ods"), ods.left(ods.size() - 200));
    writeFile(path("text.xlsx"), "Dies ist keine Tabelle.\n");
    writeFile(path("empty.csv"), "");
    // Null bytes after a text heading make the file count as no table.
    writeFile(path("binary.csv"), QByteArray("a;b\n\0\0\0\x01", 8));
    QDir(m_dir.path()).mkdir(QStringLiteral("ordner.xlsx"));

    // fehlt.xlsx is never created. Every case goes through readMappedRows with a one-column map.
    // The message must contain the path with native separators plus the German phrase for that
    // kind of failure.
    const std::vector<std::pair<QString, QString>> cases{
        {"fehlt.xlsx", "nicht gefunden"},
        {"ordner.xlsx", "keine Tabelle"},
        {"empty.csv", "leer"},
        {"text.xlsx", "keine Tabelle"},
        {"binary.csv", "keine Tabelle"},
        {"other.xlsx", "keine Tabelle"},
        {"truncated.xlsx", "beschädigt oder unvollständig"},
        {"flipped.xlsx", "beschädigt oder unvollständig"},
        {"stored_flipped.xlsx", "beschädigt oder unvollständig"},
        {"cut_xml.xlsx", "beschädigt oder unvollständig"},
        {"bad_index.xlsx", "beschädigt oder unvollständig"},
        {"truncated.xls", "beschädigt oder unvollständig"},
        {"garbage.xls", "beschädigt oder unvollständig"},
        {"truncated.ods", "beschädigt oder unvollständig"},
    };
    for (const auto& [name, words] : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString file = path(name);
        const QString message = errorOf([&] {
            readMappedRows(file, ColumnMap{{"A", "A"}}, [](const QStringList&) {});
        });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
        EXPECT_TRUE(message.contains(words)) << message.toStdString();
    }
}

TEST_F(SheetReaderTest, TruncatedZipYieldsNoRowAtAll) {
    test::writeSampleXlsx(path("sample.xlsx"));
    const QByteArray xlsx = readFile(path("sample.xlsx"));
    // Each cut removes the end of the zip, 10 bytes even in the last case. The read must throw
    // before the callback runs, and rows staying 0 shows that no partial data is handed on.
    for (const qsizetype cut : {qsizetype(100), xlsx.size() / 2, xlsx.size() - 10}) {
        writeFile(path("cut.xlsx"), xlsx.left(cut));
        int rows = 0;
        EXPECT_THROW(readSheet(path("cut.xlsx"), [&](int, const QStringList&) { ++rows; }), SheetError);
        EXPECT_EQ(rows, 0) << "cut at " << cut;
    }
}

TEST(SheetErrorType, IsTheStoreErrorOfTheProgram) {
    // readSheet throws SheetError, so catching StoreError here only works if SheetError is a
    // StoreError. The message must match exactly, „“ quotes included.
    try {
        readSheet(QStringLiteral("/nicht/da.xlsx"), [](int, const QStringList&) {});
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Die Datei „/nicht/da.xlsx“ wurde nicht gefunden."));
    }
}
