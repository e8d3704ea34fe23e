#include "elections/U_Stamm_Wahlart.h"
#include "core/window_ids.h"
#include "core/window_mode.h"

#include "core/dm_lt.h"
#include "core/election_type_name.h"
#include "elections/election_data.h"
#include "elections/status_rows.h"
#include "elections/takeover.h"
#include "nominations/nomination_check.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/look.h"
#include "ui/window_host.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kListElection = QStringLiteral("J");
const QString kDirectElection = QStringLiteral("N");

// The boxes keep the object names their window always had, not their fields' names.
DbEdit* named(DbEdit* edit, const char* objectName) {
    edit->setObjectName(QLatin1String(objectName));
    return edit;
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    label->setFont(f);
    return label;
}

QFormLayout* panelForm(QGroupBox* panel) {
    auto* form = new QFormLayout(panel);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

TF_Stamm_Wahlart::TF_Stamm_Wahlart(Services services, QWidget* owner)
    : RecordEditingWindow(services, services.dm.t_wahlart, owner, Toolbar{.uebernahme = true}) {
    setObjectName(QStringLiteral("F_Stamm_Wahlart"));
    setWindowTitle(QStringLiteral("Stammdaten - Wahlart(en)"));
    setHelpContext(this, 1028);

    m_chooser = addChooserRow(QStringLiteral("Auswahl - Wahlart:"), &m_s.dm.ds_wahlart,
                              QStringLiteral("wahlart_ausw"), QStringLiteral("nr"));
    m_chooser->setMinimumWidth(480);
    connect(m_chooser, &DbLookupCombo::chosen, this,
            [this] { guard(m_s.prompter, [this] { dbcb_1Click(); }); });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildElectionPage(), QStringLiteral("Wahlart"));
    m_pages->addTab(buildAuthorityPage(), QStringLiteral("Gemeinde/Wahlleitung"));
    body()->addWidget(m_pages, 1);
    setFirstEntryField(m_wahlart);

    // The active election type is remembered while the list is narrowed to the
    // organisation, and made current again in it.
    Table* types = m_s.dm.t_wahlart;
    const qint64 active = types->key();
    refreshKind();
    if (!types->isEditing()) {
        types->setFilter(
            Filter::eq(QStringLiteral("md_nr"), m_s.dm.t_mandant->text(QStringLiteral("md_nr"))));
        types->gotoKey(active);
    }
    refreshKind();

    statusBar()->setAlignment(Qt::AlignCenter);
    resize(780, 640);
    windowCreated();
}

