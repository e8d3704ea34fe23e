/*
 * Builds the party editor over the single row of t_stamm. One panel holds the designation and the
 * short designation, the other the logo with its Laden and Leeren buttons. The toolbar is created
 * with all three Toolbar flags off. The logo buttons go through the shared picture chooser and
 * clearPicture with Picture::Logo.
 */
#include "masterdata/U_Stamm_Partei.h"

#include "core/dm_lt.h"
#include "masterdata/U_Stamm_Grafik.h"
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
    // first() is skipped while the row is in edit, so the open edit is kept.
    if (!table()->isEditing()) // opened by the assistant with the row already in edit
        table()->first();

    auto* p_1 = new QGroupBox(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* names = new QFormLayout(p_1);
    DbEdit* p_bez = addField(names, QStringLiteral("Parteibezeichnung:"), ds, QStringLiteral("p_bez"));
    p_bez->setMinimumWidth(360);
    addField(names, QStringLiteral("Kurzbezeichnung:"), ds, QStringLiteral("p_bez_kurz"));
    body()->addWidget(p_1);
    // Each group box is added to the body and then registered as an entry panel; the logo panel
    // below follows the same order.
    addEntryPanel(p_1);
    setFirstEntryField(p_bez);

    auto* p_2 = new QGroupBox(QStringLiteral("Grafik:"), this);
    p_2->setObjectName(QStringLiteral("p_2"));
    auto* graphic = new QVBoxLayout(p_2);
    auto* logo = new DbPictureBox(QStringLiteral("Logo"), ds, QStringLiteral("logo"),
                                  DbPictureBox::Buttons::Beside, p_2);
    logo->image()->setMinimumSize(200, 130);
    graphic->addWidget(logo);
    body()->addWidget(p_2, 1);
    addEntryPanel(p_2);

    connectGuarded(logo->loadButton(), &QPushButton::clicked, this, m_s.prompter, [this] { LadenClick(); });
    // Both buttons run guarded, so their failures are reported through the prompter.
    connectGuarded(logo->clearButton(), &QPushButton::clicked, this, m_s.prompter, [this] { LeerenClick(); });

    resize(560, 380);
    windowCreated();
}

void TF_Stamm_Partei::LadenClick() {
    loadChosenPicture(m_s, Picture::Logo, this);
    // refreshView shows the logo the chooser wrote; it also runs when nothing was chosen.
    refreshView();
}

void TF_Stamm_Partei::LeerenClick() { clearPicture(m_s.dm, Picture::Logo); }

} // namespace tv
