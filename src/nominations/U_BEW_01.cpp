/*
 * The candidate window of one election type: for a list election it shows the candidates of the
 * area chosen in a header combo, for a direct election those of the type alone, on three tabs for
 * the list, the person and the additional data for union citizens. List position, birth day/month,
 * birth year and state live in unbound boxes, which the entry hooks (modeChanged, initNewRecord,
 * initEdit, fillDerivedFields) load from t_bew or hand to fillCandidateFields and saveCandidate.
 * Every filter reads the shared cursors of t_wahlart and t_wahlbereich. A street help filters the
 * street table by place and copies a street into the record. The takeover button opens the choice
 * dialog with the current type and area.
 */
#include "nominations/U_BEW_01.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/table_model.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace tv {

namespace {

// The state key written into every new candidate, and the one key for which the union-citizen hint
// stays hidden.
const QString kGermany = QStringLiteral("000");
const QString kNoAreasMessage =
    QStringLiteral("Für diese Wahlart wurde noch kein Wahlkreis/Wahlbereich definiert!");
// Shown on opening, after another area is chosen and after a save that changed a position.
const QString kPositionsFaulty = QStringLiteral("Listenpositionen nicht oder doppelt vergeben !");

// The text of a masked box, or empty while it holds nothing but its points.
QString maskedText(const QLineEdit* box) {
    // text() of a masked box keeps the literal points, so an untouched day/month box is not an
    // empty string; only a digit makes the text count.
    const QString text = box->text();
    for (const QChar c : text)
        if (c.isDigit())
            return text;
    // An empty result lets fillCandidateFields see the box as unfilled rather than receive the
    // bare separators.
    return {};
}

// A box with an input mask. Qt puts the cursor where the click lands, which behind the
// digits typed so far is a place where typing does nothing; a click there goes to the first
// free position instead, as tabbing into the box does.
class MaskedBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The base handling runs first so the click still places the cursor and starts any
        // selection; the correction only moves the cursor afterwards.
        QLineEdit::mousePressEvent(event);
        // -1 once every position is filled, and then the click position stands. Example: display
        // "12.__." gives 3, so a click at position 5 puts the cursor at 3.
        const int firstFree = displayText().indexOf(QLatin1Char('_'));
        // Only a plain left click is corrected; a drag or double click that selected text is left
        // alone.
        if (event->button() == Qt::LeftButton && !hasSelectedText() && firstFree >= 0 &&
            cursorPosition() > firstFree)
            setCursorPosition(firstFree);
    }
};

// The width is fixed because a masked box holds only as many characters as its mask.
QLineEdit* maskedBox(QWidget* parent, const char* name, const QString& mask, int width) {
    auto* box = new MaskedBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setInputMask(mask);
    box->setFixedWidth(width);
    return box;
}

// Without focus, tabbing skips the box; it only shows values derived from the chosen state.
QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

TF_BEW_01::TF_BEW_01(Services services, QWidget* owner, ElectionKind kind, Request request)
    : RecordEditingWindow(services, services.dm.t_bew, owner, Toolbar{true, true, true}), m_kind(kind) {
    setObjectName(isList() ? QStringLiteral("F_BEW_KW_01") : QStringLiteral("F_BEW_DW_01"));
    setWindowTitle(isList() ? QStringLiteral("Bewerber - Kommunalwahlen")
                            : QStringLiteral("Bewerber - Direktwahlen"));
    setHelpContext(this, isList() ? 1034 : 1035);
    toolbarButton(QStringLiteral("import"))
        ->setToolTip(QStringLiteral("Übernahme von Bewerbern aus einer anderen Wahlart !"));

    // Each handler below goes through guard with the prompter, as the event connections do.
    body()->addWidget(buildHeader());
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The pages are built before FormActivate runs, because it may switch to m_personPage.
    m_listPage = buildListPage();
    m_personPage = buildPersonPage();
    m_pages->addTab(m_listPage, QStringLiteral("Bewerberliste"));
    m_pages->addTab(m_personPage, QStringLiteral("Angaben zur Person"));
    m_pages->addTab(buildAdditionalPage(), QStringLiteral("Zusatzangaben"));
    body()->addWidget(m_pages, 1);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Only switching to the person page reloads the unbound boxes; the other tabs need
        // nothing.
        if (m_pages->widget(index) == m_personPage)
            guard(m_s.prompter, [this] { TabSheet1Show(); });
    });
    resize(1000, 660);

    // The window is filled before windowCreated, so the first mode it shows already reflects the
    // filtered candidates.
    guard(m_s.prompter, [this, &request] { FormActivate(request); });
    windowCreated();
}