QWidget* TF_Stamm_Wahlart::buildElectionPage() {
    DataSource* ds = &m_s.dm.ds_wahlart;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* p_1 = new QGroupBox(page);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* form1 = panelForm(p_1);
    m_wahlart =
        named(addField(form1, QStringLiteral("Wahlart:"), ds, QStringLiteral("wahlart_bez")), "wahlart_text");
    auto* amt = new DbEdit(ds, QStringLiteral("amt"), p_1);
    amt->setObjectName(QStringLiteral("DBEdit4"));
    m_amtLabel = new QLabel(QStringLiteral("Amt (nur bei Direktwahlen):"), p_1);
    m_amtLabel->setObjectName(QStringLiteral("Label13"));
    m_amtLabel->setBuddy(amt);
    m_amtNote = note(QStringLiteral("(z.B. Landrätin/Landrat- Bürgermeisterin/Bürgermeister)"), p_1);
    m_amtNote->setObjectName(QStringLiteral("Label14"));
    auto* amtColumn = new QVBoxLayout;
    amtColumn->setSpacing(1);
    amtColumn->addWidget(amt);
    amtColumn->addWidget(m_amtNote);
    form1->addRow(m_amtLabel, amtColumn);
    named(addField(form1, QStringLiteral("Wahlgebiet:"), ds, QStringLiteral("wahlgeb_bez")),
          "wahlgebiet_text");
    layout->addWidget(p_1);
    addEntryPanel(p_1);

    // Ticked means a direct election, which is stored as "N" (no electoral areas); a new
    // record starts with "J".
    auto* p_3 = new QGroupBox(page);
    p_3->setObjectName(QStringLiteral("p_3"));
    auto* row3 = new QHBoxLayout(p_3);
    auto* question = new QLabel(
        QStringLiteral(
            "Handelt es sich bei dieser Wahl um eine Direktwahl (Landratswahl/Bürgermeisterwahl) ?"),
        p_3);
    question->setWordWrap(true);
    m_direct = new DbCheckBox(QStringLiteral("Ja"), ds, QStringLiteral("wahlbereich"),
                              CheckValues{.checked = kDirectElection, .unchecked = kListElection}, p_3);
    m_direct->setObjectName(QStringLiteral("cb_1"));
    question->setBuddy(m_direct);
    m_direct->setAccessibleName(question->text());
    row3->addWidget(question, 1);
    row3->addWidget(m_direct);
    layout->addWidget(p_3);
    addEntryPanel(p_3);

    auto* p_2 = new QGroupBox(page);
    p_2->setObjectName(QStringLiteral("p_2"));
    auto* form2 = panelForm(p_2);
    auto* year =
        named(addField(form2, QStringLiteral("Wahljahr:"), ds, QStringLiteral("wahljahr")), "DBEdit6");
    year->setMaximumWidth(80);
    // The number of seats and the number of areas the territory is divided into bound the
    // candidates of a list; only list elections have them.
    m_seats = named(new DbEdit(ds, QStringLiteral("sitze"), p_2), "sitze");
    m_areaCount = named(new DbEdit(ds, QStringLiteral("zahl_wahlber"), p_2), "zahl_wahlber");
    m_areaCountLabel = new QLabel(QStringLiteral("Zahl der Wahlbereiche im Wahlgebiet:"), p_2);
    m_areaCountLabel->setBuddy(m_areaCount);
    m_areaCount->setAccessibleName(m_areaCountLabel->text());
    for (DbEdit* number : {m_seats, m_areaCount}) {
        number->setMaximumWidth(80);
        number->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), number));
    }
    auto* seatsRow = new QHBoxLayout;
    seatsRow->addWidget(m_seats);
    seatsRow->addSpacing(16);
    seatsRow->addWidget(m_areaCountLabel);
    seatsRow->addWidget(m_areaCount);
    seatsRow->addStretch(1);
    m_seatsLabel = addField(form2, QStringLiteral("Zahl der Sitze:"), seatsRow, m_seats);
    m_seats->setAccessibleName(m_seatsLabel->text());
    auto* dayText = new DbEdit(ds, QStringLiteral("wahldatum"), p_2);
    auto* dayTextColumn = new QVBoxLayout;
    dayTextColumn->setSpacing(1);
    dayTextColumn->addWidget(dayText);
    dayTextColumn->addWidget(note(QStringLiteral("(im Textformat zum Ausdruck auf den Formularen)"), p_2));
    addField(form2, QStringLiteral("Tag der Wahl:"), dayTextColumn, dayText);
    dayText->setAccessibleName(QStringLiteral("Tag der Wahl (im Textformat):"));
    // The field is wider than the box: only eight characters (TT.MM.JJ) may be typed.
    auto* dayDate = new DbEdit(ds, QStringLiteral("wahldatum_dat"), p_2);
    dayDate->setObjectName(QStringLiteral("datum_text"));
    dayDate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,8}")), dayDate));
    dayDate->setMaximumWidth(110);
    auto* dayDateColumn = new QVBoxLayout;
    dayDateColumn->setSpacing(1);
    dayDateColumn->addWidget(dayDate);
    dayDateColumn->addWidget(
        note(QStringLiteral("(im Format TT.MM.JJ - zur Berechnung der weiteren Daten)"), p_2));
    addField(form2, QStringLiteral("Tag der Wahl:"), dayDateColumn, dayDate);
    dayDate->setAccessibleName(QStringLiteral("Tag der Wahl (TT.MM.JJ):"));
    layout->addWidget(p_2);
    addEntryPanel(p_2);

    layout->addWidget(buildStatusPanel());
    layout->addStretch(1);
    return page;
}

