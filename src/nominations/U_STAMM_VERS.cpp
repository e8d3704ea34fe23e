/*
 * Editing window for the assembly record of the current election type, working on `t_vers` through
 * `RecordEditingWindow`. It builds two tab pages of data-bound boxes and radio groups; which
 * groups are visible depends on whether `ctx_party_code` is "QAV". Unless a record is being
 * edited, the constructor filters `t_vers` to the number of the election type current at opening.
 * New records get a preset invitation form, and saving writes the type number. "Übernahme -
 * Wahlbereiche" fills the areas field, and the import command hands the current type and area to
 * the election-type chooser.
 */
#include "nominations/U_STAMM_VERS.h"
#include "core/window_ids.h"
#include "core/window_mode.h"

#include "core/dm_lt.h"
#include "elections/takeover.h"
#include "nominations/assembly.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

// Put into "Form der Einladung" of every new record.
const QString kPresetInvitation = QStringLiteral("schriftliche Einladung");

// With a null panel the form has no owner and must be added to a layout, as `buildFirstPage` does.
QFormLayout* panelForm(QWidget* panel) {
    auto* form = new QFormLayout(panel);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

TF_STAMM_VERS::TF_STAMM_VERS(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_vers, owner, Toolbar{.uebernahme = true}) {
    setObjectName(QStringLiteral("F_STAMM_VERS"));
    setWindowTitle(QStringLiteral("Angaben zur Mitgliederversammlung"));
    setHelpContext(this, 1033);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildFirstPage(), QStringLiteral("Blatt 1"));
    m_pages->addTab(buildSecondPage(), QStringLiteral("Blatt 2"));
    body()->addWidget(m_pages, 1);

    // Fixed at opening; the areas button uses this number, while `fillDerivedFields` reads the
    // current type again on each save.
    m_electionTypeNr = m_s.dm.t_wahlart->text(QStringLiteral("nr"));
    // The filter is only set while no record is being edited.
    if (!table()->isEditing())
        table()->setFilter(Filter::eq(QStringLiteral("wa_nr"), m_electionTypeNr));

    statusBar()->setAlignment(Qt::AlignCenter);
    paintInfoBackground(statusBar());
    resize(960, 560);
    windowCreated();
}