// ---------------------------------------------------------------- building

QWidget* TF_BEW_01::buildHeader() {
    auto* header = new QWidget(this);
    auto* form = new QFormLayout(header);
    form->setContentsMargins(0, 0, 0, 0);
    // Only a list election has areas; for a direct election m_areaChooser stays null and is
    // touched only behind isList().
    if (isList()) {
        m_areaChooser = new DbLookupCombo(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"),
                                          QStringLiteral("nr"), header);
        m_areaChooser->setObjectName(QStringLiteral("dbcb_3"));
        m_areaChooser->setMinimumWidth(420);
        paintInfoBackground(m_areaChooser);
        connect(m_areaChooser, &DbLookupCombo::chosen, this,
                [this] { guard(m_s.prompter, [this] { dbcb_3Click(); }); });
        form->addRow(QStringLiteral("Auswahl - Wahlbereich:"), m_areaChooser);
    }
    auto* type = new DbText(&m_s.dm.ds_wahlart, QStringLiteral("wahlart_bez"), header);
    auto* territory = new DbText(&m_s.dm.ds_wahlart, QStringLiteral("wahlgeb_bez"), header);
    form->addRow(QStringLiteral("Wahlart:"), type);
    form->addRow(QStringLiteral("Wahlgebiet:"), territory);
    return header;
}

QWidget* TF_BEW_01::buildListPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QVBoxLayout(page);
    QList<TableModel::Column> columns;
    // The NR column holds the list position, which a direct election has not.
    if (isList())
        columns << TableModel::Column{QStringLiteral("NR"), QStringLiteral("bew_nr")};
    columns << TableModel::Column{QStringLiteral("VORNAME"), QStringLiteral("bew_vorname")}
            << TableModel::Column{QStringLiteral("NACHNAME"), QStringLiteral("bew_nachname")};
    m_grid = new DbGrid(&m_s.dm.ds_bew, columns, page);
    m_grid->setObjectName(QStringLiteral("DBGrid_1"));
    m_grid->setAccessibleName(QStringLiteral("Bewerberliste"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { guard(m_s.prompter, [this] { DBGrid_1DblClick(); }); });
    layout->addWidget(m_grid, 1);
    if (!isList())
        layout->addWidget(
            new QLabel(QStringLiteral("Hinweis: Bei Direktwahlen ist nur ein Bewerber zulässig !"), page));
    return page;
}