QGroupBox* TF_Stamm_Wahlart::buildStatusPanel() {
    m_status = new QGroupBox(QStringLiteral("Statusanzeige:"), this);
    m_status->setObjectName(QStringLiteral("p_4"));
    auto* grid = new QGridLayout(m_status);
    grid->setColumnStretch(1, 1);
    auto addRow = [&](int row, const QString& caption, const char* statusName, const char* buttonName,
                      const QString& buttonCaption, void (TF_Stamm_Wahlart::*click)()) {
        return addStatusRow(grid, row, caption, statusName, buttonName, buttonCaption, m_s.prompter,
                            [this, click] { (this->*click)(); });
    };
    m_assemblyStatus = addRow(0, QStringLiteral("Angaben zur Mitgliederversammlung:"), "Label32", "Button4",
                              QStringLiteral("Angaben erfassen"), &TF_Stamm_Wahlart::Button4Click)
                           .status;
    m_candidatesStatus = addRow(1, QStringLiteral("Angaben zu Bewerber(n):"), "Label31", "Button3",
                                QStringLiteral("Bewerber erfassen"), &TF_Stamm_Wahlart::Button3Click)
                             .status;
    m_trustedStatus = addRow(2, QStringLiteral("Angaben zu Vertrauenspersonen:"), "Label30", "Button2",
                             QStringLiteral("Vertrauenspersonen erfassen"), &TF_Stamm_Wahlart::Button2Click)
                          .status;
    const StatusRow areas = addRow(3, QStringLiteral("Angaben zu Wahlbereich(en):"), "Label29", "Button1",
                                   QStringLiteral("Wahlbereiche erfassen"), &TF_Stamm_Wahlart::Button1Click);
    m_areasCaption = areas.caption;
    m_areasStatus = areas.status;
    m_areasButton = areas.button;
    m_areasCaption->setObjectName(QStringLiteral("Label25"));
    m_checkStatus = addRow(4, QStringLiteral("Prüfung der Wahlvorschläge:"), "Label33", "Button5",
                           QStringLiteral("Wahlvorschläge prüfen"), &TF_Stamm_Wahlart::Button5Click)
                        .status;
    m_deadline = new QLabel(m_status);
    m_deadline->setObjectName(QStringLiteral("Label34"));
    grid->addWidget(m_deadline, 5, 1, 1, 2);
    return m_status;
}

QWidget* TF_Stamm_Wahlart::buildAuthorityPage() {
    DataSource* ds = &m_s.dm.ds_wahlart;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* p_5 = new QGroupBox(QStringLiteral("Angaben zur Wahlbehörde:"), page);
    p_5->setObjectName(QStringLiteral("p_5"));
    auto* form5 = panelForm(p_5);
    m_gemeinde = addField(form5, QStringLiteral("Gemeindebezeichnung:"), ds, QStringLiteral("beh_bez_01"));
    addField(form5, QStringLiteral("Amt/Abteilung:"), ds, QStringLiteral("beh_bez_02"));
    addField(form5, QStringLiteral("Straße/Hausnummer:"), ds, QStringLiteral("beh_bez_03"));
    auto* plz = new DbEdit(ds, QStringLiteral("beh_plz"), p_5);
    plz->setMaximumWidth(80);
    auto* ort = new DbEdit(ds, QStringLiteral("beh_ort"), p_5);
    auto* plzOrt = new QHBoxLayout;
    plzOrt->addWidget(plz);
    plzOrt->addWidget(ort, 1);
    addField(form5, QStringLiteral("Postleitzahl/Ort:"), plzOrt, plz);
    // two boxes behind one caption: each is announced by what it holds
    plz->setAccessibleName(QStringLiteral("Postleitzahl"));
    ort->setAccessibleName(QStringLiteral("Ort"));
    addField(form5, QStringLiteral("Landkreis:"), ds, QStringLiteral("beh_landkreis"));
    layout->addWidget(p_5);
    addEntryPanel(p_5);

    auto* p_6 = new QGroupBox(QStringLiteral("Wahlleitung:"), page);
    p_6->setObjectName(QStringLiteral("p_6"));
    auto* form6 = panelForm(p_6);
    addField(form6, QStringLiteral("Wahlleiter:"), ds, QStringLiteral("beh_wahlleitung"));
    addField(form6, QStringLiteral("Sachbearbeiter:"), ds, QStringLiteral("beh_sachbearbeiter"));
    addField(form6, QStringLiteral("Telefon:"), ds, QStringLiteral("beh_tel"));
    addField(form6, QStringLiteral("Telefax:"), ds, QStringLiteral("beh_fax"));
    addField(form6, QStringLiteral("E-Mail:"), ds, QStringLiteral("beh_mail"));
    layout->addWidget(p_6);
    addEntryPanel(p_6);
    layout->addStretch(1);
    return page;
}

