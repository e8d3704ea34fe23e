/*
 * Chooses a source election type, area and candidate for a takeover of candidates into the current
 * target, working on the shared t_wahlart, t_wahlbereich and t_bew. FormCreate records the target
 * from the rows current at opening, then narrows the types to the organisation's list elections.
 * The three choosers then refilter one another downward, and Weiter is enabled only when a
 * candidate is there. Weiter copies the candidate into the target but refuses a second candidate
 * for a direct election. done runs FormDeactivate, which restores the saved filter and the target
 * rows once and, after a copy, has the owner show the copy.
 */
#include "nominations/U_AUSWAHL_WA_WBER_BEW.h"

#include "core/dm_lt.h"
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

// Shared by FormCreate and dbcb_1Click for a type without areas.
const QString kNoAreas = QStringLiteral("Für diese Wahlart wurde noch kein Wahlbereich definiert!");

} // namespace

TF_AUSWAHL_WA_WBER_BEW::TF_AUSWAHL_WA_WBER_BEW(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_request(std::move(request)) {
    setObjectName(QStringLiteral("F_AUSWAHL_WA_WBER_BEW"));
    setWindowTitle(QStringLiteral("Auswahl - Wahlart/Wahlbereich/Bewerber"));
    setHelpContext(this, 1036);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Wählen Sie bitte die gewünschte Wahlart, den Wahlbereich/Wahlkreis\n"
                                  "und den gewünschten Bewerber aus:"),
                   this));
    auto* form = new QFormLayout;
    // Each chooser takes its list text from listField and chooses by nr; all three share the same
    // width and background.
    auto chooser = [&](const char* name, DataSource* source, const char* listField, const QString& caption) {
        auto* c = new DbLookupCombo(source, QLatin1String(listField), QStringLiteral("nr"), this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(420);
        paintInfoBackground(c);
        form->addRow(caption, c);
        return c;
    };
    m_types = chooser("dbcb_1", &m_s.dm.ds_wahlart, "wahlart_ausw", QStringLiteral("Wahlart:"));
    m_areas = chooser("dbcb_2", &m_s.dm.ds_wahlbereich, "auswahl", QStringLiteral("Wahlbereich:"));
    m_candidates = chooser("dbcb_3", &m_s.dm.ds_bew, "bew_auswahl", QStringLiteral("Bewerber:"));
    layout->addLayout(form);
    connect(m_types, &DbLookupCombo::chosen, this,
            [this] { guard(m_s.prompter, [this] { dbcb_1Click(); }); });
    // A new area refilters only the candidates, while a new type refilters both the areas and the
    // candidates.
    connect(m_areas, &DbLookupCombo::chosen, this,
            [this] { guard(m_s.prompter, [this] { dbcb_2Click(); }); });

    m_weiter = addNextCancelRow(
        layout, this, m_s.prompter, [this] { Button1Click(); }, [this] { Button2Click(); });

    // FormCreate must run before any choice, because it captures the target from the rows current
    // at opening.
    guard(m_s.prompter, [this] { FormCreate(); });
}

// Notes the target, then offers the list elections of the organisation, each with its
// first area and that area's first candidate.
void TF_AUSWAHL_WA_WBER_BEW::FormCreate() {
    DmLt& dm = m_s.dm;
    // Every request mode other than TakeoverCandidatesDirect is treated as a list-election target.
    m_target.kind =
        m_request.what == WindowMode::TakeoverCandidatesDirect ? ElectionKind::Direct : ElectionKind::List;
    m_target.electionTypeNr = dm.t_wahlart->text(QStringLiteral("nr"));
    m_target.organisationNr = dm.t_mandant->text(QStringLiteral("md_nr"));
    // The key lets FormDeactivate make the target type current again.
    m_targetTypeKey = dm.t_wahlart->key();
    m_typesFilterBefore = dm.t_wahlart->filter();
    // No area data are read for a direct target, and FormDeactivate then leaves the areas alone.
    if (m_target.kind == ElectionKind::List) {
        m_target.areaNr = dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"));
        m_target.areaBez = dm.t_wahlbereich->text(QStringLiteral("wahlber_bez"));
        m_targetAreaKey = dm.t_wahlbereich->key();
    }

    // The target is recorded before this, because narrowing the filter may move the current type
    // away.
    dm.t_wahlart->setFilter(Filter::eq(QStringLiteral("md_nr"), m_target.organisationNr) &&
                            Filter::eq(QStringLiteral("WAHLBEREICH"), QStringLiteral("J")));
    if (dm.t_wahlart->isEmpty()) {
        m_s.prompter.information(QStringLiteral("Es wurde noch keine Wahlart definiert!"));
        for (QWidget* w : {static_cast<QWidget*>(m_types), static_cast<QWidget*>(m_areas),
                           static_cast<QWidget*>(m_candidates), static_cast<QWidget*>(m_weiter)})
            w->setEnabled(false);
        return;
    }
    m_types->setEnabled(true);
    // first() makes a definite type current, so the areas and candidates below belong to it.
    dm.t_wahlart->first();
    dm.t_wahlbereich->setFilter(
        Filter::eq(QStringLiteral("wahlart_nr"), dm.t_wahlart->text(QStringLiteral("nr"))));
    if (dm.t_wahlbereich->isEmpty()) {
        m_s.prompter.information(kNoAreas);
        m_areas->setEnabled(false);
        m_candidates->setEnabled(false);
        m_weiter->setEnabled(false);
        return;
    }
    m_areas->setEnabled(true);
    // With an empty message, no note is shown at opening when the first area has no candidates.
    showCandidates({});
}

