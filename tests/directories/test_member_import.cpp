/*
 * Exercises the member import on workbooks and CSV files that each test writes into its temporary
 * directory: a sheet's first row is a heading, importMembers runs against the fixture's data
 * module, and the stored members are read back with SQL ordered by NR. The tests pin down how each
 * layout maps columns and gender letters, how append differs from rebuild, how a rebuild leaves
 * the members alone when the file cannot be read, breaks midway or has no data rows, and how a
 * name holding a NUL is refused in both modes. The state carried between steps is the member
 * table, so most tests first lay down a known member with an import of their own.
 */
#include "fixture.h"

#include "directories/member_import.h"
#include "sheets/sheet_error.h"

#include <map>

using namespace tv;
using namespace tv::test;

namespace {

class MemberImportTest : public DirectoriesTest {
protected:
    // One field of every member, in the order they were added.
    QStringList field(const char* name) {
        QStringList values;
        // The column name is pasted into the query text, so name must be a column of mitglieder;
        // ordering by NR gives whole lists that the tests compare in insertion order.
        Statement st =
            dm.tvw_stamm.prepare(QStringLiteral("SELECT %1 FROM mitglieder ORDER BY NR").arg(name));
        while (st.step())
            values << st.text(0);
        return values;
    }

    int import(MemberLayout layout, const QString& name, bool rebuild) {
        // The returned count is the number of rows the import took in: a rebuild of two rows
        // returns 2, and a heading-only append returns 0.
        return importMembers(dm, layout, file(name), rebuild);
    }
};

// Row 1 of every workbook here; the import skips it, so a sheet with only this row has no data
// rows.
const QStringList kHeading{"Spalte A", "Spalte B", "Spalte C"};

// expected maps a column of mitglieder to the one value the row must produce; columns not listed
// are not checked.
struct LayoutCase {
    MemberLayout layout;
    QStringList row;
    std::map<QString, QString> expected;
};

// Gender letters a layout knows are lowered or mapped: Qav turns M into m and W into w, Zaf turns
// F into w and H into m. Letters a layout does not know pass through as they are, as Qav does with
// F and Zaf with M. The party flag comes out J even where the row holds nein (Opk) or N (Neutral),
// and Qav leaves column K unread, so MTGL_BERUF stays empty.
TEST_F(MemberImportTest, EachLayoutMapsItsColumnsAndGenderLetters) {
    const std::vector<LayoutCase> cases = {
        {MemberLayout::Qav,
         rowWith({{"A", "Dr."},
                  {"B", "von"},
                  {"C", "Hans"},
                  {"D", "Meier"},
                  {"E", "Hauptstr. 1"},
                  {"F", "01234"},
                  {"G", "Hameln"},
                  {"H", "03.07.1967"},
                  {"I", "Bremen"},
                  {"J", "M"},
                  {"K", "ignoriert"}}),
         {{"MTGL_AUSWAHL", "Meier, Hans"},
          {"MTGL_TITEL", "Dr."},
          {"MTGL_NAME_ZUSATZ", "von"},
          {"MTGL_STRASSE", "Hauptstr. 1"},
          {"MTGL_PLZ", "01234"},
          {"MTGL_ORT", "Hameln"},
          {"MTGL_GEBDAT", "03.07.1967"},
          {"MTGL_GEBORT", "Bremen"},
          {"MTGL_GESCHL", "m"},
          {"MTGL_PARTEI_MITGL", "J"},
          {"MTGL_BERUF", ""}}},
        {MemberLayout::Qav, rowWith({{"C", "Eva"}, {"D", "Ahrens"}, {"J", "W"}}), {{"MTGL_GESCHL", "w"}}},
        {MemberLayout::Qav, rowWith({{"C", "Kim"}, {"D", "Lee"}, {"J", "F"}}), {{"MTGL_GESCHL", "F"}}},
        {MemberLayout::Opk,
         rowWith({{"A", "Schulz"},
                  {"B", "van"},
                  {"C", "Eva"},
                  {"D", "Prof."},
                  {"E", "W"},
                  {"F", "01.02.1970"},
                  {"G", "nein"},
                  {"H", "Ring"},
                  {"I", "12"},
                  {"J", "31785"},
                  {"K", "Hameln"},
                  {"L", "05151 1"},
                  {"M", "05151 2"},
                  {"N", "eva@example.org"}}),
         {{"MTGL_AUSWAHL", "Schulz, Eva"},
          {"MTGL_NAME_ZUSATZ", "van"},
          {"MTGL_TITEL", "Prof."},
          {"MTGL_GESCHL", "w"},
          {"MTGL_GEBDAT", "01.02.1970"},
          {"MTGL_PARTEI_MITGL", "J"},
          {"MTGL_STRASSE", "Ring"},
          {"MTGL_HSNR", "12"},
          {"MTGL_PLZ", "31785"},
          {"MTGL_ORT", "Hameln"},
          {"MTGL_TEL_P", "05151 1"},
          {"MTGL_FAX", "05151 2"},
          {"MTGL_MAIL", "eva@example.org"}}},
        {MemberLayout::Zaf,
         rowWith({{"A", "4711"},
                  {"G", "F"},
                  {"H", "Dr."},
                  {"K", "Ayşe"},
                  {"L", "Özdemir"},
                  {"R", "Am Markt"},
                  {"T", "31785"},
                  {"U", "Hameln"},
                  {"AC", "0171"},
                  {"AD", "0172"},
                  {"AE", "0173"},
                  {"AK", "Ärztin"},
                  {"AL", "24.12.1980"}}),
         {{"MTGL_AUSWAHL", "Özdemir, Ayşe"},
          {"MTGL_GESCHL", "w"},
          {"MTGL_TITEL", "Dr."},
          {"MTGL_STRASSE", "Am Markt"},
          {"MTGL_PLZ", "31785"},
          {"MTGL_ORT", "Hameln"},
          {"MTGL_TEL_P", "0171"},
          {"MTGL_FAX", "0172"},
          {"MTGL_TEL_D", "0173"},
          {"MTGL_BERUF", "Ärztin"},
          {"MTGL_GEBDAT", "24.12.1980"},
          {"MTGL_NACHNAME", "Özdemir"}}},
        {MemberLayout::Zaf, rowWith({{"G", "H"}, {"K", "Uwe"}, {"L", "Brandt"}}), {{"MTGL_GESCHL", "m"}}},
        {MemberLayout::Zaf, rowWith({{"G", "M"}, {"K", "Udo"}, {"L", "Brandt"}}), {{"MTGL_GESCHL", "M"}}},
        {MemberLayout::Neutral,
         rowWith({{"A", "M"},
                  {"B", "Dr."},
                  {"C", "Karl"},
                  {"D", "Krause"},
                  {"E", "de"},
                  {"F", "Weg"},
                  {"G", "3"},
                  {"H", "b"},
                  {"I", "31787"},
                  {"J", "Hameln"},
                  {"K", "1"},
                  {"L", "2"},
                  {"M", "3"},
                  {"N", "k@x.de"},
                  {"O", "05.05.1955"},
                  {"P", "Kiel"},
                  {"Q", "Landwirt"},
                  {"R", "N"}}),
         {{"MTGL_AUSWAHL", "Krause, Karl"},
          {"MTGL_GESCHL", "m"},
          {"MTGL_TITEL", "Dr."},
          {"MTGL_NAME_ZUSATZ", "de"},
          {"MTGL_STRASSE", "Weg"},
          {"MTGL_HSNR", "3"},
          {"MTGL_HSNR_ZUSATZ", "b"},
          {"MTGL_PLZ", "31787"},
          {"MTGL_ORT", "Hameln"},
          {"MTGL_TEL_P", "1"},
          {"MTGL_TEL_D", "2"},
          {"MTGL_FAX", "3"},
          {"MTGL_MAIL", "k@x.de"},
          {"MTGL_GEBDAT", "05.05.1955"},
          {"MTGL_GEBORT", "Kiel"},
          {"MTGL_BERUF", "Landwirt"},
          {"MTGL_PARTEI_MITGL", "J"},
          {"MTGL_STAAT", ""}}},
    };
    // Each case rewrites m.xlsx and rebuilds, so the table holds only that case's member and every
    // field() call returns exactly one value.
    for (const LayoutCase& c : cases) {
        // Names the layout and the row's cells, so a failed expectation shows which case it came
        // from.
        SCOPED_TRACE(memberLayout(c.layout).name.toStdString() + " " + c.row.join(',').toStdString());
        writeWorkbook(file("m.xlsx"), {kHeading, c.row});
        EXPECT_EQ(import(c.layout, "m.xlsx", true), 1);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(field(name.toUtf8().constData()), QStringList{value}) << name.toStdString();
    }
}

TEST_F(MemberImportTest, AppendAddsAndRebuildReplaces) {
    writeWorkbook(file("a.xlsx"), {kHeading, rowWith({{"C", "Hans"}, {"D", "Meier"}}),
                                   rowWith({{"C", "eva"}, {"D", "ahrens"}})});
    // Two appends of the same two-row file give 4 records, so an append does not check for members
    // already present.
    EXPECT_EQ(import(MemberLayout::Qav, "a.xlsx", false), 2);
    import(MemberLayout::Qav, "a.xlsx", false);
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 4);

