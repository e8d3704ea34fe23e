#include "elections/U_Stamm_Wahlbereich.h"
#include "core/window_ids.h"
#include "core/window_mode.h"

#include "core/dm_lt.h"
#include "elections/election_data.h"
#include "elections/status_rows.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

constexpr int kNumberLength = 4;

struct Wording {
    const char* title;
    const char* chooser;
    const char* number;
    const char* designation;
};

// Lower Saxony and land 2 say "Wahlbereich", lands 3 and 4 "Wahlkreis"; any other land
// gets both words.
Wording wordingFor(const QString& land) {
    if (land == QLatin1String("1") || land == QLatin1String("2"))
        return {"Stammdaten - Wahlbereich(e)",
                "Auswahl Wahlbereich:", "Wahlbereich-Nr.:", "Wahlbereich-Bezeichnung:"};
    if (land == QLatin1String("3") || land == QLatin1String("4"))
        return {"Stammdaten - Wahlkreis(e)",
                "Auswahl Wahlkreis:", "Wahlkreis-Nr.:", "Wahlkreis-Bezeichnung:"};
    return {"Stammdaten - Wahlkreis(e)/Wahlbereich(e)", "Auswahl - Wahlkreis/Wahlbereich:",
            "Wahlkreis/Wahlbereichs-Nr.:", "Wahlkreis/Wahlbereichs-Bezeichnung.:"};
}

} // namespace

TF_Stamm_Wahlbereich::TF_Stamm_Wahlbereich(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_wahlbereich, owner) {
    setObjectName(QStringLiteral("F_Stamm_Wahlbereich"));
    setHelpContext(this, 1029);
    buildPanels();
    applyWording();

    DmLt& dm = m_s.dm;
    Table* areas = dm.t_wahlbereich;
    connectGuarded(areas, &Table::currentChanged, this, m_s.prompter, [this] { showNumber(); });
    m_noElectionType = !dm.t_wahlart->isOpen() || dm.t_wahlart->isEmpty();
    if (m_noElectionType) {
        m_s.prompter.information(
            QStringLiteral("Keine Wahlart mit Wahlbereichs-/Wahlkreiseinteilung definiert!"));
    } else {
        m_electionTypeNr = dm.t_wahlart->text(QStringLiteral("nr"));
        if (!areas->isEditing())
            areas->setFilter(Filter::eq(QStringLiteral("Wahlart_Nr"), m_electionTypeNr));
    }
    showNumber();
    statusBar()->setAlignment(Qt::AlignCenter);
    resize(640, 340);
    windowCreated();
}

