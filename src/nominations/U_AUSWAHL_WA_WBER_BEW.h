#pragma once

#include "core/services.h"
#include "core/window_mode.h"
#include "nominations/candidates.h"

#include <QDialog>

class QPushButton;

namespace tv {

class DbLookupCombo;

// "Auswahl - Wahlart/Wahlbereich/Bewerber": the takeover of a candidate of a list election
// of the organisation into the candidate window that opened it: into the current area of a
// list election, or into a direct election (the request's TakeoverCandidatesDirect).
// The three choosers move the shared cursors of t_wahlart, t_wahlbereich and t_bew; on
// closing the tables are returned to the target, with a copy current.
class TF_AUSWAHL_WA_WBER_BEW : public QDialog {
    Q_OBJECT
public:
    using Request = TakeoverRequest;
    TF_AUSWAHL_WA_WBER_BEW(Services services, QWidget* owner, Request request);

    void dbcb_1Click();  // election type chosen
    void dbcb_2Click();  // area chosen
    void Button1Click(); // "Weiter"
    void Button2Click(); // "Abbrechen"

    void done(int result) override;

private:
    void FormCreate();
    // Filters the candidates to the chosen area; emptyMessage (if any) when it has none.
    void showCandidates(const QString& emptyMessage);
    void FormDeactivate();

    Services m_s;
    Request m_request;
    CandidateTarget m_target;
    Filter m_typesFilterBefore; // the list of election types the window behind showed
    qint64 m_targetTypeKey = -1;
    qint64 m_targetAreaKey = -1;
    qint64 m_copyKey = -1;
    bool m_restored = false;
    DbLookupCombo* m_types;
    DbLookupCombo* m_areas;
    DbLookupCombo* m_candidates;
    QPushButton* m_weiter;
};

} // namespace tv
