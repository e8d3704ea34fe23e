#include "exchange/handover.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "exchange/csv_writer.h"
#include "exchange/row_appender.h"
#include "exchange/selection.h"
#include "exchange/xls_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tv {

namespace {

QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

QStringList trustedPersonColumns(const QString& prefix) {
    QStringList out;
    for (const QString& f : words("ANREDE ANREDE_02 GESCHL TITEL VORNAME NACHNAME NAME_ZUSATZ STRASSE HSNR "
                                  "HSNR_ZUSATZ PLZ ORT TEL FAX MAIL MOBIL"))
        out << prefix + f;
    return out;
}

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

QString typeNumber(DmLt& dm) { return dm.t_wahlart->text(QStringLiteral("nr")); }

const QList<JoinedTable> kWithTrustedPersons{{"bew.db", "b"}, {"wahlart.db", "w"}, {"vtp.db", "v"}};
const QList<JoinedTable> kWithType{{"bew.db", "b"}, {"wahlart.db", "w"}};

QString fileKind(Receiver r, bool list) {
    const char* who = r == Receiver::Municipal ? "TESSAVON" : r == Receiver::Tvr ? "TVR" : "KORVINA";
    return QStringLiteral("%1 - Übergabedatei / %2")
        .arg(QLatin1String(who), list ? QStringLiteral("Kommunalwahlen") : QStringLiteral("Direktwahlen"));
}

} // namespace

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

QString nameStem(DmLt& dm) {
    dm.t_stamm->first();
    return safeFileStem(dm.t_stamm->text(QStringLiteral("p_bez_kurz")) + QLatin1Char('_') +
                        dm.t_wahlart->text(QStringLiteral("wahlart_bez")) + QLatin1Char('_') +
                        dm.t_wahlart->text(QStringLiteral("wahlgeb_bez")));
}

QString areaList(DmLt& dm) {
    Query q(&dm.tvw_work,
            QStringLiteral("SELECT wahlber_nr FROM wahlbereich WHERE wahlart_nr = ? ORDER BY nr"),
            {typeNumber(dm)});
    q.open();
    QStringList numbers;
    for (q.first(); !q.eof(); q.next())
        numbers << q.text(QStringLiteral("wahlber_nr"));
    return numbers.isEmpty() ? QString() : safeFileStem(numbers.join(QLatin1Char('_')));
}

bool handoverPossible(DmLt& dm, Prompter& prompter) {
    const QString nr = typeNumber(dm);
    dm.ctx_wahlbereich = dm.t_wahlart->text(QStringLiteral("wahlbereich"));
    dm.t_wahlbereich->setFilter(Filter::eq(QStringLiteral("Wahlart_Nr"), nr));
    dm.t_vtp->setFilter(Filter::eq(QStringLiteral("wa_nr"), nr));
    // The candidates of the type, whatever area the candidate window looked at last.
    Query candidates(&dm.tvw_work, QStringLiteral("SELECT count(*) AS n FROM bew WHERE wa_nr = ?"), {nr});
    candidates.open();
    const int nb = candidates.text(QStringLiteral("n")).toInt();
    const int nv = dm.t_vtp->recordCount();
    const int nw = dm.t_wahlbereich->recordCount();
    const bool list = dm.ctx_wahlbereich == QLatin1String("J");
    if (nb == 0)
        prompter.information(QStringLiteral("Keine Bewerber erfasst! Export nicht möglich !"));
    if (list && nv != nw)
        prompter.information(QStringLiteral("Nicht alle Vertrauenspersonen erfasst! Export nicht möglich !"));
    return nb > 0 && (nv == nw || dm.ctx_wahlbereich == QLatin1String("N"));
}

