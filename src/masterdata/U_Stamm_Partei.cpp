#include "masterdata/U_Stamm_Partei.h"

#include "core/dm_lt.h"
#include "masterdata/picture_target.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TF_Stamm_Partei::TF_Stamm_Partei(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_stamm, owner, Toolbar{false, false, false}) {
    setObjectName(QStringLiteral("F_Stamm_Partei"));
    setWindowTitle(QStringLiteral("Stammdaten - Parteibezeichnung"));
    setHelpContext(this, 1020);
    paintInfoBackground(statusBar());
    DataSource* ds = &m_s.dm.ds_stamm;
    if (!table()->isEditing()) // opened by the assistant with the row already in edit
        table()->first();

    auto* p_1 = new QGroupBox(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* names = new QFormLayout(p_1);
    auto* p_bez = new DbEdit(ds, QStringLiteral("p_bez"), p_1);
    p_bez->setMinimumWidth(360);
    names->addRow(QStringLiteral("Parteibezeichnung:"), p_bez);
    names->addRow(QStringLiteral("Kurzbezeichnung:"), new DbEdit(ds, QStringLiteral("p_bez_kurz"), p_1));
    body()->addWidget(p_1);
    addEntryPanel(p_1);
    setFirstEntryField(p_bez);

    auto* p_2 = new QGroupBox(QStringLiteral("Grafik:"), this);
    p_2->setObjectName(QStringLiteral("p_2"));
    auto* graphic = new QHBoxLayout(p_2);
    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(new QLabel(QStringLiteral("Logo"), p_2));
    auto* logo = new DbImage(ds, QStringLiteral("logo"), p_2);
    logo->setFrameShape(QFrame::StyledPanel);
    logo->setMinimumSize(200, 130);
    logoColumn->addWidget(logo, 1);
    graphic->addLayout(logoColumn, 1);
    auto* buttons = new QVBoxLayout;
    auto* laden = new QPushButton(QStringLiteral("Laden"), p_2);
    laden->setObjectName(QStringLiteral("Laden"));
    laden->setAutoDefault(false);
    auto* leeren = new QPushButton(QStringLiteral("Leeren"), p_2);
    leeren->setObjectName(QStringLiteral("Leeren"));
    leeren->setAutoDefault(false);
    buttons->addWidget(laden);
    buttons->addWidget(leeren);
    buttons->addStretch(1);
    graphic->addLayout(buttons);
    body()->addWidget(p_2, 1);
    addEntryPanel(p_2);

    connectGuarded(laden, &QPushButton::clicked, this, m_s.prompter, [this] { LadenClick(); });
    connectGuarded(leeren, &QPushButton::clicked, this, m_s.prompter, [this] { LeerenClick(); });

    resize(560, 380);
    windowCreated();
}

void TF_Stamm_Partei::LadenClick() {
    m_s.dm.ctx_mode = kLogoTarget;
    openWindow(QStringLiteral("TF_Stamm_Grafik"));
}

void TF_Stamm_Partei::LeerenClick() { clearPicture(m_s.dm, kLogoTarget); }

} // namespace tv
