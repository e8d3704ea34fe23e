/*
 * Builds the main window: a menu bar whose handled entries run through connectGuarded, and a body
 * with the title picture, the party's short name, the land's coat of arms and name, and two status
 * lines fed by DmLt. Most handlers end in open(), which passes a window id to the host. Those that
 * work on the active election type first call hasActiveElectionType() and then branch on
 * listContext() or directContext(), both read from the ctx_ fields of DmLt. The optional callbacks
 * designTemplate, runLetter and openDocument are checked before use. Entries are found again by
 * the object names buildMenu gives them.
 */
#include "app/U_haupt.h"
#include "core/window_ids.h"

#include "core/installation.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "store/filter.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

namespace {

// Status lines are sunken, framed labels; the caller places them and showStatusLines() sets their
// text.
QLabel* statusPanel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setContentsMargins(4, 2, 4, 2);
    return l;
}

} // namespace

// The order of construction matters: the menu must exist before the area-menu signal is connected,
// because that lambda looks up the "Wahlkreise" action by name on every change. showStatusLines()
// runs after both connects, so the labels start filled and then follow statusLinesChanged.
TF_Haupt::TF_Haupt(Services services, QWidget* parent) : QMainWindow(parent), m_s(services) {
    setObjectName(QStringLiteral("F_Haupt"));
    setWindowTitle(QStringLiteral("TESSAVON (P) - Wahlvorbereitung & Organisation"));
    setHelpContext(this, 1005);
    resize(750, 550);
    m_s.dm.ctx_party_code = QStringLiteral("OPK");
    buildMenu();
    buildBody();
    connect(&m_s.dm, &DmLt::statusLinesChanged, this, &TF_Haupt::showStatusLines);
    connect(&m_s.dm, &DmLt::areaMenuVisibilityChanged, this,
            [this](bool visible) { action(QStringLiteral("Wahlkreise"))->setVisible(visible); });
    showStatusLines();
    // Centres the window on the primary screen's free area using the 750 by 550 size set above;
    // without a primary screen the window stays where Qt places it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Both search all descendants by object name, so a name not given in buildMenu yields null.
QAction* TF_Haupt::action(const QString& objectName) const { return findChild<QAction*>(objectName); }
QMenu* TF_Haupt::menu(const QString& objectName) const { return findChild<QMenu*>(objectName); }

// Every submenu entry is made here so that its object name is set and its handler runs through
// connectGuarded with the prompter; the action is returned so a caller can hide it, as is done for
// the module entry.
QAction* TF_Haupt::addAction(QMenu* menu, const QString& text, const QString& name,
                             std::function<void()> handler) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    connectGuarded(a, &QAction::triggered, this, m_s.prompter, std::move(handler));
    return a;
}

