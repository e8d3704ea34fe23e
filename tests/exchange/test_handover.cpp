// Handing candidates over: the CSV files byte for byte, the municipal workbook, the file
// names, the precondition and the export log.
#include "fixture.h"

#include "core/user_files.h"

#include "exchange/free_export.h"
#include "exchange/handover.h"
#include "sheets/csv_writer.h"
#include "sheets/sheet_reader.h"

namespace tv::test {
namespace {

// Adds a helper that runs the whole handover chain the way a window would.
class HandoverTest : public ExchangeTest {
protected:
    // Asserts the precondition first, then plans, selects and writes to one fixed path; every call
    // overwrites that file and lossy, so a test compares the result before the next call.
    QByteArray handover(Receiver receiver, bool oneArea = false, const QString& area = {}) {
        EXPECT_TRUE(handoverPossible(dm, prompter));
        const Handover h = planHandover(dm, receiver, oneArea, area);
        const QString path = tmp.filePath("out/handover.csv");
        lossy = writeHandoverFile(handoverSelection(dm, h), receiver, path);
        return bytes(path);
    }
    // The rows that the last write could not encode exactly, as returned by writeHandoverFile.
    QStringList lossy;
};

TEST_F(HandoverTest, CsvFilesAreTheReceiversLayoutByteForByte) {
    addListElection();
    // The fixtures are the receivers' reference files; comparison is byte for byte, so separator,
    // quoting, encoding and line ends must all match.
    EXPECT_EQ(handover(Receiver::Tvr), fixture("tvr_list.csv"));
    EXPECT_EQ(lossy, QStringList{"Şahin, Ayşe"}); // written as "?": the user is told
    EXPECT_EQ(handover(Receiver::Korvina), fixture("korvina_list.csv"));
    // With oneArea set, only area "2" is selected, and the result has its own reference file.
    EXPECT_EQ(handover(Receiver::Tvr, true, "2"), fixture("tvr_area_2.csv"));
}

TEST_F(HandoverTest, CsvQuotesOnlyValuesThatWouldShiftColumns) {
    CsvWriter csv;
    csv.addRow({"a;b", "say \"hi\"", "two\nlines", "plain", "", "€ ß"});
    // Only "a;b", the quoted text and the two-line value get quotes, and inner quotes are doubled;
    // € and ß come out as one byte each (0x80, 0xDF), and every row ends in CRLF.
    EXPECT_EQ(csv.bytes(), QByteArray("\"a;b\";\"say \"\"hi\"\"\";\"two\nlines\";plain;;\x80 \xDF\r\n"));
    // Both special characters have a single-byte form here, so no row is reported as lossy.
    EXPECT_TRUE(csv.lossyRows().isEmpty());
    CsvWriter withHeader(CsvOptions{QLatin1Char(','), {"A", "B"}});
    withHeader.addRow({"1,5", "x"});
    // The header row comes first, and quoting follows the chosen separator: "1,5" is quoted under
    // a comma, although it would not be under a semicolon.
    EXPECT_EQ(withHeader.bytes(), QByteArray("A,B\r\n\"1,5\",x\r\n"));
}

TEST_F(HandoverTest, DirectElectionWithoutTrustedPersonsHandsOverAnEmptyFile) {
    const QString type = addType("N");
    addCandidate(type, "", {{"bew_nachname", "Meier"}});
    // The precondition passes without a message, yet no row is selected without trusted persons,
    // so the file is empty.
    EXPECT_EQ(handover(Receiver::Tvr), QByteArray());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(HandoverTest, DirectElectionCombinesEveryCandidateWithTheTrustedPersons) {
    const QString type = addType("N");
    addCandidate(type, "", {{"bew_nachname", "Meier"}, {"bew_auswahl", "Meier, Anna"}});
    addTrustedPersons(type, "", "Vogt");
    // Once a trusted-person row exists, the candidate's line appears with the empty first field.
    EXPECT_EQ(handover(Receiver::Korvina), QByteArray(";Meier, Anna\r\n"));
}

TEST_F(HandoverTest, PreconditionNamesTheAreasWithoutOrWithSeveralTrustedPersons) {
    struct Case {
        const char* name;
        QString kind;
        // An empty string here means a candidate without an area, as direct elections have.
        QStringList candidateAreas; // a candidate in each
        QStringList trustedAreas;   // a trusted-person row for each entry
        // A default scope covers all areas; {true, "1"} limits the check to area 1.
        HandoverScope scope;
        // Lines within one message are joined by "\r", and separate messages are separate entries.
        QStringList messages;
        bool runs;
    };
    const QString noCandidates = "Keine Bewerber erfasst! Export nicht möglich !";
    const QString noTrusted = "Nicht alle Vertrauenspersonen erfasst! Export nicht möglich !";
    // This is the all-areas scope used by most cases.
    const HandoverScope all;
    // Areas are 1, 2 and 10 in each list case. For example, trusted rows for 1, 1 and 2 leave area
    // 10 without trusted persons and area 1 doubled, and the message names both, in that order.
    const Case cases[] = {
        {"complete list election", "J", {"1"}, {"1", "2", "10"}, all, {}, true},
        {"areas without trusted persons, named as numbers",
         "J",
         {"1"},
         {"1"},
         all,
         {noTrusted + "\rOhne Vertrauenspersonen: Wahlbereich 2, 10"},
         false},
        {"two rows for one area and none for another: the counts agree",
         "J",
         {"1"},
         {"1", "1", "2"},
         all,
         {noTrusted + "\rOhne Vertrauenspersonen: Wahlbereich 10\rVertrauenspersonen mehrfach erfasst: "
                      "Wahlbereich 1"},
         false},
        {"one area needs only its own trusted persons", "J", {"1"}, {"1"}, {true, "1"}, {}, true},
        {"one area without its trusted persons",
         "J",
         {"1"},
         {"2", "10"},
         {true, "1"},
         {noTrusted + "\rOhne Vertrauenspersonen: Wahlbereich 1"},
         false},
        {"one area without candidates",
         "J",
         {"1"},
         {"1", "2", "10"},
         {true, "2"},
         {"Keine Bewerber im Wahlbereich 2 erfasst! Export nicht möglich !"},
         false},
        {"list election without anything",
         "J",
         {},
         {},
         all,
         {noCandidates, noTrusted + "\rOhne Vertrauenspersonen: Wahlbereich 1, 2, 10"},
         false},
        {"direct election without trusted persons", "N", {""}, {}, all, {}, true},
        {"direct election without candidates", "N", {}, {""}, all, {noCandidates}, false},
    };
    // Each case adds a type of its own, so rows from earlier cases stay in the store while this
    // one is checked.
    for (const Case& c : cases) {
        const QString type = addType(c.kind);
        // Only list elections get areas; the reversed order shows that messages list area numbers
        // sorted as numbers (2 before 10).
        if (c.kind == "J")
            for (const char* a : {"10", "2", "1"}) // entered out of order
                addArea(type, a, "Bezirk");
        for (const QString& a : c.trustedAreas)
            addTrustedPersons(type, a, "Vogt");
        for (const QString& a : c.candidateAreas)
            addCandidate(type, a, {{"bew_nachname", "Meier"}});
        // A filter that no candidate matches shows that the check does not rely on the table's
        // current view.
        dm.t_bew->setFilter(Filter::eq("wa_nr", "someone else's")); // the window left any filter
        // The messages are cleared so that each case compares only what its own check said.
        prompter.messages.clear();
        EXPECT_EQ(handoverPossible(dm, prompter, c.scope), c.runs) << c.name;
        EXPECT_EQ(prompter.messages, c.messages) << c.name;
    }
}

TEST_F(HandoverTest, AreasAndListPositionsAreOrderedAsNumbers) {
    const QString type = addType("J");
    // Areas and candidates are entered out of order, so any sorted output comes from the
    // selection, not from insertion order.
    for (const char* a : {"10", "2", "1"}) {
        addArea(type, a, "Bezirk");
        addTrustedPersons(type, a, "Vogt");
    }
    for (const auto& [area, position] :
         {std::pair{"2", "10"}, {"10", "1"}, {"2", "2"}, {"1", "1"}, {"2", "1"}})
        addCandidate(type, area, {{"bew_nr", position}});
    // Area numbers are joined with underscores in numeric order; a text sort would give "1_10_2".
    EXPECT_EQ(areaList(dm), "1_2_10");
    for (const Receiver r : {Receiver::Municipal, Receiver::Tvr}) {
        const Query rows = handoverSelection(dm, planHandover(dm, r));
        QStringList order;
        for (int row = 0; row < rows.recordCount(); ++row)
            order << rows.text(row, "wk_nr") + "/" + rows.text(row, "bew_nr");
        // Positions sort numerically within each area ("2/2" before "2/10") and areas numerically
        // ("10/1" last); the cast to int tells the receivers apart in a failure message.
        EXPECT_EQ(order, (QStringList{"1/1", "2/1", "2/2", "2/10", "10/1"})) << int(r);
    }
}

TEST_F(HandoverTest, FileNamesAreaListsAndLog) {
    // A slash in wahlgeb_bez must not reach the file name.
    const QString type = addType("J", {{"wahlgeb_bez", "Bad St. Peter/Ort"}});
    for (const char* a : {"1", "2", "3"})
        addArea(type, a, "Bezirk");
    const QString ex = userFilesFolder() + "/Übergabedateien"; // the handover folder among the documents
    const QString stem = "OPK_Ratswahl_Bad St. Peter_Ort";
    // The slash turns into an underscore, while spaces and the period stay.
    EXPECT_EQ(nameStem(dm), stem);
    EXPECT_EQ(areaList(dm), "1_2_3");

    const Handover tvr = planHandover(dm, Receiver::Tvr);
    // the point of the abbreviation is no extension: the name keeps it and gets ".csv"
    EXPECT_EQ(withExtension(tvr.exportPath, "csv"), ex + "/TVR_" + stem + "_1_2_3.csv");
    // An existing extension is replaced, not kept in front of the new one.
    EXPECT_EQ(withExtension("/ex/name.txt", "csv"), "/ex/name.csv");
    EXPECT_EQ(tvr.loggedName, "TVR_" + stem + "_1_2_3.csv"); // the file the receiver gets
    EXPECT_EQ(tvr.protocol, HandoverProtocol::AllAreas);
    const Handover oneArea = planHandover(dm, Receiver::Korvina, true, "2");
    // One area puts only its own number into the name, and the path again has no extension.
    EXPECT_EQ(oneArea.exportPath, ex + "/KOR_" + stem + "_2");
    EXPECT_EQ(oneArea.protocol, HandoverProtocol::OneArea);
    const Handover municipal = planHandover(dm, Receiver::Municipal);
    // The municipal workbook's path already ends in ".xls".
    EXPECT_EQ(municipal.exportPath, ex + "/TV_" + stem + "_1_2_3.xls");
    EXPECT_EQ(municipal.loggedName, "TV_" + stem + "_1_2_3.xls");
    EXPECT_EQ(municipal.kindText, "TESSAVON - Übergabedatei / Kommunalwahlen");
    EXPECT_EQ(municipal.protocol, HandoverProtocol::MunicipalList);

    // Switching the context to a direct election drops the area list from every name and changes
    // the prefixes: TV_ stays, tvr_ is lower case, and the third receiver gets none.
    dm.ctx_wahlbereich = "N";
    const Handover direct[] = {planHandover(dm, Receiver::Municipal), planHandover(dm, Receiver::Tvr),
                               planHandover(dm, Receiver::Korvina)};
    EXPECT_EQ(direct[0].exportPath, ex + "/TV_" + stem + ".xls");
    EXPECT_EQ(direct[1].exportPath, ex + "/tvr_" + stem);
    EXPECT_EQ(direct[2].exportPath, ex + "/" + stem);
    // The logged name is the planned path's file name plus ".csv".
    EXPECT_EQ(direct[2].loggedName, stem + ".csv");
    EXPECT_EQ(direct[2].kindText, "KORVINA - Übergabedatei / Direktwahlen");
    EXPECT_EQ(direct[0].protocol, HandoverProtocol::Direct);
    EXPECT_EQ(direct[1].protocol, HandoverProtocol::Direct);
    EXPECT_EQ(direct[2].protocol, HandoverProtocol::Direct);

    writeExportLog(dm, tvr.exportPath, tvr.kindText);
    writeExportLog(dm, direct[2].exportPath + ".csv", direct[2].kindText); // built anew: one row
    ASSERT_TRUE(dm.T_export->isOpen());
    // Two calls leave one row, so the log holds only the latest handover.
    EXPECT_EQ(dm.T_export->recordCount(), 1);
    EXPECT_EQ(dm.T_export->text("datei_name"), stem + ".csv");
    EXPECT_EQ(dm.T_export->text("datei_typ"), "KORVINA - Übergabedatei / Direktwahlen");
    // The date column holds today's date in the program's short format.
    EXPECT_EQ(dm.T_export->text("datei_datum"), shortDate());
}

TEST_F(HandoverTest, MunicipalWorkbookReadsBackWithItsHeading) {
    addListElection();
    ASSERT_TRUE(handoverPossible(dm, prompter));
    const Handover h = planHandover(dm, Receiver::Municipal);
    writeHandoverFile(handoverSelection(dm, h), Receiver::Municipal, h.exportPath);
    QList<QStringList> sheet;
    readSheet(h.exportPath, [&](int, const QStringList& cells) { sheet << cells; });
    // One heading row plus the two candidates of the list election.
    ASSERT_EQ(sheet.size(), 3);
    const QStringList& head = sheet[0];
    ASSERT_EQ(head.size(), 96);
    EXPECT_EQ(head.mid(0, 4), (QStringList{"WA_NR", "WK_NR", "BEW_NR", "MD_NR"}));
    // Column 64 starts the first trusted person's block, and the heading's last column (95) ends
    // the second's.
    EXPECT_EQ(head[64], "VT1_ANREDE");
    EXPECT_EQ(head[95], "VT2_MOBIL");
    // The lookup goes by heading name; value() gives an empty string for a missing column instead
    // of failing.
    auto cell = [&](int row, const QString& name) { return sheet[row].value(int(head.indexOf(name))); };
    EXPECT_EQ(cell(1, "BEW_NACHNAME"), "Müller");
    // The organisation number is taken from each candidate row, not from the election type.
    EXPECT_EQ(cell(1, "MD_NR"), mdNr); // the candidate's, not the type's
    EXPECT_EQ(cell(1, "VT1_NACHNAME"), "Vogt");
    EXPECT_EQ(cell(2, "BEW_NACHNAME"), "Şahin"); // a workbook holds every character
    EXPECT_EQ(cell(2, "VT1_NACHNAME"), "Wolf");
    // The type's field is repeated on every candidate row.
    EXPECT_EQ(cell(2, "WAHLGEB_BEZ"), "Stadt Hameln");
}

} // namespace
} // namespace tv::test

#include "reports/catalogue.h"
#include "reports/engine/exporters.h"
#include "reports/engine/report_engine.h"
#include "reports/report_data.h"

namespace tv::test {
namespace {

// Every protocol kind is rendered from the same data: the TVR selection, wrapped for the report
// engine.
TEST_F(HandoverTest, DeliveredProtocolsListTheHandedOverRows) {
    addListElection();
    ASSERT_TRUE(handoverPossible(dm, prompter));
    const Handover h = planHandover(dm, Receiver::Tvr);
    // The log entry is written before rendering, and each protocol is expected to print the logged
    // file name.
    writeExportLog(dm, h.loggedName, h.kindText);
    DmLtReportData data(dm, std::make_shared<const Query>(handoverSelection(dm, h)));
    // Collects the text items of the first page; value(0) gives an empty page when there is none,
    // so an empty report yields no lines instead of a crash.
    auto printedLines = [](const report::RenderedReport& out) {
        QStringList lines;
        for (const report::PageItem& it : out.pages.value(0).items)
            if (it.kind == report::PageItem::Text)
                lines << it.text;
        return lines;
    };
    for (const HandoverProtocol protocol : {HandoverProtocol::AllAreas, HandoverProtocol::OneArea,
                                            HandoverProtocol::MunicipalList, HandoverProtocol::Direct}) {
        const int mode = int(protocol);
        // Each kind has its own template in the standard report folder, which must exist for the
        // check to mean anything.
        const QString path = templatePath(dm.ctx_std_report_dir, protocolTemplateName(protocol));
        ASSERT_TRUE(QFileInfo::exists(path)) << mode;
        const report::RenderedReport out = report::renderTemplate(path, data);
        const QString text = report::reportToText(out);
        for (const char* heading : {"Nr.", "Name, Vorname", "Geburtsdatum", "Anschrift"})
            EXPECT_TRUE(printedLines(out).contains(heading)) << mode << ": " << heading << " cut";
        EXPECT_TRUE(text.contains("Übergabeprotokoll")) << mode;
        EXPECT_TRUE(text.contains(h.loggedName)) << mode;
        EXPECT_TRUE(text.contains("Müller, Jürgen")) << mode;
        EXPECT_TRUE(text.contains("Şahin, Ayşe")) << mode;
        // The count line must match the two handed-over rows.
        EXPECT_TRUE(text.contains("Anzahl der übergebenen Datensätze: 2")) << mode;
        EXPECT_TRUE(text.contains("Unterschrift")) << mode;
    }
}

} // namespace
} // namespace tv::test
