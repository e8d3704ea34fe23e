/*
 * The window for the program settings, built on RecordEditingWindow over the t_stamm table. It has
 * three panels: a check box bound to the record's str_verz field, the folder for created files,
 * and the database server connection. The folder and server values are not record fields; they are
 * read from and written to their own settings. checkBeforeSave validates the port and the folder,
 * afterSave stores them, and modeChanged reloads the stored values when an entry ends, so input
 * that was not saved disappears.
 */
#include "masterdata/U_STAMM_PROG.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "core/user_files.h"
#include "store/store.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TF_STAMM_PROG::TF_STAMM_PROG(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_stamm, owner, Toolbar{false, false, false}) {
    setObjectName(QStringLiteral("F_STAMM_PROG"));
    setWindowTitle(QStringLiteral("Tessavon-P - Programmeinstellungen"));
    setHelpContext(this, 1026);
    // Unless an entry is already running, the table moves to its first record, so the window shows
    // that record.
    if (!table()->isEditing())
        table()->first();

    auto* p_1 = new QGroupBox(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* layout = new QVBoxLayout(p_1);
    auto* streets = new DbCheckBox(QStringLiteral("Straßenbestandsverzeichnisse verwenden !"),
                                   &m_s.dm.ds_stamm, QStringLiteral("str_verz"), p_1);
    layout->addWidget(streets);
    body()->addWidget(p_1);
    addEntryPanel(p_1);
    // The check box is the field that takes the focus when an entry starts.
    setFirstEntryField(streets);

    auto* p_2 = new QGroupBox(QStringLiteral("Ablage der erstellten Dateien:"), this);
    p_2->setObjectName(QStringLiteral("p_2"));
    auto* form = new QFormLayout(p_2);
    // The field starts with the folder in force. The placeholder shows the default folder that
    // applies when the field is left empty.
    m_folder = new QLineEdit(userFilesFolder(), p_2);
    m_folder->setObjectName(QStringLiteral("ordner_dateien"));
    m_folder->setPlaceholderText(QDir::toNativeSeparators(defaultUserFilesFolder()));
    auto* browse = new QPushButton(QStringLiteral("Durchsuchen …"), p_2);
    browse->setObjectName(QStringLiteral("Durchsuchen"));
    browse->setAccessibleName(QStringLiteral("Ordner durchsuchen"));
    // Not auto-default, so the browse button does not become the dialog's default button when it
    // gets focus.
    browse->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_folder, 1);
    row->addWidget(browse);
    auto* caption = new QLabel(QStringLiteral("&Ordner:"), p_2);
    caption->setBuddy(m_folder);
    form->addRow(caption, row);
    auto* note = new QLabel(QStringLiteral("Formulare, Übergabedateien, Sicherungen und Exporte werden in "
                                           "Unterordnern davon abgelegt. Leer: der Ordner „Tessavon-P“ in "
                                           "Ihren Dokumenten."),
                            p_2);
    note->setWordWrap(true);
    form->addRow(QString(), note);
    body()->addWidget(p_2);
    addEntryPanel(p_2);
    connectGuarded(browse, &QPushButton::clicked, this, m_s.prompter, [this] { browseFolder(); });
    addServerPanel();

    // The window is at least 600 pixels high, and taller if its content needs it.
    resize(580, qMax(600, sizeHint().height()));
    windowCreated();
}

// The box shows an empty setting unchecked; the entry makes that an explicit "N".
void TF_STAMM_PROG::initEdit() {
    if (table()->text(QStringLiteral("str_verz")).isEmpty())
        table()->setText(QStringLiteral("str_verz"), QStringLiteral("N"));
}

bool TF_STAMM_PROG::checkBeforeSave() {
    bool portIsNumber = false;
    // An empty port is allowed. Otherwise it must parse as an integer from 1 to 65535; "0",
    // "70000" and "abc" are refused, and the focus goes back to the field.
    const int port = m_port->text().trimmed().toInt(&portIsNumber);
    if (!m_port->text().trimmed().isEmpty() && (!portIsNumber || port < 1 || port > 65535)) {
        m_s.prompter.information(QStringLiteral("Der Port muss eine Zahl von 1 bis 65535 sein."));
        m_port->setFocus();
        return false;
    }
    const QString folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    // An empty folder means the default folder and is accepted without checks.
    if (folder.isEmpty())
        return true;
    // A relative path is refused before mkpath runs, so "Dokumente/TV" never creates a directory.
    // An absolute folder is created now, and a folder that cannot be made stops the save.
    if (QDir::isRelativePath(folder) || !QDir().mkpath(folder)) {
        m_s.prompter.information(
            QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.\rBitte geben "
                           "Sie einen vollständigen Pfad an, in dem Sie schreiben dürfen.")
                .arg(QDir::toNativeSeparators(folder)));
        m_folder->setFocus();
        return false;
    }
    return true;
}

