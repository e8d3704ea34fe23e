// Master data export and import, backup and restore: what goes out comes back.
#include "fixture.h"

#include "exchange/master_data.h"
#include "exchange/sheet_error.h"
#include "exchange/sheet_reader.h"
#include "exchange/xls_writer.h"

namespace tv::test {
namespace {

// Snapshots compare rows only on these fields, one list per table.
const QStringList kAreaFields{"wahlber_nr", "wahlber_bez", "auswahl", "mandant_nr"};
const QStringList kTrustedFields{"wk_nr",      "vt1_nachname", "vt1_vorname",
                                 "vt1_anrede", "vt2_nachname", "vt2_mobil"};
const QStringList kCandidateFields{"wk_nr",      "bew_wk_nr",    "wk_bez",      "md_nr",
                                   "bew_nr",     "bew_nachname", "bew_vorname", "bew_titel",
                                   "bew_gebort", "bew_beruf",    "bew_strasse", "bew_staat_schl"};
const QStringList kAssemblyFields{"vers_art", "vers_datum", "vers_anschr_ort"};

// Base for the backup, restore and master-data tests, which compare one type's table contents
// before and after a job.
class MasterDataTest : public ExchangeTest {
protected:
    // The rows of a table that belong to an election type (by the field naming it).
    QStringList rowsOf(Table* t, const QString& typeField, const QString& type, const QStringList& fields) {
        // Sets a filter on the type field and leaves it set, so a caller that needs the whole
        // table must clear it.
        t->setFilter(Filter::eq(typeField, type));
        QStringList out;
        for (t->first(); !t->eof(); t->next()) {
            QStringList values;
            for (const QString& f : fields)
                values << f + "=" + t->text(f);
            out << values.join('|');
        }
        out.sort(); // a restore may append in another order
        return out;
    }

    // The sorted rows of the four tables that belong to one type; the defaulted equality compares
    // all four lists.
    struct Snapshot {
        QStringList areas, trusted, candidates, assembly;
        bool operator==(const Snapshot&) const = default;
    };
    // Areas are matched by wahlart_nr, the other three tables by wa_nr.
    Snapshot snapshot(const QString& type) {
        return {rowsOf(dm.t_wahlbereich, "wahlart_nr", type, kAreaFields),
                rowsOf(dm.t_vtp, "wa_nr", type, kTrustedFields),
                rowsOf(dm.t_bew, "wa_nr", type, kCandidateFields),
                rowsOf(dm.t_vers, "wa_nr", type, kAssemblyFields)};
    }

    // Restores the file and returns the number of the new type.
    QString restore(const QString& path) {
        // Counts rows under t_wahlart's current filter; the check expects exactly one more after
        // the restore.
        const int before = dm.t_wahlart->recordCount();
        restoreElectionType(dm, prompter, path);
        EXPECT_EQ(dm.t_wahlart->recordCount(), before + 1);
        // The new type is taken to be the one with the highest nr, so this relies on a restore
        // assigning an increasing number.
        Query last(&dm.tvw_work, "SELECT max(nr) AS nr FROM wahlart");
        last.open();
        return last.text("nr");
    }

