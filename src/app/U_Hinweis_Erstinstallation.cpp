/*
 * First-installation wizard: a read-only help text, buttons that open the master-data windows
 * through the window host, and an OK/FEHLT mark beside each kind of data. The marks are recomputed
 * when the dialog is built, each time it is shown and after every window opened from here. The
 * party and user buttons put their table into the editing or appending state before opening the
 * window and cancel that state afterwards. Closing by any route runs closingSteps once, which
 * rewrites both status lines, marks the current organisation and election type and rebuilds the
 * area menu.
 */
#include "app/U_Hinweis_Erstinstallation.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

// The lines are joined with newlines, so each empty string gives a blank line in the text.
const char* const kText[] = {
    "Sehr geehrte Damen und Herren,",
    "",
    "der Einrichtungsassistent zur Grundinstallation unterstützt Sie bei der Erfassung der wichtigsten ",
    "Stammdaten. ",
    "",
    "Über die unten hinterlegten Buttons können Sie die relevanten Stammdaten eintragen.",
    "",
    "Das Statuskennzeichen \"OK\" oder \"Fehlt !\" gibt Auskunft über die bereits erfassten Daten.",
    "",
    "Stehen alle Statuskennzeichen auf \"OK\" ist die Grundeinrichtung abgeschlossen.",
    "",
    "Alle weiteren Daten können dann über den jeweiligen Menüpunkt im Hauptmenü hinterlegt werden.",
    "",
};

void showMark(QLabel* mark, bool ok) {
    mark->setText(ok ? QStringLiteral("OK") : QStringLiteral("FEHLT !"));
    mark->setStyleSheet(ok ? QStringLiteral("background-color: #2e7d32; color: white; font-weight: bold;")
                           : QStringLiteral("background-color: #c62828; color: white; font-weight: bold;"));
}

} // namespace

TF_Hinweis_Erstinstallation::TF_Hinweis_Erstinstallation(Services services, QWidget* owner)
    : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_Hinweis_Erstinstallation"));
    setWindowTitle(QStringLiteral("Hinweise zur Erstinstallation"));
    setHelpContext(this, 1018);

    auto* outer = new QVBoxLayout(this);
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setAccessibleName(QStringLiteral("Hinweise zur Erstinstallation"));
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    QStringList lines;
    for (const char* l : kText)
        lines << QString::fromUtf8(l);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setMinimumSize(620, 230);
    paintInfoBackground(memo);
    outer->addWidget(memo);

    auto* grid = new QGridLayout;
    // The handler's member pointer is captured by value and called on this, so one lambda connects
    // every button.
    auto button = [&](const char* name, const char* caption, int row, int column,
                      void (TF_Hinweis_Erstinstallation::*click)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        grid->addWidget(b, row, column);
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompter, [this, click] { (this->*click)(); });
        return b;
    };
    // The index picks the slot in m_marks and the row its grid row. mark(3, 2) and mark(2, 3)
    // therefore put the users' mark beside "Benutzer" and the election types' mark beside
    // "Wahlarten".
    auto mark = [&](int index, int row) {
        auto* m = new QLabel(QStringLiteral("Fehlt !"), this);
        m->setObjectName(QStringLiteral("p_%1").arg(index + 1));
        m->setAlignment(Qt::AlignCenter);
        m->setFixedSize(80, 24);
        grid->addWidget(m, row, 1);
        m_marks[index] = m;
    };
    button("Partei", "Angaben zur Parteibezeichnung erfassen.", 0, 0,
           &TF_Hinweis_Erstinstallation::ParteiClick);
    mark(0, 0);
    // The import button has no status mark.
    button("Import", "Stammdaten importieren.", 0, 2, &TF_Hinweis_Erstinstallation::ImportClick);
    button("Organisation", "Adressdaten Ihrer Parteiorganisation erfassen.", 1, 0,
           &TF_Hinweis_Erstinstallation::OrganisationClick);
    mark(1, 1);
    button("Benutzer", "Benutzer erfassen.", 2, 0, &TF_Hinweis_Erstinstallation::BenutzerClick);
    mark(3, 2);
    button("Wahlarten", "Wahlart(en) erfassen.", 3, 0, &TF_Hinweis_Erstinstallation::WahlartenClick);
    mark(2, 3);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);

    auto* finish = new QPushButton(QStringLiteral("Assistenten beenden."), this);
    finish->setObjectName(QStringLiteral("Beenden"));
    finish->setAutoDefault(false);
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(finish, 0, Qt::AlignLeft);
    // The "Fehlt !" placeholder text is replaced here, before the dialog is first shown.
    updateMarks();
}

