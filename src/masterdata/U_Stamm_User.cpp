/*
 * Builds the user editor over t_user: a chooser row that lists and picks users by user_name, and
 * one entry panel with the name, office, telephone, fax and e-mail fields.
 */
#include "masterdata/U_Stamm_User.h"

#include "core/dm_lt.h"
#include "ui/db_controls.h"
#include "ui/help.h"

#include <QFormLayout>
#include <QGroupBox>

namespace tv {

TF_Stamm_User::TF_Stamm_User(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_user, owner) {
    setObjectName(QStringLiteral("F_Stamm_User"));
    setWindowTitle(QStringLiteral("Tessavon - Benutzer"));
    setHelpContext(this, 1022);

    DataSource* ds = &m_s.dm.ds_user;
    // The chooser both shows and picks by user_name, so users with the same name cannot be told
    // apart in it.
    addChooserRow(QStringLiteral("Auswahl:"), ds, QStringLiteral("user_name"), QStringLiteral("user_name"));

    auto* gb_1 = new QGroupBox(this);
    gb_1->setObjectName(QStringLiteral("gb_1"));
    auto* form = new QFormLayout(gb_1);
    auto field = [&](const char* caption, const char* name) {
        return addField(form, QString::fromUtf8(caption), ds, QLatin1String(name));
    };
    // The name field is both the chooser's key and the first field entered.
    setFirstEntryField(field("Benutzer - Name:", "user_name"));
    field("Amt/Abteilung:", "user_amt");
    field("Telefon:", "user_tel");
    field("Telefax:", "user_fax");
    field("E-Mail:", "user_mail");
    body()->addWidget(gb_1);
    addEntryPanel(gb_1);

    resize(560, 330);
    windowCreated();
}

} // namespace tv