QWidget* TF_BEW_01::buildPersonPage() {
    DataSource* bew = &m_s.dm.ds_bew;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* columns = new QHBoxLayout(page);

    auto* p_1 = new QWidget(page);
    p_1->setObjectName(QStringLiteral("p_1"));
    auto* form = new QFormLayout(p_1);
    auto edit = [&](const char* field) { return new DbEdit(bew, QLatin1String(field), p_1); };
    // m_listPosition exists only for list elections; every other use checks it for null or sits
    // behind isList().
    if (isList()) {
        // Unbound: the position reaches the record only through CandidateBoxes in
        // fillDerivedFields.
        m_listPosition = new QLineEdit(p_1);
        m_listPosition->setObjectName(QStringLiteral("Edit_Listenposition"));
        m_listPosition->setMaxLength(4);
        m_listPosition->setFixedWidth(60);
        form->addRow(QStringLiteral("Listenposition:"), m_listPosition);
    }
    auto* salutation = new DbComboBox(bew, QStringLiteral("bew_anrede"),
                                      {QStringLiteral("Frau"), QStringLiteral("Herr")}, p_1);
    salutation->setFixedWidth(100);
    form->addRow(QStringLiteral("Anrede:"), salutation);
    form->addRow(QStringLiteral("Titel:"), edit("bew_titel"));
    m_firstName = edit("bew_vorname");
    form->addRow(QStringLiteral("Vorname(n):"), m_firstName);
    form->addRow(QStringLiteral("Nachname:"), edit("bew_nachname"));
    form->addRow(QStringLiteral("Namenszusatz:"), edit("bew_name_zusatz"));

    auto* address = new QHBoxLayout;
    m_street = edit("bew_strasse");
    m_street->setAccessibleName(QStringLiteral("Straße"));
    m_houseNumber = edit("bew_hsnr");
    m_houseNumber->setFixedWidth(60);
    m_houseNumber->setAccessibleName(QStringLiteral("Nr."));
    auto* suffix = edit("bew_hsnr_zusatz");
    suffix->setFixedWidth(50);
    suffix->setAccessibleName(QStringLiteral("Nr.-Zusatz"));
    address->addWidget(m_street, 1);
    address->addWidget(m_houseNumber);
    address->addWidget(suffix);
    form->addRow(QStringLiteral("Straße/Nr./Nr.-Zusatz:"), address);
    // Each keystroke in the street box moves the street help to a matching entry while editing.
    connect(m_street, &QLineEdit::textChanged, this,
            [this] { guard(m_s.prompter, [this] { DBEdit4Change(); }); });

    auto* place = new QHBoxLayout;
    auto* postcode = edit("bew_plz");
    postcode->setFixedWidth(70);
    postcode->setAccessibleName(QStringLiteral("Postleitzahl"));
    auto* town = edit("bew_ort");
    town->setAccessibleName(QStringLiteral("Ort"));
    place->addWidget(postcode);
    place->addWidget(town, 1);
    form->addRow(QStringLiteral("Plz, Ort:"), place);

    auto* birth = new QHBoxLayout;
    // The birth date is kept as two unbound boxes, loaded from bew_geb_tag_monat and bew_geb_jahr.
    m_dayMonth = maskedBox(p_1, "Edit_Geb_Tag_Monat", QStringLiteral("99.99.;_"), 70);
    m_year = maskedBox(p_1, "Edit_Geb_Jahr", QStringLiteral("9999;_"), 60);
    m_year->setAccessibleName(QStringLiteral("Geburtsjahr"));
    birth->addWidget(m_dayMonth);
    birth->addWidget(new QLabel(QStringLiteral("(Tag und Monat)"), p_1));
    birth->addSpacing(12);
    birth->addWidget(m_year);
    birth->addWidget(new QLabel(QStringLiteral("Jahr (z. B. 1967)"), p_1));
    birth->addStretch(1);
    auto* birthLabel = new QLabel(QStringLiteral("Geburtsdatum:"), p_1);
    birthLabel->setBuddy(m_dayMonth);
    form->addRow(birthLabel, birth);
    form->addRow(QStringLiteral("Geburtsort:"), edit("bew_gebort"));
    form->addRow(QStringLiteral("Beruf/Stand:"), edit("bew_beruf"));

    auto* state = new QHBoxLayout;
    // Choosing a state moves the t_staat cursor, which dbcb_4Click then reads.
    m_stateChooser =
        new DbLookupCombo(&m_s.dm.ds_staat, QStringLiteral("staat_bez"), QStringLiteral("staat_schl"), p_1);
    m_stateChooser->setObjectName(QStringLiteral("dbcb_4"));
    connect(m_stateChooser, &DbLookupCombo::chosen, this,
            [this] { guard(m_s.prompter, [this] { dbcb_4Click(); }); });
    m_stateKey = readOnlyBox(p_1, "Edit_Staat_Schl");
    m_stateKey->setFixedWidth(60);
    m_stateKey->setAccessibleName(QStringLiteral("Staatenschlüssel"));
    state->addWidget(m_stateChooser, 1);
    state->addWidget(m_stateKey);
    auto* stateLabel = new QLabel(QStringLiteral("Staat/Staatenschlüssel:"), p_1);
    stateLabel->setBuddy(m_stateChooser);
    form->addRow(stateLabel, state);
    m_nationality = readOnlyBox(p_1, "Edit_Staat_Angeh");
    form->addRow(QStringLiteral("Staatsangehörigkeit:"), m_nationality);

    auto* member = new DbRadioGroup(
        QString(), bew, QStringLiteral("bew_partei_mitgl"),
        {{QStringLiteral("Ja"), QStringLiteral("J")}, {QStringLiteral("Nein"), QStringLiteral("N")}}, 2, p_1);
    member->setFlat(true);
    form->addRow(QStringLiteral("Parteimitglied:"), member);

    // Hidden until showState sees a state key other than kGermany.
    m_euHint = new QLabel(QStringLiteral("Bei Unionsbürgern bitte die Zusatzangaben erfassen !"), page);
    m_euHint->setObjectName(QStringLiteral("Label_Unionsbuerger"));
    m_euHint->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_euHint->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(p_1);
    left->addWidget(m_euHint);
    left->addStretch(1);
    columns->addLayout(left, 3);
    columns->addWidget(buildStreetHelp(), 2);
    addEntryPanel(p_1);
    // A list election starts an entry at the position, a direct one at the first name.
    setFirstEntryField(isList() ? static_cast<QWidget*>(m_listPosition) : m_firstName);
    return page;
}