// ---------------------------------------------------------------- presenting

QString TF_Stamm_Wahlart::currentNr() const { return m_s.dm.t_wahlart->text(QStringLiteral("nr")); }

void TF_Stamm_Wahlart::refreshKind() {
    Table* types = m_s.dm.t_wahlart;
    m_s.dm.ctx_wahlbereich = types->isOpen() ? types->text(QStringLiteral("wahlbereich")) : QString();
    presentKind(m_s.dm.ctx_wahlbereich);
}

// Any other value than "J" or "N" leaves the captions as they are.
void TF_Stamm_Wahlart::presentKind(const QString& kind) {
    if (kind != kListElection && kind != kDirectElection)
        return;
    const bool list = kind == kListElection;
    m_amtLabel->setText(list ? QStringLiteral("Art der Vertretung:") : QStringLiteral("Amtsbezeichnung:"));
    m_amtNote->setText(list ? QStringLiteral("(z.B. Gemeindevertretung, Kreistag etc.)")
                            : QStringLiteral("(z.B. Bürgermeisterin/Bürgermeister - Landrätin/Landrat)"));
    for (QWidget* w : {static_cast<QWidget*>(m_areasCaption), static_cast<QWidget*>(m_areasStatus),
                       static_cast<QWidget*>(m_areasButton), static_cast<QWidget*>(m_seats),
                       static_cast<QWidget*>(m_seatsLabel), static_cast<QWidget*>(m_areaCount),
                       static_cast<QWidget*>(m_areaCountLabel)})
        w->setVisible(list);
}

// Leaves the four tables filtered to the election type, on their first rows.
void TF_Stamm_Wahlart::computeStatusRows() {
    DmLt& dm = m_s.dm;
    const QString nr = currentNr();
    const Filter byType = Filter::eq(QStringLiteral("wa_nr"), nr);
    showStatus(m_areasStatus,
               filterAndCount(dm.t_wahlbereich, Filter::eq(QStringLiteral("wahlart_nr"), nr)) > 0);
    // The assembly window keeps one record per election type; anything else is not right.
    showStatus(m_assemblyStatus, filterAndCount(dm.t_vers, byType) == 1);
    showStatus(m_trustedStatus, filterAndCount(dm.t_vtp, byType) > 0);
    showStatus(m_candidatesStatus, filterAndCount(dm.t_bew, byType) > 0);
    for (QLabel* l : {m_areasStatus, m_assemblyStatus, m_trustedStatus, m_candidatesStatus})
        l->show();
    m_areasStatus->setVisible(m_areasCaption->isVisibleTo(m_status));
    showCheck();
}

// The counts of the check and the deadline, at a glance beside the status rows.
void TF_Stamm_Wahlart::showCheck() {
    const QDateTime now = QDateTime::currentDateTime();
    const CheckResult result = checkNominations(m_s.dm, {currentNr()}, now);
    m_checkStatus->setText(summaryText(result));
    markStatus(m_checkStatus, result.errors == 0);
    m_deadline->setText(result.deadlines.isEmpty() ? QString() : deadlineText(result.deadlines.first(), now));
    // A passed deadline is as alarming as an error count, and shown alike.
    const bool passed = !result.deadlines.isEmpty() && deadlinePassed(result.deadlines.first(), now);
    if (passed)
        markStatus(m_deadline, false);
    else
        m_deadline->setStyleSheet(QString());
    m_checkStatus->show();
    m_deadline->show();
}

