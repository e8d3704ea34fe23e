/*
 * Checks, plans and writes the handover files of an election type. handoverPossible checks the
 * candidates and, for list elections, the trusted-person rows, and sets the area context that
 * planHandover reads. planHandover derives scope, file path, protocol and names. handoverSelection
 * runs the SQL for that plan, and writeHandoverFile writes the rows in the receiver's fixed column
 * list, as XLS for the municipal receiver and CSV otherwise. writeExportLog then replaces the
 * export log with one entry, and exportedRecords and lossyRecordsMessage turn lossy CSV rows into
 * candidate names.
 */
#include "exchange/handover.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/user_files.h"
#include "exchange/free_export.h"
#include "exchange/row_appender.h"
#include "exchange/selection.h"
#include "sheets/csv_writer.h"
#include "sheets/xls_writer.h"
#include "store/schema.h"
#include "store/sql.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tv {

namespace {

// Splits a list of column names at each single space; an extra space would yield an empty column
// name.
QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

// The sixteen trusted-person columns with the given prefix, e.g. "VT1_" gives "VT1_ANREDE" through
// "VT1_MOBIL".
QStringList trustedPersonColumns(const QString& prefix) {
    QStringList out;
    for (const QString& f : words("ANREDE ANREDE_02 GESCHL TITEL VORNAME NACHNAME NAME_ZUSATZ STRASSE HSNR "
                                  "HSNR_ZUSATZ PLZ ORT TEL FAX MAIL MOBIL"))
        out << prefix + f;
    return out;
}

// Candidate, election and authority columns, followed by the first and then the second trusted
// person's sixteen columns.
QStringList municipalColumns() {
    return words("WA_NR WK_NR BEW_NR MD_NR BEW_ANREDE BEW_ANREDE_02 BEW_GESCHL BEW_TITEL BEW_AUSWAHL "
                 "BEW_VORNAME BEW_NACHNAME BEW_NAME_ZUSATZ BEW_STRASSE BEW_HSNR BEW_HSNR_ZUSATZ BEW_PLZ "
                 "BEW_ORT BEW_GEBDAT BEW_GEBORT BEW_BERUF BEW_STAAT BEW_STAAT_ANGEH BEW_STAAT_SCHL "
                 "BEW_GEB_TAG_MONAT BEW_GEB_JAHR BEW_PARTEI_MITGL BEW_RUFNAME BEW_TEL_P BEW_TEL_D BEW_FAX "
                 "BEW_MAIL BEW_PARTEI BEW_PARTEI_KURZ BEW_PASS_ART BEW_PASS_NR BEW_PASS_DAT_AUSST "
                 "BEW_PASS_BEH_AUSST BEW_PASS_DAT_VERL BEW_PASS_BEH_VERL BEW_WOHNSITZ_DAT WK_BEZ WA_NR_TXT "
                 "WAHLART_AUSW WAHLART_BEZ AMT WAHLGEB_BEZ WAHLBEREICH WA_KENNZ WAHLJAHR WAHLDATUM "
                 "WAHLDATUM_DAT STICHWAHLDATUM STICHWAHLDATUM_DAT BEH_BEZ_01 BEH_BEZ_02 BEH_BEZ_03 BEH_PLZ "
                 "BEH_ORT BEH_LANDKREIS BEH_WAHLLEITUNG BEH_TEL BEH_FAX BEH_MAIL BEH_SACHBEARBEITER") +
           trustedPersonColumns(QStringLiteral("VT1_")) + trustedPersonColumns(QStringLiteral("VT2_"));
}

// The number at the current row of t_wahlart; every query here filters by it.
QString typeNumber(DmLt& dm) { return dm.t_wahlart->text(QStringLiteral("nr")); }

// Tables and aliases for selectList; the aliases must match those in the FROM clauses of
// handoverSelection.
const QList<JoinedTable> kWithTrustedPersons{{"bew.db", "b"}, {"wahlart.db", "w"}, {"vtp.db", "v"}};
const QList<JoinedTable> kWithType{{"bew.db", "b"}, {"wahlart.db", "w"}};

// The log's file type text, built from the receiver's name and whether the type is a list or a
// direct election.
QString fileKind(Receiver r, bool list) {
    const char* who = r == Receiver::Municipal ? "TESSAVON" : r == Receiver::Tvr ? "TVR" : "KORVINA";
    return QStringLiteral("%1 - Übergabedatei / %2")
        .arg(QLatin1String(who), list ? QStringLiteral("Kommunalwahlen") : QStringLiteral("Direktwahlen"));
}

} // namespace

