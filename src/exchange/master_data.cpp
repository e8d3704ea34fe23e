#include "exchange/master_data.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "exchange/handover.h"
#include "exchange/row_appender.h"
#include "exchange/selection.h"
#include "exchange/sheet_reader.h"
#include "exchange/xls_writer.h"
#include "store/schema.h"
#include "store/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <functional>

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

// Runs the selection and writes its rows, in the columns given, as a workbook.
int writeWorkbook(DmLt& dm, const QString& sql, const QVariantList& binds, const QStringList& columns,
                  const QString& path) {
    Query q(&dm.tvw_work, sql, binds);
    q.open();
    XlsWriter writer(QStringLiteral("Sheet 1"), columns);
    QStringList values;
    for (int r = 0; r < q.recordCount(); ++r) {
        values.clear();
        for (int c = 0; c < columns.size(); ++c)
            values << q.text(r, columns[c]);
        writer.addRow(values);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    writer.save(path);
    return q.recordCount();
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

QList<ImportField> importLayout(MasterKind kind) {
    QList<ImportField> f;
    auto add = [&](const char* name, const char* column) { f << ImportField{name, column}; };
    if (kind == MasterKind::List) {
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
            add(n, c);
    } else {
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
            add(n, c);
    }
    return f;
}

// The backup's fields: columns A to CR in field order (BEH_AGS has none), then the assembly.
QList<ImportField> backupImportLayout() {
    QStringList fields = words("WA_NR WA_BEZ WA_AUSW AMT WAHLGEB_BEZ WAHLBEREICH") + words(kDates) +
                         words("BEH_AGS") + words(kAuthority) +
                         words("WAHLBER_NR WAHLBER_BEZ WAHLBER_AUSWAHL") + trustedPersons();
    for (QString c : candidateColumns())
        fields << (c == QLatin1String("BEW_GEBORT") ? QStringLiteral("BEW_GEB_ORT") : c);
    fields << words("WK_NR BEW_WK_NR") << assemblyColumns();
    QList<ImportField> layout;
    int column = 0;
    for (const QString& f : fields)
        layout << ImportField{f, f == QLatin1String("BEH_AGS") ? QString() : columnLetters(column++)};
    return layout;
}

const QString kImportTable = QStringLiteral("import.db");

// Rebuilds import.db in the layout and reads the workbook into it; returns its rows. Runs
// inside the caller's transaction.
Query readIntoImportTable(DmLt& dm, const QList<ImportField>& layout, const QString& path) {
    Store& store = dm.tvw_work;
    QStringList all, mapped;
    ColumnMap map;
    for (const ImportField& f : layout) {
        all << f.name;
        if (!f.column.isEmpty()) {
            mapped << f.name;
            map.add(f.name, f.column);
        }
    }
    store.dropTable(kImportTable);
    store.createTable(TableDef::parse(kImportTable, all.join(QLatin1Char(';'))));
    RowAppender rows(store, kImportTable, mapped);
    readMappedRows(path, map, [&](const QStringList& values) { rows.append(values); });
    Query q(&store, QStringLiteral("SELECT * FROM import ORDER BY tv_rowid"));
    q.open();
    return q;
}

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

bool anyFilled(const Query& q, int row, const QStringList& fields) {
    for (const QString& f : fields)
        if (!q.text(row, f).isEmpty())
            return true;
    return false;
}

// Appends an election type of the organisation with the fields of an import row and gives it
// its own number as wa_nr_txt. Returns that number.
QString appendElectionType(DmLt& dm, const Query& q, int row, const QString& mdNr, const QString& kind) {
    Table* t = dm.t_wahlart;
    t->append();
    t->setText(QStringLiteral("md_nr"), mdNr);
    t->setText(QStringLiteral("wahlart_ausw"), q.text(row, QStringLiteral("WA_AUSW")));
    t->setText(QStringLiteral("wahlart_bez"), q.text(row, QStringLiteral("WA_BEZ")));
    t->setText(QStringLiteral("wahlbereich"),
               kind.isEmpty() ? q.text(row, QStringLiteral("WAHLBEREICH")) : kind);
    for (const QString& f : words("AMT WAHLGEB_BEZ") + words(kDates) + words(kAuthority))
        t->setText(f, q.text(row, f));
    t->post();
    const QString nr = t->text(QStringLiteral("nr"));
    t->edit();
    t->setText(QStringLiteral("wa_nr_txt"), nr);
    t->post();
    return nr;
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

} // namespace

QStringList masterDataColumns(MasterKind kind) {
    if (kind == MasterKind::List)
        return words("WA_NR_TXT WAHLBER_NR WAHLART_BEZ WAHLART_AUSW AMT WAHLGEB_BEZ") + words(kDates) +
               words(kAuthority) + words("WAHLBER_BEZ WAHLBEREICH");
    return words("WA_NR_TXT WAHLART_BEZ WAHLART_AUSW AMT WAHLGEB_BEZ") + words(kDates) + words(kAuthority) +
           words("WAHLBEREICH");
}

QStringList backupColumns() {
    return words("WA_NR_TXT WAHLART_BEZ WAHLART_AUSW AMT WAHLGEB_BEZ WAHLBEREICH") + words(kDates) +
           words(kAuthority) + words("WAHLBER_NR WAHLBER_BEZ AUSWAHL") + trustedPersons() +
           candidateColumns() + words("WK_NR BEW_WK_NR") + assemblyColumns();
}

int exportMasterData(DmLt& dm, MasterKind kind, const QString& mdNr, const QString& path) {
    const QStringList columns = masterDataColumns(kind);
    if (kind == MasterKind::List) {
        const QString select = columnsFrom(columns, [](const QString& c) {
            return c.startsWith(QLatin1String("WAHLBER_")) ? QStringLiteral("wb") : QStringLiteral("wa");
        });
        return writeWorkbook(dm,
                             QStringLiteral("SELECT %1 FROM wahlart wa, wahlbereich wb WHERE wa.wa_nr_txt = "
                                            "wb.wahlart_nr AND wa.md_nr = ? ORDER BY wb.wahlart_nr, "
                                            "wb.wahlber_nr, wb.nr")
                                 .arg(select),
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
            " LEFT JOIN vtp vt ON vt.rowid = (SELECT v.rowid FROM vtp v WHERE v.wa_nr = ?1"
            "   AND (wa.wahlbereich = 'N' OR v.wk_nr = wb.wahlber_nr) ORDER BY v.rowid LIMIT 1)"
            " LEFT JOIN bew be ON be.wa_nr = ?1 AND (wa.wahlbereich = 'N' OR be.wk_nr = wb.wahlber_nr)"
            " LEFT JOIN vers ve ON ve.rowid = (SELECT rowid FROM vers WHERE wa_nr = ?1 ORDER BY rowid LIMIT "
            "1)"
            " WHERE wa.nr = ?1 ORDER BY wb.wahlber_nr, wb.nr, be.bew_nr, be.nr")
            .arg(items.join(QStringLiteral(", ")));
    return writeWorkbook(dm, sql, {typeNr}, columns, path);
}

QString proposedExportName(DmLt& dm, const QString& mode) {
    if (mode == QLatin1String("export_stamm_kw"))
        return QStringLiteral("tv_stamm_vertretungen.xls");
    if (mode == QLatin1String("export_stamm_dw"))
        return QStringLiteral("tv_stamm_direktwahlen.xls");
    if (mode == QLatin1String("sicherung_wa"))
        return safeFileStem(QStringLiteral("sich_") + dm.t_wahlart->text(QStringLiteral("wahlart_bez")) +
                            QLatin1Char('_') + dm.t_wahlart->text(QStringLiteral("wahlgeb_bez")) +
                            QLatin1Char('_') + shortDate()) +
               QStringLiteral(".xls");
    return {};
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
    Store& store = dm.tvw_work;
    ReopenImportTable reopen{dm};
    KeepActiveType keep{dm.t_wahlart};
    int rows = 0;
    {
        Store::Transaction tx(store);
        const Query q = readIntoImportTable(dm, importLayout(kind), path);
        rows = q.recordCount();
        // The authority's type numbers to the organisation's types: the first type whose
        // wa_nr_txt equals the number, then the types made by this import. Areas are written
        // with the local number straight away, so no number is ever taken for another.
        QHash<QString, QString> localType;
        Query types(&store, QStringLiteral("SELECT nr, wa_nr_txt FROM wahlart WHERE md_nr = ? ORDER BY nr"),
                    {mdNr});
        types.open();
        for (int r = 0; r < types.recordCount(); ++r)
            if (!localType.contains(types.text(r, QStringLiteral("wa_nr_txt"))))
                localType.insert(types.text(r, QStringLiteral("wa_nr_txt")),
                                 types.text(r, QStringLiteral("nr")));
        RowAppender areas(store, QStringLiteral("wahlbereich.db"),
                          {"mandant_nr", "wahlart_nr", "wahlber_nr", "wahlber_bez", "auswahl"});
        for (int r = 0; r < rows; ++r) {
            const QString fileNr = q.text(r, QStringLiteral("WA_NR"));
            if (!localType.contains(fileNr))
                localType.insert(
                    fileNr, appendElectionType(dm, q, r, mdNr,
                                               kind == MasterKind::Direct ? QStringLiteral("N") : QString()));
            if (kind == MasterKind::List) {
                const QString wk = q.text(r, QStringLiteral("WK_NR"));
                const QString bez = q.text(r, QStringLiteral("WK_BEZ"));
                areas.append({mdNr, localType.value(fileNr), wk, bez, wk + QStringLiteral(" - ") + bez});
            }
        }
        // Every type of the organisation carries its own number.
        Query stale(
            &store,
            QStringLiteral("SELECT nr FROM wahlart WHERE md_nr = ? AND wa_nr_txt <> CAST(nr AS TEXT)"),
            {mdNr});
        stale.open();
        for (int r = 0; r < stale.recordCount(); ++r) {
            const QString nr = stale.text(r, QStringLiteral("nr"));
            if (!dm.t_wahlart->gotoKey(nr.toLongLong()))
                continue;
            dm.t_wahlart->edit();
            dm.t_wahlart->setText(QStringLiteral("wa_nr_txt"), nr);
            dm.t_wahlart->post();
        }
        tx.commit();
    }
    if (rows == 0)
        return 0;
    if (kind == MasterKind::List)
        dm.t_wahlbereich->setFiltered(false);
    prompter.information(QStringLiteral("IMPORT BEENDET !"));
    return rows;
}

int restoreElectionType(DmLt& dm, Prompter& prompter, const QString& path) {
    const QString mdNr = organisationNr(dm);
    Store& store = dm.tvw_work;
    ReopenImportTable reopen{dm};
    KeepActiveType keep{dm.t_wahlart};
    const QStringList vtFields = trustedPersons();
    QStringList bewFields = candidateColumns();
    bewFields.replace(bewFields.indexOf(QStringLiteral("BEW_GEBORT")), QStringLiteral("BEW_GEB_ORT"));
    const QStringList versFields = assemblyColumns();
    int rows = 0;
    {
        Store::Transaction tx(store);
        const Query q = readIntoImportTable(dm, backupImportLayout(), path);
        rows = q.recordCount();
        if (rows > 0) {
            // All rows of a backup carry the same type; the number it had is not used.
            const QString n = appendElectionType(dm, q, 0, mdNr, QString());
            const bool list = q.text(0, QStringLiteral("WAHLBEREICH")) != QLatin1String("N");
            RowAppender areas(store, QStringLiteral("wahlbereich.db"),
                              {"mandant_nr", "wahlart_nr", "wahlber_nr", "wahlber_bez", "auswahl"});
            RowAppender vtp(store, QStringLiteral("vtp.db"), QStringList{"wa_nr", "wk_nr"} + vtFields);
            QStringList bewTarget{"md_nr", "wa_nr", "wk_nr", "wk_bez", "bew_wk_nr"};
            for (const QString& f : bewFields)
                bewTarget << (f == QLatin1String("BEW_GEB_ORT") ? QStringLiteral("bew_gebort") : f);
            RowAppender bew(store, QStringLiteral("bew.db"), bewTarget);
            RowAppender vers(store, QStringLiteral("vers.DB"), QStringList{"wa_nr"} + versFields);
            QSet<QString> areasMade, vtpMade, bewMade;
            bool versMade = false;
            auto values = [&](int r, const QStringList& fields) {
                QStringList v;
                for (const QString& f : fields)
                    v << q.text(r, f);
                return v;
            };
            for (int r = 0; r < rows; ++r) {
                const QString wbNr = q.text(r, QStringLiteral("WAHLBER_NR"));
                const QString wbBez = q.text(r, QStringLiteral("WAHLBER_BEZ"));
                // A row without area columns is a direct election's or a type's without areas.
                if (list && anyFilled(q, r, {"WAHLBER_NR", "WAHLBER_BEZ", "WAHLBER_AUSWAHL"}) &&
                    !areasMade.contains(wbNr)) {
                    areasMade.insert(wbNr);
                    areas.append({mdNr, n, wbNr, wbBez, wbNr + QStringLiteral(" - ") + wbBez});
                }
                const QString wk = q.text(r, QStringLiteral("WK_NR"));
                if (anyFilled(q, r, vtFields) && !vtpMade.contains(wk)) {
                    vtpMade.insert(wk);
                    vtp.append(QStringList{n, wk} + values(r, vtFields));
                }
                const QString bewKey =
                    values(r, {"BEW_WK_NR", "BEW_VORNAME", "BEW_NACHNAME", "BEW_GEBDAT"}).join(QChar(0x1F));
                if (anyFilled(q, r, bewFields) && !bewMade.contains(bewKey)) {
                    bewMade.insert(bewKey);
                    bew.append(QStringList{mdNr, n, wbNr, wbBez, q.text(r, QStringLiteral("BEW_WK_NR"))} +
                               values(r, bewFields));
                }
                if (!versMade && anyFilled(q, r, versFields)) {
                    versMade = true;
                    vers.append(QStringList{n} + values(r, versFields));
                }
            }
        }
        tx.commit();
    }
    if (rows == 0)
        return 0;
    for (Table* t : {dm.t_wahlbereich, dm.t_vtp, dm.t_bew})
        t->setFiltered(false);
    prompter.information(QStringLiteral("RÜCKSICHERUNG BEENDET !"));
    return rows;
}

} // namespace tv