// Both editions' groups exist; the edition shows one pair. A stored text that no button
// of the shown group carries leaves it without a choice and stays as it is.
QWidget* TF_STAMM_VERS::buildFirstPage() {
    DataSource* ds = &m_s.dm.ds_vers;
    // Decides which group of each pair below is visible.
    const bool qav = m_s.dm.ctx_party_code == QLatin1String("QAV");
    auto* p_1 = new QWidget(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* layout = new QVBoxLayout(p_1);

    auto addGroup = [&](const char* name, const QString& caption, const char* field,
                        const QList<RadioChoice>& choices, int columns, bool shown) {
        // Both groups of a pair are bound to the same field, so whichever one is visible edits the
        // stored value.
        auto* group = new DbRadioGroup(caption, ds, QLatin1String(field), choices, columns, p_1);
        group->setObjectName(QLatin1String(name));
        group->setVisible(shown);
        return group;
    };
    layout->addWidget(addGroup("dbrg_1", QStringLiteral("Art der Versammlung"), "vers_art",
                               assemblyKinds(QString()), 1, !qav));
    layout->addWidget(addGroup("dbrg_3", QStringLiteral("Art der Versammlung"), "vers_art",
                               assemblyKinds(QStringLiteral("QAV")), 1, qav));

    auto* form = panelForm(nullptr);
    m_areas = new DbEdit(ds, QStringLiteral("vers_wber"), p_1);
    m_areas->setObjectName(QStringLiteral("DBEdit1"));
    auto* takeAreas = new QPushButton(QStringLiteral("Übernahme - Wahlbereiche"), p_1);
    takeAreas->setObjectName(QStringLiteral("LMDSpeedButton11"));
    takeAreas->setAutoDefault(false);
    connectGuarded(takeAreas, &QPushButton::clicked, this, m_s.prompter, [this] { LMDSpeedButton11Click(); });
    auto* areasRow = new QHBoxLayout;
    areasRow->addWidget(m_areas, 1);
    areasRow->addWidget(takeAreas);
    addField(form, QStringLiteral("Wahlbereiche zur Wahlart:"), areasRow, m_areas);

    auto* date = new DbEdit(ds, QStringLiteral("vers_datum"), p_1);
    date->setObjectName(QStringLiteral("DBEdit2"));
    date->setFixedWidth(100);
    auto* time = new DbEdit(ds, QStringLiteral("vers_uhrzeit"), p_1);
    time->setObjectName(QStringLiteral("DBEdit3"));
    time->setFixedWidth(60);
    // Its caption is the label after it rather than a form label, so the name is given here.
    time->setAccessibleName(QStringLiteral("Uhrzeit"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(date);
    dateRow->addWidget(new QLabel(QStringLiteral("(Datum)"), p_1));
    dateRow->addWidget(time);
    dateRow->addWidget(new QLabel(QStringLiteral("(Uhrzeit) festgesetzt worden."), p_1));
    dateRow->addStretch(1);
    addField(form, QStringLiteral("Die Versammlung ist auf den"), dateRow, date);

    // `addField` returns the box it creates, so the box can be named here.
    addField(form, QStringLiteral("Form der Einladung:"), ds, QStringLiteral("vers_einl_form"))
        ->setObjectName(QStringLiteral("DBEdit4"));
    addField(form, QStringLiteral("Anzahl der Teilnehmer:"), ds, QStringLiteral("vers_zahl_teiln"))
        ->setObjectName(QStringLiteral("DBEdit5"));

    auto* participants = new QHBoxLayout;
    auto* general =
        addGroup("dbrg_2", QString(), "vers_mitglieder", assemblyParticipants(QString()), 3, !qav);
    auto* qavGroup =
        addGroup("dbrg_4", QString(), "vers_mitglieder", assemblyParticipants(QStringLiteral("QAV")), 2, qav);
    participants->addWidget(general);
    participants->addWidget(qavGroup);
    // The caption is attached to the group that is visible in this edition.
    addField(form, QStringLiteral("Art der Teilnehmer:"), participants, qav ? qavGroup : general);
    layout->addLayout(form);
    layout->addStretch(1);
    addEntryPanel(p_1);
    return p_1;
}

QWidget* TF_STAMM_VERS::buildSecondPage() {
    DataSource* ds = &m_s.dm.ds_vers;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* p_2 = new QGroupBox(QStringLiteral("Versammlungsraum:"), page);
    p_2->setObjectName(QStringLiteral("p_2"));
    auto* venue = panelForm(p_2);
    m_venue = addField(venue, QStringLiteral("Bezeichnung:"), ds, QStringLiteral("vers_anschr_bez"));
    addField(venue, QStringLiteral("Straße, Nr.:"), ds, QStringLiteral("vers_anschr_str"));
    addField(venue, QStringLiteral("PLZ, Ort:"), ds, QStringLiteral("vers_anschr_ort"));
    layout->addWidget(p_2);
    addEntryPanel(p_2);

    auto* p_3 = new QGroupBox(page);
    p_3->setObjectName(QStringLiteral("p_3"));
    auto* people = panelForm(p_3);
    addField(people, QStringLiteral("Leiter der Versammlung:"), ds, QStringLiteral("vers_leiter"));
    addField(people, QStringLiteral("Schriftführer(in):"), ds, QStringLiteral("vers_schriftfuehrer"));
    // The two participant rows differ only in caption and field; both carry the same trailing
    // text.
    for (const auto& [caption, field] :
         {std::pair{"Teilnehmer 1:", "vers_teiln_01"}, {"Teilnehmer 2:", "vers_teiln_02"}}) {
        auto* box = new DbEdit(ds, QLatin1String(field), p_3);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(new QLabel(QStringLiteral("zur Abgabe der Versicherung an Eides statt."), p_3));
        addField(people, QString::fromUtf8(caption), row, box);
    }
    layout->addWidget(p_3);
    layout->addStretch(1);
    addEntryPanel(p_3);
    return page;
}

// ---------------------------------------------------------------- state

// One record per election type: "Neu" and "Übernahme" only while there is none.
void TF_STAMM_VERS::modeChanged(Mode mode) {
    // Any other mode disables both buttons, so a second record cannot be started.
    toolbarButton(QStringLiteral("neu"))->setEnabled(mode == Mode::Empty);
    toolbarButton(QStringLiteral("import"))->setEnabled(mode == Mode::Empty);
}

void TF_STAMM_VERS::focusFirstEntryField() {
    // A new record always starts on the first page. Otherwise focus goes to the first field of the
    // page shown.
    if (table()->state() == Table::State::Insert)
        m_pages->setCurrentIndex(0);
    if (m_pages->currentIndex() == 0)
        m_areas->setFocus(Qt::OtherFocusReason);
    else
        m_venue->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- commands

void TF_STAMM_VERS::initNewRecord() { table()->setText(QStringLiteral("vers_einl_form"), kPresetInvitation); }

void TF_STAMM_VERS::fillDerivedFields() {
    // The type number written here is the one the constructor's filter uses.
    table()->setText(QStringLiteral("wa_nr"), m_s.dm.t_wahlart->text(QStringLiteral("nr")));
}

bool TF_STAMM_VERS::deleteCurrent() {
    // Answering no leaves the record in place and reports that nothing was deleted.
    if (!m_s.prompter.deletionYesNo(QStringLiteral("Datensatz wirklich löschen ?")))
        return false;
    table()->remove();
    return true;
}

// The joined numbers go into the box whole, even beyond what can be typed there.
void TF_STAMM_VERS::LMDSpeedButton11Click() {
    // Outside editing the button does nothing.
    if (!table()->isEditing())
        return;
    table()->setText(QStringLiteral("vers_wber"), joinedAreaNumbers(m_s.dm.t_wahlbereich, m_electionTypeNr));
}

void TF_STAMM_VERS::importClick() {
    DmLt& dm = m_s.dm;
    Table* areas = dm.t_wahlbereich;
    // The request carries the current type's number and key, and the current area's number and
    // key. With no areas the number is empty, but the key is still read.
    const TakeoverRequest request{
        WindowMode::TakeoverAssembly, dm.t_wahlart->text(QStringLiteral("nr")), dm.t_wahlart->key(),
        areas->isEmpty() ? QString() : areas->text(QStringLiteral("wahlber_nr")), areas->key()};
    // The chooser receives the area key through `ctx_wb_pos` as well as in the request.
    dm.ctx_wb_pos = QString::number(request.areaKey);
    openWindow(window_id::TF_AUSWAHL_WA, request);
}

// Re-syncing the mode makes the toolbar follow the taken-over record, which turns "Neu" and import
// off.
void TF_STAMM_VERS::showTakenOverRecord() { syncMode(); }

} // namespace tv
