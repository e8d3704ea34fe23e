/*
 * Dialog that chooses the source election type for a takeover, by moving the shared t_wahlart
 * cursor through a lookup bound to ds_wahlart. FormActivate, run from the constructor, notes the
 * target key and, for direct-election trusted persons, narrows the list. Weiter hands the work to
 * the takeover functions, and done() undoes the narrowing and the cursor move on every close.
 */
#include "elections/U_AUSWAHL_WA.h"

#include "core/dm_lt.h"
#include "elections/takeover.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/takeover_target.h"
#include "ui/window_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tv {

TF_AUSWAHL_WA::TF_AUSWAHL_WA(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_request(std::move(request)) {
    setObjectName(QStringLiteral("F_AUSWAHL_WA"));
    setWindowTitle(QStringLiteral("Auswahl - Wahlart"));
    setHelpContext(this, 1030);

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Wählen Sie bitte die gewünschte Wahlart aus:"), this);
    layout->addWidget(caption);
    m_chooser =
        new DbLookupCombo(&m_s.dm.ds_wahlart, QStringLiteral("wahlart_ausw"), QStringLiteral("nr"), this);
    m_chooser->setObjectName(QStringLiteral("dbcb_1"));
    m_chooser->setMinimumWidth(480);
    paintInfoBackground(m_chooser);
    caption->setBuddy(m_chooser);
    layout->addWidget(m_chooser);

    addNextCancelRow(
        layout, this, m_s.prompter, [this] { Button1Click(); }, [this] { Button2Click(); });

    guard(m_s.prompter, [this] { FormActivate(); });
}

// The current election type is the target: noted again, and for the trusted persons of a
// direct election the list narrowed to the organisation's direct elections.
void TF_AUSWAHL_WA::FormActivate() {
    Table* types = m_s.dm.t_wahlart;
    m_targetKey = types->key();
    // The old filter is saved first so that done() can put it back. The flag tells done() that it
    // has to.
    if (m_request.what == WindowMode::TakeoverTrustedPersonsDirect) {
        m_filterBefore = types->filter();
        types->setFilter(
            Filter::eq(QStringLiteral("md_nr"), m_s.dm.t_mandant->text(QStringLiteral("md_nr"))) &&
            Filter::eq(QStringLiteral("wahlbereich"), QStringLiteral("N")));
        m_narrowedToDirect = true;
    }
}

void TF_AUSWAHL_WA::Button1Click() {
    DmLt& dm = m_s.dm;
    // An empty list leaves nothing to copy; for example, the narrowing may leave no direct
    // elections of the organisation. Weiter then does nothing and the dialog stays open.
    if (dm.t_wahlart->isEmpty())
        return;
    switch (m_request.what) {
    case WindowMode::TakeoverElectionType:
        // An election type takeover always closes the dialog. The copy is shown by the owner when
        // it is a TakeoverTarget.
        takeOverElectionType(dm, m_targetKey);
        if (auto* target = dynamic_cast<TakeoverTarget*>(parentWidget()))
            target->showTakenOverEntry();
        accept();
        break;
    case WindowMode::TakeoverAssembly:
        // Assembly and trusted-person takeovers close the dialog only when copyRecord finds a
        // record to copy.
        copyRecord(dm.t_vers, assemblyTakeoverFields(),
                   QStringLiteral("Für diese Wahlart wurde noch keine Daten erfasst!"));
        break;
    case WindowMode::TakeoverTrustedPersonsDirect:
        copyRecord(dm.t_vtp, trustedPersonsTakeoverFields(),
                   QStringLiteral("Für diese Wahlart wurde noch keine Vertrauensperson erfasst!"));
        break;
    default: break;
    }
}

// The copy is left current in its table.
void TF_AUSWAHL_WA::copyRecord(Table* table, const QStringList& fields, const QString& nothingMessage) {
    DmLt& dm = m_s.dm;
    const QString sourceNr = dm.t_wahlart->text(QStringLiteral("nr"));
    // The source is the type now under the cursor and the target is the nr from the request. A
    // negative result is taken to mean that the source has no record.
    const qint64 copy = copyElectionTypeRecord(table, fields, sourceNr, m_request.typeNr);
    if (copy < 0) {
        m_s.prompter.information(nothingMessage);
        // The cursor goes back to the target before the message returns control. Without this, the
        // chooser would stay on the source type.
        returnToTargetElectionType();
        return; // the chooser stays open for another choice
    }
    returnToTargetElectionType();
    if (auto* target = dynamic_cast<TakeoverTarget*>(parentWidget()))
        target->showTakenOverRecord();
    accept();
}

void TF_AUSWAHL_WA::Button2Click() { reject(); }

void TF_AUSWAHL_WA::returnToTargetElectionType() {
    Table* types = m_s.dm.t_wahlart;
    if (!types->isEditing()) // a copied election type waits in its entry
        types->gotoKey(m_targetKey);
}

// The narrowing to direct elections is undone, so the windows behind find the election
// types as they left them.
void TF_AUSWAHL_WA::done(int result) {
    // done() runs for accept and reject alike. The filter is restored before the cursor returns,
    // so the target is sought in the list as it was. The flag is cleared first, so a repeated
    // done() does not restore twice.
    guard(m_s.prompter, [this] {
        if (m_narrowedToDirect) {
            m_narrowedToDirect = false;
            m_s.dm.t_wahlart->setFilter(m_filterBefore);
        }
        returnToTargetElectionType();
    });
    QDialog::done(result);
}

} // namespace tv
