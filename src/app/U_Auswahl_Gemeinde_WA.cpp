/*
 * Dialog that picks the active organisation and election type. Its combos and text fields show the
 * DmLt datasets, and its handlers filter and move t_mandant and t_wahlart behind them. The
 * constructor starts both buttons disabled. It then either shows only "Abbrechen" when there is no
 * organisation, or goes to the marked organisation and shows its own and common types. Choosing an
 * organisation clears the kind radios and shows all types again, while a kind radio narrows the
 * list to the organisation's own types of that kind. "Weiter" marks the choice and sets the DmLt
 * context; every way of closing without it only rewrites the status line.
 */
#include "app/U_Auswahl_Gemeinde_WA.h"

#include "core/dm_lt.h"
#include "store/filter.h"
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

namespace {

// Shared by showTypes and WeiterClick, the two places that find no type to choose.
const QString kNoTypeMessage = QStringLiteral("Für diese Organisation wurde noch keine Wahlart erfasst!");

} // namespace

TF_Auswahl_Gemeinde_WA::TF_Auswahl_Gemeinde_WA(Services services, QWidget* owner)
    : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_Auswahl_Gemeinde_WA"));
    setWindowTitle(QStringLiteral("Auswahl - Organisation/Wahlart"));
    setHelpContext(this, 1016);
    DmLt& dm = m_s.dm;

    auto* form = new QFormLayout;
    m_dbcb_2 = new DbLookupCombo(&dm.ds_mandant, QStringLiteral("auswahl"), QStringLiteral("md_nr"), this);
    m_dbcb_2->setObjectName(QStringLiteral("dbcb_2"));
    m_dbcb_2->setMinimumWidth(380);
    paintInfoBackground(m_dbcb_2);
    form->addRow(QStringLiteral("Organisation auswählen:"), m_dbcb_2);
    m_dbcb_1 = new DbLookupCombo(&dm.ds_wahlart, QStringLiteral("wahlart_ausw"), QStringLiteral("nr"), this);
    m_dbcb_1->setObjectName(QStringLiteral("dbcb_1"));
    paintInfoBackground(m_dbcb_1);
    form->addRow(QStringLiteral("Wahlart auswählen:"), m_dbcb_1);

    auto* rg_1 = new QGroupBox(this);
    rg_1->setObjectName(QStringLiteral("rg_1"));
    auto* kinds = new QHBoxLayout(rg_1);
    m_rg_1 = new QButtonGroup(this);
    // The button ids 0 and 1 reach rg_1Click through idClicked; 0 filters on WAHLBEREICH "J" and 1
    // on "N".
    const QString captions[] = {QStringLiteral("Kommunalwahlen"), QStringLiteral("Direktwahlen")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(captions[i], rg_1);
        radio->setObjectName(captions[i]);
        kinds->addWidget(radio);
        m_rg_1->addButton(radio, i);
    }
    form->addRow(QStringLiteral("Filter:"), rg_1);
    form->addRow(QStringLiteral("Wahlgebiet:"),
                 new DbText(&dm.ds_wahlart, QStringLiteral("wahlgeb_bez"), this));
    form->addRow(QStringLiteral("Wahldatum:"), new DbText(&dm.ds_wahlart, QStringLiteral("wahldatum"), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_weiter = new QPushButton(QStringLiteral("Weiter"), this);
    m_weiter->setObjectName(QStringLiteral("Weiter"));
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    // Because Abbrechen is not an auto-default button, focusing it does not make Enter cancel the
    // dialog.
    m_abbrechen->setAutoDefault(false);
    buttons->addWidget(m_weiter);
    buttons->addWidget(m_abbrechen);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);

    connectGuarded(m_dbcb_2, &DbLookupCombo::chosen, this, m_s.prompter, [this] { dbcb_2Click(); });
    connect(m_rg_1, &QButtonGroup::idClicked, this,
            [this](int id) { guard(m_s.prompter, [&] { rg_1Click(id); }); });
    connectGuarded(m_weiter, &QPushButton::clicked, this, m_s.prompter, [this] { WeiterClick(); });
    // Abbrechen goes through reject, so it runs the same AbbrechenClick step as Esc and the close
    // box.
    connect(m_abbrechen, &QPushButton::clicked, this, &TF_Auswahl_Gemeinde_WA::reject);

    // Both buttons are enabled again only by showTypes, or by the branch below when there is no
    // organisation.
    m_weiter->setEnabled(false);
    m_abbrechen->setEnabled(false);
    // With no organisation, Abbrechen is the only control left enabled, and the return skips
    // locating and filtering.
    if (dm.t_mandant->isEmpty()) {
        m_s.prompter.information(QStringLiteral("Es wurde noch keine Organisation erfasst!"));
        m_dbcb_1->setEnabled(false);
        m_dbcb_2->setEnabled(false);
        rg_1->setEnabled(false); // a filter needs an organisation
        m_abbrechen->setEnabled(true);
        return;
    }
    // Goes to the organisation marked by an earlier "Weiter". The result is not checked, so when
    // no row is marked the filter uses whichever row is current.
    dm.t_mandant->locate(QStringLiteral("md_kennz"), QStringLiteral("X"));
    filterOwnAndCommonTypes();
    showTypes();
}

