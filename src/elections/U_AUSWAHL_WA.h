#pragma once

#include "core/services.h"
#include "core/window_mode.h"
#include "store/filter.h"

#include <QDialog>

namespace tv {

class DbLookupCombo;
class Table;

// "Auswahl - Wahlart": the chooser of the source election type for the takeovers of an
// election type, an assembly and the trusted persons of a direct election (its request).
// It works on the shared t_wahlart and its cursor; "Weiter" copies from the election type
// current then into the target election type, the one current when the chooser opened, and
// makes the target current again. Its owner is the target window; if that is a
// TakeoverTarget it is told to show the copy.
class TF_AUSWAHL_WA : public QDialog {
    Q_OBJECT
public:
    using Request = TakeoverRequest;
    TF_AUSWAHL_WA(Services services, QWidget* owner, Request request);

    void Button1Click(); // "Weiter"
    void Button2Click(); // "Abbrechen"

    void done(int result) override;

private:
    void FormActivate();
    // assembly and trusted persons: one way, the table and its messages as parameters
    void copyRecord(Table* table, const QStringList& fields, const QString& nothingMessage);
    void returnToTargetElectionType();

    Services m_s;
    Request m_request;
    qint64 m_targetKey = -1;
    DbLookupCombo* m_chooser;
    bool m_narrowedToDirect = false;
    Filter m_filterBefore;
};

} // namespace tv