void TF_STAMM_PROG::addServerPanel() {
    auto* p_3 = new QGroupBox(QStringLiteral("Datenbankserver (mehrere Arbeitsplätze):"), this);
    p_3->setObjectName(QStringLiteral("p_3"));
    auto* form = new QFormLayout(p_3);
    // Each call makes one line edit with a buddy label and stores it in the given member. All four
    // members are set before showServerSettings reads into them.
    auto field = [&](const char* name, const char* caption, QLineEdit*& edit) {
        edit = new QLineEdit(p_3);
        edit->setObjectName(QLatin1String(name));
        auto* label = new QLabel(QString::fromUtf8(caption), p_3);
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    field("server_host", "&Server:", m_host);
    field("server_port", "&Port:", m_port);
    field("server_datenbank", "&Datenbank:", m_database);
    field("server_rolle", "&Rolle:", m_role);
    m_host->setPlaceholderText(QStringLiteral("leer: Dateien auf diesem Rechner"));
    m_port->setPlaceholderText(QStringLiteral("5432"));
    m_port->setMaximumWidth(80);
    auto* test = new QPushButton(QStringLiteral("Verbindung &testen"), p_3);
    test->setObjectName(QStringLiteral("Verbindung_testen"));
    test->setAutoDefault(false);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addStretch(1);
    form->addRow(QString(), testRow);
    auto* note =
        new QLabel(QStringLiteral("Gilt ab dem nächsten Start. Das Passwort steht nicht hier, sondern in "
                                  "der Passwortdatei von PostgreSQL (pgpass)."),
                   p_3);
    note->setWordWrap(true);
    form->addRow(QString(), note);
    body()->addWidget(p_3);
    addEntryPanel(p_3);
    // Filled from the stored settings only after all four fields exist.
    showServerSettings();
    connectGuarded(test, &QPushButton::clicked, this, m_s.prompter, [this] { testConnection(); });
}

void TF_STAMM_PROG::showServerSettings() {
    const ServerSettings s = serverSettings();
    m_host->setText(s.host);
    m_port->setText(s.port);
    m_database->setText(s.database);
    m_role->setText(s.role);
}

void TF_STAMM_PROG::testConnection() {
    // Uses the field texts as typed, not the stored settings, so input that was not saved can be
    // tested. An empty connection means local files, and nothing is tested.
    const QString connection =
        connectionOf({m_host->text(), m_port->text(), m_database->text(), m_role->text()});
    if (connection.isEmpty()) {
        m_s.prompter.information(
            QStringLiteral("Ohne Server liegen die Daten in Dateien auf diesem Rechner."));
        return;
    }
    m_s.prompter.information(
        QStringLiteral("Verbindung hergestellt: %1.").arg(Store::checkServer(connection)));
}

void TF_STAMM_PROG::afterSave() {
    // Folder and server values go to their own settings here, not into the record.
    setUserFilesFolder(QDir::fromNativeSeparators(m_folder->text()));
    setServerSettings({m_host->text(), m_port->text(), m_database->text(), m_role->text()});
}

// Outside an entry the box shows the folder in force, so "Abbrechen" drops what was typed.
void TF_STAMM_PROG::modeChanged(Mode mode) {
    if (mode != Mode::Editing) {
        m_folder->setText(QDir::toNativeSeparators(userFilesFolder()));
        // Server fields are likewise reset to the stored values.
        showServerSettings();
    }
}

void TF_STAMM_PROG::browseFolder() {
    // The dialog opens at the typed folder, or at the folder in force when the field is empty.
    // Cancelling returns an empty string and leaves the field unchanged.
    const QString start = QDir::fromNativeSeparators(m_folder->text().trimmed());
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Ordner für erstellte Dateien"), start.isEmpty() ? userFilesFolder() : start);
    if (!chosen.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(chosen));
}

} // namespace tv
