#pragma once

#include "core/services.h"
#include "store/filter.h"

#include <QDialog>

namespace tv {

class DbLookupCombo;
class Table;

// "Auswahl - Wahlart": the chooser of the source election type for the takeovers
// "uebernahme_wa", "uebernahme_vers" and "uebernahme_vtp_dw" (ctx_mode). It works on the
// shared t_wahlart and its cursor; "Weiter" copies from the election type current then
// into the target that ctx_target_wa_nr names, and makes the target current again
// (ctx_wa_pos). Its owner is the target window; if that is a TakeoverTarget it is told
// to show the copy.
class TF_AUSWAHL_WA : public QDialog {
    Q_OBJECT
public:
    explicit TF_AUSWAHL_WA(Services services, QWidget* owner = nullptr);

    void Button1Click(); // "Weiter"
    void Button2Click(); // "Abbrechen"

    void done(int result) override;

private:
    void FormActivate();
    // assembly and trusted persons: one way, the table and its messages as parameters
    void copyRecord(Table* table, const QStringList& fields, QString& positionValue,
                    const QString& nothingMessage);
    void returnToTargetElectionType();

    Services m_s;
    DbLookupCombo* m_chooser;
    bool m_narrowedToDirect = false;
    Filter m_filterBefore;
};

} // namespace tv
