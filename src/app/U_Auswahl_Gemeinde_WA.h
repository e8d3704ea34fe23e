#pragma once

#include "core/services.h"

#include <QDialog>

class QButtonGroup;
class QPushButton;

namespace tv {

class DbLookupCombo;

// "Auswahl - Organisation/Wahlart": chooses the active organisation and election type.
// "Weiter" marks both, so the next start returns to them; "Abbrechen" marks nothing.
class TF_Auswahl_Gemeinde_WA : public QDialog {
    Q_OBJECT
public:
    explicit TF_Auswahl_Gemeinde_WA(Services services, QWidget* owner = nullptr);

    void dbcb_2Click();
    void rg_1Click(int index); // 0 "Kommunalwahlen", 1 "Direktwahlen"
    void WeiterClick();
    void AbbrechenClick();
    void reject() override; // Esc and the close box act as "Abbrechen"

private:
    QString organisationNr();
    void filterOwnAndCommonTypes();
    void showTypes();
    void noTypes();

    Services m_s;
    DbLookupCombo* m_dbcb_1;
    DbLookupCombo* m_dbcb_2;
    QButtonGroup* m_rg_1;
    QPushButton* m_weiter;
    QPushButton* m_abbrechen;
};

} // namespace tv
