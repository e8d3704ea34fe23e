/*
 * Reads party members from spreadsheet exports in one of four column layouts into the member table
 * mitglieder. Each MemberLayoutDef ties a layout to a name, a mode, a menu text, a map from fields
 * to spreadsheet columns, and the letters that export uses for male and female. importMembers runs
 * insertRows inside one store transaction, either adding to the table or dropping and recreating
 * it first. A rebuild from a file without members, or one the user declines, ends without a
 * commit. Either way, the shared member table handle ends up open on ind_auswahl.
 */
#include "directories/member_import.h"

#include "core/dm_lt.h"
#include "files/error.h"
#include "store/member_file.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>

namespace tv {

namespace {

// No layout's map contains MTGL_AUSWAHL; insertRows builds it from surname and first name.
const QString kAuswahl = QStringLiteral("MTGL_AUSWAHL");
// OPK and Neutral map this field, but insertRows skips it and always stores "J".
const QString kMember = QStringLiteral("MTGL_PARTEI_MITGL");
const QString kGender = QStringLiteral("MTGL_GESCHL");

QList<MemberLayoutDef> makeLayouts() {
    // The order here is the order of the entries in the import drop-down. ZAF marks gender with
    // "H" and "F"; the other three use "M" and "W".
    return {
        {MemberLayout::Qav, QStringLiteral("qav"), QStringLiteral("import_bew_qav"),
         QStringLiteral("Import - QAV (Mitgliederverwaltung ULV / Excel-Datei)"),
         ColumnMap{{"MTGL_TITEL", "A"},
                   {"MTGL_NAME_ZUSATZ", "B"},
                   {"MTGL_VORNAME", "C"},
                   {"MTGL_NACHNAME", "D"},
                   {"MTGL_STRASSE", "E"},
                   {"MTGL_PLZ", "F"},
                   {"MTGL_ORT", "G"},
                   {"MTGL_GEBDAT", "H"},
                   {"MTGL_GEBORT", "I"},
                   {"MTGL_GESCHL", "J"}},
         QStringLiteral("M"), QStringLiteral("W")},
        {MemberLayout::Zaf, QStringLiteral("zaf"), QStringLiteral("import_bew_zaf"),
         QStringLiteral("Import - ZAF (Mitgliederverwaltung / Excel-Datei)"),
         ColumnMap{{"MTGL_GESCHL", "G"},
                   {"MTGL_TITEL", "H"},
                   {"MTGL_VORNAME", "K"},
                   {"MTGL_NACHNAME", "L"},
                   {"MTGL_STRASSE", "R"},
                   {"MTGL_PLZ", "T"},
                   {"MTGL_ORT", "U"},
                   {"MTGL_TEL_P", "AC"},
                   {"MTGL_FAX", "AD"},
                   {"MTGL_TEL_D", "AE"},
                   {"MTGL_BERUF", "AK"},
                   {"MTGL_GEBDAT", "AL"}},
         QStringLiteral("H"), QStringLiteral("F")},
        {MemberLayout::Opk, QStringLiteral("opk"), QStringLiteral("import_bew_opk"),
         QStringLiteral("Import - OPK (Mitgliederverwaltung KELPA / Excel-Datei)"),
         ColumnMap{{"MTGL_NACHNAME", "A"},
                   {"MTGL_NAME_ZUSATZ", "B"},
                   {"MTGL_VORNAME", "C"},
                   {"MTGL_TITEL", "D"},
                   {"MTGL_GESCHL", "E"},
                   {"MTGL_GEBDAT", "F"},
                   {"MTGL_PARTEI_MITGL", "G"},
                   {"MTGL_STRASSE", "H"},
                   {"MTGL_HSNR", "I"},
                   {"MTGL_PLZ", "J"},
                   {"MTGL_ORT", "K"},
                   {"MTGL_TEL_P", "L"},
                   {"MTGL_FAX", "M"},
                   {"MTGL_MAIL", "N"}},
         QStringLiteral("M"), QStringLiteral("W")},
        {MemberLayout::Neutral, QStringLiteral("neutral"), QStringLiteral("import_bew_neutral"),
         QStringLiteral("Import - Neutrale Bewerberliste / Excel-Datei"),
         ColumnMap{{"MTGL_GESCHL", "A"},
                   {"MTGL_TITEL", "B"},
                   {"MTGL_VORNAME", "C"},
                   {"MTGL_NACHNAME", "D"},
                   {"MTGL_NAME_ZUSATZ", "E"},
                   {"MTGL_STRASSE", "F"},
                   {"MTGL_HSNR", "G"},
                   {"MTGL_HSNR_ZUSATZ", "H"},
                   {"MTGL_PLZ", "I"},
                   {"MTGL_ORT", "J"},
                   {"MTGL_TEL_P", "K"},
                   {"MTGL_TEL_D", "L"},
                   {"MTGL_FAX", "M"},
                   {"MTGL_MAIL", "N"},
                   {"MTGL_GEBDAT", "O"},
                   {"MTGL_GEBORT", "P"},
                   {"MTGL_BERUF", "Q"},
                   {"MTGL_PARTEI_MITGL", "R"}},
         QStringLiteral("M"), QStringLiteral("W")},
    };
}

// For ZAF, "H" becomes "m" and "F" becomes "w". Any other letter, or an empty cell, is kept as it
// is.
QString normalisedGender(const MemberLayoutDef& def, const QString& letter) {
    if (letter == def.male)
        return QStringLiteral("m");
    if (letter == def.female)
        return QStringLiteral("w");
    return letter;
}

// The shared handle is closed by a rebuild (and by a rollback of one); it always ends open
// on its index, whatever happened to the file.
void reopenMembers(DmLt& dm) {
    Table* t = dm.t_mitglieder;
    if (!t->isOpen())
        t->open();
    t->setIndexName(QStringLiteral("ind_auswahl"));
}

// Adds one member per data row, already in the form the post-processing gives: the
// membership flag the file brings is replaced by "J" anyway, so it is not read.
int insertRows(Store& store, const MemberLayoutDef& def, const QString& path, QStringList* notes) {
    // The two fixed columns come first, and then the mapped fields in map order, which is why the
    // loop below writes value c at column c + 2.
    QStringList columns{kAuswahl, kMember};
    QList<int> mapped; // positions in the map's values that are stored
    // A layout without one of these fields leaves -1 here; values.value(-1) then yields an empty
    // string. Every layout shown has both name fields.
    int surname = -1, firstName = -1, gender = -1;
    for (int i = 0; i < def.map.size(); ++i) {
        const QString& field = def.map.fields()[i];
        if (field == kMember)
            continue;
        if (field == QLatin1String("MTGL_NACHNAME"))
            surname = i;
        else if (field == QLatin1String("MTGL_VORNAME"))
            firstName = i;
        else if (field == kGender)
            gender = i;
        columns << field;
        mapped << i;
    }
    // The texts are bound without copies, which spares an allocation per cell of a large file.
    BulkInsert insert(store, QStringLiteral("mitglieder"), columns, BulkInsert::Mode::Streamed);
    int rows = 0;
    readMappedRows(
        path, def.map,
        [&](const QStringList& values) {
            // The selection text is "surname, first name", e.g. "Beispiel" and "Anna" give
            // "Beispiel, Anna".
            insert.setText(0, values.value(surname) + QStringLiteral(", ") + values.value(firstName));
            insert.setText(1, QStringLiteral("J"));
            for (int c = 0; c < mapped.size(); ++c) {
                const int i = mapped[c];
                // Only the gender column is translated; every other value is stored as read.
                insert.setText(c + 2, i == gender ? normalisedGender(def, values[i]) : values[i]);
            }
            insert.add();
            ++rows;
        },
        notes);
    // Finishes the bulk insert once every row has been added, so all rows are written before the
    // caller's commit.
    insert.finish();
    return rows;
}

// The members in the file before a rebuild (none when there is no member file yet).
int memberCount(DmLt& dm) {
    // Counted before the transaction because a rebuild drops the table. A store without the table
    // yields 0, which also skips the confirmation.
    Store& store = dm.tvw_stamm;
    if (!store.tableExists(dm.t_mitglieder->fileName()))
        return 0;
    Table* members = dm.t_mitglieder;
    members->open();
    return members->count({});
}

} // namespace

const QList<MemberLayoutDef>& memberLayouts() {
    // Built once on first use and never changed, so references into it stay valid.
    static const QList<MemberLayoutDef> layouts = makeLayouts();
    return layouts;
}

const MemberLayoutDef& memberLayout(MemberLayout layout) {
    for (const MemberLayoutDef& def : memberLayouts())
        if (def.layout == layout)
            return def;
    // An unknown layout falls back to the first entry, QAV.
    return memberLayouts().front();
}

const MemberLayoutDef* findMemberLayout(const QString& nameOrMode) {
    for (const MemberLayoutDef& def : memberLayouts())
        if (nameOrMode.compare(def.name, Qt::CaseInsensitive) == 0 || nameOrMode == def.mode)
            return &def;
    return nullptr;
}

int importMembers(DmLt& dm, MemberLayout layout, const QString& path, bool rebuild, QStringList* notes,
                  const ConfirmReplace& confirmReplace) {
    const MemberLayoutDef& def = memberLayout(layout);
    Store& store = dm.tvw_stamm;
    int rows = 0;
    // A plain add never asks, so it does not need the count.
    const int before = rebuild ? memberCount(dm) : 0;
    const Store::WideCache cache(store);
    bool replaced = true;
    try {
        store.retrying([&] {
            Store::Transaction tx(store);
            // The drop happens inside the transaction, so the throw below or a declined
            // confirmation leaves the old table in place.
            if (rebuild) {
                store.dropTable(QStringLiteral("mitglieder.db"));
                store.createTable(schema::mitglieder(), false);
            }
            rows = insertRows(store, def, path, notes);
            // An export that holds its heading only would empty the member file.
            if (rebuild && rows == 0)
                throw StoreError(
                    QStringLiteral("Die Datei „%1“ enthält keine Mitglieder (nur eine Überschrift oder "
                                   "nichts). Die Mitgliederdatei wird daraus nicht neu aufgebaut und "
                                   "bleibt, wie sie war. Prüfen Sie den Export der "
                                   "Mitgliederverwaltung.")
                        .arg(QDir::toNativeSeparators(path)));
            // Asked only when rebuilding a file that had members and a callback was given, e.g.
            // confirmReplace(450, 120). Returning without commit discards the new rows.
            if (rebuild && before > 0 && confirmReplace && !confirmReplace(before, rows)) {
                replaced = false; // the transaction rolls back: the old file stays
                return;
            }
            // On a rebuild the indexes are built after all rows are in. On an add, the whole table
            // is normalised with this layout's gender letters.
            if (rebuild)
                store.createIndexes(schema::mitglieder());
            else // a new file holds only rows added in their final form
                normaliseMembers(store, def.male, def.female);
            tx.commit();
        });
    } catch (...) {
        reopenMembers(dm);
        throw;
    }
    reopenMembers(dm);
    // A declined rebuild reports 0 rows read.
    return replaced ? rows : 0;
}

// Both counts use the locale's digit grouping (%L).
QString memberImportSummary(int read, int stored) {
    return QStringLiteral("%L1 Mitglieder aus der Datei eingelesen; die Mitgliederdatei enthält jetzt %L2 "
                          "Mitglieder.")
        .arg(read)
        .arg(stored);
}

} // namespace tv
