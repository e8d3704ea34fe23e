/*
 * Builds the organisation editor over t_mandant. A chooser row picks organisations by their
 * auswahl text, and one tab holds the address and contact panels and a signature panel with a
 * picture and a text. Each save refills md_nr_txt and auswahl from other fields. Deleting asks
 * twice before deleteOrganisation removes the organisation with its election data. The signature's
 * Laden and Leeren buttons go through the shared picture chooser and clearPicture.
 */
#include "masterdata/U_Stamm_Mandant.h"

#include "core/dm_lt.h"
#include "masterdata/U_Stamm_Grafik.h"
#include "masterdata/organisation_delete.h"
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

    // The chooser lists the auswahl texts and picks by md_nr; fillDerivedFields rebuilds auswahl
    // from the two name lines.
    addChooserRow(QStringLiteral("Auswahl:"), ds, QStringLiteral("auswahl"), QStringLiteral("md_nr"));
    auto* md_nr = new DbText(ds, QStringLiteral("md_nr"), this);
    md_nr->setFrameShape(QFrame::StyledPanel);
    md_nr->setMinimumWidth(60);
    chooserRow()->addSpacing(16);
    chooserRow()->addWidget(new QLabel(QStringLiteral("Organisation-Nr.:"), this));
    // The number sits in the chooser row, outside the entry panels.
    chooserRow()->addWidget(md_nr);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("Angaben zur Parteiorganisation"));
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 3);

    // Creates a titled group box on the tab page, adds it to the given column and registers it
    // with addEntryPanel.
    auto panel = [&](const char* name, const char* title, QBoxLayout* into) {
        auto* box = new QGroupBox(QString::fromUtf8(title), page);
        box->setObjectName(QLatin1String(name));
        into->addWidget(box);
        addEntryPanel(box);
        return box;
    };
    auto edit = [&](QFormLayout* form, const char* caption, const char* field) {
        return addField(form, QString::fromUtf8(caption), ds, QLatin1String(field));
    };

    QGroupBox* p_1 = panel("p_1", "Adressdaten:", left);
    auto* address = new QFormLayout(p_1);
    // The first entry field is beh_bez_01, which also leads the auswahl text.
    setFirstEntryField(edit(address, "Bezeichnung:", "beh_bez_01"));
    edit(address, "Zusatzbezeichnung:", "beh_bez_02");
    edit(address, "Straße:", "beh_str");
    auto* plzOrt = new QHBoxLayout;
    auto* plz = new DbEdit(ds, QStringLiteral("beh_plz"), p_1);
    plz->setMaximumWidth(70);
    plzOrt->addWidget(plz);
    auto* ort = new DbEdit(ds, QStringLiteral("beh_ort"), p_1);
    ort->setAccessibleName(QStringLiteral("Ort:"));
    plzOrt->addWidget(ort, 1);
    // PLZ and Ort share one captioned row built around the plz edit, so Ort is given its own
    // accessible name above.
    addField(address, QStringLiteral("PLZ/Ort:"), plzOrt, plz);

    QGroupBox* p_2 = panel("p_2", "Zusatzangaben:", left);
    auto* contact = new QFormLayout(p_2);
    edit(contact, "Telefon:", "telefon");
    edit(contact, "Telefax:", "telefax");
    edit(contact, "E-Mail:", "email");
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 2);
    QGroupBox* p_3 = panel("p_3", "Grafik:", right);
    auto* graphic = new QVBoxLayout(p_3);
    auto* signature =
        new DbPictureBox(QStringLiteral("Unterschrift"), ds, QStringLiteral("unterschrift_graph"),
                         DbPictureBox::Buttons::Below, p_3);
    signature->image()->setMinimumSize(220, 110);
    graphic->addWidget(signature, 1);
    auto* textLabel = new QLabel(QStringLiteral("Unterschrift im Textformat"), p_3);
    graphic->addWidget(textLabel);
    auto* signatureText = new DbEdit(ds, QStringLiteral("unterschrift_text"), p_3);
    // As the label's buddy, the text edit takes the label as its caption.
    textLabel->setBuddy(signatureText);
    graphic->addWidget(signatureText);
    body()->addWidget(pages, 1);

    // Both picture buttons run guarded, so a failed load or clear is reported through the
    // prompter.
    connectGuarded(signature->loadButton(), &QPushButton::clicked, this, m_s.prompter,
                   [this] { LadenClick(); });
    connectGuarded(signature->clearButton(), &QPushButton::clicked, this, m_s.prompter,
                   [this] { LeerenClick(); });

    resize(900, 480);
    windowCreated();
}

// The new row's md_nr comes from the store at the post, so its text copy holds the number
// from the next save on.
void TF_Stamm_Mandant::fillDerivedFields() {
    Table* t = table();
    t->setText(QStringLiteral("md_nr_txt"), t->text(QStringLiteral("md_nr")));
    // auswahl is the two name lines joined by one space. For example, "Kreisverband" and "Nord"
    // give "Kreisverband Nord"; an empty second line leaves a trailing space.
    t->setText(QStringLiteral("auswahl"), t->text(QStringLiteral("beh_bez_01")) + QLatin1Char(' ') +
                                              t->text(QStringLiteral("beh_bez_02")));
}

bool TF_Stamm_Mandant::deleteCurrent() {
    // Both questions must be answered yes; either refusal returns false and nothing is deleted.
    if (!m_s.prompter.deletionYesNo(QStringLiteral(
            "Datensatz wirklich löschen ?\rAlle Daten für diese Organisation werden gelöscht !")))
        return false;
    if (!m_s.prompter.deletionYesCancel(
            QStringLiteral("Bestätigen Sie bitte nochmals die Löschung aller Daten für diese Organisation!")))
        return false;
    // deleteOrganisation works on the current mandant row; returning true reports that the
    // deletion happened.
    deleteOrganisation(m_s.dm);
    return true;
}

void TF_Stamm_Mandant::LadenClick() {
    loadChosenPicture(m_s, Picture::Signature, this);
    // The view is refreshed once the chooser is closed, so a new signature appears; it also runs
    // when nothing was chosen.
    refreshView();
}

// Unlike LadenClick, no refreshView follows here.
void TF_Stamm_Mandant::LeerenClick() { clearPicture(m_s.dm, Picture::Signature); }

} // namespace tv
