#pragma once

#include "core/services.h"
#include "core/window_mode.h"
#include "store/filter.h"

#include <QDialog>

class QPushButton;

namespace tv {

class DbLookupCombo;

// "Auswahl - Wahlart/Wahlbereich": the chooser of the source election type and area for
// the takeover of trusted persons into an area of a list election (its request names the
// target election type and area). It offers the organisation's list elections and their
// areas over the shared tables; "Weiter" copies both persons of the chosen area into the
// target. Closing makes the target election type, area and (after a copy)
// the new record current again. Its owner is the target window; if that is a
// TakeoverTarget it is told to show the copy.
class TF_AUSWAHL_WA_WBER : public QDialog {
    Q_OBJECT
public:
    using Request = TakeoverRequest;
    TF_AUSWAHL_WA_WBER(Services services, QWidget* owner, Request request);

    void dbcb_1Click();  // an election type chosen
    void Button1Click(); // "Weiter"
    void Button2Click(); // "Abbrechen"

    void done(int result) override;

private:
    void FormActivate();
    bool showAreasOfChosenType();
    void allowContinuing(bool on);
    void returnToTarget();

    Services m_s;
    Request m_request;
    DbLookupCombo* m_types;
    DbLookupCombo* m_areas;
    QPushButton* m_weiter;
    Filter m_typesFilterBefore;
    qint64 m_copyKey = -1;
    bool m_closed = false;
};

} // namespace tv