void TF_Stamm_Wahlbereich::buildPanels() {
    auto* p_1 = new QWidget(this);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* chooserRow = new QFormLayout(p_1);
    chooserRow->setContentsMargins(0, 0, 0, 0);
    m_chooser =
        new DbLookupCombo(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"), QStringLiteral("nr"), p_1);
    m_chooser->setObjectName(QStringLiteral("dbcb_2"));
    m_chooser->setMinimumWidth(400);
    m_chooserLabel = new QLabel(p_1);
    m_chooserLabel->setBuddy(m_chooser);
    chooserRow->addRow(m_chooserLabel, m_chooser);
    body()->addWidget(p_1);
    setChooser(m_chooser); // a choice shows the area's number and its status rows

    auto* p_2 = new QGroupBox(this);
    p_2->setObjectName(QStringLiteral("p_2"));
    auto* grid = new QGridLayout(p_2);
    grid->setColumnStretch(3, 1);
    m_number = new QLineEdit(p_2);
    m_number->setObjectName(QStringLiteral("wahlbereich_nr_text"));
    m_number->setFixedWidth(70);
    m_number->installEventFilter(this);
    m_numberLabel = new QLabel(p_2);
    m_numberLabel->setBuddy(m_number);
    m_renumber = new QPushButton(QStringLiteral("NR - Ändern"), p_2);
    m_renumber->setObjectName(QStringLiteral("Button1"));
    connectGuarded(m_renumber, &QPushButton::clicked, this, m_s.prompter, [this] { Button1Click(); });
    m_newNumber = new QLineEdit(p_2);
    m_newNumber->setObjectName(QStringLiteral("wbz_nr_neu"));
    m_newNumber->setAccessibleName(QStringLiteral("Neue Nummer"));
    m_newNumber->setMaxLength(kNumberLength);
    m_newNumber->setFixedWidth(70);
    m_newNumber->hide();
    grid->addWidget(m_numberLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(m_renumber, 0, 2);
    grid->addWidget(m_newNumber, 0, 3, Qt::AlignLeft);
    m_designation = new DbEdit(&m_s.dm.ds_wahlbereich, QStringLiteral("wahlber_bez"), p_2);
    m_designation->setObjectName(QStringLiteral("wahlbereich_bez"));
    m_designationLabel = new QLabel(p_2);
    m_designationLabel->setBuddy(m_designation);
    grid->addWidget(m_designationLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(m_designation, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("(falls vorhanden)"), p_2), 2, 1, 1, 3);
    body()->addWidget(p_2);
    addEntryPanel(p_2);

    m_status = new QGroupBox(QStringLiteral("Statusanzeige:"), this);
    m_status->setObjectName(QStringLiteral("p_4"));
    auto* rows = new QGridLayout(m_status);
    rows->setColumnStretch(1, 1);
    auto addRow = [&](int row, const QString& caption, const char* statusName, const char* buttonName,
                      const QString& buttonCaption, void (TF_Stamm_Wahlbereich::*click)()) {
        return addStatusRow(rows, row, caption, statusName, buttonName, buttonCaption, m_s.prompter,
                            [this, click] { (this->*click)(); })
            .status;
    };
    m_trustedStatus =
        addRow(0, QStringLiteral("Angaben zu Vertrauenspersonen:"), "Label30", "Button2",
               QStringLiteral("Vertrauenspersonen erfassen"), &TF_Stamm_Wahlbereich::Button2Click);
    m_candidatesStatus = addRow(1, QStringLiteral("Angaben zu Bewerber(n):"), "Label31", "Button3",
                                QStringLiteral("Bewerber erfassen"), &TF_Stamm_Wahlbereich::Button3Click);
    body()->addWidget(m_status);
    body()->addStretch(1);
}

void TF_Stamm_Wahlbereich::applyWording() {
    const Wording w = wordingFor(m_s.dm.ctx_kz_land);
    setWindowTitle(QString::fromUtf8(w.title));
    m_chooserLabel->setText(QString::fromUtf8(w.chooser));
    m_numberLabel->setText(QString::fromUtf8(w.number));
    m_designationLabel->setText(QString::fromUtf8(w.designation));
}

// The number box is not bound: it shows the current area's number, except while a new
// number is being typed.
void TF_Stamm_Wahlbereich::showNumber() {
    Table* areas = m_s.dm.t_wahlbereich;
    if (areas->state() == Table::State::Insert)
        return;
    m_number->setMaxLength(32767); // a restored number may be longer than a typed one
    m_number->setText(areas->isOpen() ? areas->text(QStringLiteral("wahlber_nr")) : QString());
}

// ---------------------------------------------------------------- state

void TF_Stamm_Wahlbereich::modeChanged(Mode mode) {
    Table* areas = m_s.dm.t_wahlbereich;
    m_number->setEnabled(areas->state() == Table::State::Insert);
    m_renumber->setEnabled(areas->state() == Table::State::Edit);
    if (mode != Mode::Editing) {
        m_newNumber->clear();
        m_newNumber->hide();
    }
    m_status->setEnabled(mode == Mode::Browse && !m_noElectionType);
    if (m_noElectionType) {
        for (const char* name : {"neu", "aendern", "loeschen"})
            toolbarButton(QLatin1String(name))->setEnabled(false);
        m_chooser->setEnabled(false);
    }
    if (mode == Mode::Browse && !m_noElectionType) {
        computeStatusRows();
    } else if (mode != Mode::Editing) {
        // Without an area nothing can have been recorded for one; the rows must not keep
        // the counts of an area just deleted.
        showStatus(m_trustedStatus, false);
        showStatus(m_candidatesStatus, false);
    }
}

Filter TF_Stamm_Wahlbereich::currentAreaFilter(const char* electionTypeField) {
    return Filter::eq(QLatin1String(electionTypeField), m_electionTypeNr) &&
           Filter::eq(QStringLiteral("WK_NR"), m_s.dm.t_wahlbereich->text(QStringLiteral("wahlber_nr")));
}

// Leaves vtp.db and bew.db filtered to the current area.
void TF_Stamm_Wahlbereich::computeStatusRows() {
    showStatus(m_trustedStatus, filterAndCount(m_s.dm.t_vtp, currentAreaFilter("wa_nr")) > 0);
    showStatus(m_candidatesStatus, filterAndCount(m_s.dm.t_bew, currentAreaFilter("WA_NR")) > 0);
}

// ctx_wb_pos holds the key of the area this window last worked on (or another window set);
// a key that is no area of this election type leaves the cursor where it is, and an entry
// open on the areas is never touched.
void TF_Stamm_Wahlbereich::returnToRememberedArea() {
    Table* areas = m_s.dm.t_wahlbereich;
    bool ok = false;
    const qint64 key = m_s.dm.ctx_wb_pos.toLongLong(&ok);
    if (ok && !areas->isEditing())
        areas->gotoKey(key);
}

void TF_Stamm_Wahlbereich::showEvent(QShowEvent* event) {
    RecordEditingWindow::showEvent(event);
    if (m_shown || m_noElectionType)
        return;
    m_shown = true;
    guard(m_s.prompter, [this] {
        returnToRememberedArea();
        refreshView();
    });
}

// ---------------------------------------------------------------- new area

void TF_Stamm_Wahlbereich::initNewRecord() {
    m_number->clear();
    m_number->setMaxLength(kNumberLength);
}

void TF_Stamm_Wahlbereich::focusFirstEntryField() {
    if (m_s.dm.t_wahlbereich->state() == Table::State::Insert)
        m_number->setFocus(Qt::OtherFocusReason);
    else
        m_designation->setFocus(Qt::OtherFocusReason);
}

bool TF_Stamm_Wahlbereich::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_number && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guard(m_s.prompter, [this] { wahlbereich_nr_textExit(); });
    }
    return RecordEditingWindow::eventFilter(watched, event);
}