    // Counts all types by SQL, so no filter on t_wahlart affects the result.
    int typeCount() {
        Query q(&dm.tvw_work, "SELECT count(*) AS n FROM wahlart");
        q.open();
        return q.text("n").toInt();
    }
};

// Covers areas with candidates, one with only trusted persons and one with nothing, a second
// candidate in area 1, and an assembly whose place contains the separator.
TEST_F(MasterDataTest, BackupOfAListElectionRestoresEverything) {
    const QString type = addListElection();
    addArea(type, "3", "West"); // no candidates, no trusted persons
    addTrustedPersons(type, "3", "Sommer");
    addArea(type, "4", "Ost"); // neither
    addCandidate(type, "1", {{"bew_nr", "2"}, {"bew_nachname", "Adler"}, {"wk_bez", "Nord"}});
    addAssembly(type, "Hameln; Rathaus");
    const Snapshot before = snapshot(type);
    ASSERT_EQ(before.areas.size(), 4);

    const QString path = tmp.filePath("sich.xls");
    // Makes the type current under this organisation's filter, so the check after the restore can
    // confirm it stayed current.
    dm.t_wahlart->setFilter(Filter::eq("md_nr", mdNr));
    ASSERT_TRUE(dm.t_wahlart->gotoKey(type.toLongLong()));
    EXPECT_EQ(backupElectionType(dm, type, path), 5); // three candidates, two empty areas
    const QString restored = restore(path);
    EXPECT_EQ(prompter.messages.last(), "RÜCKSICHERUNG BEENDET !");
    EXPECT_EQ(dm.t_wahlart->text("nr"), type); // the active type stays current

    // The rows are compared after sorting, and the type number is not among the compared fields,
    // so the restored rows must equal the originals in every other compared field.
    Snapshot after = snapshot(restored);
    EXPECT_EQ(after, before);
    ASSERT_TRUE(dm.t_wahlart->gotoKey(restored.toLongLong()));
    // The restored type's wa_nr_txt is its own new number, and wa_kennz is empty, so the restored
    // type is not marked.
    EXPECT_EQ(dm.t_wahlart->text("wa_nr_txt"), restored);
    EXPECT_EQ(dm.t_wahlart->text("wahlgeb_bez"), "Stadt Hameln");
    EXPECT_EQ(dm.t_wahlart->text("wa_kennz"), "");

    restore(path); // a second time: a second type
    // After a restore, the candidate and trusted-person tables are left unfiltered, even though
    // snapshot had filtered them before.
    EXPECT_FALSE(dm.t_bew->isFiltered() || dm.t_vtp->isFiltered());
}

// A direct election has no areas, and its backup has one row.
TEST_F(MasterDataTest, BackupOfADirectElectionRestoresItsCandidate) {
    const QString type = addType("N", {{"amt", "Bürgermeister"}});
    addTrustedPersons(type, "", "Vogt");
    addCandidate(type, "", {{"bew_nachname", "Meier"}, {"bew_vorname", "Anna"}, {"bew_gebort", "Celle"}});
    addAssembly(type, "Celle");
    const Snapshot before = snapshot(type);
    const QString path = tmp.filePath("dw.xls");
    EXPECT_EQ(backupElectionType(dm, type, path), 1);
    const QString restored = restore(path);
    EXPECT_EQ(snapshot(restored), before);
    // A restore creates no area rows for a direct election.
    EXPECT_EQ(rowsOf(dm.t_wahlbereich, "wahlart_nr", restored, kAreaFields), QStringList());

    // a type with nothing entered yet still comes back
    const QString empty = addType("N");
    // A type with no candidates still gives one backup row.
    EXPECT_EQ(backupElectionType(dm, empty, path), 1);
    // Snapshot{} is four empty lists, so the restored type has no rows in any of the four tables.
    EXPECT_EQ(snapshot(restore(path)), Snapshot{});
}

TEST_F(MasterDataTest, BackupKeepsItsNinetySixColumnsAndRestoresFilesWithoutTheAssembly) {
    const QString type = addListElection();
    const QString path = tmp.filePath("sich.xls");
    backupElectionType(dm, type, path);
    QStringList head;
    // The callback's row index 1 is taken as the heading row.
    readSheet(path, [&](int row, const QStringList& cells) {
        if (row == 1)
            head = cells;
    });
    // columnIndex maps spreadsheet letters to list indices, for example W to 22 and BF to 57. CS
    // is index 96, the 97th column, so a file of 96 columns has no assembly.
    ASSERT_GE(head.size(), 96);
    EXPECT_EQ(head[0], "WA_NR_TXT");
    EXPECT_EQ(head[columnIndex(u"W")], "WAHLBER_NR");
    EXPECT_EQ(head[columnIndex(u"Z")], "VT1_GESCHL");
    EXPECT_EQ(head[columnIndex(u"BF")], "BEW_NR");
    EXPECT_EQ(head[columnIndex(u"CR")], "BEW_WK_NR");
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
    // Reuses the first 96 headings, so the file has the layout without the assembly columns.
    XlsWriter::write(path, "Sheet 1", head.mid(0, 96), {row});
    const QString restored = restore(path);
    // The area number from the row shows up as wk_nr on both the candidate and the trusted person,
    // and no assembly row is created.
    EXPECT_EQ(rowsOf(dm.t_bew, "wa_nr", restored, {"wk_nr", "bew_nachname"}),
              QStringList{"wk_nr=5|bew_nachname=Krause"});
    EXPECT_EQ(rowsOf(dm.t_vtp, "wa_nr", restored, {"wk_nr", "vt1_nachname"}),
              QStringList{"wk_nr=5|vt1_nachname=Vogt"});
    EXPECT_EQ(rowsOf(dm.t_vers, "wa_nr", restored, {"vers_art"}), QStringList());
}

// Exports the organisation's list types that have areas and its direct types into separate files,
// then imports both under a second organisation.
TEST_F(MasterDataTest, MasterDataExportReadsBackIntoAnotherOrganisation) {
    const QString list = addType("J", {{"beh_ort", "Hameln"}, {"wahljahr", "2026"}});
    addArea(list, "1", "Nord");
    addArea(list, "2", "Süd");
    addType("J"); // without areas: not in the list-election file
    addType("N", {{"amt", "Bürgermeister"}, {"beh_mail", "wahl@hameln.de"}});
    const QString kw = tmp.filePath("kw.xls"), dw = tmp.filePath("dw.xls");
    // The list file counts one row per area of the type that has areas, giving 2; the direct file
    // has one row for the direct type.
    EXPECT_EQ(exportMasterData(dm, MasterKind::List, mdNr, kw), 2);
    EXPECT_EQ(exportMasterData(dm, MasterKind::Direct, mdNr, dw), 1);

    const QString other = addOrganisation("OV Süd");
    // The queries and area checks below match on the new organisation's number.
    mdNr = other;
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, kw), 2);
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::Direct, dw), 1);
    EXPECT_EQ(prompter.messages, (QStringList{"IMPORT BEENDET !", "IMPORT BEENDET !"}));
    Query types(&dm.tvw_work,
                "SELECT nr, wa_nr_txt, wahlbereich, beh_ort, amt FROM wahlart WHERE md_nr = ? ORDER BY nr",
                {other});
    types.open();
    ASSERT_EQ(types.recordCount(), 2);
    const QString newList = types.text(0, "nr");
    // An imported type's wa_nr_txt is set to its new local number.
    EXPECT_EQ(types.text(0, "wa_nr_txt"), newList);
    EXPECT_EQ(types.text(0, "beh_ort"), "Hameln");
    EXPECT_EQ(types.text(1, "wahlbereich"), "N");
    EXPECT_EQ(types.text(1, "amt"), "Bürgermeister");
    // Imported areas get auswahl in the form "number - name" and the importing organisation's
    // number.
    EXPECT_EQ(rowsOf(dm.t_wahlbereich, "wahlart_nr", newList, kAreaFields),
              (QStringList{"wahlber_nr=1|wahlber_bez=Nord|auswahl=1 - Nord|mandant_nr=" + other,
                           "wahlber_nr=2|wahlber_bez=Süd|auswahl=2 - Süd|mandant_nr=" + other}));
}

