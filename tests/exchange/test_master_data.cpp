// Master data export and import, backup and restore: what goes out comes back.
#include "fixture.h"

#include "exchange/master_data.h"
#include "sheets/sheet_error.h"
#include "sheets/sheet_reader.h"
#include "sheets/xls_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tv::test {
namespace {

// The values of a group joined by commas in the order of a column, as each engine writes it.
QString listOf(const QString& values, const QString& order) {
    // For values "b.wahlber_bez" and order "b.nr", Postgres gets "string_agg(CAST(b.wahlber_bez AS
    // TEXT), ',' ORDER BY b.nr)"; the other engine gets group_concat without the order argument,
    // so there the order is that of the rows the query reads.
    return tv::test::defaultEngine() == tv::test::EngineKind::Postgres
               ? QString("string_agg(CAST(%1 AS TEXT), ',' ORDER BY %2)").arg(values, order)
               : QString("group_concat(%1, ',')").arg(values);
}

// None of these field lists holds the type number or a row key, so a restored copy under a new
// type number compares equal to its original.
const QStringList kAreaFields{"wahlber_nr", "wahlber_bez", "auswahl", "mandant_nr"};
const QStringList kTrustedFields{"wk_nr",      "vt1_nachname", "vt1_vorname",
                                 "vt1_anrede", "vt2_nachname", "vt2_mobil"};
const QStringList kCandidateFields{"wk_nr",      "bew_wk_nr",    "wk_bez",      "md_nr",
                                   "bew_nr",     "bew_nachname", "bew_vorname", "bew_titel",
                                   "bew_gebort", "bew_beruf",    "bew_strasse", "bew_staat_schl"};
const QStringList kAssemblyFields{"vers_art", "vers_datum", "vers_anschr_ort"};

class MasterDataTest : public ExchangeTest {
protected:
    // The rows of a table that belong to an election type (by the field naming it).
    QStringList rowsOf(Table* t, const QString& typeField, const QString& type, const QStringList& fields) {
        // The filter stays on the table after the call; code under test that reads these tables
        // must not rely on it.
        t->setFilter(Filter::eq(typeField, type));
        // Each row becomes one "field=value|field=value" string.
        QStringList out = rowsInView(t, fields);
        out.sort(); // a restore may append in another order
        return out;
    }

    // The defaulted comparison compares all four sorted lists at once.
    struct Snapshot {
        QStringList areas, trusted, candidates, assembly;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot(const QString& type) {
        return {rowsOf(dm.t_wahlbereich, "wahlart_nr", type, kAreaFields),
                rowsOf(dm.t_vtp, "wa_nr", type, kTrustedFields),
                rowsOf(dm.t_bew, "wa_nr", type, kCandidateFields),
                rowsOf(dm.t_vers, "wa_nr", type, kAssemblyFields)};
    }

    // Restores the file and returns the number of the new type.
    QString restore(const QString& path) {
        // A restore must add exactly one type, whatever else it does.
        const int before = dm.t_wahlart->recordCount();
        restoreElectionType(dm, prompter, path);
        EXPECT_EQ(dm.t_wahlart->recordCount(), before + 1);
        // The new type is taken to be the highest nr, which holds where numbers grow with each new
        // type.
        Query last(&dm.tvw_work, "SELECT max(nr) AS nr FROM wahlart");
        last.open();
        return last.text("nr");
    }

