/*
 * Import window with three job rows: two master-data imports that differ only in MasterKind, and a
 * restore of a backup. Each job asks the import chooser for a file of its FileJob and does nothing
 * when no file is confirmed. The master-data jobs first run masterImportPossible and open no
 * chooser when it refuses. The chosen path is passed, with the prompter, to importMasterData or
 * restoreElectionType.
 */
#include "exchange/U_IMPORT_WVS.h"
#include "core/window_ids.h"
#include "exchange/import_choice.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "exchange/master_data.h"
#include "exchange/window_parts.h"
#include "ui/help.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tv {

TF_IMPORT_WVS::TF_IMPORT_WVS(Services services, QWidget* owner) : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_IMPORT_WVS"));
    setWindowTitle(QStringLiteral("TESSAVON (P) - Importfunktionen"));
    setHelpContext(this, 1063);

    auto* master = new QGroupBox(this);
    auto* masterGrid = new QGridLayout(master);
    masterGrid->setColumnStretch(1, 1);
    const QString text =
        QStringLiteral("Import der Wahl- und Behördendaten Ihrer Wahlbehörde (Excel-Datei).");
    addJobRow(masterGrid, 0, this, m_s.prompter, "ImportStammKw",
              QStringLiteral("Import - Stammdaten\n(Wahl zu den Vertretungen)"), text,
              [this] { StammKwClick(); });
    addJobRow(masterGrid, 1, this, m_s.prompter, "ImportStammDw",
              QStringLiteral("Import - Stammdaten\n(Direktwahlen)"), text, [this] { StammDwClick(); });

    auto* backup = new QGroupBox(QStringLiteral("Sicherungsfunktionen:"), this);
    auto* backupGrid = new QGridLayout(backup);
    backupGrid->setColumnStretch(1, 1);
    addJobRow(backupGrid, 0, this, m_s.prompter, "Ruecksichern", QStringLiteral("Wahlart rücksichern"),
              QStringLiteral("Rücksicherung einer gesicherten Wahlart (Excel-Datei)."),
              [this] { RuecksichernClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(closeToolbar(this, m_s.prompter));
    layout->addWidget(master);
    layout->addWidget(backup);
    layout->addStretch(1);
    layout->addWidget(contextLine(this, m_s.dm));
    // The width is fixed; the height follows the size hint of the finished layout.
    resize(680, sizeHint().height());
}

QString TF_IMPORT_WVS::chooseFile(FileJob job) {
    const std::optional<ImportChoice> choice =
        ask<ImportChoice>(m_s.host, window_id::TF_IMPORT_VERZ, ImportRequest{job}, this);
    // An unconfirmed chooser yields no ImportChoice. Only its path is used, and an empty path
    // stops every caller.
    return choice ? choice->path : QString();
}

void TF_IMPORT_WVS::StammKwClick() {
    // The check runs before the chooser, so the user is not asked for a file for an import that
    // cannot run.
    if (!masterImportPossible(m_s.dm, m_s.prompter))
        return;
    const QString path = chooseFile(FileJob::MasterData);
    if (!path.isEmpty())
        importMasterData(m_s.dm, m_s.prompter, MasterKind::List, path);
}

void TF_IMPORT_WVS::StammDwClick() {
    if (!masterImportPossible(m_s.dm, m_s.prompter))
        return;
    const QString path = chooseFile(FileJob::MasterData);
    if (!path.isEmpty())
        importMasterData(m_s.dm, m_s.prompter, MasterKind::Direct, path);
}

void TF_IMPORT_WVS::RuecksichernClick() {
    // The restore has no masterImportPossible check; only the file choice decides whether it runs.
    const QString path = chooseFile(FileJob::Backup);
    if (!path.isEmpty())
        restoreElectionType(m_s.dm, m_s.prompter, path);
}

} // namespace tv