void TF_Haupt::buildMenu() {
    QMenuBar* bar = menuBar();
    // A null parent puts the new menu on the bar itself; otherwise it becomes a submenu of
    // parentMenu.
    auto addMenu = [&](QMenu* parentMenu, const QString& title, const QString& name) {
        QMenu* m = parentMenu ? parentMenu->addMenu(title) : bar->addMenu(title);
        m->setObjectName(name);
        return m;
    };

    QMenu* datei = addMenu(nullptr, QStringLiteral("&Datei"), QStringLiteral("Datei"));
    addAction(datei, QStringLiteral("Aktive Wahlart wechseln"), QStringLiteral("AktiveWahlartWechseln"),
              [this] { AktiveWahlartWechselnClick(); });
    // The module switch stays built and named but hidden, so action("WahlmodulWechseln") can still
    // find it.
    addAction(datei, QStringLiteral("Wahlmodul wechseln"), QStringLiteral("WahlmodulWechseln"), [this] {
        WahlmodulWechselnClick();
    })->setVisible(false);
    addAction(datei, QStringLiteral("Benutzer wechseln"), QStringLiteral("BenutzerWechseln"),
              [this] { BenutzerWechselnClick(); });
    addAction(datei, QStringLiteral("Assistent/Grundinstallation"), QStringLiteral("Assistent"),
              [this] { AssistentClick(); });
    datei->addSeparator();
    addAction(datei, QStringLiteral("Ende"), QStringLiteral("Ende"), [] { QApplication::quit(); });

    QMenu* stamm = addMenu(nullptr, QStringLiteral("&Stammdaten"), QStringLiteral("Stammdaten"));
    addAction(stamm, QStringLiteral("Partei/Wahlvorschlagsträger"), QStringLiteral("Partei"),
              [this] { open(window_id::TF_Stamm_Partei); });
    addAction(stamm, QStringLiteral("Adressdaten/Organisation"), QStringLiteral("Organisation"),
              [this] { open(window_id::TF_Stamm_Mandant); });
    addAction(stamm, QStringLiteral("Parteimitglieder (Mitgliederverwaltung)"),
              QStringLiteral("Parteimitglieder"), [this] { open(window_id::TF_Stamm_Mitglieder); });
    addAction(stamm, QStringLiteral("Benutzer"), QStringLiteral("Benutzer"),
              [this] { open(window_id::TF_Stamm_User); });
    QMenu* strassen = addMenu(stamm, QStringLiteral("Straßenbestand"), QStringLiteral("Strassenbestand"));
    addAction(strassen, QStringLiteral("Orte"), QStringLiteral("Orte"),
              [this] { open(window_id::TF_STAMM_STR_ORTE); });
    addAction(strassen, QStringLiteral("Straßen"), QStringLiteral("Strassen"), [this] { StrassenClick(); });
    addAction(stamm, QStringLiteral("Programmeinstellungen"), QStringLiteral("Programmeinstellungen"),
              [this] { open(window_id::TF_STAMM_PROG); });

    QMenu* wahlen = addMenu(nullptr, QStringLiteral("&Wahlen"), QStringLiteral("Wahlen"));
    addAction(wahlen, QStringLiteral("Wahlarten"), QStringLiteral("Wahlarten"),
              [this] { open(window_id::TF_Stamm_Wahlart); });
    addAction(wahlen, QStringLiteral("Wahlkreise/Wahlbereiche"), QStringLiteral("Wahlkreise"),
              [this] { WahlkreiseClick(); });

    QMenu* wvs = addMenu(nullptr, QStringLiteral("Wahl&vorschläge"), QStringLiteral("Wahlvorschlaege"));
    addAction(wvs, QStringLiteral("Vertrauenspersonen"), QStringLiteral("Vertrauenspersonen"),
              [this] { VertrauenspersonenClick(); });
    addAction(wvs, QStringLiteral("Bewerber - Daten"), QStringLiteral("BewerberDaten"),
              [this] { BewerberDatenClick(); });
    addAction(wvs, QStringLiteral("Angaben zur Mitgliederversammlung"),
              QStringLiteral("Mitgliederversammlung"), [this] { MitgliederversammlungClick(); });
    addAction(wvs, QStringLiteral("Prüfung der Wahlvorschläge"), QStringLiteral("Pruefung"),
              [this] { PruefungClick(); });
    QMenu* wvsReports = addMenu(wvs, QStringLiteral("Reports"), QStringLiteral("WvsReports"));
    // Six entries, candidates first. For candidates true and n 1 the text is "Bewerber - Brief 1"
    // and the name "BewerberBrief1"; the last one is "VertrauenspersonenBrief3". Each lambda
    // captures its own pair for BriefClick.
    for (bool candidates : {true, false})
        for (int n = 1; n <= 3; ++n)
            addAction(wvsReports,
                      QStringLiteral("%1 - Brief %2")
                          .arg(candidates ? QStringLiteral("Bewerber") : QStringLiteral("Vertrauenspersonen"))
                          .arg(n),
                      QStringLiteral("%1Brief%2")
                          .arg(candidates ? QStringLiteral("Bewerber") : QStringLiteral("Vertrauenspersonen"))
                          .arg(n),
                      [this, candidates, n] { BriefClick(candidates, n); });

    // These three sit directly on the menu bar without a submenu, so a click on the bar fires
    // triggered at once; they use the same guarded connection as addAction, but no action is
    // returned.
    auto topEntry = [&](const QString& text, const QString& name, std::function<void()> handler) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        connectGuarded(a, &QAction::triggered, this, m_s.prompter, std::move(handler));
    };
    topEntry(QStringLiteral("&Formulare"), QStringLiteral("Formulare"), [this] { FormulareClick(); });
    topEntry(QStringLiteral("&Export"), QStringLiteral("Export"), [this] { ExportClick(); });
    topEntry(QStringLiteral("&Import"), QStringLiteral("Import"), [this] { ImportClick(); });

    QMenu* reports = addMenu(nullptr, QStringLiteral("&Reports"), QStringLiteral("Reports"));
    // The visibility of the two branches is worked out anew each time the menu opens, because the
    // active context can change between openings.
    connect(reports, &QMenu::aboutToShow, this, &TF_Haupt::ReportsMenuShow);
    for (bool list : {true, false}) {
        const QString kind = list ? QStringLiteral("KW") : QStringLiteral("DW");
        QMenu* branch =
            addMenu(reports, list ? QStringLiteral("Kommunalwahlen") : QStringLiteral("Direktwahlen"),
                    list ? QStringLiteral("Kommunalwahlen") : QStringLiteral("Direktwahlen"));
        // The branch's entry action gets a name of its own, e.g. "KommunalwahlenEntry", apart from
        // the menu's name.
        branch->menuAction()->setObjectName(branch->objectName() + QStringLiteral("Entry"));
        QMenu* letters = addMenu(branch, QStringLiteral("Serienbriefe (%1)").arg(kind),
                                 QStringLiteral("Serienbriefe") + kind);
        // For list true, candidates false and n 2 the name is "DesignKWVertrauenspersonenBrief2":
        // arg(kind, …) fills %1 and %2, and the following arg(n) fills %3.
        for (bool candidates : {true, false})
            for (int n = 1; n <= 3; ++n)
                addAction(
                    letters,
                    QStringLiteral("%1 - Brief %2")
                        .arg(candidates ? QStringLiteral("Bewerber") : QStringLiteral("Vertrauenspersonen"))
                        .arg(n),
                    QStringLiteral("Design%1%2Brief%3")
                        .arg(kind,
                             candidates ? QStringLiteral("Bewerber") : QStringLiteral("Vertrauenspersonen"))
                        .arg(n),
                    [this, list, candidates, n] { DesignLetterClick(list, candidates, n); });
        // Forms and protocols are reached through the forms and export windows instead.
        addMenu(branch, QStringLiteral("Formulare"), QStringLiteral("Formulare") + kind)
            ->menuAction()
            ->setVisible(false);
        addMenu(branch, QStringLiteral("Protokolle"), QStringLiteral("Protokolle") + kind)
            ->menuAction()
            ->setVisible(false);
        if (list)
            branch->addAction(QStringLiteral("Erklärung/Vereinbarung laut Satzung/Finanzordnung"))
                ->setVisible(false);
        // Both branches start hidden; ReportsMenuShow shows one of them depending on the context.
        branch->menuAction()->setVisible(false);
    }

    QMenu* hilfe = addMenu(nullptr, QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"));
    addAction(hilfe, QStringLiteral("Tessavon-P - Hilfe"), QStringLiteral("HilfeIndex"),
              [this] { showHelpTopic(0, this); });
    addAction(hilfe, QStringLiteral("Tessavon-P - Handbuch (PDF)"), QStringLiteral("Handbuch"),
              [this] { HelpDocumentClick(QStringLiteral("tvp_help.pdf")); });
    addAction(hilfe, QStringLiteral("Tessavon-P - Kurzanleitung (PDF)"), QStringLiteral("Kurzanleitung"),
              [this] { HelpDocumentClick(QStringLiteral("tvp_kurzanleitung.pdf")); });
}