QWidget* TF_BEW_01::buildStreetHelp() {
    // The group stays hidden until initNewRecord or initEdit calls showStreetHelp, and leaving an
    // entry hides it again.
    m_streetHelp = new QGroupBox(QStringLiteral("Straßenbestand:"), this);
    m_streetHelp->setObjectName(QStringLiteral("gb_Strassen"));
    auto* layout = new QVBoxLayout(m_streetHelp);
    auto* form = new QFormLayout;
    m_placeChooser = new DbLookupCombo(&m_s.dm.ds_stamm_str_orte, QStringLiteral("str_ort"),
                                       QStringLiteral("nr"), m_streetHelp);
    m_placeChooser->setObjectName(QStringLiteral("dbcb_5"));
    paintInfoBackground(m_placeChooser);
    connect(m_placeChooser, &DbLookupCombo::chosen, this,
            [this] { guard(m_s.prompter, [this] { dbcb_5Click(); }); });
    form->addRow(QStringLiteral("Ort:"), m_placeChooser);
    layout->addLayout(form);
    m_streets =
        new DbGrid(&m_s.dm.ds_stamm_str, {{QStringLiteral("Straße"), QStringLiteral("str")}}, m_streetHelp);
    m_streets->setObjectName(QStringLiteral("DBLookupListBox1"));
    m_streets->setAccessibleName(QStringLiteral("Straßen"));
    m_streets->horizontalHeader()->hide();
    m_streets->horizontalHeader()->setStretchLastSection(true);
    connect(m_streets, &QAbstractItemView::doubleClicked, this,
            [this] { guard(m_s.prompter, [this] { DBLookupListBox1DblClick(); }); });
    layout->addWidget(m_streets, 1);
    auto* hide = new QPushButton(QStringLiteral("Ausblenden"), m_streetHelp);
    hide->setObjectName(QStringLiteral("Button1"));
    connectGuarded(hide, &QPushButton::clicked, this, m_s.prompter, [this] { Button1Click(); });
    layout->addWidget(hide, 0, Qt::AlignRight);
    m_streetHelp->hide();
    return m_streetHelp;
}