    int typeCount() {
        // Counting through SQL ignores any filter left on t_wahlart, such as the one set in the
        // first backup test.
        Query q(&dm.tvw_work, "SELECT count(*) AS n FROM wahlart");
        q.open();
        return q.text("n").toInt();
    }
};

TEST_F(MasterDataTest, BackupOfAListElectionRestoresEverything) {
    const QString type = addListElection();
    // The areas without candidates and trusted persons must still survive the round trip.
    addArea(type, "3", "West"); // no candidates, no trusted persons
    addTrustedPersons(type, "3", "Sommer");
    addArea(type, "4", "Ost"); // neither
    addCandidate(type, "1", {{"bew_nr", "2"}, {"bew_nachname", "Adler"}, {"wk_bez", "Nord"}});
    addAssembly(type, "Hameln; Rathaus");
    const Snapshot before = snapshot(type);
    ASSERT_EQ(before.areas.size(), 4);

    const QString path = tmp.filePath("sich.xls");
    // Makes the original type the current record, so the test can check that the restore leaves it
    // current.
    dm.t_wahlart->setFilter(Filter::eq("md_nr", mdNr));
    ASSERT_TRUE(dm.t_wahlart->gotoKey(type.toLongLong()));
    // A backup writes one row per candidate and one per area without candidates: here 3 + 2 = 5.
    EXPECT_EQ(backupElectionType(dm, type, path), 5); // three candidates, two empty areas
    const QString restored = restore(path);
    EXPECT_TRUE(prompter.messages.last().startsWith("RÜCKSICHERUNG BEENDET !"));
    EXPECT_EQ(dm.t_wahlart->text("nr"), type); // the active type stays current

    Snapshot after = snapshot(restored);
    // The restored type's rows equal the original's in every compared field.
    EXPECT_EQ(after, before);
    ASSERT_TRUE(dm.t_wahlart->gotoKey(restored.toLongLong()));
    // The restored type's wa_nr_txt is its own new number, not the file's.
    EXPECT_EQ(dm.t_wahlart->text("wa_nr_txt"), restored);
    EXPECT_EQ(dm.t_wahlart->text("wahlgeb_bez"), "Stadt Hameln");
    // An empty wa_kennz means the restored type is not marked active; the original keeps that
    // mark.
    EXPECT_EQ(dm.t_wahlart->text("wa_kennz"), "");

    restore(path); // a second time: a second type
    // The restore must leave the candidate and trusted-person tables unfiltered, although snapshot
    // set filters on them just before.
    EXPECT_FALSE(dm.t_bew->isFiltered() || dm.t_vtp->isFiltered());
}

TEST_F(MasterDataTest, BackupOfADirectElectionRestoresItsCandidate) {
    // A direct election has no areas, so its one candidate is its one backup row.
    const QString type = addType("N", {{"amt", "Bürgermeister"}});
    addTrustedPersons(type, "", "Vogt");
    addCandidate(type, "", {{"bew_nachname", "Meier"}, {"bew_vorname", "Anna"}, {"bew_gebort", "Celle"}});
    addAssembly(type, "Celle");
    const Snapshot before = snapshot(type);
    const QString path = tmp.filePath("dw.xls");
    EXPECT_EQ(backupElectionType(dm, type, path), 1);
    const QString restored = restore(path);
    EXPECT_EQ(snapshot(restored), before);
    // No areas appear for the restored direct election.
    EXPECT_EQ(rowsOf(dm.t_wahlbereich, "wahlart_nr", restored, kAreaFields), QStringList());

    // a type with nothing entered yet still comes back
    const QString empty = addType("N");
    // Even an empty type writes one row, so its backup can be restored.
    EXPECT_EQ(backupElectionType(dm, empty, path), 1);
    EXPECT_EQ(snapshot(restore(path)), Snapshot{});
}

TEST_F(MasterDataTest, BackupKeepsItsNinetySixColumnsAndRestoresFilesWithoutTheAssembly) {
    const QString type = addListElection();
    const QString path = tmp.filePath("sich.xls");
    backupElectionType(dm, type, path);
    QStringList head;
    // Row 1 is the heading row, because readSheet numbers rows from 1.
    readSheet(path, [&](int row, const QStringList& cells) {
        if (row == 1)
            head = cells;
    });
    ASSERT_GE(head.size(), 96);
    EXPECT_EQ(head[0], "WA_NR_TXT");
    EXPECT_EQ(head[columnIndex(u"W")], "WAHLBER_NR");
    EXPECT_EQ(head[columnIndex(u"Z")], "VT1_GESCHL");
    EXPECT_EQ(head[columnIndex(u"BF")], "BEW_NR");
    EXPECT_EQ(head[columnIndex(u"CR")], "BEW_WK_NR");
    // CS is column 97, which is index 96: the first column after the 96 of the older layout.
    EXPECT_EQ(head[columnIndex(u"CS")], "VERS_ART");

    // a backup as written before the assembly was kept: 96 columns, one candidate per row
    QStringList row(96);
    auto set = [&](const char* col, const QString& v) { row[columnIndex(QString::fromLatin1(col))] = v; };
    set("A", "17");
    set("B", "Kreiswahl");
    set("F", "J");
    set("W", "5");
    set("X", "Mitte");
    set("AE", "Vogt");
    set("BF", "1");
    set("BM", "Krause");
    set("CQ", "5");
    set("CR", "5");
    // Only the first 96 headings are written, so the file looks like one made before the assembly
    // columns existed.
    XlsWriter::write(path, "Sheet 1", head.mid(0, 96), {row});
    const QString restored = restore(path);
    // The one row yields both a candidate and a trusted person in area 5, and no assembly row.
    EXPECT_EQ(rowsOf(dm.t_bew, "wa_nr", restored, {"wk_nr", "bew_nachname"}),
              QStringList{"wk_nr=5|bew_nachname=Krause"});
    EXPECT_EQ(rowsOf(dm.t_vtp, "wa_nr", restored, {"wk_nr", "vt1_nachname"}),
              QStringList{"wk_nr=5|vt1_nachname=Vogt"});
    EXPECT_EQ(rowsOf(dm.t_vers, "wa_nr", restored, {"vers_art"}), QStringList());
}

// The number of seats follows the assembly as a column of its own, the number of areas of the
// territory follows the seats; a backup written before either was kept restores with it empty.
TEST_F(MasterDataTest, BackupKeepsTheNumbersOfSeatsAndAreasAfterTheAssembly) {
    const QString type = addType("J", {{"sitze", "34"}, {"zahl_wahlber", "3"}});
    addArea(type, "1", "Nord");
    const QString path = tmp.filePath("sich.xls");
    backupElectionType(dm, type, path);
    QStringList head, data;
    // With one area and no candidates, the backup has exactly one data row.
    readSheet(path, [&](int row, const QStringList& cells) { (row == 1 ? head : data) = cells; });
    const int seats = int(head.indexOf("SITZE"));
    ASSERT_GT(seats, 0);
    // The seats follow the last assembly column, and the areas count follows the seats.
    EXPECT_EQ(head.mid(seats - 1), QStringList({"VERS_TEILN_02", "SITZE", "ZAHL_WAHLBER"}));
    EXPECT_EQ(data.mid(seats), QStringList({"34", "3"}));
    auto numbersOf = [&](const QString& nr) {
        Query q(&dm.tvw_work, "SELECT sitze, zahl_wahlber FROM wahlart WHERE nr = ?", {nr});
        q.open();
        return q.text("sitze") + "|" + q.text("zahl_wahlber");
    };
    // A full backup brings both numbers back.
    EXPECT_EQ(numbersOf(restore(path)), "34|3");

    // as written before the number of areas, and before the number of seats was kept
    const struct {
        int columns;
        QString restored;
    } older[] = {{seats + 1, "34|"}, {seats, "|"}};
    for (const auto& o : older) {
        SCOPED_TRACE(o.columns);
        // Heading and data are cut to the same width, as an older program would have written them.
        XlsWriter::write(path, "Sheet 1", head.mid(0, o.columns), {data.mid(0, o.columns)});
        EXPECT_EQ(numbersOf(restore(path)), o.restored);
    }
}

TEST_F(MasterDataTest, MasterDataExportReadsBackIntoAnotherOrganisation) {
    const QString list = addType("J", {{"beh_ort", "Hameln"}, {"wahljahr", "2026"}});
    addArea(list, "1", "Nord");
    addArea(list, "2", "Süd");
    // The list-election file has one row per area, so a type without areas adds no row, and the
    // count is 2.
    addType("J"); // without areas: not in the list-election file
    const QString direct = addType("N", {{"amt", "Bürgermeister"}, {"beh_mail", "wahl@hameln.de"}});
    const QString kw = tmp.filePath("kw.xls"), dw = tmp.filePath("dw.xls");
    EXPECT_EQ(exportMasterData(dm, MasterKind::List, mdNr, kw), 2);
    // The direct-election file has one row per type.
    EXPECT_EQ(exportMasterData(dm, MasterKind::Direct, mdNr, dw), 1);

    const QString other = addOrganisation("OV Süd");
    // The fixture's organisation number now names the importing organisation, so later helpers and
    // checks use it.
    mdNr = other;
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, kw), 2);
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::Direct, dw), 1);
    // Each import ends with its own message.
    EXPECT_EQ(prompter.messages, (QStringList{"IMPORT BEENDET !", "IMPORT BEENDET !"}));
    Query types(&dm.tvw_work,
                "SELECT nr, wa_nr_txt, wahlbereich, beh_ort, amt FROM wahlart WHERE md_nr = ? ORDER BY nr",
                {other});
    types.open();
    ASSERT_EQ(types.recordCount(), 2);
    const QString newList = types.text(0, "nr");
    ASSERT_NE(newList, list);
    // the authority's numbers are kept: the next import of the same files recognises them
    EXPECT_EQ(types.text(0, "wa_nr_txt"), list);
    EXPECT_EQ(types.text(0, "beh_ort"), "Hameln");
    EXPECT_EQ(types.text(1, "wa_nr_txt"), direct);
    EXPECT_EQ(types.text(1, "wahlbereich"), "N");
    EXPECT_EQ(types.text(1, "amt"), "Bürgermeister");
    // auswahl is built as "number - name", and mandant_nr is the importing organisation's number.
    const QStringList areas{"wahlber_nr=1|wahlber_bez=Nord|auswahl=1 - Nord|mandant_nr=" + other,
                            "wahlber_nr=2|wahlber_bez=Süd|auswahl=2 - Süd|mandant_nr=" + other};
    EXPECT_EQ(rowsOf(dm.t_wahlbereich, "wahlart_nr", newList, kAreaFields), areas);

    // the same files again: nothing is made twice, and the message says what was there
    prompter.messages.clear();
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, kw), 2);
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::Direct, dw), 1);
    EXPECT_EQ(
        prompter.messages,
        (QStringList{"IMPORT BEENDET !\r\rEine Wahlart war schon vorhanden und wurde nicht neu angelegt."
                     "\r\r2 Wahlbereiche waren schon vorhanden und wurden übersprungen.",
                     "IMPORT BEENDET !\r\rEine Wahlart war schon vorhanden und wurde nicht neu angelegt."}));
    // Three types of the first organisation plus two imported ones make 5; the second run added
    // none.
    EXPECT_EQ(typeCount(), 5);
    EXPECT_EQ(rowsOf(dm.t_wahlbereich, "wahlart_nr", newList, kAreaFields), areas);
    // the imported type's areas are written out again, under the authority's number
    const QString again = tmp.filePath("kw2.xls");
    EXPECT_EQ(exportMasterData(dm, MasterKind::List, other, again), 2);
    QStringList firstColumn;
    readSheet(again, [&](int row, const QStringList& cells) {
        if (row > 1)
            firstColumn << cells.value(0);
    });
    // The export writes wa_nr_txt, so both rows carry the first organisation's number again rather
    // than the new local one.
    EXPECT_EQ(firstColumn, (QStringList{list, list}));
}

