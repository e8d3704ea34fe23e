/*
 * Dialog that lists the areas of the current election type and runs the requested area job for the
 * chosen area. The constructor builds the list and the two buttons, then fills the list once
 * through FormActivate.
 */
#include "reports/U_AUSWAHL_WBER.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/chooser_frame.h"
#include "reports/program_output.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

namespace tv {

TF_AUSWAHL_WBER::TF_AUSWAHL_WBER(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_job(std::move(request)),
      m_out(programOutput(services.dm, services.prompter, this)) {
    setObjectName(QStringLiteral("F_AUSWAHL_WBER"));
    setWindowTitle(QStringLiteral("Auswahl - Wahlbereich/Wahlkreis"));
    setHelpContext(this, kAreaChooserHelp);
    ChooserFrame frame(this, m_s.prompter,
                       QStringLiteral("Wählen Sie bitte den gewünschten Wahlbereich/Wahlkreis aus:"));
    m_areas = frame.addList(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"), QStringLiteral("dbcb_1"));
    frame.addButtons([this] { Button1Click(); }, [this] { Button2Click(); });
    // FormActivate runs here under guard with the prompter, after the list and buttons exist.
    guard(m_s.prompter, [this] { FormActivate(); });
}

void TF_AUSWAHL_WBER::FormActivate() { openAreasOfType(m_s.dm, m_s.prompter); }

void TF_AUSWAHL_WBER::Button1Click() {
    // With no area to choose, "Weiter" does nothing and the dialog stays open.
    if (m_s.dm.t_wahlbereich->isEmpty())
        return;
    runForArea(m_s.dm, m_s.prompter, m_out, m_job);
}

void TF_AUSWAHL_WBER::Button2Click() { reject(); }

} // namespace tv