QWidget* TF_BEW_01::buildAdditionalPage() {
    DataSource* bew = &m_s.dm.ds_bew;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* outer = new QVBoxLayout(page);
    auto* p_2 = new QWidget(page);
    p_2->setObjectName(QStringLiteral("p_2"));
    auto* layout = new QVBoxLayout(p_2);
    layout->setContentsMargins(0, 0, 0, 0);
    // Takes the parent because the contact fields sit on p_2 and the document fields in the group
    // eu.
    auto edit = [&](QWidget* parent, const char* field) {
        return new DbEdit(bew, QLatin1String(field), parent);
    };

    auto* contact = new QFormLayout;
    m_phone = edit(p_2, "bew_tel_p");
    contact->addRow(QStringLiteral("Telefon-privat:"), m_phone);
    contact->addRow(QStringLiteral("Telefon - dienstl.:"), edit(p_2, "bew_tel_d"));
    contact->addRow(QStringLiteral("Telefax:"), edit(p_2, "bew_fax"));
    contact->addRow(QStringLiteral("E-Mail:"), edit(p_2, "bew_mail"));
    layout->addLayout(contact);

    auto* eu = new QGroupBox(QStringLiteral("Zusatzangaben für Unionsbürger:"), p_2);
    eu->setObjectName(QStringLiteral("gb_1"));
    auto* grid = new QGridLayout(eu);
    // The value stored in bew_pass_art differs from the caption shown for each button.
    auto* document = new DbRadioGroup(
        QString(), bew, QStringLiteral("bew_pass_art"),
        {{QStringLiteral("Identitätsausweis (Personalausweis)"), QStringLiteral("Identitätsausweises")},
         {QStringLiteral("Reisepass"), QStringLiteral("Reisepasses")}},
        2, eu);
    document->setFlat(true);
    int row = 0;
    // row is captured by reference, so two calls before ++row put two label/field pairs side by
    // side, at columns 0 and 2, each field spanning span columns.
    auto addRow = [&](const QString& caption, QWidget* field, int column = 0, int span = 3) {
        auto* label = new QLabel(caption, eu);
        label->setBuddy(field);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(field, row, column + 1, 1, span);
    };
    addRow(QStringLiteral("Art des gültigen Ausweisdokuments:"), document);
    ++row;
    addRow(QStringLiteral("Ausweisnummer:"), edit(eu, "bew_pass_nr"));
    ++row;
    addRow(QStringLiteral("ausgestellt am:"), edit(eu, "bew_pass_dat_ausst"), 0, 1);
    // the same caption twice: each box is announced by what it holds
    auto* issuer = edit(eu, "bew_pass_beh_ausst");
    issuer->setAccessibleName(QStringLiteral("ausgestellt von"));
    addRow(QStringLiteral("von (ausstellende Behörde):"), issuer, 2, 1);
    ++row;
    addRow(QStringLiteral("zuletzt verlängert am:"), edit(eu, "bew_pass_dat_verl"), 0, 1);
    auto* extender = edit(eu, "bew_pass_beh_verl");
    extender->setAccessibleName(QStringLiteral("verlängert von"));
    addRow(QStringLiteral("von (ausstellende Behörde):"), extender, 2, 1);
    ++row;
    auto* residence = new QHBoxLayout;
    auto* since = new QLabel(QStringLiteral("Der Bewerber hat seit dem "), eu);
    auto* residenceDate = edit(eu, "bew_wohnsitz_dat");
    residenceDate->setFixedWidth(100);
    since->setBuddy(residenceDate);
    residence->addWidget(since);
    residence->addWidget(residenceDate);
    residence->addWidget(
        new QLabel(QStringLiteral("einen Wohnsitz im Wahlgebiet (Gemeinde/Landkreis) *) ."), eu));
    residence->addStretch(1);
    grid->addLayout(residence, row, 0, 1, 4);
    ++row;
    auto* footnote = new QLabel(QStringLiteral("*) Nur ausfüllen, wenn eine Meldepflicht nach den "
                                               "melderechtlichen Vorschriften nicht besteht)."),
                                eu);
    footnote->setWordWrap(true);
    grid->addWidget(footnote, row, 0, 1, 4);
    // Columns 1 and 3 hold the fields and take the extra width; the label columns keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    layout->addWidget(eu);
    outer->addWidget(p_2);
    outer->addStretch(1);
    addEntryPanel(p_2);
    return page;
}

// ---------------------------------------------------------------- opening

QString TF_BEW_01::electionTypeNr() const { return m_s.dm.t_wahlart->text(QStringLiteral("nr")); }

// Runs once, when the window is created, so a takeover returning to the window does not
// repeat it (the chooser leaves the tables on this window's election type and area). A
// caller that works on one area (the area window, the check) hands it over in ctx_wb_pos;
// otherwise the window starts on the first area. Opened to put a finding of the check right,
// it shows the candidate requested.
void TF_BEW_01::FormActivate(const Request& request) {
    // Runs only once, from the constructor, so a takeover that brings the window back does not
    // repeat it.
    DmLt& dm = m_s.dm;
    if (!isList()) {
        // A direct election has no area: the candidates are filtered by type only.
        dm.t_bew->setFilter(candidatesOf(m_kind, electionTypeNr(), {}));
        showRequestedCandidate(request.candidateKey);
        return;
    }
    // Only the areas of this election type are offered in the header combo.
    dm.t_wahlbereich->setFilter(Filter::eq(QStringLiteral("wahlart_nr"), electionTypeNr()));
    // With no area, m_noAreas later disables the area chooser and the entry buttons and blocks the
    // takeover; the candidates are shown by type alone.
    if (dm.t_wahlbereich->isEmpty()) {
        m_noAreas = true;
        dm.t_bew->setFilter(candidatesOf(m_kind, electionTypeNr(), {}));
        m_s.prompter.information(kNoAreasMessage);
        return;
    }
    bool handedOver = false;
    // A value that is no number leaves handedOver false and the cursor on the first area. Example:
    // "17" moves the areas to key 17 before the filter is built.
    const qint64 area = dm.ctx_wb_pos.toLongLong(&handedOver);
    if (handedOver)
        dm.t_wahlbereich->gotoKey(area);
    filterCandidatesToArea();
    // Only a window opened for one area announces that it already has candidates.
    if (!dm.t_bew->isEmpty() && request.mode == WindowMode::Area)
        m_s.prompter.information(QStringLiteral("Bewerber vorhanden!"));
    showRequestedCandidate(request.candidateKey);
    // The positions are checked after the candidate is shown, on the area finally current.
    checkListPositions();
}