TEST_F(MasterDataTest, ImportedAreasGoToTheirOwnTypeWhateverTheNumbers) {
    // The authority's numbers 2 and 1 become local types 1 and 2 in this order: renumbering
    // one after the other would give both types' areas to the second.
    const QStringList head = masterDataColumns(MasterKind::List);
    // Places cells by position: 0 type number, 1 area, 2 type name, 22 area name, 23 the list
    // marker.
    auto row = [&](const QString& type, const QString& area, const QString& bez) {
        QStringList r(head.size());
        r[0] = type;
        r[1] = area;
        r[2] = "Wahl " + type;
        r[22] = bez;
        r[23] = "J";
        return r;
    };
    const QString path = tmp.filePath("kw.xls");
    XlsWriter::write(path, "Sheet 1", head,
                     {row("2", "1", "Zwei-Eins"), row("1", "1", "Eins-Eins"), row("2", "2", "Zwei-Zwei")});
    importMasterData(dm, prompter, MasterKind::List, path);
    // wahlbereich stores the type number as text, which is why w.nr is cast before the join.
    Query q(&dm.tvw_work,
            "SELECT w.wahlart_bez || ':' || " + listOf("b.wahlber_bez", "b.nr") +
                " AS t FROM wahlart w "
                "JOIN wahlbereich b ON b.wahlart_nr = CAST(w.nr AS TEXT) GROUP BY w.nr ORDER BY w.nr");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // The authority's 2 is seen first and becomes local type 1 with both of its areas.
    EXPECT_EQ(q.text(0, "t"), "Wahl 2:Zwei-Eins,Zwei-Zwei");
    EXPECT_EQ(q.text(1, "t"), "Wahl 1:Eins-Eins");
}