TEST_F(MasterDataTest, ImportedAreasGoToTheirOwnTypeWhateverTheNumbers) {
    // The authority's numbers 2 and 1 become local types 1 and 2 in this order: renumbering
    // one after the other would give both types' areas to the second.
    const QStringList head = masterDataColumns(MasterKind::List);
    // Builds a row with the authority's type number in column 0, the area number in 1, the type
    // name in 2, the area name in 22 and kind J in 23; the rest stays empty.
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
    // Groups the areas by local type; the join casts nr to text to match wahlart_nr, and ordering
    // by nr gives the import order.
    Query q(&dm.tvw_work,
            "SELECT w.wahlart_bez || ':' || group_concat(b.wahlber_bez, ',') AS t FROM wahlart w "
            "JOIN wahlbereich b ON b.wahlart_nr = CAST(w.nr AS TEXT) GROUP BY w.nr ORDER BY w.nr");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // Local type 1 came from authority number 2, so it holds both of that number's areas.
    EXPECT_EQ(q.text(0, "t"), "Wahl 2:Zwei-Eins,Zwei-Zwei");
    EXPECT_EQ(q.text(1, "t"), "Wahl 1:Eins-Eins");
}

// A file with headings but no data rows changes nothing and shows no message. Without an
// organisation, the import stops with -1 and asks for the organisation's address data.
TEST_F(MasterDataTest, ImportsNeedAnOrganisationAndDataRows) {
    const QString path = tmp.filePath("leer.xls");
    XlsWriter::write(path, "Sheet 1", masterDataColumns(MasterKind::Direct), {});
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::Direct, path), 0);
    EXPECT_EQ(restoreElectionType(dm, prompter, path), 0);
    EXPECT_TRUE(prompter.messages.isEmpty()); // no rows: no message
    EXPECT_EQ(typeCount(), 0);

    // Removes the first organisation; the test then expects the import to find none.
    dm.t_mandant->first();
    dm.t_mandant->remove();
    EXPECT_EQ(importMasterData(dm, prompter, MasterKind::List, path), -1);
    EXPECT_EQ(prompter.messages,
              QStringList{"Erfassen Sie zuerst die Adressdaten Ihrer Parteiorganisation!"});
}

// Each of the three jobs must throw StoreError on an unreadable file and leave both the type count
// and the import table's contents unchanged.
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
    // Writes a short file of fixed bytes that the reader cannot use as a workbook.
    broken.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x01'));
    broken.close();
    // The jobs are tried in turn, and the import table must still be open after each failure.
    for (int job = 0; job < 3; ++job) {
        EXPECT_THROW(job == 0   ? restoreElectionType(dm, prompter, broken.fileName())
                     : job == 1 ? importMasterData(dm, prompter, MasterKind::List, broken.fileName())
                                : importMasterData(dm, prompter, MasterKind::Direct, broken.fileName()),
                     StoreError);
        EXPECT_EQ(typeCount(), types);
        ASSERT_TRUE(dm.t_import->isOpen());
        EXPECT_EQ(dm.t_import->recordCount(), importRows);
    }
}

// The proposed name depends on the job key. The backup name joins the type's default wahlart_bez
// and wahlgeb_bez from addType with today's date in dd.MM.yyyy form.
TEST_F(MasterDataTest, ProposedNames) {
    addType("J");
    EXPECT_EQ(proposedExportName(dm, "export_stamm_kw"), "tv_stamm_vertretungen.xls");
    EXPECT_EQ(proposedExportName(dm, "export_stamm_dw"), "tv_stamm_direktwahlen.xls");
    EXPECT_EQ(proposedExportName(dm, "sicherung_wa"),
              "sich_Ratswahl_Stadt Hameln_" + QDate::currentDate().toString("dd.MM.yyyy") + ".xls");
}

} // namespace
} // namespace tv::test
