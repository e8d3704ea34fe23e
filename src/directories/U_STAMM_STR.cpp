#include "directories/U_STAMM_STR.h"
#include "core/window_ids.h"
#include "exchange/import_choice.h"

#include "core/dm_lt.h"
#include "directories/street_import.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>

namespace tv {

namespace {

// The notice "IMPORT WIRD AUSGEFÜHRT !" and the wait cursor while the import runs; both go
// away again however the import ends.
class ImportNotice {
public:
    explicit ImportNotice(QWidget* notice) : m_notice(notice) {
        m_notice->show();
        if (QLayout* layout = m_notice->parentWidget()->layout())
            layout->activate(); // placed at once, so the repaint shows it before the work starts
        m_notice->repaint();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ImportNotice() {
        QApplication::restoreOverrideCursor();
        m_notice->hide();
    }

private:
    QWidget* m_notice;
};

} // namespace

TF_STAMM_STR::TF_STAMM_STR(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_stamm_str, owner, Toolbar{true, true, true}) {
    setObjectName(QStringLiteral("F_STAMM_STR"));
    setWindowTitle(QStringLiteral("Straßenbestand - Straßen"));
    setHelpContext(this, 1052);
    toolbarButton(QStringLiteral("import"))->setText(QStringLiteral("Import"));
    DmLt& dm = m_s.dm;

    auto* choosers = new QFormLayout;
    m_places =
        new DbLookupCombo(&dm.ds_stamm_str_orte, QStringLiteral("str_ort"), QStringLiteral("nr"), this);
    m_places->setObjectName(QStringLiteral("dbcb_1"));
    m_places->setMinimumWidth(360);
    paintInfoBackground(m_places);
    choosers->addRow(QStringLiteral("Auswahl - &Ort:"), m_places);
    auto* dbcb_2 = new DbLookupCombo(&dm.ds_stamm_str, QStringLiteral("str"), QStringLiteral("nr"), this);
    dbcb_2->setObjectName(QStringLiteral("dbcb_2"));
    dbcb_2->setMaxVisibleItems(20);
    choosers->addRow(QStringLiteral("Auswahl - &Straße:"), dbcb_2);
    body()->addLayout(choosers);
    setChooser(dbcb_2);
    connect(m_places, &DbLookupCombo::chosen, this,
            [this] { guard(m_s.prompter, [this] { dbcb_1Click(); }); });

    auto* p_1 = new QGroupBox(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* form = new QFormLayout(p_1);
    DbEdit* street =
        addField(form, QStringLiteral("Straßen&bezeichnung:"), &dm.ds_stamm_str, QStringLiteral("str"));
    body()->addWidget(p_1);
    addEntryPanel(p_1);
    setFirstEntryField(street);

    m_notice = new QLabel(QStringLiteral("IMPORT WIRD AUSGEFÜHRT ! - BITTE WARTEN !"), this);
    m_notice->setObjectName(QStringLiteral("p_hinweis"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; padding: 12px; }"));
    m_notice->hide();
    body()->addWidget(m_notice);

    resize(600, 280);
    guard(m_s.prompter, [this] { FormCreate(); });
    windowCreated();
}

// With one place the street list shows every street (streets of deleted places included);
// with several it shows the streets of the current place.
void TF_STAMM_STR::FormCreate() {
    DmLt& dm = m_s.dm;
    if (dm.t_stamm_str_orte->recordCount() == 1)
        dm.t_stamm_str->setFilter(Filter());
    else
        dbcb_1Click();
}

void TF_STAMM_STR::dbcb_1Click() {
    DmLt& dm = m_s.dm;
    dm.t_stamm_str->setFilter(
        Filter::eq(QStringLiteral("str_ort"), dm.t_stamm_str_orte->text(QStringLiteral("nr"))));
    syncMode();
}

// A new or changed street belongs to the place chosen now.
void TF_STAMM_STR::fillDerivedFields() {
    table()->setText(QStringLiteral("str_ort"), m_s.dm.t_stamm_str_orte->text(QStringLiteral("nr")));
}

// The place chooser and "Import" stay usable while no entry is open, also for a place
// without streets.
void TF_STAMM_STR::modeChanged(Mode mode) {
    m_places->setEnabled(mode != Mode::Editing);
    toolbarButton(QStringLiteral("import"))->setEnabled(mode != Mode::Editing);
}

void TF_STAMM_STR::importClick() {
    DmLt& dm = m_s.dm;
    const std::optional<ImportChoice> choice =
        ask<ImportChoice>(m_s.host, window_id::TF_IMPORT_VERZ, ImportRequest{FileJob::Streets}, this);
    if (!choice)
        return;
    QStringList notes;
    {
        const ImportNotice notice(m_notice);
        importStreets(dm, choice->path, dm.t_stamm_str_orte->text(QStringLiteral("nr")), &notes);
    }
    Table* streets = dm.t_stamm_str;
    streets->setFilter(streets->filter());
    streets->first();
    syncMode();
    if (!notes.isEmpty())
        m_s.prompter.information(notes.join(QLatin1Char('\r')));
    m_s.prompter.information(QStringLiteral("IMPORT BEENDET!"));
}

} // namespace tv
