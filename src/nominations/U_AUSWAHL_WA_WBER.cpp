/*
 * Runs the chooser of the source election type and area for a takeover of trusted persons, working
 * directly on the shared t_wahlart and t_wahlbereich. Construction saves the election types'
 * filter and narrows it to the current organisation's list elections. Each choice of a type
 * refilters the areas and enables Weiter only when there are any. Weiter copies from the chosen
 * area into the request's target. done then restores, once, the saved filter and the target's rows
 * and, after a copy, has the owner show the new record.
 */
#include "nominations/U_AUSWAHL_WA_WBER.h"

#include "core/dm_lt.h"
#include "elections/takeover.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/takeover_target.h"
#include "ui/window_parts.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

// Every area filter of this window, both for the source and on return to the target, filters by
// election type number.
Filter areasOf(const QString& electionTypeNr) {
    return Filter::eq(QStringLiteral("wahlart_nr"), electionTypeNr);
}

} // namespace

TF_AUSWAHL_WA_WBER::TF_AUSWAHL_WA_WBER(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_request(std::move(request)) {
    setObjectName(QStringLiteral("F_AUSWAHL_WA_WBER"));
    setWindowTitle(QStringLiteral("Auswahl - Wahlart/Wahlbereich"));
    setHelpContext(this, 1032);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Wählen Sie bitte die gewünschte Wahlart\nund den gewünschten Wahlbereich aus:"),
        this));
    auto* form = new QFormLayout;
    m_types =
        new DbLookupCombo(&m_s.dm.ds_wahlart, QStringLiteral("wahlart_ausw"), QStringLiteral("nr"), this);
    m_types->setObjectName(QStringLiteral("dbcb_1"));
    m_areas =
        new DbLookupCombo(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"), QStringLiteral("nr"), this);
    m_areas->setObjectName(QStringLiteral("dbcb_2"));
    for (DbLookupCombo* chooser : {m_types, m_areas}) {
        chooser->setMinimumWidth(420);
        paintInfoBackground(chooser);
    }
    form->addRow(QStringLiteral("Wahlart:"), m_types);
    form->addRow(QStringLiteral("Wahlbereich:"), m_areas);
    layout->addLayout(form);

    // Each chosen type refilters the areas through dbcb_1Click.
    connect(m_types, &DbLookupCombo::chosen, this,
            [this] { guard(m_s.prompter, [this] { dbcb_1Click(); }); });
    m_weiter = addNextCancelRow(
        layout, this, m_s.prompter, [this] { Button1Click(); }, [this] { Button2Click(); });

    // FormActivate runs once from the constructor, so its messages appear before the dialog is
    // shown.
    guard(m_s.prompter, [this] { FormActivate(); });
}

// Only the organisation's list elections are offered, the first of them current.
void TF_AUSWAHL_WA_WBER::FormActivate() {
    DmLt& dm = m_s.dm;
    Table* types = dm.t_wahlart;
    // The filter is saved before it is narrowed, so returnToTarget can give the list back; it is
    // saved even when the narrowed list turns out empty.
    m_typesFilterBefore = types->filter();
    types->setFilter(Filter::eq(QStringLiteral("md_nr"), dm.t_mandant->text(QStringLiteral("md_nr"))) &&
                     Filter::eq(QStringLiteral("wahlbereich"), QStringLiteral("J")));
    if (types->isEmpty()) {
        m_s.prompter.information(QStringLiteral("Es wurde noch keine Wahlart definiert!"));
        // With no type, the area chooser and Weiter are disabled, while the type chooser stays
        // enabled.
        allowContinuing(false);
        return;
    }
    if (!showAreasOfChosenType())
        m_s.prompter.information(
            QStringLiteral("Es wurde noch kein Wahlbereich definiert - Übernahme nicht möglich!"));
}

bool TF_AUSWAHL_WA_WBER::showAreasOfChosenType() {
    Table* areas = m_s.dm.t_wahlbereich;
    areas->setFilter(areasOf(m_s.dm.t_wahlart->text(QStringLiteral("nr"))));
    // Weiter and the area chooser are enabled exactly when the current type has areas.
    allowContinuing(!areas->isEmpty());
    return !areas->isEmpty();
}

void TF_AUSWAHL_WA_WBER::allowContinuing(bool on) {
    m_areas->setEnabled(on);
    m_weiter->setEnabled(on);
}

void TF_AUSWAHL_WA_WBER::dbcb_1Click() {
    if (!showAreasOfChosenType())
        m_s.prompter.information(QStringLiteral("Für diese Wahlart wurde noch kein Wahlbereich definiert!"));
}

void TF_AUSWAHL_WA_WBER::Button1Click() {
    DmLt& dm = m_s.dm;
    // In any other request mode, Weiter only closes the dialog and copies nothing.
    if (m_request.what == WindowMode::TakeoverTrustedPersonsList) {
        // copyAreaRecord gets the takeover fields, the source type's nr and area's wahlber_nr,
        // then the target's type and area; a negative key means that nothing was copied.
        m_copyKey = copyAreaRecord(
            dm.t_vtp, trustedPersonsTakeoverFields(), dm.t_wahlart->text(QStringLiteral("nr")),
            dm.t_wahlbereich->text(QStringLiteral("wahlber_nr")), m_request.typeNr, m_request.areaNr);
        if (m_copyKey < 0)
            m_s.prompter.information(
                QStringLiteral("Für diese Wahlart wurde noch keine Vertrauensperson erfasst!"));
    }
    // accept also runs after a failed copy; m_copyKey then stays negative, so returnToTarget shows
    // no copy.
    accept();
}

void TF_AUSWAHL_WA_WBER::Button2Click() { reject(); }

// The target election type, its areas and the target area become current again, and after
// a copy the new record. The list of election types is given back as the window behind
// left it.
void TF_AUSWAHL_WA_WBER::returnToTarget() {
    DmLt& dm = m_s.dm;
    // The filter is restored first, so gotoKey looks for the target type in the list the owner
    // showed.
    dm.t_wahlart->setFilter(m_typesFilterBefore);
    dm.t_wahlart->gotoKey(m_request.typeKey);
    // The areas are filtered by the target's type number from the request, not by the current row.
    dm.t_wahlbereich->setFilter(areasOf(m_request.typeNr));
    dm.t_wahlbereich->gotoKey(m_request.areaKey);
    if (m_copyKey >= 0) {
        dm.t_vtp->gotoKey(m_copyKey);
        if (auto* target = dynamic_cast<TakeoverTarget*>(parentWidget()))
            target->showTakenOverRecord();
    }
}

// m_closed lets returnToTarget run only once, even if done is reached again; a failure in it is
// reported and the dialog still closes.
void TF_AUSWAHL_WA_WBER::done(int result) {
    if (!m_closed) {
        m_closed = true;
        guard(m_s.prompter, [this] { returnToTarget(); });
    }
    QDialog::done(result);
}

} // namespace tv
