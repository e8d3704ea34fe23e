#include "app/U_Auswahl_User.h"

#include "core/dm_lt.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tv {

TF_Auswahl_User::TF_Auswahl_User(Services services, QWidget* owner) : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_Auswahl_User"));
    setWindowTitle(QStringLiteral("Auswahl - Benutzer"));
    setHelpContext(this, 1017);

    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Wählen Sie bitte den gewünschten Benutzer aus:"), this);
    layout->addWidget(text);
    auto* dbcb_1 =
        new DbLookupCombo(&m_s.dm.ds_user, QStringLiteral("user_name"), QStringLiteral("user_name"), this);
    dbcb_1->setObjectName(QStringLiteral("dbcb_1"));
    dbcb_1->setMinimumWidth(320);
    paintInfoBackground(dbcb_1);
    text->setBuddy(dbcb_1);
    layout->addWidget(dbcb_1);
    // A choice accepts the dialog at once, so there is no confirming button.
    connect(dbcb_1, &DbLookupCombo::chosen, this, &QDialog::accept);

    // The message appears while the dialog is still being built; the dialog still opens, with an
    // empty list.
    if (m_s.dm.t_user->isEmpty())
        m_s.prompter.information(QStringLiteral("Keine Datensätze zur Auswahl vorhanden!"));
}

void TF_Auswahl_User::done(int result) {
    // done covers accept, reject and the close box, so the line is rewritten on every way out.
    guard(m_s.prompter, [this] { m_s.dm.setStatusLine1(m_s.dm.moduleUserLine()); });
    QDialog::done(result);
}

} // namespace tv