void TF_AUSWAHL_WA_WBER_BEW::showCandidates(const QString& emptyMessage) {
    DmLt& dm = m_s.dm;
    // Sources are always looked up as list elections, whatever the target kind, using the current
    // type's nr and the current area's wahlber_nr.
    dm.t_bew->setFilter(candidatesOf(ElectionKind::List, dm.t_wahlart->text(QStringLiteral("nr")),
                                     dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"))));
    const bool any = !dm.t_bew->isEmpty();
    if (!any) {
        if (!emptyMessage.isEmpty())
            m_s.prompter.information(emptyMessage);
        // The candidate chooser is emptied, so it shows no candidate from the earlier filter.
        m_candidates->clearChoice();
    }
    m_candidates->setEnabled(any);
    m_weiter->setEnabled(any);
}

void TF_AUSWAHL_WA_WBER_BEW::dbcb_1Click() {
    DmLt& dm = m_s.dm;
    dm.t_wahlbereich->setFilter(
        Filter::eq(QStringLiteral("wahlart_nr"), dm.t_wahlart->text(QStringLiteral("nr"))));
    if (dm.t_wahlbereich->isEmpty()) {
        m_s.prompter.information(kNoAreas);
        // When the new type has no areas, both lower choosers are cleared as well as disabled.
        m_areas->clearChoice();
        m_candidates->clearChoice();
        m_areas->setEnabled(false);
        m_candidates->setEnabled(false);
        m_weiter->setEnabled(false);
        return;
    }
    m_areas->setEnabled(true);
    showCandidates(QStringLiteral("Für diese Wahlart wurde noch kein Bewerber erfasst!"));
}

void TF_AUSWAHL_WA_WBER_BEW::dbcb_2Click() {
    showCandidates(QStringLiteral("Für diesen Wahlbereich wurde noch kein Bewerber erfasst!"));
}

// A direct election admits one candidate: a target that has one already is refused.
void TF_AUSWAHL_WA_WBER_BEW::Button1Click() {
    DmLt& dm = m_s.dm;
    // With no candidates in the filter there is nothing to copy, and the dialog stays open.
    if (dm.t_bew->isEmpty())
        return;
    // hasCandidate checks the target type's number. On refusal the dialog is rejected, so
    // m_copyKey stays negative and no copy is shown.
    if (m_target.kind == ElectionKind::Direct && hasCandidate(dm, m_target.electionTypeNr)) {
        m_s.prompter.information(QStringLiteral("Bei Direktwahlen ist nur ein Bewerber zulässig !"));
        reject();
        return;
    }
    // The returned key is kept, so FormDeactivate can make the copy current.
    m_copyKey = copyCandidate(dm, m_target);
    accept();
}

void TF_AUSWAHL_WA_WBER_BEW::Button2Click() { reject(); }

void TF_AUSWAHL_WA_WBER_BEW::done(int result) {
    // FormDeactivate runs guarded before the base done, for both accept and reject; m_restored
    // stops a second call from restoring again.
    guard(m_s.prompter, [this] { FormDeactivate(); });
    QDialog::done(result);
}

// The shared tables go back to the target: the election types as the window behind listed
// them, with the target current, its areas with the target area, and its candidates with
// the copy (or the first candidate) current. The target window is then told to show the copy.
void TF_AUSWAHL_WA_WBER_BEW::FormDeactivate() {
    if (m_restored)
        return;
    m_restored = true;
    DmLt& dm = m_s.dm;
    dm.t_wahlart->setFilter(m_typesFilterBefore);
    dm.t_wahlart->gotoKey(m_targetTypeKey);
    if (m_target.kind == ElectionKind::List) {
        dm.t_wahlbereich->setFilter(Filter::eq(QStringLiteral("wahlart_nr"), m_target.electionTypeNr));
        dm.t_wahlbereich->gotoKey(m_targetAreaKey);
    }
    // candidatesOf gets the target's own kind, type and area, so the owner sees the target's
    // candidates, not the source's.
    dm.t_bew->setFilter(candidatesOf(m_target.kind, m_target.electionTypeNr, m_target.areaNr));
    if (m_copyKey >= 0) {
        dm.t_bew->gotoKey(m_copyKey);
        if (auto* target = dynamic_cast<TakeoverTarget*>(parentWidget()))
            target->showTakenOverRecord();
    }
}

} // namespace tv