    // A rebuild drops the four members and stores the file's two again, numbered 1 and 2.
    EXPECT_EQ(import(MemberLayout::Qav, "a.xlsx", true), 2);
    // The selection name keeps the case of the file: "ahrens, eva" is not capitalised.
    EXPECT_EQ(field("MTGL_AUSWAHL"), (QStringList{"Meier, Hans", "ahrens, eva"}));
    EXPECT_EQ(field("NR"), (QStringList{"1", "2"})); // a new file numbers from the start
    // the shared handle is open again on its index: alphabetical without regard to case
    EXPECT_EQ(dm.t_mitglieder->indexName(), "ind_auswahl");
    dm.t_mitglieder->first();
    // In a plain byte order "Meier, Hans" would come first, because uppercase letters precede
    // lowercase; first() landing on "ahrens, eva" shows the index folds case.
    EXPECT_EQ(dm.t_mitglieder->text("mtgl_auswahl"), "ahrens, eva");
}

TEST_F(MemberImportTest, PostProcessingCoversMembersOfEarlierImports) {
    // Qav keeps the gender letter F unchanged, so the first member is stored with F.
    writeWorkbook(file("qav.xlsx"), {kHeading, rowWith({{"C", "Kim"}, {"D", "Lee"}, {"J", "F"}})});
    import(MemberLayout::Qav, "qav.xlsx", true);
    dm.t_mitglieder->edit(); // changed by hand since: flag and selection name
    dm.t_mitglieder->setText("mtgl_partei_mitgl", "N");
    dm.t_mitglieder->setText("mtgl_vorname", "Kimberly");
    dm.t_mitglieder->post();

    QFile csv(file("zaf.csv")); // every import reads .csv as well
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Semicolon-separated, with Geschlecht in column G and Vorname, Nachname in K and L, where Zaf
    // reads them.
    csv.write("a;b;c;d;e;f;Geschlecht;Titel;i;j;Vorname;Nachname\n;;;;;;H;;;;Uwe;Brandt\n");
    csv.close();
    // Only the CSV row counts as taken; the Qav member already present is not counted.
    EXPECT_EQ(import(MemberLayout::Zaf, "zaf.csv", false), 1);

    // The selection name of the old member is rebuilt from the first name edited by hand.
    EXPECT_EQ(field("MTGL_AUSWAHL"), (QStringList{"Lee, Kimberly", "Brandt, Uwe"}));
    // The flag set to N by hand is back to J after the later import.
    EXPECT_EQ(field("MTGL_PARTEI_MITGL"), (QStringList{"J", "J"}));
    // the rule of the layout just imported applies to the whole file
    EXPECT_EQ(field("MTGL_GESCHL"), (QStringList{"w", "m"}));
}