// Returns a reference to a list built once per process. Any receiver other than the two named
// cases gets the municipal list.
const QStringList& handoverColumns(Receiver receiver) {
    static const QStringList tvr =
        words("WK_NR WK_BEZ WAHLART_BEZ BEW_PARTEI_KURZ BEW_PARTEI BEW_NACHNAME BEW_VORNAME BEW_TITEL "
              "BEW_NAME_ZUSATZ BEW_GEBDAT BEW_GEB_JAHR BEW_GEBORT BEW_BERUF BEW_PLZ BEW_ORT BEW_STRASSE "
              "BEW_HSNR BEW_HSNR_ZUSATZ BEW_STAAT_SCHL BEW_GESCHL BEW_NR");
    static const QStringList korvina = words("BEW_NR BEW_AUSWAHL");
    static const QStringList municipal = municipalColumns();
    switch (receiver) {
    case Receiver::Tvr: return tvr;
    case Receiver::Korvina: return korvina;
    case Receiver::Municipal: break;
    }
    return municipal;
}

// Moves t_stamm to its first row as a side effect, then joins three texts with underscores through
// safeFileStem.
QString nameStem(DmLt& dm) {
    dm.t_stamm->first();
    return safeFileStem(dm.t_stamm->text(QStringLiteral("p_bez_kurz")) + QLatin1Char('_') +
                        dm.t_wahlart->text(QStringLiteral("wahlart_bez")) + QLatin1Char('_') +
                        dm.t_wahlart->text(QStringLiteral("wahlgeb_bez")));
}

// Joins the type's area numbers, ordered by orderAsNumber(wahlber_nr) and then nr, with
// underscores; a type without areas gives an empty string.
QString areaList(DmLt& dm) {
    Query q(&dm.tvw_work,
            QStringLiteral("SELECT wahlber_nr FROM wahlbereich WHERE wahlart_nr = ? ORDER BY %1, nr")
                .arg(orderAsNumber(QStringLiteral("wahlber_nr"))),
            {typeNumber(dm)});
    q.open();
    QStringList numbers;
    for (q.first(); !q.eof(); q.next())
        numbers << q.text(QStringLiteral("wahlber_nr"));
    return numbers.isEmpty() ? QString() : safeFileStem(numbers.join(QLatin1Char('_')));
}

namespace {

// The areas of the scope, ordered as numbers, that have no trusted-person row and those that
// have more than one: either would leave an area's candidates out of the municipal workbook
// or put them in twice.
struct TrustedPersonGaps {
    QStringList none, several;
};

// Counts each area's trusted-person rows with a correlated subquery; ?1 is bound once and used in
// both places, and with oneArea only the chosen area is checked. Example: counts 1, 0 and 2 for
// areas 1, 2 and 3 give none = [2] and several = [3].
TrustedPersonGaps trustedPersonGaps(DmLt& dm, const HandoverScope& scope) {
    QString sql =
        QStringLiteral("SELECT wb.wahlber_nr AS area, (SELECT count(*) FROM vtp v WHERE v.wa_nr = ?1 "
                       "AND v.wk_nr = wb.wahlber_nr) AS n FROM wahlbereich wb WHERE wb.wahlart_nr = ?1");
    QVariantList binds{typeNumber(dm)};
    if (scope.oneArea) {
        sql += QStringLiteral(" AND wb.wahlber_nr = ?2");
        binds << scope.area;
    }
    sql += QStringLiteral(" ORDER BY %1, wb.nr").arg(orderAsNumber(QStringLiteral("wb.wahlber_nr")));
    Query q(&dm.tvw_work, sql, binds);
    q.open();
    TrustedPersonGaps gaps;
    for (q.first(); !q.eof(); q.next()) {
        const int n = q.text(QStringLiteral("n")).toInt();
        if (n == 0)
            gaps.none << q.text(QStringLiteral("area"));
        else if (n > 1)
            gaps.several << q.text(QStringLiteral("area"));
    }
    return gaps;
}

// The lines are joined with \r, and each list is added only when it has entries.
QString trustedPersonsMessage(const TrustedPersonGaps& gaps) {
    QString text = QStringLiteral("Nicht alle Vertrauenspersonen erfasst! Export nicht möglich !");
    if (!gaps.none.isEmpty())
        text +=
            QStringLiteral("\rOhne Vertrauenspersonen: Wahlbereich ") + gaps.none.join(QStringLiteral(", "));
    if (!gaps.several.isEmpty())
        text += QStringLiteral("\rVertrauenspersonen mehrfach erfasst: Wahlbereich ") +
                gaps.several.join(QStringLiteral(", "));
    return text;
}

} // namespace

