/*
 * Main export window. Its three groups of job rows start the candidate handovers, the master-data
 * exports and the backup of the active election type. The municipal handover checks, plans,
 * queries and writes its file, logs it and announces it, then opens the protocol window with the
 * same shared rows. TVR and KORVINA share csvHandover, which sends list elections to the area
 * chooser and hands direct elections over at once. The master-data and backup jobs ask
 * TF_EXPORT_VERZ for a target, do nothing when none is confirmed, and use the organisation and
 * type numbers read when the window opened.
 */
#include "exchange/U_EXPORT_WVS.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/user_files.h"
#include "exchange/export_dialog.h"
#include "exchange/handover.h"
#include "exchange/master_data.h"
#include "exchange/window_parts.h"
#include "store/sql.h"
#include "ui/help.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TF_EXPORT_WVS::TF_EXPORT_WVS(Services services, QWidget* owner) : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_EXPORT_WVS"));
    setWindowTitle(QStringLiteral("Tessavon (P) - Export- und Sicherungsfunktionen"));
    setHelpContext(this, 1060);
    DmLt& dm = m_s.dm;
    // Read once here, so a change of organisation or type while the window is open does not reach
    // the master-data export or the backup.
    m_mdNr = dm.t_mandant->text(QStringLiteral("md_nr"));
    m_typeNr = dm.t_wahlart->text(QStringLiteral("nr"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(closeToolbar(this, m_s.prompter));
    layout->addWidget(buildHandoverGroup());
    layout->addWidget(buildMasterDataGroup());
    layout->addWidget(buildBackupGroup());
    layout->addStretch(1);
    layout->addWidget(contextLine(this, dm));
    // The width is fixed; the height comes from the size hint after all groups are added.
    resize(760, sizeHint().height());
}

QGroupBox* TF_EXPORT_WVS::buildHandoverGroup() {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    // Four buttons of the same caption: each is announced with its receiver.
    const QString caption = QStringLiteral("Export - Bewerber");
    // The accessible name of the widget addJobRow returns is extended with the receiver, so that
    // row 2, for example, is announced as "Export - Bewerber (TVR)".
    auto addHandoverRow = [&](int row, const char* name, const QString& receiver, const QString& text,
                              std::function<void()> job) {
        addJobRow(grid, row, this, m_s.prompter, name, caption, text, std::move(job))
            ->setAccessibleName(caption + QStringLiteral(" (") + receiver + QLatin1Char(')'));
    };
    addHandoverRow(
        0, "ExportGemeinde", QStringLiteral("Tessavon Gemeinde"),
        QStringLiteral("Zur Übergabe an das Modul Tessavon Ihrer Gemeindebehörde - (Excel-Datei)."),
        [this] { GemeindeClick(); });
    addHandoverRow(1, "ExportFrei", QStringLiteral("frei"),
                   QStringLiteral("Freie Feld- und Exportdefinition."), [this] { FreiClick(); });
    addHandoverRow(2, "ExportTvr", QStringLiteral("TVR"),
                   QStringLiteral("Zur Übergabe an die Wahlauswertung ZENSTAT (Fa. TVR) - (CSV-Datei)."),
                   [this] { TvrClick(); });
    addHandoverRow(3, "ExportKorvina", QStringLiteral("KORVINA"),
                   QStringLiteral("Zur Übergabe an die Wahlauswertung KORVINA (Fa. Haldorn) - (CSV-Datei)."),
                   [this] { KorvinaClick(); });
    return group;
}

QGroupBox* TF_EXPORT_WVS::buildMasterDataGroup() {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    const QString text = QStringLiteral("Zur Übergabe der Wahl- und Behördendaten an Ihre Parteien - "
                                        "(Excel-Datei).\nFunktion für die Wahlleitung !");
    addJobRow(grid, 0, this, m_s.prompter, "ExportStammKw",
              QStringLiteral("Export - Stammdaten\n(Wahl zu den Vertretungen)"), text,
              [this] { StammKwClick(); });
    addJobRow(grid, 1, this, m_s.prompter, "ExportStammDw",
              QStringLiteral("Export - Stammdaten\n(Direktwahlen)"), text, [this] { StammDwClick(); });
    return group;
}

QGroupBox* TF_EXPORT_WVS::buildBackupGroup() {
    auto* group = new QGroupBox(QStringLiteral("Sicherungsfunktionen:"), this);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    addJobRow(
        grid, 0, this, m_s.prompter, "Sicherung", QStringLiteral("Aktive Wahlart sichern"),
        QStringLiteral("Sicherung der aktiven Wahlart - zur Übermittlung und Prüfung der erfassten Daten "
                       "(Excel-Datei)."),
        [this] { SicherungClick(); });
    return group;
}

void TF_EXPORT_WVS::GemeindeClick() {
    DmLt& dm = m_s.dm;
    if (!handoverPossible(dm, m_s.prompter))
        return;
    const Handover h = planHandover(dm, Receiver::Municipal);
    // The query is held by a shared pointer so that the protocol window opened below gets the same
    // rows the file was written from.
    const auto rows = std::make_shared<const Query>(handoverSelection(dm, h));
    writeHandoverFile(*rows, Receiver::Municipal, h.exportPath);
    writeExportLog(dm, h.exportPath, h.kindText);
    announceWrittenFile(m_s.prompter, FileJob::Handover,
                        QStringLiteral("Die Übergabedatei wurde geschrieben."), h.exportPath);
    openWith(m_s.host, window_id::TF_DRUCK_PROTOKOLL, ProtocolRequest{h.protocol, rows}, this);
}

void TF_EXPORT_WVS::csvHandover(int receiver) {
    DmLt& dm = m_s.dm;
    // Any wahlbereich other than "N", an empty one included, counts as a list election.
    const bool list = dm.t_wahlart->text(QStringLiteral("wahlbereich")) != QLatin1String("N");
    // A list election's trusted persons are checked for the areas chosen in the chooser.
    if (!handoverPossible(dm, m_s.prompter, {}, !list))
        return;
    // The receiver comes in as an int and is cast back here; TvrClick and KorvinaClick pass the
    // enum's own values.
    const auto r = Receiver(receiver);
    if (list) {
        // For a list election the area chooser runs the handover itself, so this method ends here.
        openWith(m_s.host, window_id::TF_AUSWAHL_EXPORT_BEW, CsvHandoverRequest{r}, this);
        return;
    }
    runCsvHandover(m_s, this, planHandover(dm, r));
}

void TF_EXPORT_WVS::TvrClick() { csvHandover(int(Receiver::Tvr)); }
void TF_EXPORT_WVS::KorvinaClick() { csvHandover(int(Receiver::Korvina)); }

void TF_EXPORT_WVS::FreiClick() {
    DmLt& dm = m_s.dm;
    // Takes the current area row. With no area rows the query is bound to an empty wk_nr.
    const QString area =
        dm.t_wahlbereich->isEmpty() ? QString() : dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"));
    // Ordered by the expression orderAsNumber builds from b.bew_nr, then by b.nr for equal values.
    auto rows = std::make_shared<Query>(
        &dm.tvw_work,
        QStringLiteral("SELECT * FROM bew b WHERE b.wa_nr = ? AND b.wk_nr = ? ORDER BY %1, b.nr")
            .arg(orderAsNumber(QStringLiteral("b.bew_nr"))),
        QVariantList{dm.t_wahlart->text(QStringLiteral("nr")), area});
    rows->open();
    ExportRequest request;
    request.rows = rows;
    request.proposedPath =
        joinPath(startDirectory(FileJob::FreeExport), QStringLiteral("\\Bewerber_") + nameStem(dm));
    request.fields = rows->fieldNames();
    const std::optional<ExportResult> done =
        ask<ExportResult>(m_s.host, window_id::ExportDialog, request, this);
    // A message appears only when rows are reported as lossy. A cancelled dialog gives no result
    // and says nothing.
    if (done && !done->lossyRows.isEmpty())
        m_s.prompter.information(lossyRecordsMessage(exportedRecords(*rows, done->lossyRows)));
}

QString TF_EXPORT_WVS::chooseTarget(FileJob job, const QString& proposedName) {
    // value_or turns a cancelled chooser into an empty path, which every caller treats as nothing
    // to do.
    return ask<QString>(m_s.host, window_id::TF_EXPORT_VERZ, ExportTargetRequest{job, proposedName}, this)
        .value_or(QString());
}

void TF_EXPORT_WVS::StammKwClick() {
    // The two master-data jobs differ only in MasterKind, which selects the proposed file name and
    // the export.
    const QString path = chooseTarget(FileJob::MasterData, masterDataFileName(MasterKind::List));
    if (path.isEmpty())
        return;
    exportMasterData(m_s.dm, MasterKind::List, m_mdNr, path);
    m_s.prompter.fileWritten(QStringLiteral("EXPORT BEENDET !"), path);
}

void TF_EXPORT_WVS::StammDwClick() {
    const QString path = chooseTarget(FileJob::MasterData, masterDataFileName(MasterKind::Direct));
    if (path.isEmpty())
        return;
    exportMasterData(m_s.dm, MasterKind::Direct, m_mdNr, path);
    m_s.prompter.fileWritten(QStringLiteral("EXPORT BEENDET !"), path);
}

void TF_EXPORT_WVS::SicherungClick() {
    const QString path = chooseTarget(FileJob::Backup, backupFileName(m_s.dm));
    if (path.isEmpty())
        return;
    // Backs up m_typeNr, the type that was active when the window opened, which may no longer be
    // the current t_wahlart row.
    backupElectionType(m_s.dm, m_typeNr, path);
    m_s.prompter.fileWritten(QStringLiteral("SICHERUNG BEENDET !"), path);
}

} // namespace tv
