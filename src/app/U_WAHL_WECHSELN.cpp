#include "app/U_WAHL_WECHSELN.h"

#include "core/dm_lt.h"
#include "core/startup.h"
#include "files/error.h"
#include "store/filter.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TF_WAHL_WECHSELN::TF_WAHL_WECHSELN(Services services, QWidget* owner) : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_WAHL_WECHSELN"));
    setWindowTitle(QStringLiteral("Wahl wechseln"));
    setHelpContext(this, 1230);
    DmLt& dm = m_s.dm;

    // Only the active modules of the marked land, as at start-up; the current module stays current.
    const qint64 current = dm.t_wahlen->key();
    // When no land is marked, the filter of t_wahlen is left as it is.
    if (dm.t_bundesland->locate(QStringLiteral("kennz"), QStringLiteral("X")))
        dm.t_wahlen->setFilter(
            Filter::eq(QStringLiteral("KZ_LAND"), dm.t_bundesland->text(QStringLiteral("BL_NR"))) &&
            Filter::eq(QStringLiteral("wa_aktiv"), QStringLiteral("J")));
    dm.t_wahlen->gotoKey(current);

    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Wählen Sie hier das zu bearbeitende Wahlmodul aus."), this);
    layout->addWidget(text);
    auto* dbcb_1 = new DbLookupCombo(&dm.ds_wahlen, QStringLiteral("wa_bez"), QStringLiteral("nr"), this);
    dbcb_1->setObjectName(QStringLiteral("dbcb_1"));
    dbcb_1->setMinimumWidth(320);
    paintInfoBackground(dbcb_1);
    text->setBuddy(dbcb_1);
    layout->addWidget(dbcb_1);
    auto* weiter = new QPushButton(QStringLiteral("Weiter ..."), this);
    weiter->setObjectName(QStringLiteral("Weiter"));
    // With no module passing the filter, "Weiter" stays disabled.
    weiter->setEnabled(!dm.t_wahlen->isEmpty());
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(weiter);
    layout->addLayout(row);
    connectGuarded(weiter, &QPushButton::clicked, this, m_s.prompter, [this] { WeiterClick(); });
}

void TF_WAHL_WECHSELN::WeiterClick() {
    DmLt& dm = m_s.dm;
    Table* wahlen = dm.t_wahlen;
    const qint64 chosen = wahlen->key();
    // A key below zero is taken as no chosen module, and the dialog stays open unchanged.
    if (chosen < 0)
        return;
    // A module without its data would leave the program without an Election store: refuse it
    // before anything changes.
    const QString dir = moduleElectionDir(dm);
    if (!Store::existsAt(dir))
        throw StoreError(
            QStringLiteral("Die Daten des Wahlmoduls „%1“ wurden nicht gefunden.\rVerzeichnis: %2")
                .arg(wahlen->text(QStringLiteral("wa_bez")), QDir::toNativeSeparators(dir)));
    dm.repointElectionStore(dir);
    setModuleContext(dm, true);
    dm.setStatusLine1(dm.moduleUserLine());
    // The filter is dropped first, so gotoKey and markCurrent work over every module, not only
    // those of the marked land.
    wahlen->setFiltered(false);
    wahlen->gotoKey(chosen);
    wahlen->markCurrent(QStringLiteral("wa_kennz"));
    dm.refreshAreaMenu();

    const QString waNr = dm.ctx_wa_nr;
    const QString organisation = dm.t_mandant->text(QStringLiteral("auswahl"));
    if (waNr == QLatin1String("1") || waNr == QLatin1String("2") || waNr == QLatin1String("3")) {
        dm.setStatusLine2(organisation);
    } else if (waNr == QLatin1String("4") || waNr == QLatin1String("5")) {
        if (dm.t_wahlart->locate(QStringLiteral("wa_kennz"), QStringLiteral("X")))
            dm.setStatusLine2(dm.organisationLine());
        else
            dm.setStatusLine2(dm.noElectionTypeLine());
    }
    dm.refreshAreaMenu();
    accept();
}

} // namespace tv