// The status rows follow the election type under the cursor whenever the window shows
// one: after opening, choosing, saving, cancelling, deleting and after a window opened
// from here has closed. A new entry shows a list election without any data; when it ends
// the captions present the election type shown then. (Ticking the kind while changing an
// existing type leaves the captions alone.)
void TF_Stamm_Wahlart::modeChanged(Mode mode) {
    m_status->setEnabled(mode == Mode::Browse);
    const QList<QLabel*> rows{m_areasStatus,      m_assemblyStatus, m_trustedStatus,
                              m_candidatesStatus, m_checkStatus,    m_deadline};
    Table* types = m_s.dm.t_wahlart;
    const bool newEntry = mode == Mode::Editing && types->state() == Table::State::Insert;
    if (newEntry || (mode == Mode::Browse && m_newEntryShown))
        presentKind(types->text(QStringLiteral("wahlbereich")));
    m_newEntryShown = newEntry;
    if (mode == Mode::Browse) {
        computeStatusRows();
    } else if (mode == Mode::Empty) {
        for (QLabel* l : rows)
            l->hide();
    } else if (newEntry) {
        for (QLabel* l : rows) {
            showStatus(l, false);
            l->show();
        }
        m_areasStatus->setVisible(m_areasCaption->isVisibleTo(m_status));
        m_checkStatus->clear();
        m_deadline->clear();
    }
}

// The toolbar and the status rows have followed the choice already.
void TF_Stamm_Wahlart::dbcb_1Click() {
    refreshKind();
    statusBar()->setText(contextLine());
}

// ---------------------------------------------------------------- toolbar

void TF_Stamm_Wahlart::initNewRecord() {
    m_s.dm.t_wahlart->setText(QStringLiteral("wahlbereich"), kListElection);
}

void TF_Stamm_Wahlart::focusFirstEntryField() {
    Table* types = m_s.dm.t_wahlart;
    if (types->state() == Table::State::Insert)
        m_pages->setCurrentIndex(0);
    if (m_pages->currentIndex() == 1)
        m_gemeinde->setFocus(Qt::OtherFocusReason);
    else
        m_wahlart->setFocus(Qt::OtherFocusReason);
}

// A restored type keeps its restore mark through changes; a new type (a takeover's copy of
// a restored one included) has none.
void TF_Stamm_Wahlart::fillDerivedFields() {
    Table* types = m_s.dm.t_wahlart;
    m_savingNew = types->state() == Table::State::Insert;
    const QString mark = types->state() == Table::State::Edit
                             ? restoreMark(types->text(QStringLiteral("wahlart_ausw")))
                             : QString();
    types->setText(QStringLiteral("wahlart_ausw"),
                   electionTypeName(types->text(QStringLiteral("wahlart_bez")),
                                    types->text(QStringLiteral("wahlgeb_bez"))) +
                       mark);
    types->setText(QStringLiteral("md_nr"), m_s.dm.t_mandant->text(QStringLiteral("md_nr")));
}

// A new election type gets its number from the first post; the second one writes it as
// text into wa_nr_txt. A type made from the authority's master data keeps the authority's
// number there, which the next import of the same file recognises it by.
void TF_Stamm_Wahlart::afterSave() {
    DmLt& dm = m_s.dm;
    Table* types = dm.t_wahlart;
    if (types->text(QStringLiteral("wa_nr_txt")).isEmpty()) {
        types->edit();
        types->setText(QStringLiteral("wa_nr_txt"), types->text(QStringLiteral("nr")));
        types->post();
    }
    // A new election type saved while the organisation has none active (its first one, say)
    // becomes the active one, and stays so when the window closes.
    if (m_savingNew && dm.activateCurrentTypeIfNoneActive())
        rememberContextRow();

    dm.ctx_wahlbereich = types->text(QStringLiteral("wahlbereich"));
    const int areas = filterAndCount(dm.t_wahlbereich, Filter::eq(QStringLiteral("wahlart_nr"), currentNr()));
    if (areas == 0 && dm.ctx_wahlbereich == kListElection &&
        m_s.prompter.warningYesNo(QStringLiteral("Für diese Wahlart ist noch kein Wahlbereich definiert!\r"
                                                 "Möchten Sie jetzt einen Wahlbereich anlegen ? "))) {
        openWindow(window_id::TF_Stamm_Wahlbereich);
        // back from the areas, the context line is shown in the info colour
        paintInfoBackground(statusBar());
    }
}