void TF_BEW_01::showRequestedCandidate(qint64 key) {
    // A negative key means none was requested; the person page opens only when gotoKey finds the
    // candidate.
    if (key >= 0 && m_s.dm.t_bew->gotoKey(key))
        m_pages->setCurrentWidget(m_personPage);
}

void TF_BEW_01::filterCandidatesToArea() {
    // The area number comes from the current t_wahlbereich record, so the area cursor must be
    // placed first.
    m_s.dm.t_bew->setFilter(
        candidatesOf(m_kind, electionTypeNr(), m_s.dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"))));
}

void TF_BEW_01::dbcb_3Click() {
    // The candidates follow the area the combo moved the cursor to; syncMode then brings the
    // window's mode into line with the new filter.
    filterCandidatesToArea();
    syncMode();
    checkListPositions();
}

// Says so once when a candidate of the area shown has no list position or shares it.
void TF_BEW_01::checkListPositions() {
    // Reads the current election type and area, the same ones the candidate filter uses.
    if (listPositionsFaulty(m_s.dm, electionTypeNr(),
                            m_s.dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"))))
        m_s.prompter.information(kPositionsFaulty);
}

// ---------------------------------------------------------------- state of the window

// Outside an entry the boxes show the current candidate and the list page is there; the
// toolbar follows the pattern, with the deviations of the two kinds.
void TF_BEW_01::modeChanged(Mode mode) {
    const bool editing = mode == Mode::Editing;
    // The list tab is hidden during an entry, so the grid's cursor cannot be moved away from the
    // record being edited.
    m_pages->setTabVisible(m_pages->indexOf(m_listPage), !editing);
    if (!editing) {
        // Outside an edit there is no identity to compare; initEdit captures it again.
        m_identityBefore.clear();
        m_streetHelp->hide();
        // Empty means no current candidate, so the boxes are cleared instead of loaded from t_bew.
        if (mode == Mode::Empty)
            clearUnboundBoxes();
        else
            loadUnboundBoxes();
    }
    auto set = [this](const char* name, bool on) { toolbarButton(QLatin1String(name))->setEnabled(on); };
    if (isList()) {
        set("import", !editing);
        // With no areas every entry button is off as well, not just the chooser.
        m_areaChooser->setEnabled(!editing && !m_noAreas);
        if (m_noAreas)
            for (const char* name : {"neu", "aendern", "Speichern", "Abbrechen", "loeschen"})
                set(name, false);
    } else {
        // One candidate per direct election: "Neu" and "Übernahme" only while there is none.
        set("neu", mode == Mode::Empty);
        set("import", mode == Mode::Empty);
    }
}

// The unbound boxes are filled from the current t_bew record; the list position only exists for
// list elections.
void TF_BEW_01::loadUnboundBoxes() {
    Table* bew = m_s.dm.t_bew;
    if (m_listPosition)
        m_listPosition->setText(bew->text(QStringLiteral("bew_nr")));
    m_dayMonth->setText(bew->text(QStringLiteral("bew_geb_tag_monat")));
    m_year->setText(bew->text(QStringLiteral("bew_geb_jahr")));
    // showState also sets m_stateChosen and the hint from the stored key.
    showState(bew->text(QStringLiteral("bew_staat_schl")));
}

void TF_BEW_01::clearUnboundBoxes() {
    if (m_listPosition)
        m_listPosition->clear();
    m_dayMonth->clear();
    m_year->clear();
    // No state counts as chosen until showState finds a key or the chooser is used.
    m_stateChosen = false;
    m_stateChooser->clearChoice();
    m_stateKey->clear();
    m_nationality->clear();
    m_euHint->hide();
}

void TF_BEW_01::showState(const QString& key) {
    Table* states = m_s.dm.t_staat;
    // locate moves the t_staat cursor, whose key and nationality then fill the boxes; an empty or
    // unknown key leaves m_stateChosen false.
    m_stateChosen = !key.isEmpty() && states->locate(QStringLiteral("staat_schl"), key);
    if (m_stateChosen) {
        m_stateKey->setText(states->text(QStringLiteral("staat_schl")));
        m_nationality->setText(states->text(QStringLiteral("staat_angeh")));
    } else {
        m_stateChooser->clearChoice();
        m_stateKey->clear();
        m_nationality->clear();
    }
    // The hint follows the key alone: an unknown non-empty key clears the boxes but still shows
    // it, while kGermany or an empty key hides it.
    m_euHint->setVisible(!key.isEmpty() && key != kGermany); // a state other than Germany
}

void TF_BEW_01::TabSheet1Show() {
    Table* bew = m_s.dm.t_bew;
    // Outside an edit with a candidate the boxes are reloaded; during an edit only the state is
    // shown again, since loading would overwrite the position and birth date typed so far.
    if (!bew->isEditing() && !bew->isEmpty())
        loadUnboundBoxes();
    else if (bew->isEditing())
        showState(bew->text(QStringLiteral("bew_staat_schl")));
}

void TF_BEW_01::dbcb_4Click() {
    Table* bew = m_s.dm.t_bew;
    // The key comes from the t_staat cursor the combo just moved.
    const QString key = m_s.dm.t_staat->text(QStringLiteral("staat_schl"));
    // Only an entry writes the key into the record; otherwise the choice is only displayed.
    if (bew->isEditing())
        bew->setText(QStringLiteral("bew_staat_schl"), key);
    showState(key);
}

void TF_BEW_01::DBGrid_1DblClick() {
    // A double click on an empty list does not open the person page.
    if (!m_s.dm.t_bew->isEmpty())
        m_pages->setCurrentWidget(m_personPage);
}

// ---------------------------------------------------------------- entry

void TF_BEW_01::initNewRecord() {
    // The person page opens for the new record, and the boxes are cleared so nothing of the
    // previous candidate carries over.
    Table* bew = m_s.dm.t_bew;
    m_identityBefore.clear();
    m_pages->setCurrentWidget(m_personPage);
    // A list election offers the street help whenever there are streets; a direct
    // election, as every change, when the program setting asks for it.
    const bool help = isList() ? !m_s.dm.t_stamm_str->isEmpty()
                               : m_s.dm.t_stamm->text(QStringLiteral("str_verz")) == QLatin1String("J");
    if (help)
        showStreetHelp();
    clearUnboundBoxes();
    // A new candidate starts with the state kGermany, written to the record and shown, and as a
    // party member ("J").
    bew->setText(QStringLiteral("bew_staat_schl"), kGermany);
    showState(kGermany);
    bew->setText(QStringLiteral("bew_partei_mitgl"), QStringLiteral("J"));
}

void TF_BEW_01::initEdit() {
    // The identity as it was before the change is handed to saveCandidate in fillDerivedFields; a
    // new record passes an empty one.
    m_identityBefore = identityOf(m_s.dm.t_bew);
    // Unlike a new entry, a change offers the street help only when str_verz of t_stamm is "J".
    if (m_s.dm.t_stamm->text(QStringLiteral("str_verz")) == QLatin1String("J"))
        showStreetHelp();
    loadUnboundBoxes();
}

void TF_BEW_01::focusFirstEntryField() {
    QWidget* page = m_pages->currentWidget();
    // On the person page the first field is the one setFirstEntryField named; any other page
    // focuses the private phone on the additional page.
    if (page == m_personPage)
        (isList() ? static_cast<QWidget*>(m_listPosition) : m_firstName)->setFocus(Qt::OtherFocusReason);
    else
        m_phone->setFocus(Qt::OtherFocusReason);
}

void TF_BEW_01::fillDerivedFields() {
    Table* bew = m_s.dm.t_bew;
    // Worked out first, from the record's bew_nr against the box; an insert always counts.
    // Example: saved "3", box "5" gives true; a direct election always gives false.
    m_positionChanged = isList() && (bew->state() == Table::State::Insert ||
                                     bew->text(QStringLiteral("bew_nr")) != m_listPosition->text());
    // The unbound values reach the record only through these boxes; the masked ones pass through
    // maskedText so untouched ones arrive empty.
    CandidateBoxes boxes;
    boxes.listPosition = m_listPosition ? m_listPosition->text() : QString();
    boxes.dayMonth = maskedText(m_dayMonth);
    boxes.year = maskedText(m_year);
    boxes.stateChosen = m_stateChosen;
    fillCandidateFields(m_s.dm, m_kind, boxes);
    saveCandidate(m_s.dm, m_identityBefore);
}

// A new position may be empty or another candidate's: the area is checked again.
void TF_BEW_01::afterSave() {
    // Only a changed or new position can make the area's positions faulty.
    if (m_positionChanged)
        checkListPositions();
}

// Only this candidacy goes; the person's others stay.
bool TF_BEW_01::deleteCurrent() {
    // A declined question returns false and removes nothing.
    if (!m_s.prompter.deletionYesNo(QStringLiteral("Datensatz wirklich löschen ?")))
        return false;
    m_s.dm.t_bew->remove();
    return true;
}

// ---------------------------------------------------------------- street help

void TF_BEW_01::showStreetHelp() {
    // The streets are filtered to the current place only when there is a place at all.
    m_streetHelp->show();
    Table* places = m_s.dm.t_stamm_str_orte;
    if (!places->isEmpty())
        dbcb_5Click();
}

void TF_BEW_01::dbcb_5Click() {
    // Keeps the street list to the streets whose str_ort matches the nr of the place chosen in
    // dbcb_5.
    m_s.dm.t_stamm_str->setFilter(
        Filter::eq(QStringLiteral("str_ort"), m_s.dm.t_stamm_str_orte->text(QStringLiteral("nr"))));
}

void TF_BEW_01::DBEdit4Change() {
    // Outside an entry typing is impossible anyway, and the street list is left where it is.
    if (!m_s.dm.t_bew->isEditing())
        return;
    // Moves the street list's cursor to an entry matching the text typed so far, so it follows the
    // typing.
    m_s.dm.t_stamm_str->locate(QStringLiteral("str"), m_street->text(), LocateOptions{true, true});
}

void TF_BEW_01::DBLookupListBox1DblClick() {
    Table* bew = m_s.dm.t_bew;
    Table* streets = m_s.dm.t_stamm_str;
    // Needs an entry in progress and a street to copy.
    if (!bew->isEditing() || streets->isEmpty())
        return;
    // Street and place are copied into the record together; focus then moves to the house number,
    // the next thing to type.
    bew->setText(QStringLiteral("bew_strasse"), streets->text(QStringLiteral("str")));
    bew->setText(QStringLiteral("bew_ort"), m_s.dm.t_stamm_str_orte->text(QStringLiteral("str_ort")));
    m_houseNumber->setFocus(Qt::OtherFocusReason);
}

void TF_BEW_01::Button1Click() { m_streetHelp->hide(); }

// ---------------------------------------------------------------- takeover

void TF_BEW_01::importClick() {
    DmLt& dm = m_s.dm;
    // Without areas the takeover has no target area for its copy.
    if (m_noAreas) { // a copy would belong to no area
        m_s.prompter.information(kNoAreasMessage);
        return;
    }
    // The request defaults to a direct election and carries the type's number and key.
    TakeoverRequest request{.what = WindowMode::TakeoverCandidatesDirect,
                            .typeNr = electionTypeNr(),
                            .typeKey = dm.t_wahlart->key()};
    if (isList()) {
        request.what = WindowMode::TakeoverCandidatesList;
        request.areaNr = dm.t_wahlbereich->text(QStringLiteral("wahlber_nr"));
        request.areaKey = dm.t_wahlbereich->key();
        // The area key also goes to ctx_wb_pos, the same context FormActivate reads for the area
        // to start on.
        dm.ctx_wb_pos = QString::number(request.areaKey);
    }
    openWindow(window_id::TF_AUSWAHL_WA_WBER_BEW, request);
}

// The dialog leaves the tables on this window's type and area with the copy current, so only the
// mode needs bringing into line.
void TF_BEW_01::showTakenOverRecord() { syncMode(); }

} // namespace tv
