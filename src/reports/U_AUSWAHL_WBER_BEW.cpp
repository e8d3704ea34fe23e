/*
 * Dialog with two linked lists, where choosing an area sets the candidate table's filter to that
 * area's block. "Weiter" either fills a form from data or prints the catalogue form for the
 * current candidate. The area filter on t_bew is set when the dialog opens and again after each
 * area choice. After a print, that filter and the candidate chosen before the print are put back.
 */
#include "reports/U_AUSWAHL_WBER_BEW.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/chooser_frame.h"
#include "reports/program_output.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

namespace tv {

TF_AUSWAHL_WBER_BEW::TF_AUSWAHL_WBER_BEW(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_job(std::move(request)),
      m_out(programOutput(services.dm, services.prompter, this)) {
    setObjectName(QStringLiteral("F_AUSWAHL_WBER_BEW"));
    setWindowTitle(QStringLiteral("Auswahl - Wahlbereich/Wahlkreis - Bewerber"));
    setHelpContext(this, kAreaCandidateChooserHelp);
    ChooserFrame frame(this, m_s.prompter,
                       QStringLiteral("Wählen Sie bitte den gewünschten Wahlbereich/Wahlkreis\n"
                                      "und den gewünschten Bewerber aus:"));
    m_areas = frame.addList(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"), QStringLiteral("dbcb_1"),
                            QStringLiteral("&Wahlbereich/Wahlkreis:"));
    m_candidates = frame.addList(&m_s.dm.ds_bew, QStringLiteral("bew_auswahl"), QStringLiteral("dbcb_2"),
                                 QStringLiteral("&Bewerber:"));
    frame.addButtons([this] { Button1Click(); }, [this] { Button2Click(); });
    connectGuarded(m_areas, &DbLookupCombo::chosen, this, m_s.prompter, [this] { dbcb_1Click(); });
    guard(m_s.prompter, [this] { FormActivate(); });
}

void TF_AUSWAHL_WBER_BEW::FormActivate() {
    // The candidate filter is set only when openAreasOfType reports success, so t_bew keeps its
    // earlier filter otherwise.
    if (openAreasOfType(m_s.dm, m_s.prompter))
        m_s.dm.t_bew->setFilter(areaBlock(m_s.dm));
}

void TF_AUSWAHL_WBER_BEW::dbcb_1Click() { m_s.dm.t_bew->setFilter(areaBlock(m_s.dm)); }

void TF_AUSWAHL_WBER_BEW::Button1Click() {
    DmLt& dm = m_s.dm;
    if (dm.t_wahlbereich->isEmpty())
        return;
    // formDataFile takes precedence over formCode. When neither is set, "Weiter" does nothing.
    if (m_job.formDataFile)
        fillFormFromData(dm, m_s.prompter, m_out, m_job.formCode);
    else if (!m_job.formCode.isEmpty())
        printForCandidate(catalogueForm(m_job.formCode));
}

// The form of the one candidate; afterwards the list shows the whole area again with the
// same candidate chosen, also when the report failed.
void TF_AUSWAHL_WBER_BEW::printForCandidate(const CatalogueForm& form) {
    DmLt& dm = m_s.dm;
    // The key is read before the run so that backToArea can return to this candidate once the area
    // filter is set again.
    const qint64 chosen = dm.t_bew->key();
    auto backToArea = [&] {
        dm.t_bew->setFilter(areaBlock(dm));
        dm.t_bew->gotoKey(chosen);
    };
    // Restoring before the rethrow means a failed report still leaves the list on the area. The
    // rethrow still passes the error on to the caller.
    try {
        runCatalogueForm(dm, form, true, [&] { runReport(dm, m_out, form.templateName); });
    } catch (...) {
        backToArea();
        throw;
    }
    backToArea();
}

void TF_AUSWAHL_WBER_BEW::Button2Click() { reject(); }

} // namespace tv