bool TF_Stamm_Wahlbereich::wahlbereich_nr_textExit() {
    Table* areas = m_s.dm.t_wahlbereich;
    if (areas->state() != Table::State::Insert || m_checkingNumber)
        return true;
    const QString number = m_number->text();
    QString refusal;
    if (number.isEmpty())
        refusal = QStringLiteral("Wahlbereich-Nr. muss vergeben werden!");
    else if (areaNumberTaken(m_s.dm, m_electionTypeNr, number))
        refusal = QStringLiteral("Wahlbereich-/Wahlkreis-Nr. ist bereits vergeben !");
    if (refusal.isEmpty())
        return true;
    m_checkingNumber = true; // the message takes the focus from the box
    m_s.prompter.information(refusal);
    m_checkingNumber = false;
    areas->cancel();
    syncMode();
    return false;
}

// ---------------------------------------------------------------- change and save

void TF_Stamm_Wahlbereich::initEdit() {
    Table* candidates = m_s.dm.t_bew;
    if (!candidates->isEditing())
        candidates->setFilter(currentAreaFilter("WA_NR"));
    m_newNumber->clear();
}

void TF_Stamm_Wahlbereich::Button1Click() {
    m_newNumber->show();
    m_newNumber->setFocus(Qt::OtherFocusReason);
}

// A new area's number is checked again (it may have been changed after it was accepted).
// A renumbering onto a number in use is refused with the entry left open, so the number
// can be corrected or the change cancelled.
bool TF_Stamm_Wahlbereich::checkBeforeSave() {
    Table* areas = m_s.dm.t_wahlbereich;
    if (areas->state() == Table::State::Insert)
        return wahlbereich_nr_textExit();
    const QString newNumber = m_newNumber->text();
    if (!newNumber.isEmpty() && areaNumberTaken(m_s.dm, m_electionTypeNr, newNumber)) {
        m_s.prompter.information(QStringLiteral("Wahlbereichsnummer ist bereits vergeben !!"));
        return false;
    }
    return true;
}

// The area is posted here, together with the rows that depend on its number, in one
// transaction; the toolbar's own post then finds no entry open.
void TF_Stamm_Wahlbereich::fillDerivedFields() {
    DmLt& dm = m_s.dm;
    Table* areas = dm.t_wahlbereich;
    const bool inserting = areas->state() == Table::State::Insert;
    AreaSave save;
    save.electionTypeNr = m_electionTypeNr;
    save.number = inserting ? m_number->text() : areas->text(QStringLiteral("wahlber_nr"));
    save.newNumber = inserting ? QString() : m_newNumber->text();
    save.designation = areas->text(QStringLiteral("wahlber_bez"));
    save.territory = dm.t_wahlart->text(QStringLiteral("wahlgeb_bez"));
    save.organisation = dm.t_mandant->text(QStringLiteral("md_nr"));
    saveArea(dm, save);
}

// ---------------------------------------------------------------- delete

bool TF_Stamm_Wahlbereich::deleteCurrent() {
    if (!m_s.prompter.deletionYesNo(
            QStringLiteral("Datensatz wirklich löschen ?\r"
                           "Alle erfassten Bewerberdaten und Vertrauenspersonen für diesen "
                           "Wahlbereich werden entfernt !")))
        return false;
    deleteCurrentArea(m_s.dm);
    return true;
}

// After the last area the window is simply empty.
void TF_Stamm_Wahlbereich::afterDelete() {}

// ---------------------------------------------------------------- dependent windows

// The window opened may move the area cursor with its own chooser; this window returns to
// its area when it closes.
void TF_Stamm_Wahlbereich::openForArea(const QString& id, const QVariant& request) {
    DmLt& dm = m_s.dm;
    dm.ctx_wb_pos = QString::number(dm.t_wahlbereich->key());
    m_s.host.open(id, this, request);
    returnToRememberedArea();
    refreshView();
}

void TF_Stamm_Wahlbereich::Button2Click() {
    openForArea(window_id::TF_WVS_VTP_KW, QVariant::fromValue(WindowMode::Area));
}
void TF_Stamm_Wahlbereich::Button3Click() {
    openForArea(window_id::TF_BEW_KW_01, QVariant::fromValue(CandidateRequest{}));
}

} // namespace tv