Handover planHandover(DmLt& dm, Receiver receiver, bool oneArea, const QString& area) {
    Handover h;
    h.receiver = receiver;
    h.list = dm.ctx_wahlbereich != QLatin1String("N");
    h.oneArea = oneArea && h.list && receiver != Receiver::Municipal;
    h.area = h.oneArea ? area : QString();
    h.kindText = fileKind(receiver, h.list);
    const QString stem = nameStem(dm);
    const QString areas = h.oneArea ? safeFileStem(area) : areaList(dm);
    const QString dir = dm.ctx_export_dir;
    auto inExportDir = [&](const QString& name) { return joinPath(dir, QLatin1Char('\\') + name); };
    switch (receiver) {
    case Receiver::Municipal:
        if (h.list) {
            h.exportPath = inExportDir(QStringLiteral("TV_") + stem + QLatin1Char('_') + areas + ".xls");
            h.loggedName = QStringLiteral("TVP_") + stem + QLatin1Char('_') + areas + ".xls";
            h.protocolMode = QStringLiteral("rep_protokoll_bew_kw_tv");
        } else {
            h.exportPath = inExportDir(QStringLiteral("TV_") + stem + ".xls");
            h.loggedName = stem + ".xls";
            h.protocolMode = QStringLiteral("rep_protokoll_bew_dw_tv");
        }
        break;
    case Receiver::Tvr:
    case Receiver::Korvina: {
        const bool tvr = receiver == Receiver::Tvr;
        if (h.list) {
            h.exportPath = inExportDir((tvr ? QStringLiteral("TVR_") : QStringLiteral("KOR_")) + stem +
                                       QLatin1Char('_') + areas);
            h.loggedName = stem + QLatin1Char('_') + areas + ".csv";
            h.protocolMode =
                h.oneArea ? QStringLiteral("rep_protokoll_bew_wk") : QStringLiteral("rep_protokoll_bew_ges");
        } else {
            h.exportPath = inExportDir((tvr ? QStringLiteral("tvr_") : QString()) + stem);
            h.loggedName = stem + ".csv";
            h.protocolMode =
                tvr ? QStringLiteral("rep_protokoll_bew_dw_tv") : QStringLiteral("rep_protokoll_bew_korvina");
        }
        break;
    }
    }
    return h;
}

void openHandoverSelection(DmLt& dm, const Handover& h) {
    const QString nr = typeNumber(dm);
    QString sql;
    QVariantList binds{nr};
    if (h.list && h.receiver != Receiver::Municipal) {
        // candidates with their type, of all areas or of the chosen one
        sql = QStringLiteral("SELECT %1 FROM bew b, wahlart w WHERE b.wa_nr = ?1 AND w.nr = ?1")
                  .arg(selectList(kWithType));
        if (h.oneArea) {
            sql += QStringLiteral(" AND b.wk_nr = ?2");
            binds << h.area;
        }
        sql += QStringLiteral(" ORDER BY b.wk_nr, b.bew_nr, b.nr");
    } else {
        // candidates with type and trusted persons: of their own area in a list election; in a
        // direct election every candidate with every trusted-person row of the type
        sql = QStringLiteral("SELECT %1 FROM bew b, wahlart w, vtp v WHERE b.wa_nr = ?1 AND v.wa_nr = ?1 "
                             "AND w.nr = ?1")
                  .arg(selectList(kWithTrustedPersons));
        if (h.list)
            sql += QStringLiteral(" AND v.wk_nr = b.wk_nr");
        sql += h.receiver == Receiver::Municipal
                   ? QStringLiteral(" ORDER BY b.wk_nr, b.bew_nr, b.nr, v.rowid")
                   : QStringLiteral(" ORDER BY b.nr, v.rowid");
    }
    dm.q_wvs_export_1.setStore(&dm.tvw_work);
    dm.q_wvs_export_1.setSql(sql, binds);
    dm.q_wvs_export_1.open();
}

QStringList writeHandoverFile(DmLt& dm, Receiver receiver, const QString& path) {
    Query& q = dm.q_wvs_export_1;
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
    return exportedRecords(dm, csv.lossyRows());
}

QStringList exportedRecords(DmLt& dm, const QList<int>& rows) {
    QStringList records;
    for (int row : rows)
        records << dm.q_wvs_export_1.text(row - 1, QStringLiteral("bew_nachname")) + QStringLiteral(", ") +
                       dm.q_wvs_export_1.text(row - 1, QStringLiteral("bew_vorname"));
    return records;
}

void writeExportLog(DmLt& dm, const QString& loggedName, const QString& kindText) {
    Store& store = dm.tvw_work;
    Table* log = dm.T_export;
    log->close();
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
        Store::Transaction tx(store);
        store.dropTable(log->fileName());
        store.createTable(
            TableDef::parse(log->fileName(), QStringLiteral("datei_name:250; datei_datum:12; "
                                                            "datei_uhrzeit:12; datei_typ:250")));
        RowAppender(store, log->fileName(), {"datei_name", "datei_datum", "datei_uhrzeit", "datei_typ"})
            .append({loggedName, shortDate(), longTime(), kindText});
        tx.commit();
    }
}

QString lossyRecordsMessage(const QStringList& records) {
    return QStringLiteral("Einige Zeichen kann die Übergabedatei nicht darstellen; sie wurden durch „?“ "
                          "ersetzt in:\r") +
           records.join(QLatin1Char('\r'));
}

QString shortDate() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString longTime() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

} // namespace tv
