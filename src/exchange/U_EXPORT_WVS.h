#pragma once

#include "core/services.h"
#include "core/user_files.h"

#include <QDialog>

class QGridLayout;
class QGroupBox;

namespace tv {

// "Tessavon (P) - Export- und Sicherungsfunktionen": hands the candidates of the active
// election type over (municipal module, free export, TVR, KORVINA), exports the master data
// of the organisation's election types and backs up the active type.
class TF_EXPORT_WVS : public QDialog {
    Q_OBJECT
public:
    explicit TF_EXPORT_WVS(Services services, QWidget* owner = nullptr);

    void GemeindeClick();
    void FreiClick();
    void TvrClick();
    void KorvinaClick();
    void StammKwClick();
    void StammDwClick();
    void SicherungClick();

private:
    QGroupBox* buildHandoverGroup();
    QGroupBox* buildMasterDataGroup();
    QGroupBox* buildBackupGroup();
    void csvHandover(int receiver);
    // Asks for the job's target, proposing the name; empty when the user did not confirm one.
    QString chooseTarget(FileJob job, const QString& proposedName);

    Services m_s;
    QString m_mdNr; // the organisation and type when the window opened
    QString m_typeNr;
};

} // namespace tv