QString TF_Auswahl_Gemeinde_WA::organisationNr() { return m_s.dm.t_mandant->text(QStringLiteral("md_nr")); }

// The organisation's own election types and those that belong to no organisation.
void TF_Auswahl_Gemeinde_WA::filterOwnAndCommonTypes() {
    // An empty string stands for types bound to no organisation. For organisation 7, the types
    // with MD_NR 7 and those with an empty MD_NR stay visible.
    m_s.dm.t_wahlart->setFilter(Filter::eq(QStringLiteral("MD_NR"), organisationNr()) ||
                                Filter::eq(QStringLiteral("MD_NR"), QString()));
}

void TF_Auswahl_Gemeinde_WA::showTypes() {
    DmLt& dm = m_s.dm;
    if (dm.t_wahlart->isEmpty()) {
        m_s.prompter.information(kNoTypeMessage);
        noTypes();
        return;
    }
    if (dm.t_wahlart->locate(QStringLiteral("wa_kennz"), QStringLiteral("X")))
        dm.setStatusLine2(dm.organisationLine());
    m_dbcb_1->setEnabled(true);
    m_weiter->setEnabled(true);
    m_abbrechen->setEnabled(true);
}

void TF_Auswahl_Gemeinde_WA::noTypes() {
    // The choice is cleared so that no type stays shown, and Abbrechen is left as the only way
    // out.
    m_dbcb_1->clearChoice();
    m_dbcb_1->setEnabled(false);
    m_weiter->setEnabled(false);
    m_abbrechen->setEnabled(true);
}

void TF_Auswahl_Gemeinde_WA::dbcb_2Click() {
    // The list shows every kind again, so no kind stays ticked.
    m_rg_1->setExclusive(false);
    for (QAbstractButton* b : m_rg_1->buttons())
        b->setChecked(false);
    m_rg_1->setExclusive(true);
    filterOwnAndCommonTypes();
    showTypes();
}

void TF_Auswahl_Gemeinde_WA::rg_1Click(int index) {
    const QString kind = index == 0 ? QStringLiteral("J") : QStringLiteral("N");
    // Unlike filterOwnAndCommonTypes, this keeps only the organisation's own types, not the common
    // ones. An empty result enables nothing here, and WeiterClick reports it.
    m_s.dm.t_wahlart->setFilter(Filter::eq(QStringLiteral("MD_NR"), organisationNr()) &&
                                Filter::eq(QStringLiteral("WAHLBEREICH"), kind));
    if (!m_s.dm.t_wahlart->isEmpty()) {
        m_dbcb_1->setEnabled(true);
        m_weiter->setEnabled(true);
    }
}

void TF_Auswahl_Gemeinde_WA::WeiterClick() {
    DmLt& dm = m_s.dm;
    Table* wahlart = dm.t_wahlart;
    if (wahlart->isEmpty()) { // a kind filter left nothing to choose
        m_s.prompter.information(kNoTypeMessage);
        noTypes();
        return;
    }
    // Marking the current organisation lets the constructor's locate find it on the next start.
    dm.setStatusLine2(dm.organisationLine());
    dm.t_mandant->markCurrent(QStringLiteral("md_kennz"));

    // The mark is cleared on all types the organisation can choose from, not only on those
    // of the kind filter, so exactly one of them carries it for the next start.
    wahlart->markCurrent(QStringLiteral("wa_kennz"), Filter::eq(QStringLiteral("md_nr"), organisationNr()) ||
                                                         Filter::eq(QStringLiteral("md_nr"), QString()));

    // The election area comes from the chosen type, and ctx_wa_nr from the current module row of
    // t_wahlen; both are set before the area menu is rebuilt.
    dm.ctx_wahlbereich = wahlart->text(QStringLiteral("wahlbereich"));
    dm.ctx_wa_nr = dm.t_wahlen->text(QStringLiteral("wa_nr"));
    dm.refreshAreaMenu();
    accept();
}

void TF_Auswahl_Gemeinde_WA::AbbrechenClick() {
    DmLt& dm = m_s.dm;
    if (!dm.t_wahlart->isEmpty())
        dm.setStatusLine2(dm.organisationLine());
    else
        dm.setStatusLine2(dm.noElectionTypeLine());
}

void TF_Auswahl_Gemeinde_WA::reject() {
    // Runs before the dialog closes, for the button, Esc and the close box alike.
    guard(m_s.prompter, [this] { AbbrechenClick(); });
    QDialog::reject();
}

} // namespace tv
