#include "masterdata/U_STAMM_PROG.h"

#include "core/dm_lt.h"
#include "ui/db_controls.h"
#include "ui/help.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace tv {

TF_STAMM_PROG::TF_STAMM_PROG(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_stamm, owner, Toolbar{false, false, false}) {
    setObjectName(QStringLiteral("F_STAMM_PROG"));
    setWindowTitle(QStringLiteral("Tessavon-P - Programmeinstellungen"));
    setHelpContext(this, 1026);
    if (!table()->isEditing())
        table()->first();

    auto* p_1 = new QGroupBox(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* layout = new QVBoxLayout(p_1);
    auto* streets = new DbCheckBox(QStringLiteral("Straßenbestandsverzeichnisse verwenden !"),
                                   &m_s.dm.ds_stamm, QStringLiteral("str_verz"), p_1);
    layout->addWidget(streets);
    body()->addWidget(p_1);
    addEntryPanel(p_1);
    setFirstEntryField(streets);

    resize(460, 200);
    windowCreated();
}

// The box shows an empty setting unchecked; the entry makes that an explicit "N".
void TF_STAMM_PROG::initEdit() {
    if (table()->text(QStringLiteral("str_verz")).isEmpty())
        table()->setText(QStringLiteral("str_verz"), QStringLiteral("N"));
}

} // namespace tv
