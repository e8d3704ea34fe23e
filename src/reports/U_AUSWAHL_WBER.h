#pragma once

#include "core/services.h"
#include "reports/form_runs.h"

#include <QDialog>

namespace tv {

class DbLookupCombo;

// "Auswahl - Wahlbereich/Wahlkreis": the area for a form or letter of a list election with
// several areas. "Weiter" sets the filters of the requested form or letter for the chosen
// area and runs its template; the chooser stays open for further areas until "Abbrechen".
class TF_AUSWAHL_WBER : public QDialog {
    Q_OBJECT
public:
    using Request = AreaRun;
    TF_AUSWAHL_WBER(Services services, QWidget* owner, Request request);
    void setOutput(ReportOutput output) { m_out = std::move(output); }

    void Button1Click(); // "Weiter"
    void Button2Click(); // "Abbrechen"

private:
    void FormActivate();

    Services m_s;
    Request m_job;
    ReportOutput m_out;
    DbLookupCombo* m_areas;
};

} // namespace tv