TEST_F(MemberImportTest, AFileThatCannotBeReadLeavesTheMembersAsTheyWere) {
    writeWorkbook(file("good.xlsx"), {kHeading, rowWith({{"C", "Hans"}, {"D", "Meier"}})});
    import(MemberLayout::Qav, "good.xlsx", true);

    Sheet many{kHeading};
    // The 2000 rows give the workbook enough bytes that cutting it at half breaks its content.
    for (int i = 0; i < 2000; ++i)
        many << rowWith({{"C", QString("Vorname %1").arg(i)}, {"D", QString("Name %1").arg(i)}});
    writeWorkbook(file("big.xlsx"), many);
    QFile big(file("big.xlsx"));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    big.resize(big.size() / 2); // truncated in the middle of the sheet
    big.close();
    QFile text(file("text.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dies ist keine Tabelle.");
    text.close();

    // Three kinds of unreadable file, a missing one, a truncated workbook and plain text named
    // .xlsx, each tried in both modes.
    for (const char* name : {"missing.xlsx", "big.xlsx", "text.xlsx"}) {
        for (bool rebuild : {false, true}) {
            SCOPED_TRACE(std::string(name) + (rebuild ? " rebuild" : " append"));
            EXPECT_THROW(import(MemberLayout::Qav, name, rebuild), SheetError);
            EXPECT_EQ(field("MTGL_AUSWAHL"), QStringList{"Meier, Hans"});
            // Stops the loop here, because the later checks would read through a closed handle.
            ASSERT_TRUE(dm.t_mitglieder->isOpen());
            EXPECT_EQ(dm.t_mitglieder->indexName(), "ind_auswahl");
            // The handle is open on its index and standing on the one member left.
            EXPECT_EQ(dm.t_mitglieder->text("mtgl_auswahl"), "Meier, Hans");
        }
    }
}

// A workbook whose sheet breaks near its end: the reader has passed rows on before it notices.
TEST_F(MemberImportTest, AFileBreakingMidwayAddsNone) {
    writeWorkbook(file("good.xlsx"), {kHeading, rowWith({{"C", "Hans"}, {"D", "Meier"}})});
    import(MemberLayout::Qav, "good.xlsx", true);
    Sheet many{kHeading};
    for (int i = 0; i < 3000; ++i)
        many << rowWith({{"C", QString("Vorname %1").arg(i)}, {"D", QString("Name %1").arg(i * 7919)}});
    writeWorkbook(file("broken.xlsx"), many);
    QFile f(file("broken.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The sheet's entry name in the zip; the next "PK" after it, searched past the name, starts
    // the following zip record, so start to end spans the sheet's packed bytes.
    const qsizetype start = bytes.indexOf("xl/worksheets/sheet1.xml");
    const qsizetype end = bytes.indexOf("PK", start + 30);
    ASSERT_GT(start, 0);
    ASSERT_GT(end, start);
    // With start 1000 and end 21000, at is 1000 + 20000 * 9 / 10 = 19000, nine tenths into the
    // sheet's packed bytes.
    const qsizetype at = start + (end - start) * 9 / 10;
    // Flipping bits of one byte that late lets the reader decode most rows before it fails.
    bytes[at] = char(bytes[at] ^ 0x55);
    f.seek(0);
    f.write(bytes);
    f.close();
    int passed = 0;
    // readSheet is run on its own to prove rows reach the callback before the error is thrown.
    EXPECT_THROW(readSheet(file("broken.xlsx"), [&](int, const QStringList&) { ++passed; }), SheetError);
    ASSERT_GT(passed, 100) << "the file must break after rows were read";

    // An append, which could otherwise keep the rows read before the break, still stores none of
    // them.
    EXPECT_THROW(import(MemberLayout::Qav, "broken.xlsx", false), SheetError);
    EXPECT_EQ(field("MTGL_AUSWAHL"), QStringList{"Meier, Hans"});
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 1);
}

TEST_F(MemberImportTest, AHeadingOnlySheetAddsNothingAndRebuildsNothing) {
    writeWorkbook(file("good.xlsx"), {kHeading, rowWith({{"C", "Hans"}, {"D", "Meier"}})});
    import(MemberLayout::Qav, "good.xlsx", false);
    writeWorkbook(file("heading.xlsx"), {kHeading});
    // An append of a heading-only sheet adds nothing and does not fail.
    EXPECT_EQ(import(MemberLayout::Qav, "heading.xlsx", false), 0);
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 1);
    // A rebuild from the same sheet is refused with StoreError rather than SheetError, and the one
    // member stays.
    EXPECT_THROW(import(MemberLayout::Qav, "heading.xlsx", true), StoreError);
    EXPECT_EQ(dm.t_mitglieder->recordCount(), 1);
}

// A NUL in a member's name cannot be stored on PostgreSQL: the import is refused in German on
// both engines, and the members stay as they were, whether the file appends or rebuilds.
TEST_F(MemberImportTest, ANameWithNulIsRefusedAndTheMembersStayAsTheyWere) {
    writeWorkbook(file("good.xlsx"), {kHeading, rowWith({{"C", "Hans"}, {"D", "Meier"}})});
    import(MemberLayout::Qav, "good.xlsx", true);
    QFile csv(file("nul.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    QByteArray bytes(
        "\xEF\xBB\xBF" // with its byte order mark a text file may hold a NUL
        "a;b;c;d;e;f;Geschlecht;Titel;i;j;Vorname;Nachname\n;;;;;;H;;;;Uwe;Brandt\n;;;;;;H;;;;U");
    // The NUL falls between "U" and "we" on the second data row; the first data row is valid.
    bytes += '\0';
    bytes += "we;Brandt\n";
    csv.write(bytes);
    csv.close();
    // The first row is valid, yet neither row is stored in either mode: the whole import is
    // refused.
    for (bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild ? "rebuild" : "append");
        // The call is wrapped so that an import without an error is reported as a failure and the
        // message can be inspected.
        try {
            import(MemberLayout::Zaf, "nul.csv", rebuild);
            ADD_FAILURE() << "the import took a NUL";
        } catch (const StoreError& e) {
            // "Brandt, U" has nine characters, so the NUL stands as the tenth, counted from 1.
            EXPECT_TRUE(e.message().contains("„Brandt, U“ enthält an Stelle 10 ein Nullzeichen"))
                << e.message().toStdString();
        }
        EXPECT_EQ(field("MTGL_AUSWAHL"), QStringList{"Meier, Hans"});
    }
}

TEST(MemberLayouts, AreFoundByNameAndJobToken) {
    // "ZAF" finds the layout named "zaf", so the name is matched without regard to case.
    EXPECT_EQ(findMemberLayout("ZAF")->layout, MemberLayout::Zaf);
    EXPECT_EQ(findMemberLayout("import_bew_neutral")->layout, MemberLayout::Neutral);
    // A name no layout has gives nullptr rather than an error.
    EXPECT_EQ(findMemberLayout("kelpa"), nullptr);
    QStringList order;
    for (const MemberLayoutDef& l : memberLayouts())
        order << l.name;
    // memberLayouts() lists the layouts in this order.
    EXPECT_EQ(order, (QStringList{"qav", "zaf", "opk", "neutral"}));
}

} // namespace
