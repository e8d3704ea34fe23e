#include "masterdata/U_Stamm_Mandant.h"

#include "core/dm_lt.h"
#include "masterdata/organisation_delete.h"
#include "masterdata/picture_target.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

TF_Stamm_Mandant::TF_Stamm_Mandant(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_mandant, owner) {
    setObjectName(QStringLiteral("F_Stamm_Mandant"));
    setWindowTitle(QStringLiteral("Stammdaten - Parteiorganisationen"));
    setHelpContext(this, 1021);
    paintInfoBackground(statusBar());
    DataSource* ds = &m_s.dm.ds_mandant;

    auto* chooserRow = new QHBoxLayout;
    auto* auswahl = new QLabel(QStringLiteral("Auswahl:"), this);
    auto* dbcb_1 = new DbLookupCombo(ds, QStringLiteral("auswahl"), QStringLiteral("md_nr"), this);
    dbcb_1->setObjectName(QStringLiteral("dbcb_1"));
    dbcb_1->setMinimumWidth(360);
    auswahl->setBuddy(dbcb_1);
    auto* nrLabel = new QLabel(QStringLiteral("Organisation-Nr.:"), this);
    auto* md_nr = new DbText(ds, QStringLiteral("md_nr"), this);
    md_nr->setFrameShape(QFrame::StyledPanel);
    md_nr->setMinimumWidth(60);
    chooserRow->addWidget(auswahl);
    chooserRow->addWidget(dbcb_1, 1);
    chooserRow->addSpacing(16);
    chooserRow->addWidget(nrLabel);
    chooserRow->addWidget(md_nr);
    body()->addLayout(chooserRow);
    setChooser(dbcb_1);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("Angaben zur Parteiorganisation"));
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 3);

    auto panel = [&](const char* name, const char* title, QBoxLayout* into) {
        auto* box = new QGroupBox(QString::fromUtf8(title), page);
        box->setObjectName(QLatin1String(name));
        into->addWidget(box);
        addEntryPanel(box);
        return box;
    };
    auto edit = [&](QWidget* parent, const char* field) {
        return new DbEdit(ds, QLatin1String(field), parent);
    };

    QGroupBox* p_1 = panel("p_1", "Adressdaten:", left);
    auto* address = new QFormLayout(p_1);
    QWidget* bezeichnung = edit(p_1, "beh_bez_01");
    address->addRow(QStringLiteral("Bezeichnung:"), bezeichnung);
    address->addRow(QStringLiteral("Zusatzbezeichnung:"), edit(p_1, "beh_bez_02"));
    address->addRow(QStringLiteral("Straße:"), edit(p_1, "beh_str"));
    auto* plzOrt = new QHBoxLayout;
    QWidget* plz = edit(p_1, "beh_plz");
    plz->setMaximumWidth(70);
    plzOrt->addWidget(plz);
    plzOrt->addWidget(edit(p_1, "beh_ort"), 1);
    address->addRow(QStringLiteral("PLZ/Ort:"), plzOrt);
    if (auto* label = qobject_cast<QLabel*>(address->labelForField(plzOrt)))
        label->setBuddy(plz);
    setFirstEntryField(bezeichnung);

    QGroupBox* p_2 = panel("p_2", "Zusatzangaben:", left);
    auto* contact = new QFormLayout(p_2);
    contact->addRow(QStringLiteral("Telefon:"), edit(p_2, "telefon"));
    contact->addRow(QStringLiteral("Telefax:"), edit(p_2, "telefax"));
    contact->addRow(QStringLiteral("E-Mail:"), edit(p_2, "email"));
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 2);
    QGroupBox* p_3 = panel("p_3", "Grafik:", right);
    auto* graphic = new QVBoxLayout(p_3);
    graphic->addWidget(new QLabel(QStringLiteral("Unterschrift"), p_3));
    auto* signature = new DbImage(ds, QStringLiteral("unterschrift_graph"), p_3);
    signature->setFrameShape(QFrame::StyledPanel);
    signature->setMinimumSize(220, 110);
    graphic->addWidget(signature, 1);
    auto* pictureButtons = new QHBoxLayout;
    auto* laden = new QPushButton(QStringLiteral("Laden"), p_3);
    laden->setObjectName(QStringLiteral("Laden"));
    laden->setAutoDefault(false);
    auto* leeren = new QPushButton(QStringLiteral("Leeren"), p_3);
    leeren->setObjectName(QStringLiteral("Leeren"));
    leeren->setAutoDefault(false);
    pictureButtons->addWidget(laden);
    pictureButtons->addWidget(leeren);
    pictureButtons->addStretch(1);
    graphic->addLayout(pictureButtons);
    auto* textLabel = new QLabel(QStringLiteral("Unterschrift im Textformat"), p_3);
    graphic->addWidget(textLabel);
    QWidget* signatureText = edit(p_3, "unterschrift_text");
    textLabel->setBuddy(signatureText);
    graphic->addWidget(signatureText);
    body()->addWidget(pages, 1);

    connectGuarded(laden, &QPushButton::clicked, this, m_s.prompter, [this] { LadenClick(); });
    connectGuarded(leeren, &QPushButton::clicked, this, m_s.prompter, [this] { LeerenClick(); });

    resize(900, 480);
    windowCreated();
}

// The new row's md_nr comes from the store at the post, so its text copy holds the number
// from the next save on.
void TF_Stamm_Mandant::fillDerivedFields() {
    Table* t = table();
    t->setText(QStringLiteral("md_nr_txt"), t->text(QStringLiteral("md_nr")));
    t->setText(QStringLiteral("auswahl"), t->text(QStringLiteral("beh_bez_01")) + QLatin1Char(' ') +
                                              t->text(QStringLiteral("beh_bez_02")));
}

bool TF_Stamm_Mandant::deleteCurrent() {
    if (!m_s.prompter.warningYesNo(QStringLiteral(
            "Datensatz wirklich löschen ?\rAlle Daten für diese Organisation werden gelöscht !'")))
        return false;
    if (!m_s.prompter.confirmYesCancel(
            QStringLiteral("Bestätigen Sie bitte nochmals die Löschung aller Daten für diese Organisation!")))
        return false;
    deleteOrganisation(m_s.dm);
    return true;
}

void TF_Stamm_Mandant::LadenClick() {
    m_s.dm.ctx_mode = kSignatureTarget;
    openWindow(QStringLiteral("TF_Stamm_Grafik"));
}

void TF_Stamm_Mandant::LeerenClick() { clearPicture(m_s.dm, kSignatureTarget); }

} // namespace tv
