// Handing candidates over: the CSV files byte for byte, the municipal workbook, the file
// names, the precondition and the export log.
#include "fixture.h"

#include "exchange/csv_writer.h"
#include "exchange/free_export.h"
#include "exchange/handover.h"
#include "exchange/sheet_reader.h"

namespace tv::test {
namespace {

// Runs a whole handover and keeps the entries the writer could not encode.
class HandoverTest : public ExchangeTest {
protected:
    // Follows the order the jobs need: check the precondition, plan, open the selection the plan
    // describes, then write. Every call writes to the same temp path, so it overwrites the
    // previous output, and it returns the written bytes, or <missing> when no file was created.
    QByteArray handover(Receiver receiver, bool oneArea = false, const QString& area = {}) {
        EXPECT_TRUE(handoverPossible(dm, prompter));
        const Handover h = planHandover(dm, receiver, oneArea, area);
        openHandoverSelection(dm, h);
        const QString path = tmp.filePath("out/handover.csv");
        // The returned list holds the entries whose text could not be written as is; the test
        // below expects the second candidate's bew_auswahl value there.
        lossy = writeHandoverFile(dm, receiver, path);
        return bytes(path);
    }
    QStringList lossy;
};

// Each receiver layout is compared with a stored file from the test data; the third call limits
// the handover to area 2.
TEST_F(HandoverTest, CsvFilesAreTheReceiversLayoutByteForByte) {
    addListElection();
    EXPECT_EQ(handover(Receiver::Tvr), fixture("tvr_list.csv"));
    EXPECT_EQ(lossy, QStringList{"Şahin, Ayşe"}); // written as "?": the user is told
    EXPECT_EQ(handover(Receiver::Korvina), fixture("korvina_list.csv"));
    EXPECT_EQ(handover(Receiver::Tvr, true, "2"), fixture("tvr_area_2.csv"));
}

// Only values that hold the separator, a quote or a line break are quoted, and inner quotes are
// doubled. Plain and empty values stay bare, and every row ends with CRLF.
TEST_F(HandoverTest, CsvQuotesOnlyValuesThatWouldShiftColumns) {
    CsvWriter csv;
    csv.addRow({"a;b", "say \"hi\"", "two\nlines", "plain", "", "€ ß"});
    EXPECT_EQ(csv.bytes(), QByteArray("\"a;b\";\"say \"\"hi\"\"\";\"two\nlines\";plain;;\x80 \xDF\r\n"));
    EXPECT_TRUE(csv.lossyRows().isEmpty());
    // With a comma separator and a header, the header row is written first, and a value with a
    // decimal comma is quoted.
    CsvWriter withHeader(CsvOptions{QLatin1Char(','), {"A", "B"}});
    withHeader.addRow({"1,5", "x"});
    EXPECT_EQ(withHeader.bytes(), QByteArray("A,B\r\n\"1,5\",x\r\n"));
}

// A direct election with a candidate but no trusted persons passes the precondition, yet no rows
// are written and no message is shown.
TEST_F(HandoverTest, DirectElectionWithoutTrustedPersonsHandsOverAnEmptyFile) {
    const QString type = addType("N");
    addCandidate(type, "", {{"bew_nachname", "Meier"}});
    // An empty array, not <missing>: the file is created even when nothing goes into it.
    EXPECT_EQ(handover(Receiver::Tvr), QByteArray());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// In a direct election both the candidate and the trusted persons have the empty area, so they are
// joined on it. This gives one line: an empty first column, then the candidate's selection name.
TEST_F(HandoverTest, DirectElectionCombinesEveryCandidateWithTheTrustedPersons) {
    const QString type = addType("N");
    addCandidate(type, "", {{"bew_nachname", "Meier"}, {"bew_auswahl", "Meier, Anna"}});
    addTrustedPersons(type, "", "Vogt");
    EXPECT_EQ(handover(Receiver::Korvina), QByteArray(";Meier, Anna\r\n"));
}

// Cases for handoverPossible. A list election needs trusted persons in every area and at least one
// candidate; a direct election needs only a candidate. Each missing part adds its own message,
// with the candidate message first.
TEST_F(HandoverTest, Precondition) {
    struct Case {
        const char* name;
        QString kind;
        bool candidates, allTrustedPersons;
        QStringList messages;
        bool runs;
    };
    const QString noCandidates = "Keine Bewerber erfasst! Export nicht möglich !";
    const QString noTrusted = "Nicht alle Vertrauenspersonen erfasst! Export nicht möglich !";
    const Case cases[] = {
        {"complete list election", "J", true, true, {}, true},
        {"list area without trusted persons", "J", true, false, {noTrusted}, false},
        {"list election without anything", "J", false, false, {noCandidates, noTrusted}, false},
        {"direct election without trusted persons", "N", true, false, {}, true},
        {"direct election without candidates", "N", false, true, {noCandidates}, false},
    };
    for (const Case& c : cases) {
        const QString type = addType(c.kind);
        // List candidates go into area 1; direct candidates have the empty area.
        const QString area = c.kind == "J" ? "1" : "";
        if (c.kind == "J") {
            addArea(type, "1", "Nord");
            addArea(type, "2", "Süd");
        }
        // In a list election without complete trusted persons, only area 2 gets them, so area 1 is
        // the gap.
        if (c.allTrustedPersons)
            for (const QString& a : c.kind == "J" ? QStringList{"1", "2"} : QStringList{""})
                addTrustedPersons(type, a, "Vogt");
        else if (c.kind == "J")
            addTrustedPersons(type, "2", "Vogt"); // the first area has none
        if (c.candidates)
            addCandidate(type, area, {{"bew_nachname", "Meier"}});
        dm.t_bew->setFilter(Filter::eq("wa_nr", "someone else's")); // the window left any filter
        // Cleared for each case because all cases add types to the same data module one after
        // another. The check relies on each new type having become the current one.
        prompter.messages.clear();
        EXPECT_EQ(handoverPossible(dm, prompter), c.runs) << c.name;
        EXPECT_EQ(prompter.messages, c.messages) << c.name;
    }
}

// The slash in wahlgeb_bez becomes an underscore in the stem, and areaList joins the area numbers
// with underscores.
TEST_F(HandoverTest, FileNamesAreaListsAndLog) {
    const QString type = addType("J", {{"wahlgeb_bez", "Bad St. Peter/Ort"}});
    for (const char* a : {"1", "2", "3"})
        addArea(type, a, "Bezirk");
    dm.ctx_export_dir = "/ex";
    const QString stem = "OPK_Ratswahl_Bad St. Peter_Ort";
    EXPECT_EQ(nameStem(dm), stem);
    EXPECT_EQ(areaList(dm), "1_2_3");

    const Handover tvr = planHandover(dm, Receiver::Tvr);
    // the point of the abbreviation is no extension: the name keeps it and gets ".csv"
    EXPECT_EQ(withExtension(tvr.exportPath, "csv"), "/ex/TVR_" + stem + "_1_2_3.csv");
    // An existing extension is replaced, not appended.
    EXPECT_EQ(withExtension("/ex/name.txt", "csv"), "/ex/name.csv");
    // The logged name is the stem plus the area list, without the receiver prefix.
    EXPECT_EQ(tvr.loggedName, stem + "_1_2_3.csv");
    EXPECT_EQ(tvr.protocolMode, "rep_protokoll_bew_ges");
    // When the handover is limited to one area, only that area's number goes into the name and the
    // protocol mode changes.
    const Handover oneArea = planHandover(dm, Receiver::Korvina, true, "2");
    EXPECT_EQ(oneArea.exportPath, "/ex/KOR_" + stem + "_2");
    EXPECT_EQ(oneArea.protocolMode, "rep_protokoll_bew_wk");
    // The municipal file is a workbook whose path uses the TV_ prefix, while its logged name uses
    // TVP_.
    const Handover municipal = planHandover(dm, Receiver::Municipal);
    EXPECT_EQ(municipal.exportPath, "/ex/TV_" + stem + "_1_2_3.xls");
    EXPECT_EQ(municipal.loggedName, "TVP_" + stem + "_1_2_3.xls");
    EXPECT_EQ(municipal.kindText, "TESSAVON - Übergabedatei / Kommunalwahlen");
    EXPECT_EQ(municipal.protocolMode, "rep_protokoll_bew_kw_tv");

    // Switching the kind to direct drops the area list from every name and changes the prefixes.
    dm.ctx_wahlbereich = "N";
    const Handover direct[] = {planHandover(dm, Receiver::Municipal), planHandover(dm, Receiver::Tvr),
                               planHandover(dm, Receiver::Korvina)};
    EXPECT_EQ(direct[0].exportPath, "/ex/TV_" + stem + ".xls");
    EXPECT_EQ(direct[1].exportPath, "/ex/tvr_" + stem);
    EXPECT_EQ(direct[2].exportPath, "/ex/" + stem);
    EXPECT_EQ(direct[2].loggedName, stem + ".csv");
    EXPECT_EQ(direct[2].kindText, "KORVINA - Übergabedatei / Direktwahlen");
    EXPECT_EQ(direct[1].protocolMode, "rep_protokoll_bew_dw_tv");
    EXPECT_EQ(direct[2].protocolMode, "rep_protokoll_bew_korvina");

    writeExportLog(dm, tvr.loggedName, tvr.kindText);
    writeExportLog(dm, direct[2].loggedName, direct[2].kindText); // built anew: one row
    // The log table is left open on its row, so its fields can be read directly; datei_datum uses
    // the same format as shortDate().
    ASSERT_TRUE(dm.T_export->isOpen());
    EXPECT_EQ(dm.T_export->recordCount(), 1);
    EXPECT_EQ(dm.T_export->text("datei_name"), stem + ".csv");
    EXPECT_EQ(dm.T_export->text("datei_typ"), "KORVINA - Übergabedatei / Direktwahlen");
    EXPECT_EQ(dm.T_export->text("datei_datum"), shortDate());
}

// The municipal workbook reads back as a heading row and one row per candidate, with 96 columns:
// candidate fields first and the two trusted persons' fields at the end.
TEST_F(HandoverTest, MunicipalWorkbookReadsBackWithItsHeading) {
    addListElection();
    ASSERT_TRUE(handoverPossible(dm, prompter));
    const Handover h = planHandover(dm, Receiver::Municipal);
    openHandoverSelection(dm, h);
    writeHandoverFile(dm, Receiver::Municipal, h.exportPath);
    QList<QStringList> sheet;
    readSheet(h.exportPath, [&](int, const QStringList& cells) { sheet << cells; });
    ASSERT_EQ(sheet.size(), 3);
    const QStringList& head = sheet[0];
    ASSERT_EQ(head.size(), 96);
    EXPECT_EQ(head.mid(0, 4), (QStringList{"WA_NR", "WK_NR", "BEW_NR", "MD_NR"}));
    EXPECT_EQ(head[64], "VT1_ANREDE");
    EXPECT_EQ(head[95], "VT2_MOBIL");
    // Looks a cell up by its heading name. If the name is absent, indexOf gives -1 and value()
    // returns an empty string.
    auto cell = [&](int row, const QString& name) { return sheet[row].value(int(head.indexOf(name))); };
    EXPECT_EQ(cell(1, "BEW_NACHNAME"), "Müller");
    EXPECT_EQ(cell(1, "MD_NR"), mdNr); // the candidate's, not the type's
    EXPECT_EQ(cell(1, "VT1_NACHNAME"), "Vogt");
    EXPECT_EQ(cell(2, "BEW_NACHNAME"), "Şahin"); // a workbook holds every character
    EXPECT_EQ(cell(2, "VT1_NACHNAME"), "Wolf");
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

// After a handover and its export log are written, each protocol template is rendered with the
// report data. Every one must show the title, the logged file name, both candidates, a count of 2
// and a signature line.
TEST_F(HandoverTest, DeliveredProtocolsListTheHandedOverRows) {
    addListElection();
    ASSERT_TRUE(handoverPossible(dm, prompter));
    const Handover h = planHandover(dm, Receiver::Tvr);
    openHandoverSelection(dm, h);
    writeExportLog(dm, h.loggedName, h.kindText);
    DmLtReportData data(dm);
    for (const char* mode : {"rep_protokoll_bew_ges", "rep_protokoll_bew_wk", "rep_protokoll_bew_kw_tv",
                             "rep_protokoll_bew_dw_tv"}) {
        // The template is looked up in the standard report directory, and a missing file fails
        // that mode at once.
        const QString path = templatePath(dm.ctx_std_report_dir, protocolTemplateName(mode));
        ASSERT_TRUE(QFileInfo::exists(path)) << mode;
        const QString text = report::reportToText(report::renderTemplate(path, data));
        EXPECT_TRUE(text.contains("Übergabeprotokoll")) << mode;
        EXPECT_TRUE(text.contains(h.loggedName)) << mode;
        EXPECT_TRUE(text.contains("Müller, Jürgen")) << mode;
        EXPECT_TRUE(text.contains("Şahin, Ayşe")) << mode;
        EXPECT_TRUE(text.contains("Anzahl der übergebenen Datensätze: 2")) << mode;
        EXPECT_TRUE(text.contains("Unterschrift")) << mode;
    }
}

} // namespace
} // namespace tv::test