bool TF_Stamm_Wahlart::deleteCurrent() {
    if (!m_s.prompter.deletionYesNo(QStringLiteral("Datensatz wirklich löschen ?\r"
                                                   "Alle Daten für diese Wahlart werden gelöscht !")))
        return false;
    const QString nr = currentNr();
    if (!m_s.prompter.deletionYesNo(
            QStringLiteral("Bestätigen Sie nochmals die Löschung aller Daten für diese Wahlart!\r"
                           "Folgende Daten werden entfernt !\r"
                           "Erfasste Wahlbereiche sowie \r"
                           "alle erfassten Bewerber und Vertrauenspersonen !")))
        return false;
    deleteElectionType(m_s.dm, nr);
    return true;
}

// The election type now current is shown; after the last one the window is empty, without
// a further message.
void TF_Stamm_Wahlart::afterDelete() {
    if (!m_s.dm.t_wahlart->isEmpty())
        refreshKind();
    refreshView();
}

void TF_Stamm_Wahlart::importClick() {
    // The context line stays on the election type chosen here: a copy is only an entry
    // until it is saved.
    openWith(m_s.host, window_id::TF_AUSWAHL_WA,
             TakeoverRequest{.what = WindowMode::TakeoverElectionType,
                             .typeNr = currentNr(),
                             .typeKey = m_s.dm.t_wahlart->key()},
             this);
    syncMode();
}

void TF_Stamm_Wahlart::showTakenOverEntry() {
    m_chooser->clearChoice();
    syncMode();
    presentKind(m_s.dm.t_wahlart->text(QStringLiteral("wahlbereich")));
    computeStatusRows();
    focusFirstEntryField();
}

void TF_Stamm_Wahlart::showTakenOverRecord() { refreshView(); }

void TF_Stamm_Wahlart::restoreContextRow() {
    RecordEditingWindow::restoreContextRow();
    // With every election type deleted there is no kind left to act on.
    Table* types = m_s.dm.t_wahlart;
    if (types->isOpen())
        m_s.dm.ctx_wahlbereich = types->isEmpty() ? QString() : types->text(QStringLiteral("wahlbereich"));
}

// ---------------------------------------------------------------- dependent windows

void TF_Stamm_Wahlart::Button1Click() { openWindow(window_id::TF_Stamm_Wahlbereich); }

// The kind as last refreshed decides which trusted-persons window opens.
void TF_Stamm_Wahlart::Button2Click() {
    DmLt& dm = m_s.dm;
    if (dm.ctx_wahlbereich == kListElection) {
        const qint64 area = dm.t_wahlbereich->key();
        dm.ctx_wb_pos = area >= 0 ? QString::number(area) : QString();
        openWindow(window_id::TF_WVS_VTP_KW, WindowMode::Area);
    } else {
        openWindow(window_id::TF_WVS_VTP_DW, WindowMode::Assistant);
    }
}

// The kind is read again from the election type under the cursor.
void TF_Stamm_Wahlart::Button3Click() {
    DmLt& dm = m_s.dm;
    dm.ctx_wahlbereich = dm.t_wahlart->text(QStringLiteral("wahlbereich"));
    if (dm.ctx_wahlbereich != kListElection) {
        openWindow(window_id::TF_BEW_DW_01, CandidateRequest{WindowMode::Assistant});
        return;
    }
    if (filterAndCount(dm.t_wahlbereich, Filter::eq(QStringLiteral("wahlart_nr"), currentNr())) == 0) {
        m_s.prompter.information(
            QStringLiteral("Für diese Wahlart wurde noch kein Wahlkreis/Wahlbereich definiert!"));
        return;
    }
    dm.ctx_wb_pos = QString::number(dm.t_wahlbereich->key()); // the first area of the type
    openWindow(window_id::TF_BEW_KW_01, CandidateRequest{WindowMode::Area});
}

void TF_Stamm_Wahlart::Button4Click() { openWindow(window_id::TF_STAMM_VERS); }

// Opened from the check, this window goes back to it: the check shows again, checked anew.
void TF_Stamm_Wahlart::Button5Click() {
    if (openOwner(this, QStringLiteral("F_PRUEFUNG_WVS"))) {
        accept();
        return;
    }
    openWindow(window_id::TF_PRUEFUNG_WVS);
}

} // namespace tv
