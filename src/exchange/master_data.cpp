#include "exchange/master_data.h"

#include "core/dm_lt.h"
#include "core/election_type_name.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "exchange/handover.h"
#include "exchange/row_appender.h"
#include "exchange/selection.h"
#include "sheets/sheet_reader.h"
#include "sheets/xls_writer.h"
#include "store/schema.h"
#include "store/sql.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace tv {

namespace {

QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

const char* const kAuthority =
    "BEH_BEZ_01 BEH_BEZ_02 BEH_BEZ_03 BEH_PLZ BEH_ORT BEH_LANDKREIS BEH_WAHLLEITUNG "
    "BEH_SACHBEARBEITER BEH_TEL BEH_FAX BEH_MAIL";
const char* const kDates = "WAHLJAHR WAHLDATUM WAHLDATUM_DAT STICHWAHLDATUM STICHWAHLDATUM_DAT";

QStringList trustedPersonFields(const char* prefix) {
    QStringList out;
    for (const QString& f : words("GESCHL TITEL ANREDE ANREDE_02 VORNAME NACHNAME NAME_ZUSATZ STRASSE HSNR "
                                  "HSNR_ZUSATZ PLZ ORT TEL FAX MAIL MOBIL"))
        out << QLatin1String(prefix) + f;
    return out;
}

QStringList trustedPersons() { return trustedPersonFields("VT1_") + trustedPersonFields("VT2_"); }

// The candidate columns of a backup (BF to CP); the import table names the birthplace BEW_GEB_ORT.
QStringList candidateColumns() {
    return words(
        "BEW_NR BEW_ANREDE BEW_ANREDE_02 BEW_GESCHL BEW_TITEL BEW_AUSWAHL BEW_VORNAME BEW_NACHNAME "
        "BEW_RUFNAME BEW_NAME_ZUSATZ BEW_STRASSE BEW_HSNR BEW_HSNR_ZUSATZ BEW_PLZ BEW_ORT BEW_TEL_P "
        "BEW_TEL_D BEW_FAX BEW_MAIL BEW_GEBDAT BEW_GEB_TAG_MONAT BEW_GEB_JAHR BEW_GEBORT BEW_BERUF "
        "BEW_STAAT BEW_STAAT_ANGEH BEW_STAAT_SCHL BEW_PARTEI BEW_PARTEI_KURZ BEW_PASS_ART BEW_PASS_NR "
        "BEW_PASS_DAT_AUSST BEW_PASS_BEH_AUSST BEW_PASS_DAT_VERL BEW_PASS_BEH_VERL BEW_WOHNSITZ_DAT "
        "BEW_PARTEI_MITGL");
}

// The assembly's fields, appended after column CR.
QStringList assemblyColumns() {
    QStringList out;
    for (const QString& f : tableFields(QStringLiteral("vers.DB")))
        if (f.compare(QLatin1String("wa_nr"), Qt::CaseInsensitive) != 0)
            out << f.toUpper();
    return out;
}

// ---------------------------------------------------------------- writing

// Runs the selection, whose result columns are the given ones in order, and writes its rows
// as a workbook; the rows go to the writer as they are read.
int writeWorkbook(DmLt& dm, const QString& sql, const QVariantList& binds, const QStringList& columns,
                  const QString& path) {
    Statement q = dm.tvw_work.prepare(sql);
    q.bindAll(binds);
    XlsWriter writer(QStringLiteral("Sheet 1"), columns);
    QStringList values;
    int rows = 0;
    while (q.step()) {
        values.clear();
        for (int c = 0; c < columns.size(); ++c)
            values << q.text(c);
        writer.addRow(values);
        ++rows;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    writer.save(path);
    return rows;
}

// "wa."WA_NR_TXT", wb."WAHLBER_NR", …": each column from the table the lookup names.
QString columnsFrom(const QStringList& columns, const std::function<QString(const QString&)>& aliasOf) {
    QStringList items;
    for (const QString& c : columns) {
        const QString field = c == QLatin1String("AUSWAHL") ? QStringLiteral("auswahl") : c;
        items << QStringLiteral("COALESCE(%1.\"%2\", '') AS \"%3\"").arg(aliasOf(c), field, c);
    }
    return items.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- reading

// A field of import.db and the column that feeds it (none for fields without a column).
struct ImportField {
    QString name;
    QString column;
};

// What a workbook of a job must look like: the headings of its columns in order (a required
// group, then optional groups, each present whole or not at all and only after the one before,
// so files written before a group was added still read) and the import.db fields they feed.
struct Layout {
    QString title; // what the file should be: "keine <title>"
    QList<QStringList> headingGroups;
    QList<ImportField> fields;
    bool oneType = false;      // every row carries the same election type (a backup)
    bool rowsRequired = false; // a file without data rows is refused (a backup saves at least one)
};

// The program writes these workbooks as .xls: a file with more data rows than an .xls sheet
// holds is no such workbook, and is refused before it is read whole.
constexpr int kMaxDataRows = XlsWriter::kMaxDataRows;

Layout masterLayout(MasterKind kind) {
    Layout layout;
    layout.headingGroups = {masterDataColumns(kind)};
    if (kind == MasterKind::List) {
        layout.title = QStringLiteral("Stammdaten-Datei der Wahl zu den Vertretungen");
        for (auto [n, c] : {std::pair{"WA_NR", "A"},
                            {"WK_NR", "B"},
                            {"MD_NR", ""},
                            {"WA_AUSW", "D"},
                            {"WA_BEZ", "C"},
                            {"WAHLBEREICH", "X"},
                            {"AMT", "E"},
                            {"WAHLGEB_BEZ", "F"},
                            {"WAHLJAHR", "G"},
                            {"WAHLDATUM", "H"},
                            {"WAHLDATUM_DAT", "I"},
                            {"STICHWAHLDATUM", "J"},
                            {"STICHWAHLDATUM_DAT", "K"},
                            {"BEH_AGS", ""},
                            {"BEH_BEZ_01", "L"},
                            {"BEH_BEZ_02", "M"},
                            {"BEH_BEZ_03", "N"},
                            {"BEH_PLZ", "O"},
                            {"BEH_ORT", "P"},
                            {"BEH_LANDKREIS", "Q"},
                            {"BEH_WAHLLEITUNG", "R"},
                            {"BEH_SACHBEARBEITER", "S"},
                            {"BEH_TEL", "T"},
                            {"BEH_FAX", "U"},
                            {"BEH_MAIL", "V"},
                            {"WK_AUSWAHL", ""},
                            {"WK_BEZ", "W"}})
            layout.fields << ImportField{n, c};
    } else {
        layout.title = QStringLiteral("Stammdaten-Datei der Direktwahlen");
        for (auto [n, c] : {std::pair{"WA_NR", "A"},
                            {"MD_NR", ""},
                            {"WA_AUSW", "C"},
                            {"WA_BEZ", "B"},
                            {"AMT", "D"},
                            {"WAHLGEB_BEZ", "E"},
                            {"WAHLJAHR", "F"},
                            {"WAHLDATUM", "G"},
                            {"WAHLDATUM_DAT", "H"},
                            {"STICHWAHLDATUM", "I"},
                            {"STICHWAHLDATUM_DAT", "J"},
                            {"BEH_BEZ_01", "K"},
                            {"BEH_BEZ_02", "L"},
                            {"BEH_BEZ_03", "M"},
                            {"BEH_PLZ", "N"},
                            {"BEH_ORT", "O"},
                            {"BEH_LANDKREIS", "P"},
                            {"BEH_WAHLLEITUNG", "Q"},
                            {"BEH_SACHBEARBEITER", "R"},
                            {"BEH_TEL", "S"},
                            {"BEH_FAX", "T"},
                            {"BEH_MAIL", "U"},
                            {"WAHLBEREICH", "V"}})
            layout.fields << ImportField{n, c};
    }
    return layout;
}

// The backup's column groups: columns A to CR, then the assembly, then the number of seats of
// the election type, then the number of areas of its territory. A further group goes at the end of this list;
// the backup writes and the restore reads it from here.
QList<QStringList> backupColumnGroups() {
    return {words("WA_NR_TXT WAHLART_BEZ WAHLART_AUSW AMT WAHLGEB_BEZ WAHLBEREICH") + words(kDates) +
                words(kAuthority) + words("WAHLBER_NR WAHLBER_BEZ AUSWAHL") + trustedPersons() +
                candidateColumns() + words("WK_NR BEW_WK_NR"),
            assemblyColumns(), words("SITZE"), words("ZAHL_WAHLBER")};
}

// import.db of a restore: a field for each backup column, in column order and named as the
// file's heading except where the election-type table's import names it otherwise; BEH_AGS
// has no column.
Layout backupLayout() {
    static const QHash<QString, QString> renamed{{"WA_NR_TXT", "WA_NR"},
                                                 {"WAHLART_BEZ", "WA_BEZ"},
                                                 {"WAHLART_AUSW", "WA_AUSW"},
                                                 {"AUSWAHL", "WAHLBER_AUSWAHL"},
                                                 {"BEW_GEBORT", "BEW_GEB_ORT"}};
    Layout layout;
    layout.title = QStringLiteral("Sicherung einer Wahlart");
    layout.headingGroups = backupColumnGroups();
    layout.oneType = true;
    layout.rowsRequired = true;
    int column = 0;
    for (const QStringList& group : layout.headingGroups) {
        for (const QString& heading : group) {
            layout.fields << ImportField{renamed.value(heading, heading), columnLetters(column++)};
            if (heading == QLatin1String("STICHWAHLDATUM_DAT"))
                layout.fields << ImportField{QStringLiteral("BEH_AGS"), QString()};
        }
    }
    return layout;
}

[[noreturn]] void refuse(const QString& path, const QString& what) {
    throw SheetError(QStringLiteral("Die Datei „%1“ %2\nEs wurde nichts geändert.")
                         .arg(QDir::toNativeSeparators(path), what));
}

// Compares the heading row with the layout and returns the headings the file has (the
// required group and the optional groups it reaches into); refuses another layout, naming the
// first column that differs.
QStringList checkHeading(const QString& path, const Layout& layout, const QStringList& heading) {
    QStringList expected;
    for (const QStringList& group : layout.headingGroups) {
        if (!expected.isEmpty() && heading.size() <= expected.size())
            break;
        expected += group;
    }
    for (int i = 0; i < std::max(expected.size(), heading.size()); ++i) {
        const QString want = expected.value(i);
        const QString got = heading.value(i).trimmed();
        if (got.compare(want, Qt::CaseInsensitive) == 0)
            continue;
        const QString column = columnLetters(i);
        QString difference;
        if (want.isEmpty())
            difference = QStringLiteral("Spalte %1 „%2“ gehört nicht dazu.").arg(column, got);
        else if (got.isEmpty())
            difference = QStringLiteral("Spalte %1 „%2“ fehlt.").arg(column, want);
        else
            difference = QStringLiteral("In Spalte %1 steht „%2“ statt „%3“.").arg(column, got, want);
        refuse(path, QStringLiteral("ist keine %1: %2").arg(layout.title, difference));
    }
    return expected;
}

// A data row that holds a column's own heading, in whatever case, is the heading row read a
// second time (a byte of the file changed): refused rather than restored as a candidate named
// "BEW_NACHNAME".
void checkNotHeading(const QString& path, int row, const QStringList& cells, const QStringList& headings) {
    const qsizetype n = std::min(cells.size(), headings.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (!cells[i].isEmpty() && cells[i].trimmed().compare(headings[i], Qt::CaseInsensitive) == 0)
            refuse(path,
                   QStringLiteral("ist beschädigt: Zeile %1 enthält in Spalte %2 den Spaltennamen „%3“.")
                       .arg(row)
                       .arg(columnLetters(int(i)), headings[i]));
    }
}

// The longest text a cell of an import field may hold: twice the width of the field of the
// election store it goes to, and a hundred characters more, for texts stored longer than typed
// (taken over from another file). A longer cell is no file the program wrote: a few bytes of
// a workbook can repeat one text of 32,767 characters in every cell, and would fill the store
// with gigabytes.
class CellLimits {
public:
    explicit CellLimits(const ColumnMap& map) : m_map(map) {
        // Import fields named otherwise than the field they go to.
        static const QHash<QString, QString> target{{"WA_NR", "wa_nr_txt"},
                                                    {"WA_BEZ", "wahlart_bez"},
                                                    {"WA_AUSW", "wahlart_ausw"},
                                                    {"WAHLBER_AUSWAHL", "auswahl"},
                                                    {"BEW_GEB_ORT", "bew_gebort"}};
        const QList<TableDef> tables = schema::electionTables();
        for (const QString& field : map.fields()) {
            int width = 0;
            for (const TableDef& t : tables)
                if (const FieldDef* d = t.field(target.value(field, field)))
                    width = std::max(width, d->width);
            m_limits << 2 * (width > 0 ? width : kWidest) + 100;
        }
    }

    // Refuses a row whose values (in the map's field order) hold a cell beyond its limit.
    void check(const QString& path, int row, const QStringList& values) const {
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (values[i].size() > m_limits[i])
                refuse(path,
                       QStringLiteral("ist beschädigt oder keine Datei dieses Programms: Zeile %1 enthält "
                                      "in Spalte %2 (%3) %L4 Zeichen, erlaubt sind höchstens %L5.")
                           .arg(row)
                           .arg(columnLetters(m_map.columns()[size_t(i)]), m_map.fields()[i])
                           .arg(values[i].size())
                           .arg(m_limits[i]));
        }
    }

private:
    static constexpr int kWidest = 255; // the widest field of the store
    const ColumnMap& m_map;
    QList<int> m_limits;
};

const QString kImportTable = schema::importTable({}).fileName;

// Rebuilds import.db in the layout and reads the workbook into it, row by row, after its
// heading row was found to be the layout's; returns the data rows. Refuses a file of another
// layout, a backup without data rows, a cut one (fewer rows than its sheet states), one with more
// rows than the program writes or a cell longer than its field can sensibly hold, and a
// backup with more than one election type. Runs inside the caller's transaction; import.db is
// rebuilt only when the first data row is there, so a file refused before leaves the store as
// it was.
int readIntoImportTable(DmLt& dm, const Layout& layout, const QString& path) {
    Store& store = dm.tvw_work;
    QStringList all, mapped;
    ColumnMap map;
    int typeColumn = -1;
    for (const ImportField& f : layout.fields) {
        all << f.name;
        if (f.column.isEmpty())
            continue;
        mapped << f.name;
        map.add(f.name, f.column);
        if (layout.oneType && f.name == QLatin1String("WA_NR"))
            typeColumn = columnIndex(f.column);
    }
    const CellLimits limits(map);
    std::optional<RowAppender> rows;
    QStringList headings;
    bool headingRead = false;
    int count = 0;
    QString type;
    SheetExtent extent;
    readSheet(
        path,
        [&](int row, const QStringList& cells) {
            if (!headingRead) {
                headingRead = true;
                headings = checkHeading(path, layout, row == 1 ? cells : QStringList());
                return;
            }
            checkNotHeading(path, row, cells, headings);
            if (++count > kMaxDataRows)
                refuse(path, QStringLiteral("hat mehr als 65.535 Datenzeilen und ist daher keine %1.")
                                 .arg(layout.title));
            if (typeColumn >= 0) {
                const QString rowType = cells.value(typeColumn);
                if (count == 1)
                    type = rowType;
                else if (rowType != type)
                    refuse(path,
                           QStringLiteral("enthält mehr als eine Wahlart (Zeile %1: „%2“, davor „%3“); eine "
                                          "Sicherung enthält genau eine.")
                               .arg(row)
                               .arg(rowType, type));
            }
            const QStringList values = map.values(cells);
            limits.check(path, row, values);
            if (!rows) {
                store.dropTable(kImportTable);
                store.createTable(schema::importTable(all));
                rows.emplace(store, kImportTable, mapped);
            }
            rows->append(values);
        },
        nullptr, &extent);
    if (!headingRead)
        checkHeading(path, layout, {});
    if (!extent.agrees())
        refuse(path, QStringLiteral("ist unvollständig oder beschädigt: Das Tabellenblatt gibt %1 Zeilen an, "
                                    "gelesen wurden %2.")
                         .arg(extent.declaredLastRow)
                         .arg(extent.lastCellRow));
    if (count == 0 && layout.rowsRequired)
        refuse(path, QStringLiteral("enthält keine Datenzeilen, nur die Spaltenüberschriften."));
    return count;
}

// The rows of import.db in the order they were read, one at a time through a cursor: a
// restore never holds the file's rows in memory, and writes the store between two reads.
class ImportRows {
public:
    ImportRows(Store& store, const QList<ImportField>& fields)
        : m_rows(store.prepareCursor(selectSql(fields))) {
        for (int i = 0; i < fields.size(); ++i)
            m_index.insert(fields[i].name, i);
    }
    bool next() { return m_rows.step(); }
    QString text(const QString& field) const { return m_rows.text(m_index.value(field, -1)); }
    QStringList texts(const QStringList& fields) const {
        QStringList out;
        out.reserve(fields.size());
        for (const QString& f : fields)
            out << text(f);
        return out;
    }
    bool anyFilled(const QStringList& fields) const {
        for (const QString& f : fields)
            if (!text(f).isEmpty())
                return true;
        return false;
    }

private:
    static QString selectSql(const QList<ImportField>& fields) {
        QStringList columns;
        for (const ImportField& f : fields)
            columns << quoteIdent(f.name);
        return QStringLiteral("SELECT %1 FROM import ORDER BY tv_rowid")
            .arg(columns.join(QStringLiteral(", ")));
    }
    Statement m_rows;
    QHash<QString, int> m_index;
};

// The shared handle of import.db is closed while the table is rebuilt; it is open afterwards
// on whatever the table holds, also when the job failed and the old one came back.
struct ReopenImportTable {
    DmLt& dm;
    ~ReopenImportTable() {
        try {
            if (dm.tvw_work.tableExists(kImportTable))
                dm.t_import->open();
        } catch (const std::exception&) {}
    }
};

// Appends election types of the organisation with the fields of import rows, one statement a
// type.
class TypeAppender {
public:
    explicit TypeAppender(Store& store) : m_insert(store, QStringLiteral("wahlart.db"), columns()) {}

    // Returns the new type's number. kind: "J" or "N"; empty takes the file's WAHLBEREICH.
    // authorityNr: the wa_nr_txt of a type made from the authority's master data.
    QString append(const ImportRows& row, const QString& mdNr, const QString& kind,
                   const QString& authorityNr = QString()) {
        QStringList values{mdNr, authorityNr, row.text(QStringLiteral("WA_AUSW")),
                           row.text(QStringLiteral("WA_BEZ")),
                           kind.isEmpty() ? row.text(QStringLiteral("WAHLBEREICH")) : kind};
        for (const QString& f : takenOver())
            values << row.text(f);
        return QString::number(m_insert.append(values));
    }

private:
    static QStringList takenOver() { return words("AMT WAHLGEB_BEZ") + words(kDates) + words(kAuthority); }
    static QStringList columns() {
        QStringList columns{"md_nr", "wa_nr_txt", "wahlart_ausw", "wahlart_bez", "wahlbereich"};
        for (const QString& f : takenOver())
            columns << f.toLower();
        return columns;
    }
    RowAppender m_insert;
};

// "IMPORT BEENDET !" and what of the file was there already and left as it was.
QString masterImportMessage(int typesFound, int areasSkipped) {
    QString message = QStringLiteral("IMPORT BEENDET !");
    if (typesFound == 1)
        message += QStringLiteral("\r\rEine Wahlart war schon vorhanden und wurde nicht neu angelegt.");
    else if (typesFound > 1)
        message += QStringLiteral("\r\r%1 Wahlarten waren schon vorhanden und wurden nicht neu angelegt.")
                       .arg(typesFound);
    if (areasSkipped == 1)
        message += QStringLiteral("\r\rEin Wahlbereich war schon vorhanden und wurde übersprungen.");
    else if (areasSkipped > 1)
        message += QStringLiteral("\r\r%1 Wahlbereiche waren schon vorhanden und wurden übersprungen.")
                       .arg(areasSkipped);
    return message;
}

// Keeps the active election type current while a job appends types.
struct KeepActiveType {
    Table* table;
    qint64 key = table->key();
    ~KeepActiveType() {
        try {
            table->gotoKey(key);
        } catch (const std::exception&) {}
    }
};

QString organisationNr(DmLt& dm) {
    return dm.t_mandant->isEmpty() ? QString() : dm.t_mandant->text(QStringLiteral("md_nr"));
}

const QStringList kAreaFields{"mandant_nr", "wahlart_nr", "wahlber_nr", "wahlber_bez", "auswahl"};

} // namespace

QStringList masterDataColumns(MasterKind kind) {
    if (kind == MasterKind::List)
        return words("WA_NR_TXT WAHLBER_NR WAHLART_BEZ WAHLART_AUSW AMT WAHLGEB_BEZ") + words(kDates) +
               words(kAuthority) + words("WAHLBER_BEZ WAHLBEREICH");
    return words("WA_NR_TXT WAHLART_BEZ WAHLART_AUSW AMT WAHLGEB_BEZ") + words(kDates) + words(kAuthority) +
           words("WAHLBEREICH");
}

QStringList backupColumns() {
    QStringList columns;
    for (const QStringList& group : backupColumnGroups())
        columns += group;
    return columns;
}

int exportMasterData(DmLt& dm, MasterKind kind, const QString& mdNr, const QString& path) {
    const QStringList columns = masterDataColumns(kind);
    if (kind == MasterKind::List) {
        const QString select = columnsFrom(columns, [](const QString& c) {
            return c.startsWith(QLatin1String("WAHLBER_")) ? QStringLiteral("wb") : QStringLiteral("wa");
        });
        return writeWorkbook(
            dm,
            QStringLiteral("SELECT %1 FROM wahlart wa, wahlbereich wb WHERE CAST(wa.nr AS TEXT) = "
                           "wb.wahlart_nr AND wa.md_nr = ? ORDER BY %2, %3, wb.nr")
                .arg(select, orderAsNumber(QStringLiteral("wb.wahlart_nr")),
                     orderAsNumber(QStringLiteral("wb.wahlber_nr"))),
            {mdNr}, columns, path);
    }
    const QString select = columnsFrom(columns, [](const QString&) { return QStringLiteral("wa"); });
    return writeWorkbook(
        dm,
        QStringLiteral("SELECT %1 FROM wahlart wa WHERE wa.wahlbereich = 'N' AND wa.md_nr = ? ORDER BY wa.nr")
            .arg(select),
        {mdNr}, columns, path);
}

int backupElectionType(DmLt& dm, const QString& typeNr, const QString& path) {
    const QStringList columns = backupColumns();
    const QSet<QString> area = {"WAHLBER_NR", "WAHLBER_BEZ", "AUSWAHL"};
    const QStringList assemblyList = assemblyColumns();
    const QSet<QString> assembly(assemblyList.begin(), assemblyList.end());
    QStringList items;
    for (const QString& c : columns) {
        QString expr;
        if (c == QLatin1String("WK_NR")) // the area of the row's trusted persons
            expr = QStringLiteral("COALESCE(wb.wahlber_nr, vt.wk_nr, be.wk_nr, '')");
        else if (area.contains(c))
            expr = QStringLiteral("COALESCE(wb.%1, '')").arg(quoteIdent(c));
        else if (c.startsWith(QLatin1String("VT")))
            expr = QStringLiteral("COALESCE(vt.%1, '')").arg(quoteIdent(c));
        else if (c.startsWith(QLatin1String("BEW_")))
            expr = QStringLiteral("COALESCE(be.%1, '')").arg(quoteIdent(c));
        else if (assembly.contains(c))
            expr = QStringLiteral("COALESCE(ve.%1, '')").arg(quoteIdent(c));
        else
            expr = QStringLiteral("wa.") + quoteIdent(c);
        items << expr + QStringLiteral(" AS ") + quoteIdent(c);
    }
    // Every area of a list election, with or without candidates; a direct election's
    // candidates without an area; one row for a type that has neither. Of several
    // trusted-person rows or assemblies the first counts.
    const QString sql =
        QStringLiteral(
            "SELECT %1 FROM wahlart wa"
            " LEFT JOIN wahlbereich wb ON wa.wahlbereich <> 'N' AND wb.wahlart_nr = ?1"
            " LEFT JOIN vtp vt ON vt.tv_rowid = (SELECT v.tv_rowid FROM vtp v WHERE v.wa_nr = ?1"
            "   AND (wa.wahlbereich = 'N' OR v.wk_nr = wb.wahlber_nr) ORDER BY v.tv_rowid LIMIT 1)"
            " LEFT JOIN bew be ON be.wa_nr = ?1 AND (wa.wahlbereich = 'N' OR be.wk_nr = wb.wahlber_nr)"
            " LEFT JOIN vers ve ON ve.tv_rowid = (SELECT tv_rowid FROM vers WHERE wa_nr = ?1 ORDER BY "
            "tv_rowid"
            " LIMIT 1)"
            " WHERE CAST(wa.nr AS TEXT) = ?1 ORDER BY %2, wb.nr, %3, be.nr")
            .arg(items.join(QStringLiteral(", ")), orderAsNumber(QStringLiteral("wb.wahlber_nr")),
                 orderAsNumber(QStringLiteral("be.bew_nr")));
    return writeWorkbook(dm, sql, {typeNr}, columns, path);
}

QString masterDataFileName(MasterKind kind) {
    return kind == MasterKind::List ? QStringLiteral("tv_stamm_vertretungen.xls")
                                    : QStringLiteral("tv_stamm_direktwahlen.xls");
}

QString backupFileName(DmLt& dm) {
    return safeFileStem(QStringLiteral("sich_") + dm.t_wahlart->text(QStringLiteral("wahlart_bez")) +
                        QLatin1Char('_') + dm.t_wahlart->text(QStringLiteral("wahlgeb_bez")) +
                        QLatin1Char('_') + shortDate()) +
           QStringLiteral(".xls");
}

bool masterImportPossible(DmLt& dm, Prompter& prompter) {
    if (!dm.t_mandant->isEmpty())
        return true;
    prompter.information(QStringLiteral("Erfassen Sie zuerst die Adressdaten Ihrer Parteiorganisation!"));
    return false;
}

int importMasterData(DmLt& dm, Prompter& prompter, MasterKind kind, const QString& path) {
    if (!masterImportPossible(dm, prompter))
        return -1;
    const QString mdNr = organisationNr(dm);
    const bool list = kind == MasterKind::List;
    Store& store = dm.tvw_work;
    ReopenImportTable reopen{dm};
    KeepActiveType keep{dm.t_wahlart};
    const Layout layout = masterLayout(kind);
    int rows = 0, skipped = 0, typesFound = 0;
    store.retrying([&] {
        skipped = 0;
        typesFound = 0;
        Store::Transaction tx(store);
        rows = readIntoImportTable(dm, layout, path);
        if (rows == 0) // import.db was left as it was
            return;
        // The authority's type numbers to the organisation's types of the same kind: the first
        // whose wa_nr_txt equals the number, then the types made by this import. A type made
        // from the file keeps the authority's number as its wa_nr_txt, so the same file read
        // again finds it. Areas are written with the local number straight away, so no number
        // is ever taken for another.
        QHash<QString, QString> localType;
        Statement types = store.prepare(QStringLiteral(
            "SELECT nr, wa_nr_txt FROM wahlart WHERE md_nr = ? AND (wahlbereich = 'N') = ? ORDER BY nr"));
        types.bindAll({mdNr, list ? 0 : 1});
        while (types.step())
            if (!localType.contains(types.text(1)))
                localType.insert(types.text(1), QString::number(types.integer(0)));
        // The area numbers each type has, so an area is never imported twice.
        QSet<QString> areas;
        if (list) {
            Statement existing =
                store.prepare(QStringLiteral("SELECT wahlart_nr, wahlber_nr FROM wahlbereich"));
            while (existing.step())
                areas.insert(existing.text(0) + QChar(0x1F) + existing.text(1));
        }
        TypeAppender newType(store);
        QSet<QString> made, found;
        RowAppender newArea(store, QStringLiteral("wahlbereich.db"), kAreaFields);
        ImportRows q(store, layout.fields);
        while (q.next()) {
            const QString fileNr = q.text(QStringLiteral("WA_NR"));
            auto type = localType.constFind(fileNr);
            if (type == localType.cend()) {
                type = localType.insert(
                    fileNr,
                    newType.append(q, mdNr, list ? QStringLiteral("J") : QStringLiteral("N"), fileNr));
                made.insert(type.value());
            } else if (!made.contains(type.value())) {
                found.insert(type.value());
            }
            if (!list)
                continue;
            const QString wk = q.text(QStringLiteral("WK_NR"));
            const QString bez = q.text(QStringLiteral("WK_BEZ"));
            if (!areas.contains(type.value() + QChar(0x1F) + wk)) {
                areas.insert(type.value() + QChar(0x1F) + wk);
                newArea.append({mdNr, type.value(), wk, bez, wk + QStringLiteral(" - ") + bez});
            } else {
                ++skipped;
            }
        }
        typesFound = int(found.size());
        tx.commit();
    });
    if (rows == 0)
        return 0;
    if (list)
        dm.t_wahlbereich->setFiltered(false);
    prompter.information(masterImportMessage(typesFound, skipped));
    return rows;
}

int restoreElectionType(DmLt& dm, Prompter& prompter, const QString& path) {
    const QString mdNr = organisationNr(dm);
    Store& store = dm.tvw_work;
    ReopenImportTable reopen{dm};
    KeepActiveType keep{dm.t_wahlart};
    const Layout layout = backupLayout();
    const QStringList vtFields = trustedPersons();
    QStringList bewFields = candidateColumns();
    bewFields.replace(bewFields.indexOf(QStringLiteral("BEW_GEBORT")), QStringLiteral("BEW_GEB_ORT"));
    QStringList bewTarget{"md_nr", "wa_nr", "wk_nr", "wk_bez", "bew_wk_nr"};
    for (const QString& f : bewFields)
        bewTarget << (f == QLatin1String("BEW_GEB_ORT") ? QStringLiteral("bew_gebort") : f);
    const QStringList versFields = assemblyColumns();
    int rows = 0;
    QString n, name; // the restored type
    store.retrying([&] {
        Store::Transaction tx(store);
        rows = readIntoImportTable(dm, layout, path);
        ImportRows q(store, layout.fields);
        if (q.next()) {
            // All rows of a backup carry the same type; the number it had is not used.
            n = TypeAppender(store).append(q, mdNr, QString());
            // The restored type is told apart from the one it was saved from in every chooser.
            name = restoredElectionTypeName(q.text(QStringLiteral("WA_AUSW")), QDateTime::currentDateTime());
            dm.t_wahlart->updateWhere(
                Filter::eq(QStringLiteral("nr"), n),
                {{QStringLiteral("wa_nr_txt"), n},
                 {QStringLiteral("wahlart_ausw"), name},
                 {QStringLiteral("sitze"), q.text(QStringLiteral("SITZE"))},
                 {QStringLiteral("zahl_wahlber"), q.text(QStringLiteral("ZAHL_WAHLBER"))}});
            const bool list = q.text(QStringLiteral("WAHLBEREICH")) != QLatin1String("N");
            RowAppender areas(store, QStringLiteral("wahlbereich.db"), kAreaFields);
            RowAppender vtp(store, QStringLiteral("vtp.db"), QStringList{"wa_nr", "wk_nr"} + vtFields);
            RowAppender bew(store, QStringLiteral("bew.db"), bewTarget);
            RowAppender vers(store, QStringLiteral("vers.DB"), QStringList{"wa_nr"} + versFields);
            QSet<QString> areasMade, vtpMade;
            QHash<QByteArray, int> bewMade, bewInRows;
            bool versMade = false;
            do {
                const QString wbNr = q.text(QStringLiteral("WAHLBER_NR"));
                const QString wbBez = q.text(QStringLiteral("WAHLBER_BEZ"));
                // A row without area columns is a direct election's or a type's without areas.
                if (list && q.anyFilled({"WAHLBER_NR", "WAHLBER_BEZ", "WAHLBER_AUSWAHL"}) &&
                    !areasMade.contains(wbNr)) {
                    areasMade.insert(wbNr);
                    areas.append({mdNr, n, wbNr, wbBez, wbNr + QStringLiteral(" - ") + wbBez});
                }
                const QString wk = q.text(QStringLiteral("WK_NR"));
                if (q.anyFilled(vtFields) && !vtpMade.contains(wk)) {
                    vtpMade.insert(wk);
                    vtp.append(QStringList{n, wk} + q.texts(vtFields));
                }
                // A candidate is one row of the file in the area it is restored into, also one
                // identical to another. A file listing an area with several trusted-person rows
                // repeats the area's candidates once for each: those copies are the same ones.
                const QStringList candidate = q.texts(bewFields);
                const QString person = wbNr + QChar(0x1F) + candidate.join(QChar(0x1F));
                const QByteArray key = QCryptographicHash::hash(person.toUtf8(), QCryptographicHash::Sha1);
                const QByteArray keyInRows = QCryptographicHash::hash(
                    (person + QChar(0x1E) + q.texts(vtFields).join(QChar(0x1F))).toUtf8(),
                    QCryptographicHash::Sha1);
                const int seen = ++bewInRows[keyInRows];
                if (q.anyFilled(bewFields) && seen > bewMade.value(key)) {
                    bewMade[key] = seen;
                    bew.append(QStringList{mdNr, n, wbNr, wbBez, q.text(QStringLiteral("BEW_WK_NR"))} +
                               candidate);
                }
                if (!versMade && q.anyFilled(versFields)) {
                    versMade = true;
                    vers.append(QStringList{n} + q.texts(versFields));
                }
            } while (q.next());
        }
        tx.commit();
    });
    for (Table* t : {dm.t_wahlbereich, dm.t_vtp, dm.t_bew})
        t->setFiltered(false);
    QString message =
        QStringLiteral("RÜCKSICHERUNG BEENDET !\r\rDie Wahlart wurde als „%1“ angelegt.").arg(name);
    // Into an organisation without an active type (an empty installation) the restored one
    // becomes the active one, so the program works with it at once.
    if (dm.t_wahlart->locate(QStringLiteral("nr"), n) && dm.activateCurrentTypeIfNoneActive()) {
        keep.key = dm.t_wahlart->key();
        message += QStringLiteral(" Sie ist jetzt die aktive Wahlart.");
    } else {
        message += QStringLiteral("\rÜber „Datei“ – „Aktive Wahlart wechseln“ wird sie zur aktiven Wahlart.");
    }
    prompter.information(message);
    return rows;
}

} // namespace tv
