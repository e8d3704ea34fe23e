/*
 * Dialog that chooses whether a CSV candidate handover covers the whole election type or one area.
 * The radio choice shows or hides the area panel, whose lookup combo is bound to ds_wahlbereich.
 * FormActivate resets the choice to "all" on construction and again on each show. On start, the
 * area number and key of the current t_wahlbereich row are read before the handover check, and the
 * key is restored afterwards. runCsvHandover runs with the plan for the request's receiver only
 * when the check passes.
 */
#include "exchange/U_AUSWAHL_EXPORT_BEW.h"

#include "core/dm_lt.h"
#include "exchange/export_dialog.h"
#include "exchange/handover.h"
#include "exchange/window_parts.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

TF_AUSWAHL_EXPORT_BEW::TF_AUSWAHL_EXPORT_BEW(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_receiver(request.receiver) {
    setObjectName(QStringLiteral("F_AUSWAHL_EXPORT_BEW"));
    setWindowTitle(QStringLiteral("Auswahl - Export Bewerber"));
    setHelpContext(this, 1061);

    auto* choice = new QGroupBox(this);
    choice->setObjectName(QStringLiteral("rg_1"));
    auto* choiceLayout = new QVBoxLayout(choice);
    m_all = new QRadioButton(QStringLiteral("Alle Bewerber für diese Wahlart exportieren"), choice);
    m_all->setObjectName(QStringLiteral("rb_alle"));
    m_oneArea = new QRadioButton(
        QStringLiteral("Bewerber eines bestimmten Wahlbereichs dieser Wahlart exportieren"), choice);
    m_oneArea->setObjectName(QStringLiteral("rb_wahlbereich"));
    auto* group = new QButtonGroup(choice);
    group->addButton(m_all);
    group->addButton(m_oneArea);
    choiceLayout->addWidget(m_all);
    choiceLayout->addWidget(m_oneArea);

    m_areaPanel = new QWidget(this);
    m_areaPanel->setObjectName(QStringLiteral("p_wahlbereich"));
    auto* areaForm = new QFormLayout(m_areaPanel);
    m_areas = new DbLookupCombo(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"), QStringLiteral("nr"),
                                m_areaPanel);
    m_areas->setObjectName(QStringLiteral("dbcb_1"));
    paintInfoBackground(m_areas);
    areaForm->addRow(QStringLiteral("Auswahl - &Wahlbereich:"), m_areas);

    auto* start = new QPushButton(QStringLiteral("Export starten"), this);
    start->setObjectName(QStringLiteral("ExportStarten"));
    start->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(closeToolbar(this, m_s.prompter));
    layout->addWidget(choice);
    layout->addWidget(m_areaPanel);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(contextLine(this, m_s.dm));

    // Only m_all's toggled signal is connected. The two buttons are exclusive in one group, so
    // every switch toggles m_all and both directions reach choiceChanged.
    connect(m_all, &QRadioButton::toggled, this, [this] { choiceChanged(); });
    connectGuarded(start, &QPushButton::clicked, this, m_s.prompter, [this] { ExportStartenClick(); });
    resize(560, 280);
    // Called here as well as in showEvent, so the panel's visibility matches the choice before the
    // first show.
    FormActivate();
}

void TF_AUSWAHL_EXPORT_BEW::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TF_AUSWAHL_EXPORT_BEW::FormActivate() {
    m_all->setChecked(true);
    choiceChanged();
}

void TF_AUSWAHL_EXPORT_BEW::choiceChanged() { m_areaPanel->setVisible(m_oneArea->isChecked()); }

void TF_AUSWAHL_EXPORT_BEW::ExportStartenClick() {
    DmLt& dm = m_s.dm;
    const bool one = m_oneArea->isChecked();
    // With no area rows the area is empty instead of a field read from no row. The area is passed
    // along with one even when "all" is chosen.
    const QString area =
        dm.t_wahlbereich->isEmpty() ? QString() : dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"));
    // The key is saved before the check so that the same row can be made current again after the
    // check has refiltered the areas.
    const qint64 chosen = dm.t_wahlbereich->key();
    const bool possible = handoverPossible(dm, m_s.prompter, {one, area});
    dm.t_wahlbereich->gotoKey(chosen); // the check filters the areas anew: the choice stays shown
    if (possible)
        runCsvHandover(m_s, this, planHandover(dm, m_receiver, one, area));
}

} // namespace tv