void TF_Hinweis_Erstinstallation::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guard(m_s.prompter, [this] { updateMarks(); });
}

// Recomputed whenever the window is shown again, so the marks follow what the windows
// opened from here have entered.
void TF_Hinweis_Erstinstallation::updateMarks() {
    DmLt& dm = m_s.dm;
    // t_stamm is moved to its first row only when it is not being edited, so an edit in progress
    // is read where it stands.
    if (!dm.t_stamm->isEditing())
        dm.t_stamm->first();
    // The party counts as entered when the first t_stamm row has a designation; the other three
    // count as entered when their table has any row.
    showMark(m_marks[0], !dm.t_stamm->text(QStringLiteral("p_bez")).isEmpty());
    showMark(m_marks[1], !dm.t_mandant->isEmpty());
    showMark(m_marks[2], !dm.t_wahlart->isEmpty());
    showMark(m_marks[3], !dm.t_user->isEmpty());
}

void TF_Hinweis_Erstinstallation::openWindow(const QString& id) {
    m_s.host.open(id, this);
    // Runs after host.open returns, so the marks reflect what that window saved.
    updateMarks();
}

// Opened directly in its editing state: the window follows the entry opened here.
void TF_Hinweis_Erstinstallation::ParteiClick() {
    Table* stamm = m_s.dm.t_stamm;
    // The first t_stamm row is put into editing before the window opens.
    stamm->first();
    stamm->edit();
    openWindow(window_id::TF_Stamm_Partei);
    stamm->cancel(); // nothing, unless the window could not be opened
}

void TF_Hinweis_Erstinstallation::OrganisationClick() { openWindow(window_id::TF_Stamm_Mandant); }

// Opened with a new row appended: only "Speichern" and "Abbrechen" there.
void TF_Hinweis_Erstinstallation::BenutzerClick() {
    Table* user = m_s.dm.t_user;
    user->append();
    openWindow(window_id::TF_Stamm_User);
    user->cancel();
}

void TF_Hinweis_Erstinstallation::WahlartenClick() { openWindow(window_id::TF_Stamm_Wahlart); }

void TF_Hinweis_Erstinstallation::ImportClick() {
    // The import window is not opened until an organisation exists; the message says so instead.
    if (m_s.dm.t_mandant->isEmpty()) {
        m_s.prompter.information(
            QStringLiteral("Erfassen Sie erst die Adressdaten Ihrer Parteiorganisation!"));
        return;
    }
    openWindow(window_id::TF_IMPORT_WVS);
}

void TF_Hinweis_Erstinstallation::done(int result) {
    // m_closed makes closingSteps run only once, even if done is reached again.
    if (!m_closed) {
        m_closed = true;
        guard(m_s.prompter, [this] { closingSteps(); });
    }
    QDialog::done(result);
}

void TF_Hinweis_Erstinstallation::closingSteps() {
    DmLt& dm = m_s.dm;
    // Both status lines are rewritten in case this dialog has just entered the first user or
    // organisation.
    dm.setStatusLine1(dm.moduleUserLine()); // the user may just have been entered here
    dm.setStatusLine2(dm.organisationLine());
    // The marks are set only on tables that have rows.
    if (!dm.t_mandant->isEmpty())
        dm.t_mandant->markCurrent(QStringLiteral("md_kennz"));
    if (!dm.t_wahlart->isEmpty())
        dm.t_wahlart->markCurrent(QStringLiteral("wa_kennz"), dm.t_wahlart->viewFilter());
    dm.ctx_wahlbereich = dm.t_wahlart->text(QStringLiteral("wahlbereich"));
    dm.refreshAreaMenu();
}

} // namespace tv