// A workbook of headings only: master data end without a message, a backup is refused (it
// saves at least one row); either way the working store is as it was, its file untouched.
TEST_F(MasterDataTest, ImportsNeedAnOrganisationAndDataRows) {
    const QString good = tmp.filePath("sich.xls");
    // A restore first fills import.db, so the checks below can show that a refused file leaves it
    // untouched.
    backupElectionType(dm, addListElection(), good);
    restore(good); // import.db holds a backup
    const int importRows = dm.t_import->recordCount();
    const int types = typeCount();
    // The SQLite file and its write-ahead log, as the file system sees them.
    const auto storeFiles = [&] {
        QStringList out;
        for (const QString& name : {dm.tvw_work.databaseFile(), dm.tvw_work.databaseFile() + "-wal"}) {
            const QFileInfo f(name);
            out << QString("%1 %2 %3").arg(name).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
        }
        return out;
    };
    const QStringList filesBefore = storeFiles();
    prompter.messages.clear();

    const QString path = tmp.filePath("leer.xls");
    XlsWriter::write(path, "Sheet 1", masterDataColumns(MasterKind::Direct), {});
    // A master-data file of headings only returns 0 and shows no message.
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::Direct, path), 0);
    const QString backup = tmp.filePath("leer_sich.xls");
    XlsWriter::write(backup, "Sheet 1", backupColumns(), {});
    try {
        restoreElectionType(dm, prompter, backup);
        ADD_FAILURE() << "restored";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.message(),
                  QString("Die Datei „%1“ enthält keine Datenzeilen, nur die Spaltenüberschriften.\n"
                          "Es wurde nichts geändert.")
                      .arg(QDir::toNativeSeparators(backup)));
    }
    // A refused backup reports only through the exception, never through the prompter.
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(typeCount(), types);
    EXPECT_EQ(dm.t_import->recordCount(), importRows);
    // Neither store file was touched by the two refused files.
    EXPECT_EQ(storeFiles(), filesBefore);

    dm.t_mandant->first();
    // With the organisation record gone, a master-data import stops before reading the file.
    dm.t_mandant->remove();
    // It returns -1 and asks for the organisation's address data first.
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, path), -1);
    EXPECT_EQ(prompter.messages,
              QStringList{"Erfassen Sie zuerst die Adressdaten Ihrer Parteiorganisation!"});
}

