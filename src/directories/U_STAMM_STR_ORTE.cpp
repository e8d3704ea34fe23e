/*
 * An editing window for the places of the street directory: the base window works on
 * t_stamm_str_orte, a chooser row picks a place by its name and key, and a single field edits that
 * name.
 */
#include "directories/U_STAMM_STR_ORTE.h"

#include "core/dm_lt.h"
#include "ui/db_controls.h"
#include "ui/help.h"

#include <QFormLayout>
#include <QGroupBox>

namespace tv {

TF_STAMM_STR_ORTE::TF_STAMM_STR_ORTE(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_stamm_str_orte, owner) {
    setObjectName(QStringLiteral("F_STAMM_STR_ORTE"));
    setWindowTitle(QStringLiteral("Straßenbestand - Orte"));
    setHelpContext(this, 1051);

    DataSource* ds = &m_s.dm.ds_stamm_str_orte;
    // The chooser and the field share ds_stamm_str_orte, so the field always shows the place
    // chosen.
    addChooserRow(QStringLiteral("&Auswahl:"), ds, QStringLiteral("str_ort"), QStringLiteral("nr"));

    auto* p_1 = new QGroupBox(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* form = new QFormLayout(p_1);
    DbEdit* place = addField(form, QStringLiteral("&Ortsbezeichnung:"), ds, QStringLiteral("str_ort"));
    // At most 100 characters can be typed for a place name.
    place->setMaxLength(100);
    body()->addWidget(p_1);
    addEntryPanel(p_1);
    setFirstEntryField(place);

    resize(560, 220);
    windowCreated();
}

} // namespace tv