// Also sets dm.ctx_wahlbereich from the current type and filters t_wahlbereich and t_vtp to that
// type. planHandover reads the same context value.
bool handoverPossible(DmLt& dm, Prompter& prompter, const HandoverScope& scope, bool withTrustedPersons) {
    const QString nr = typeNumber(dm);
    dm.ctx_wahlbereich = dm.t_wahlart->text(QStringLiteral("wahlbereich"));
    dm.t_wahlbereich->setFilter(Filter::eq(QStringLiteral("Wahlart_Nr"), nr));
    dm.t_vtp->setFilter(Filter::eq(QStringLiteral("wa_nr"), nr));
    // Any value other than "N" counts as a list election, and only a list election honours a
    // one-area scope.
    const bool list = dm.ctx_wahlbereich != QLatin1String("N");
    const bool oneArea = list && scope.oneArea;
    // The candidates of the scope, whatever area the candidate window looked at last.
    Query candidates(&dm.tvw_work,
                     oneArea ? QStringLiteral("SELECT count(*) AS n FROM bew WHERE wa_nr = ? AND wk_nr = ?")
                             : QStringLiteral("SELECT count(*) AS n FROM bew WHERE wa_nr = ?"),
                     oneArea ? QVariantList{nr, scope.area} : QVariantList{nr});
    // count(*) always yields one row, so n is read without moving through the result.
    candidates.open();
    const bool haveCandidates = candidates.text(QStringLiteral("n")).toInt() > 0;
    if (!haveCandidates)
        prompter.information(
            oneArea ? QStringLiteral("Keine Bewerber im Wahlbereich %1 erfasst! Export nicht möglich !")
                          .arg(scope.area)
                    : QStringLiteral("Keine Bewerber erfasst! Export nicht möglich !"));
    // Both checks run and each shows its own message, so the user sees every reason before false
    // is returned.
    bool trustedPersonsComplete = true;
    if (list && withTrustedPersons) {
        const TrustedPersonGaps gaps = trustedPersonGaps(dm, {oneArea, scope.area});
        trustedPersonsComplete = gaps.none.isEmpty() && gaps.several.isEmpty();
        if (!trustedPersonsComplete)
            prompter.information(trustedPersonsMessage(gaps));
    }
    return haveCandidates && trustedPersonsComplete;
}

// Only a list election for a non-municipal receiver can be limited to one area. Municipal paths
// end in ".xls"; the others have no extension until the CSV dialog adds one. Example: a municipal
// list election with areas 1 and 2 gives "TV_<stem>_1_2.xls" in the handover directory.
Handover planHandover(DmLt& dm, Receiver receiver, bool oneArea, const QString& area) {
    Handover h;
    h.receiver = receiver;
    h.list = dm.ctx_wahlbereich != QLatin1String("N");
    h.oneArea = oneArea && h.list && receiver != Receiver::Municipal;
    h.area = h.oneArea ? area : QString();
    h.kindText = fileKind(receiver, h.list);
    const QString stem = nameStem(dm);
    const QString areas = h.oneArea ? safeFileStem(area) : areaList(dm);
    const QString dir = startDirectory(FileJob::Handover);
    auto inExportDir = [&](const QString& name) { return joinPath(dir, QLatin1Char('\\') + name); };
    switch (receiver) {
    case Receiver::Municipal:
        if (h.list) {
            h.exportPath = inExportDir(QStringLiteral("TV_") + stem + QLatin1Char('_') + areas + ".xls");
            h.protocol = HandoverProtocol::MunicipalList;
        } else {
            h.exportPath = inExportDir(QStringLiteral("TV_") + stem + ".xls");
            h.protocol = HandoverProtocol::Direct;
        }
        break;
    case Receiver::Tvr:
    case Receiver::Korvina: {
        const bool tvr = receiver == Receiver::Tvr;
        if (h.list) {
            h.exportPath = inExportDir((tvr ? QStringLiteral("TVR_") : QStringLiteral("KOR_")) + stem +
                                       QLatin1Char('_') + areas);
            // The protocol follows the scope: one area or all areas.
            h.protocol = h.oneArea ? HandoverProtocol::OneArea : HandoverProtocol::AllAreas;
        } else {
            h.exportPath = inExportDir((tvr ? QStringLiteral("tvr_") : QString()) + stem);
            h.protocol = HandoverProtocol::Direct; // TVR and KORVINA print the same protocol
        }
        break;
    }
    }
    // The log names the file the receiver gets; the CSV dialog adds its extension.
    h.loggedName =
        QFileInfo(receiver == Receiver::Municipal ? h.exportPath
                                                  : withExtension(h.exportPath, QStringLiteral("csv")))
            .fileName();
    return h;
}

