#pragma once

#include "core/services.h"
#include "reports/form_runs.h"

#include <QDialog>

namespace tv {

class DbLookupCombo;

// "Auswahl - Wahlbereich/Wahlkreis - Bewerber": the area and the candidate for a single
// form. "Weiter" prints the requested form for the chosen candidate (052/561, 052/562) or
// fills the blank 052/562 from the form data; the chooser stays open for further
// candidates until "Abbrechen".
class TF_AUSWAHL_WBER_BEW : public QDialog {
    Q_OBJECT
public:
    using Request = CandidateRun;
    TF_AUSWAHL_WBER_BEW(Services services, QWidget* owner, Request request);
    void setOutput(ReportOutput output) { m_out = std::move(output); }

    void dbcb_1Click();  // another area: its candidates, the first current
    void Button1Click(); // "Weiter"
    void Button2Click(); // "Abbrechen"

private:
    void FormActivate();
    void printForCandidate(const CatalogueForm& form);

    Services m_s;
    Request m_job;
    ReportOutput m_out;
    DbLookupCombo* m_areas;
    DbLookupCombo* m_candidates;
};

} // namespace tv