void TF_Haupt::buildBody() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Hintergrund"));
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* panel1 = new QWidget(body);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(6);
    panel1->setStyleSheet(QStringLiteral("background-color: #008080;"));
    outer->addWidget(panel1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 16, 16, 8);
    auto* left = new QVBoxLayout;
    m_title = new QLabel(body);
    m_title->setObjectName(QStringLiteral("Image1"));
    m_title->setPixmap(QPixmap(QStringLiteral(":/pictures/titel.png"))
                           .scaled(440, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_title->setAlignment(Qt::AlignCenter);
    left->addWidget(m_title, 1);
    // Bound to field p_bez_kurz of ds_stamm, so the text follows the current party record.
    auto* party = new DbText(&m_s.dm.ds_stamm, QStringLiteral("p_bez_kurz"), body);
    party->setObjectName(QStringLiteral("DBText2"));
    party->setAlignment(Qt::AlignCenter);
    QFont bold = party->font();
    bold.setBold(true);
    // Bold at 1.3 times the default point size; the same font object is reused for the land name
    // below.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    party->setFont(bold);
    left->addWidget(party);
    row->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    m_wappen = new DbImage(&m_s.dm.ds_bundesland, QStringLiteral("wappen"), body);
    m_wappen->setObjectName(QStringLiteral("wappen"));
    m_wappen->setToolTip(QStringLiteral("Gewähltes Bundesland."));
    m_wappen->setMinimumSize(120, 140);
    right->addWidget(m_wappen, 1);
    auto* land = new DbText(&m_s.dm.ds_bundesland, QStringLiteral("bundesland"), body);
    land->setObjectName(QStringLiteral("DBText1"));
    land->setAlignment(Qt::AlignCenter);
    land->setFont(bold);
    right->addWidget(land);
    row->addLayout(right, 1);
    outer->addLayout(row, 1);

    // Created in this order but added with StatusBar2 above StatusBar1; only StatusBar1 gets the
    // info background.
    m_status2 = statusPanel(QStringLiteral("StatusBar2"), body);
    m_status1 = statusPanel(QStringLiteral("StatusBar1"), body);
    paintInfoBackground(m_status1);
    outer->addWidget(m_status2);
    outer->addWidget(m_status1);
    setCentralWidget(body);

    // These three filters feed eventFilter; a double click on any other widget, such as the party
    // text, is not caught.
    body->installEventFilter(this);
    m_title->installEventFilter(this);
    m_wappen->installEventFilter(this);
}

void TF_Haupt::showStatusLines() {
    m_status1->setText(m_s.dm.statusLine1());
    m_status2->setText(m_s.dm.statusLine2());
}

// A double click on the background, the title picture or the coat of arms opens the
// context chooser, as "Aktive Wahlart wechseln" does.
bool TF_Haupt::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the double click, so the watched widget never sees it; every other
    // event goes on to the base class.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == centralWidget() || watched == m_title || watched == m_wappen)) {
        guard(m_s.prompter, [this] { AktiveWahlartWechselnClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- context

bool TF_Haupt::listContext() const {
    // Both context tests need ctx_wa_nr "4". A ctx_wahlbereich of "J" makes it a list context and
    // "N" a direct one; any other value is neither, and the branching handlers below then do
    // nothing.
    return m_s.dm.ctx_wa_nr == QLatin1String("4") && m_s.dm.ctx_wahlbereich == QLatin1String("J");
}

bool TF_Haupt::directContext() const {
    return m_s.dm.ctx_wa_nr == QLatin1String("4") && m_s.dm.ctx_wahlbereich == QLatin1String("N");
}

// The entries that work on the active election type say so when there is none and offer
// the chooser that makes one active; the entry goes on when the user chose one there.
bool TF_Haupt::hasActiveElectionType() {
    // Only "J" or "N" counts as active here, whatever ctx_wa_nr holds.
    auto active = [this] {
        return m_s.dm.ctx_wahlbereich == QLatin1String("J") || m_s.dm.ctx_wahlbereich == QLatin1String("N");
    };
    // An empty election-type table ends the check with a message, without offering the chooser.
    if (m_s.dm.t_wahlart->isEmpty()) {
        m_s.prompter.information(QStringLiteral("Es wurde noch keine Wahlart definiert!"));
        return false;
    }
    if (active())
        return true;
    if (!m_s.prompter.warningYesNo(QStringLiteral("Es ist keine Wahlart aktiv.\r"
                                                  "Möchten Sie jetzt unter „Aktive Wahlart wechseln“ "
                                                  "eine Wahlart auswählen ?")))
        return false;
    // The context is read again after the chooser call, so the entry goes on only when the choice
    // there left "J" or "N" behind.
    AktiveWahlartWechselnClick();
    return active();
}

void TF_Haupt::open(const QString& id) { m_s.host.open(id, this); }

// Limits the area table to rows whose wahlart_nr equals the nr of the current election-type
// record.
void TF_Haupt::filterAreasToActiveType() {
    m_s.dm.t_wahlbereich->setFilter(
        Filter::eq(QStringLiteral("wahlart_nr"), m_s.dm.t_wahlart->text(QStringLiteral("nr"))));
}

// ---------------------------------------------------------------- handlers

void TF_Haupt::AktiveWahlartWechselnClick() { open(window_id::TF_Auswahl_Gemeinde_WA); }
void TF_Haupt::WahlmodulWechselnClick() { open(window_id::TF_WAHL_WECHSELN); }
void TF_Haupt::BenutzerWechselnClick() { open(window_id::TF_Auswahl_User); }
void TF_Haupt::AssistentClick() { open(window_id::TF_Hinweis_Erstinstallation); }

void TF_Haupt::StrassenClick() {
    // The street window is refused while the place table is empty.
    if (m_s.dm.t_stamm_str_orte->isEmpty()) {
        m_s.prompter.information(QStringLiteral("Es wurde noch kein Ort definiert!"));
        return;
    }
    open(window_id::TF_STAMM_STR);
}

void TF_Haupt::WahlkreiseClick() { open(window_id::TF_Stamm_Wahlbereich); }

void TF_Haupt::VertrauenspersonenClick() {
    if (!hasActiveElectionType())
        return;
    // In a list context the areas are filtered first, so the emptiness check counts only the
    // active type's areas; the direct path opens its window without that check.
    if (listContext()) {
        filterAreasToActiveType();
        if (m_s.dm.t_wahlbereich->isEmpty()) {
            m_s.prompter.information(
                QStringLiteral("Für diese Wahlart wurde noch kein Wahlbereich definiert!"));
            return;
        }
        open(window_id::TF_WVS_VTP_KW);
    } else if (directContext()) {
        open(window_id::TF_WVS_VTP_DW);
    }
}

void TF_Haupt::BewerberDatenClick() {
    if (!hasActiveElectionType())
        return;
    if (listContext()) {
        m_s.dm.ctx_wb_pos.clear(); // the window starts on the first area
        filterAreasToActiveType();
        open(window_id::TF_BEW_KW_01);
    } else if (directContext()) {
        open(window_id::TF_BEW_DW_01);
    }
}

void TF_Haupt::MitgliederversammlungClick() {
    if (hasActiveElectionType())
        open(window_id::TF_STAMM_VERS);
}

void TF_Haupt::PruefungClick() {
    if (hasActiveElectionType())
        open(window_id::TF_PRUEFUNG_WVS);
}

void TF_Haupt::BriefClick(bool candidates, int number) {
    // Letters need an active type in one of the two contexts; outside both, the entry returns
    // without a message.
    if (!hasActiveElectionType() || (!listContext() && !directContext()))
        return;
    if (!runLetter) {
        m_s.prompter.information(
            QStringLiteral("Die Serienbriefe stehen in dieser Programmversion noch nicht zur Verfügung."));
        return;
    }
    runLetter(candidates, number);
}

void TF_Haupt::FormulareClick() {
    // Forms exist only for land number "1"; for any other land the entry returns before
    // hasActiveElectionType, so neither a message nor the chooser appears.
    if (m_s.dm.t_bundesland->text(QStringLiteral("bl_nr")) != QLatin1String("1") || !hasActiveElectionType())
        return;
    if (listContext())
        open(window_id::TF_FORM_NDS_KW);
    else if (directContext())
        open(window_id::TF_FORM_NDS_DW);
}

void TF_Haupt::ExportClick() {
    if (!hasActiveElectionType())
        return;
    // Both contexts open the same export window; only the list context first requires at least one
    // area of the active type.
    if (listContext()) {
        filterAreasToActiveType();
        if (m_s.dm.t_wahlbereich->isEmpty()) {
            m_s.prompter.information(
                QStringLiteral("Für diese Wahlart wurde noch kein Wahlbereich definiert!"));
            return;
        }
        open(window_id::TF_EXPORT_WVS);
    } else if (directContext()) {
        open(window_id::TF_EXPORT_WVS);
    }
}

void TF_Haupt::ImportClick() { open(window_id::TF_IMPORT_WVS); }

void TF_Haupt::ReportsMenuShow() {
    // When neither context holds, both branches keep their previous visibility.
    QAction* kw = menu(QStringLiteral("Kommunalwahlen"))->menuAction();
    QAction* dw = menu(QStringLiteral("Direktwahlen"))->menuAction();
    if (listContext()) {
        kw->setVisible(true);
        dw->setVisible(false);
    } else if (directContext()) {
        kw->setVisible(false);
        dw->setVisible(true);
    }
}

void TF_Haupt::DesignLetterClick(bool list, bool candidates, int number) {
    // For list false, candidates true and number 2 the name is "\rep_serie_bew_dw_02.qr2"; a list
    // letter drops "_dw", e.g. "\rep_serie_vtp_01.qr2". The leading backslash is passed on to
    // joinPath with the report directory.
    const QString name = QStringLiteral("\\rep_serie_%1%2_0%3.qr2")
                             .arg(candidates ? QStringLiteral("bew") : QStringLiteral("vtp"),
                                  list ? QString() : QStringLiteral("_dw"))
                             .arg(number);
    const QString path = joinPath(m_s.dm.ctx_report_dir, name);
    if (!designTemplate) {
        m_s.prompter.information(
            QStringLiteral("Der Report-Designer steht in dieser Programmversion noch nicht zur Verfügung."));
        return;
    }
    // !candidates is passed as the trustedPersonLetter flag.
    designTemplate(path, !candidates);
}

void TF_Haupt::HelpDocumentClick(const QString& fileName) {
    // An installation made by an older version gets the manuals of this one.
    deliverManuals(m_s.dm.ctx_base_dir);
    // E.g. "tvp_help.pdf" becomes the base directory joined with "\tvp_help.pdf"; a missing file
    // is reported with native separators.
    const QString path = joinPath(m_s.dm.ctx_base_dir, QStringLiteral("\\") + fileName);
    if (!QFileInfo::exists(path)) {
        m_s.prompter.information(
            QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // An unset openDocument and one that returns false lead to the same message.
    if (!openDocument || !openDocument(path))
        m_s.prompter.information(
            QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden.").arg(QDir::toNativeSeparators(path)));
}

} // namespace tv