TEST_F(MasterDataTest, ABrokenFileLeavesEverythingAsItWas) {
    const QString type = addListElection();
    const QString good = tmp.filePath("sich.xls");
    backupElectionType(dm, type, good);
    restore(good); // import.db now holds this backup
    const int types = typeCount();
    const int importRows = dm.t_import->recordCount();
    ASSERT_GT(importRows, 0);

    QFile broken(tmp.filePath("kaputt.xls"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file starts with a fixed eight-byte header followed by 600 filler bytes, so it gets past
    // a first look and fails deeper in the reader.
    broken.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x01'));
    broken.close();
    // Each job is the restore, the list import or the direct import; each must throw StoreError,
    // and the type count and import.db must stay as they were.
    for (int job = 0; job < 3; ++job) {
        EXPECT_THROW(job == 0   ? restoreElectionType(dm, prompter, broken.fileName())
                     : job == 1 ? importMasterData(dm, prompter, MasterKind::List, broken.fileName())
                                : importMasterData(dm, prompter, MasterKind::Direct, broken.fileName()),
                     StoreError);
        EXPECT_EQ(typeCount(), types);
        // The import table must still be open after the failure, not just unchanged.
        ASSERT_TRUE(dm.t_import->isOpen());
        EXPECT_EQ(dm.t_import->recordCount(), importRows);
    }
}

TEST_F(MasterDataTest, RestoreKeepsEveryCandidacyAndBacksUpInNumberOrder) {
    // One person in two areas, taken over from the member file (bew_wk_nr empty), and more than
    // ten areas and list positions.
    const QString type = addType("J");
    // Eleven areas entered backwards show the numeric sort beyond 9.
    for (int a = 11; a >= 1; --a)
        addArea(type, QString::number(a), "Bezirk");
    const Fields anna{{"bew_vorname", "Anna"},
                      {"bew_nachname", "Meier"},
                      {"bew_gebdat", "01.02.1970"},
                      {"bew_wk_nr", ""},
                      {"wk_bez", "Bezirk"}};
    // The same person stands in areas 1 and 2 at position 1, with bew_wk_nr empty.
    for (const char* area : {"1", "2"}) {
        Fields f = anna;
        f["bew_nr"] = "1";
        addCandidate(type, area, f);
    }
    // Positions 12 down to 2 in area 2 give that area 12 candidates, 13 in all.
    for (int position = 12; position >= 2; --position)
        addCandidate(
            type, "2",
            {{"bew_nr", QString::number(position)}, {"bew_nachname", "Platz"}, {"wk_bez", "Bezirk"}});
    addTrustedPersons(type, "2", "Vogt");
    const Snapshot before = snapshot(type);
    // Both candidacies of the same person count, so there are 13 candidates.
    ASSERT_EQ(before.candidates.size(), 13);

    const QString path = tmp.filePath("sich.xls");
    backupElectionType(dm, type, path);
    QStringList order; // area/position of each row
    readSheet(path, [&](int row, const QStringList& cells) {
        if (row > 1)
            order << cells.value(columnIndex(u"W")) + "/" + cells.value(columnIndex(u"BF"));
    });
    // Candidates come by area, then by position as numbers, followed by one row with an empty
    // position for each of areas 3 to 11: 1 + 12 + 9 = 22 rows.
    EXPECT_EQ(order,
              (QStringList{"1/1",  "2/1",  "2/2", "2/3", "2/4", "2/5", "2/6", "2/7", "2/8", "2/9", "2/10",
                           "2/11", "2/12", "3/",  "4/",  "5/",  "6/",  "7/",  "8/",  "9/",  "10/", "11/"}));
    // Both candidacies of the same person come back, although bew_wk_nr is empty on both.
    EXPECT_EQ(snapshot(restore(path)), before);
}

// Two candidates alike in every field are two candidacies. The message names the restored
// type; it becomes the active type where the organisation has none, else the active one stays.
TEST_F(MasterDataTest, RestoreKeepsIdenticalCandidatesAndNamesTheRestoredType) {
    const QString type = addType("J", {{"wahlart_ausw", "Ratswahl - Stadt Hameln"}});
    addArea(type, "1", "Nord");
    addTrustedPersons(type, "1", "Vogt");
    const Fields same{
        {"bew_nr", "1"}, {"bew_vorname", "Anna"}, {"bew_nachname", "Meier"}, {"wk_bez", "Nord"}};
    addCandidate(type, "1", same);
    addCandidate(type, "1", same);
    const Snapshot before = snapshot(type);
    ASSERT_EQ(before.candidates.size(), 2);
    const QString path = tmp.filePath("sich.xls");
    // Identical candidates give two backup rows, not one.
    EXPECT_EQ(backupElectionType(dm, type, path), 2);

    const auto restoredName = [&](const QString& nr) {
        Query q(&dm.tvw_work, "SELECT wahlart_ausw FROM wahlart WHERE nr = ?", {nr});
        q.open();
        return q.text("wahlart_ausw");
    };
    // The original type is current before the restore, so the test can check that it stays
    // current.
    ASSERT_TRUE(dm.t_wahlart->locate("nr", type));
    const QString kept = restore(path);
    EXPECT_EQ(snapshot(kept), before);
    // The organisation already has an active type, so the message names the restored one and
    // points to the menu command that makes it active.
    EXPECT_EQ(prompter.messages.last(),
              "RÜCKSICHERUNG BEENDET !\r\rDie Wahlart wurde als „" + restoredName(kept) +
                  "“ angelegt.\rÜber „Datei“ – „Aktive Wahlart wechseln“ wird sie zur aktiven Wahlart.");
    EXPECT_EQ(dm.t_wahlart->text("nr"), type);

    // an organisation without an active type works with the restored one at once
    dm.t_wahlart->updateWhere(Filter::eq("md_nr", mdNr), {{"wa_kennz", ""}});
    const QString active = restore(path);
    EXPECT_EQ(prompter.messages.last(), "RÜCKSICHERUNG BEENDET !\r\rDie Wahlart wurde als „" +
                                            restoredName(active) +
                                            "“ angelegt. Sie ist jetzt die aktive Wahlart.");
    // The restored type becomes both the current record and the one marked with "X".
    EXPECT_EQ(dm.t_wahlart->text("nr"), active);
    EXPECT_EQ(dm.t_wahlart->text("wa_kennz"), "X");
    // The status line shows the new active type.
    EXPECT_TRUE(dm.statusLine2().endsWith(" - Ratswahl/Stadt Hameln")) << dm.statusLine2().toStdString();
}

// Master-data and backup workbooks written by the test: the heading row of a layout, then
// rows given as column letter → value.
class ForeignFileTest : public MasterDataTest {
protected:
    using Cells = QMap<QString, QString>;
    // Cells are keyed by column letter; a row is padded to the heading width and extended past it
    // where a letter lies beyond, so "BM" under a two-column heading makes a row of 65 cells.
    QString write(const QString& name, const QStringList& head, const QList<Cells>& rows) {
        QList<QStringList> data;
        for (const Cells& cells : rows) {
            QStringList row(head.size());
            for (auto it = cells.begin(); it != cells.end(); ++it) {
                const int c = columnIndex(it.key());
                while (row.size() <= c)
                    row << QString();
                row[c] = it.value();
            }
            data << row;
        }
        const QString path = tmp.filePath(name);
        XlsWriter::write(path, "Sheet 1", head, data);
        return path;
    }
    // Removes every entry with that name, so later headings shift one column left.
    static QStringList without(QStringList list, const QString& name) {
        list.removeAll(name);
        return list;
    }
};

TEST_F(ForeignFileTest, OtherLayoutsAndCutOrDamagedFilesAreRefusedAndChangeNothing) {
    const QStringList backup = backupColumns();
    const QStringList base = backup.mid(0, 96);
    const QStringList kw = masterDataColumns(MasterKind::List);
    const QStringList dw = masterDataColumns(MasterKind::Direct);
    // Column A holds type 17, F marks a list election, W holds area 1, BF position 1 and BM the
    // surname.
    const Cells candidate{{"A", "17"}, {"B", "Ratswahl"}, {"F", "J"},
                          {"W", "1"},  {"BF", "1"},       {"BM", "Krause"}};
    Cells otherType = candidate;
    otherType["A"] = "18";
    Cells headingAgain = candidate;
    headingAgain["BM"] = "BEW_NACHNAME";
    Cells headingInLowerCase = candidate;
    // The reader trims the cell and ignores case when it looks for heading names, so this still
    // counts as a repeated heading.
    headingInLowerCase["BL"] = " bew_vorname";
    // A surname may be twice as long as its field holds and a hundred characters more.
    Cells longest = candidate;
    longest["BM"] = QString(200, 'x');
    Cells tooLong = candidate;
    tooLong["BM"] = QString(201, 'x');
    enum Job { Restore, ImportKw, ImportDw };
    struct Case {
        const char* name;
        Job job;
        QString path;
        QString message; // after „file“
    };
    // Each file is written while the array is built; the messages name the first column where the
    // heading differs, for example the column after the deleted BEW_NACHNAME moves into BM.
    const Case cases[] = {
        {"backup with a column deleted", Restore,
         write("ohne.xls", without(base, "BEW_NACHNAME"), {candidate}),
         "ist keine Sicherung einer Wahlart: In Spalte BM steht „BEW_RUFNAME“ statt „BEW_NACHNAME“."},
        {"backup with the assembly cut short", Restore, write("kurz.xls", backup.mid(0, 100), {candidate}),
         QString("ist keine Sicherung einer Wahlart: Spalte CW „%1“ fehlt.").arg(backup[100])},
        {"backup with a column of its own", Restore,
         write("mehr.xls", base + QStringList{"NOTIZ"}, {candidate}),
         "ist keine Sicherung einer Wahlart: In Spalte CS steht „NOTIZ“ statt „VERS_ART“."},
        {"list master data as backup", Restore, write("kw.xls", kw, {{{"A", "1"}, {"B", "1"}}}),
         "ist keine Sicherung einer Wahlart: In Spalte B steht „WAHLBER_NR“ statt „WAHLART_BEZ“."},
        {"a member list", Restore,
         write("mitglieder.xls", {"MTGL_NACHNAME", "MTGL_VORNAME"}, {{{"A", "Krause"}}}),
         "ist keine Sicherung einer Wahlart: In Spalte A steht „MTGL_NACHNAME“ statt „WA_NR_TXT“."},
        {"data in the first row", Restore, write("daten.xls", QStringList{"17", "Ratswahl"}, {candidate}),
         "ist keine Sicherung einer Wahlart: In Spalte A steht „17“ statt „WA_NR_TXT“."},
        {"the heading row again among the data", Restore,
         write("doppelt.xls", base, {candidate, headingAgain}),
         "ist beschädigt: Zeile 3 enthält in Spalte BM den Spaltennamen „BEW_NACHNAME“."},
        {"the heading row again in lower case", Restore, write("klein.xls", base, {headingInLowerCase}),
         "ist beschädigt: Zeile 2 enthält in Spalte BL den Spaltennamen „BEW_VORNAME“."},
        {"a cell longer than its field can hold", Restore, write("lang.xls", base, {candidate, tooLong}),
         "ist beschädigt oder keine Datei dieses Programms: Zeile 3 enthält in Spalte BM (BEW_NACHNAME) 201 "
         "Zeichen, erlaubt sind höchstens 200."},
        {"two election types in one backup", Restore, write("zwei.xls", base, {candidate, otherType}),
         "enthält mehr als eine Wahlart (Zeile 3: „18“, davor „17“); eine Sicherung enthält genau eine."},
        {"a backup as list master data", ImportKw, write("sich.xls", base, {candidate}),
         "ist keine Stammdaten-Datei der Wahl zu den Vertretungen: In Spalte B steht „WAHLART_BEZ“ statt "
         "„WAHLBER_NR“."},
        {"list master data as direct", ImportDw, write("kw2.xls", kw, {{{"A", "1"}}}),
         "ist keine Stammdaten-Datei der Direktwahlen: In Spalte B steht „WAHLBER_NR“ statt „WAHLART_BEZ“."},
        {"direct master data as list", ImportKw, write("dw.xls", dw, {{{"A", "1"}}}),
         "ist keine Stammdaten-Datei der Wahl zu den Vertretungen: In Spalte B steht „WAHLART_BEZ“ statt "
         "„WAHLBER_NR“."},
    };
    const QString type = addListElection();
    // The 200-character surname is accepted here, so the limit includes 200 and refuses 201.
    restore(write("gut.xls", base, {candidate, longest})); // import.db holds a good backup
    // These counts are the baseline that every refused file must leave as it is.
    const int types = typeCount();
    const int importRows = dm.t_import->recordCount();
    for (const Case& c : cases) {
        prompter.messages.clear();
        try {
            c.job == Restore
                ? restoreElectionType(dm, prompter, c.path)
                : importMasterData(dm, prompter, c.job == ImportKw ? MasterKind::List : MasterKind::Direct,
                                   c.path);
            ADD_FAILURE() << c.name << ": read";
        } catch (const SheetError& e) {
            // Every refusal is the file's path in native separators, the case's reason and a final
            // line saying nothing was changed.
            EXPECT_EQ(e.message(), QString("Die Datei „%1“ %2\nEs wurde nichts geändert.")
                                       .arg(QDir::toNativeSeparators(c.path), c.message))
                << c.name;
        }
        // Refusals never reach the prompter.
        EXPECT_TRUE(prompter.messages.isEmpty()) << c.name;
        EXPECT_EQ(typeCount(), types) << c.name;
        EXPECT_EQ(dm.t_import->recordCount(), importRows) << c.name;
    }
    Q_UNUSED(type);
}

// A file that lists an area once for each of two trusted-person rows repeats its candidates:
// each is restored once, a candidate listed twice beside the same trusted persons twice.
TEST_F(ForeignFileTest, CandidatesRepeatedForEachTrustedPersonRowAreRestoredOnce) {
    // The trusted-person surname column is found through the heading list, not hard-coded.
    const QString vt = columnLetters(backupColumns().indexOf("VT1_NACHNAME"));
    const Cells anna{{"A", "17"}, {"B", "Ratswahl"}, {"F", "J"}, {"W", "1"}, {"BF", "1"}, {"BM", "Meier"}};
    QList<Cells> rows;
    // The candidate appears twice beside each of two trusted persons: four rows in all.
    for (const char* trusted : {"Vogt", "Wolf"})
        for (int copy = 0; copy < 2; ++copy) {
            Cells row = anna;
            row[vt] = trusted;
            rows << row;
        }
    const QString restored = restore(write("alt.xls", backupColumns(), rows));
    Query q(&dm.tvw_work, "SELECT count(*) AS n FROM bew WHERE wa_nr = ?", {restored});
    q.open();
    // The repetition across trusted-person rows is dropped, while the duplicate beside the same
    // trusted person stays, which leaves 2.
    EXPECT_EQ(q.text("n"), "2");
}

TEST_F(ForeignFileTest, ASheetThatStatesMoreRowsThanItHoldsIsRefused) {
    // A cut or damaged .xls: its used range says more rows than its cells reach.
    const QString path = write("sich.xls", backupColumns().mid(0, 96), {{{"A", "17"}, {"BM", "Krause"}}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype dimensions = bytes.indexOf(QByteArray::fromHex("00020E00")); // DIMENSIONS, 14 bytes
    ASSERT_GT(dimensions, 0);
    // One heading row plus one data row gives 2.
    ASSERT_EQ(bytes[dimensions + 8], 2); // the sheet's last row + 1
    // The sheet now claims 24 rows while its cells reach only 2.
    bytes[dimensions + 8] = 24;
    file.seek(0);
    file.write(bytes);
    file.close();
    try {
        restoreElectionType(dm, prompter, path);
        ADD_FAILURE() << "restored";
    } catch (const SheetError& e) {
        EXPECT_TRUE(
            e.message().contains("ist unvollständig oder beschädigt: Das Tabellenblatt gibt 24 Zeilen an, "
                                 "gelesen wurden 2."))
            << e.message().toStdString();
    }
    // Nothing is restored: the store had no type before and has none after.
    EXPECT_EQ(typeCount(), 0);
}

TEST_F(ForeignFileTest, MoreRowsThanAnXlsHoldsAreRefused) {
    // A CSV file can hold more rows than the .xls the program writes.
    QByteArray csv = backupColumns().mid(0, 96).join(';').toUtf8() + "\r\n";
    // The loop runs kMaxDataRows + 1 times, one data row more than the program's .xls can hold.
    for (int i = 0; i <= XlsWriter::kMaxDataRows; ++i)
        csv += "17;Ratswahl\r\n";
    QFile file(tmp.filePath("gross.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    try {
        restoreElectionType(dm, prompter, file.fileName());
        ADD_FAILURE() << "restored";
    } catch (const SheetError& e) {
        // A CSV file goes through the same reader and is refused by its row count before any
        // content is checked.
        EXPECT_TRUE(e.message().contains(
            "hat mehr als 65.535 Datenzeilen und ist daher keine Sicherung einer Wahlart."))
            << e.message().toStdString();
    }
    EXPECT_EQ(typeCount(), 0);
}

TEST_F(ForeignFileTest, MasterDataFindTypesOfTheirOwnKindAndNeverImportAnAreaTwice) {
    const QStringList kw = masterDataColumns(MasterKind::List);
    // Two areas of the authority's type 1 in the list layout, where W is the area name and X the
    // list marker.
    const QString list = write("kw.xls", kw,
                               {{{"A", "1"}, {"B", "1"}, {"C", "Ratswahl"}, {"W", "Nord"}, {"X", "J"}},
                                {{"A", "1"}, {"B", "2"}, {"C", "Ratswahl"}, {"W", "Süd"}, {"X", "J"}}});
    // The direct file also uses number 1; V is the direct layout's election-kind column.
    const QString direct = write("dw.xls", masterDataColumns(MasterKind::Direct),
                                 {{{"A", "1"}, {"B", "Bürgermeisterwahl"}, {"V", "N"}}});
    auto typesAndAreas = [&] {
        // Each line is nr:kind:name:areas, and COALESCE turns the missing list of a type without
        // areas into an empty string.
        Query q(&dm.tvw_work, "SELECT w.nr || ':' || w.wahlbereich || ':' || w.wahlart_bez || ':' || "
                              "COALESCE((SELECT " +
                                  listOf("b.wahlber_nr", "b.nr") +
                                  " FROM wahlbereich b WHERE b.wahlart_nr = "
                                  "CAST(w.nr AS TEXT)), '') AS t FROM wahlart w ORDER BY w.nr");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text("t");
        return out;
    };
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, list), 2);
    // A direct import looks for a match only among direct types, so it does not take list type 1
    // for its own and creates type 2.
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::Direct, direct), 1); // not the list type 1
    EXPECT_EQ(typesAndAreas(), (QStringList{"1:J:Ratswahl:1,2", "2:N:Bürgermeisterwahl:"}));

    // the list file again: its number 1 is the list type's own now; both areas are there
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, list), 2);
    EXPECT_EQ(typesAndAreas(), (QStringList{"1:J:Ratswahl:1,2", "2:N:Bürgermeisterwahl:"}));
    EXPECT_EQ(prompter.messages.last(),
              "IMPORT BEENDET !\r\rEine Wahlart war schon vorhanden und wurde nicht neu angelegt."
              "\r\r2 Wahlbereiche waren schon vorhanden und wurden übersprungen.");

    // a list file whose number is the direct election's local one: a list type of its own
    const QString two = write("kw2.xls", kw, {{{"A", "2"}, {"B", "7"}, {"C", "Kreistagswahl"}, {"X", "N"}}});
    // The number 2 belongs to a direct type, so the list import creates a new list type; it
    // becomes "J" even though this row's X cell says "N".
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, two), 1);
    EXPECT_EQ(typesAndAreas(),
              (QStringList{"1:J:Ratswahl:1,2", "2:N:Bürgermeisterwahl:", "3:J:Kreistagswahl:7"}));
    // Nothing was already present, so the message carries no note.
    EXPECT_EQ(prompter.messages.last(), "IMPORT BEENDET !");
}

TEST_F(MasterDataTest, ProposedNames) {
    addType("J");
    EXPECT_EQ(masterDataFileName(MasterKind::List), "tv_stamm_vertretungen.xls");
    EXPECT_EQ(masterDataFileName(MasterKind::Direct), "tv_stamm_direktwahlen.xls");
    // The backup name joins the type name, the place and today's date as dd.MM.yyyy.
    EXPECT_EQ(backupFileName(dm),
              "sich_Ratswahl_Stadt Hameln_" + QDate::currentDate().toString("dd.MM.yyyy") + ".xls");
}

} // namespace
} // namespace tv::test