// Runs the handover query and returns it opened, by value. ?1 is the type number, matched against
// bew, vtp and w.nr cast to text, and ?2 is the chosen area.
Query handoverSelection(DmLt& dm, const Handover& h) {
    const QString nr = typeNumber(dm);
    QString sql;
    QVariantList binds{nr};
    if (h.list && h.receiver != Receiver::Municipal) {
        // candidates with their type, of all areas or of the chosen one
        sql = QStringLiteral("SELECT %1 FROM bew b, wahlart w WHERE b.wa_nr = ?1 AND CAST(w.nr AS TEXT) = ?1")
                  .arg(selectList(kWithType));
        if (h.oneArea) {
            sql += QStringLiteral(" AND b.wk_nr = ?2");
            binds << h.area;
        }
        sql += QStringLiteral(" ORDER BY %1, %2, b.nr")
                   .arg(orderAsNumber(QStringLiteral("b.wk_nr")), orderAsNumber(QStringLiteral("b.bew_nr")));
    } else {
        // candidates with type and trusted persons: of their own area in a list election; in a
        // direct election every candidate with every trusted-person row of the type
        sql = QStringLiteral("SELECT %1 FROM bew b, wahlart w, vtp v WHERE b.wa_nr = ?1 AND v.wa_nr = ?1 "
                             "AND CAST(w.nr AS TEXT) = ?1")
                  .arg(selectList(kWithTrustedPersons));
        if (h.list)
            sql += QStringLiteral(" AND v.wk_nr = b.wk_nr");
        // The municipal file is sorted by area, candidate number, nr and trusted-person row; the
        // others by nr and trusted-person row.
        sql += h.receiver == Receiver::Municipal ? QStringLiteral(" ORDER BY %1, %2, b.nr, v.tv_rowid")
                                                       .arg(orderAsNumber(QStringLiteral("b.wk_nr")),
                                                            orderAsNumber(QStringLiteral("b.bew_nr")))
                                                 : QStringLiteral(" ORDER BY b.nr, v.tv_rowid");
    }
    Query rows(&dm.tvw_work, sql, binds);
    rows.open();
    return rows;
}

// Writes the rows in the receiver's column order. The municipal receiver gets an XLS sheet headed
// by the column names, its directory is created, and no names are returned. The others get a CSV
// file and the names of the rows in which characters were written as "?".
QStringList writeHandoverFile(const Query& q, Receiver receiver, const QString& path) {
    const QStringList& columns = handoverColumns(receiver);
    auto rowValues = [&](int row) {
        QStringList values;
        values.reserve(columns.size());
        for (const QString& c : columns)
            values << q.text(row, c);
        return values;
    };
    if (receiver == Receiver::Municipal) {
        XlsWriter writer(QStringLiteral("Sheet 1"), columns);
        for (int r = 0; r < q.recordCount(); ++r)
            writer.addRow(rowValues(r));
        QDir().mkpath(QFileInfo(path).absolutePath());
        writer.save(path);
        return {};
    }
    CsvWriter csv;
    for (int r = 0; r < q.recordCount(); ++r)
        csv.addRow(rowValues(r));
    csv.save(path);
    return exportedRecords(q, csv.lossyRows());
}

// Turns 1-based row numbers into "Nachname, Vorname" of those rows, e.g. rows [1, 3] give the
// names of the first and third record.
QStringList exportedRecords(const Query& exported, const QList<int>& rows) {
    QStringList records;
    for (int row : rows)
        records << exported.text(row - 1, QStringLiteral("bew_nachname")) + QStringLiteral(", ") +
                       exported.text(row - 1, QStringLiteral("bew_vorname"));
    return records;
}

// Replaces the export log with one row holding the written file's name, the current date and time,
// and the kind text. The table is closed first because it is dropped and recreated in the store.
void writeExportLog(DmLt& dm, const QString& writtenPath, const QString& kindText) {
    Store& store = dm.tvw_work;
    Table* log = dm.T_export;
    log->close();
    // Reopen is constructed before the transaction block, so its destructor runs after that block
    // ends, whether normally or by exception. It reopens the log only if the table exists, and it
    // catches exceptions so none leaves a destructor.
    struct Reopen {
        Table* table;
        ~Reopen() {
            try {
                if (table->store()->tableExists(table->fileName()))
                    table->open();
            } catch (const std::exception&) {
                // the store is gone; the next job opens the log again
            }
        }
    } reopen{log};
    {
        // Drop, create and the single append run in one transaction, so the log only ever holds
        // the latest file.
        Store::Transaction tx(store);
        store.dropTable(log->fileName());
        store.createTable(schema::exportLog());
        RowAppender(store, log->fileName(), {"datei_name", "datei_datum", "datei_uhrzeit", "datei_typ"})
            .append({QFileInfo(writtenPath).fileName(), shortDate(), longTime(), kindText});
        tx.commit();
    }
}

// The records follow the text, each on its own line, joined with \r.
QString lossyRecordsMessage(const QStringList& records) {
    return QStringLiteral("Einige Zeichen kann die Übergabedatei nicht darstellen; sie wurden durch „?“ "
                          "ersetzt in:\r") +
           records.join(QLatin1Char('\r'));
}

// Day, month and four-digit year, and 24-hour time with seconds, both as written into the export
// log.
QString shortDate() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString longTime() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

} // namespace tv
