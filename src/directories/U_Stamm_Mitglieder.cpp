/*
 * A dialog over the member table. On the left are a search line and a grid on ds_mitglieder. On
 * the right are an area chooser and three transfer buttons, and above them an import drop-down
 * with one entry per member layout. FormCreate, run at construction, filters the areas to the
 * current election type and shows the chooser only for list elections. An import asks
 * TF_IMPORT_VERZ for a file, then runs importMembers under a wait cursor, with a callback that
 * asks before a rebuild replaces existing members. Each transfer first checks an obstacle text; a
 * non-empty one is shown instead of copying.
 */
#include "directories/U_Stamm_Mitglieder.h"
#include "core/window_ids.h"
#include "exchange/import_choice.h"

#include "core/dm_lt.h"
#include "directories/member_import.h"
#include "directories/member_transfer.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/table_model.h"
#include "ui/window_parts.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kHint = QStringLiteral(
    "Markieren Sie in der Liste das gewünschte Parteimitglied und übernehmen Sie es anschließend "
    "mit einer der Schaltflächen.\n\n"
    "Bei Wahlen zu Vertretungen (Rat, Kreistag) kann zuvor ein Wahlbereich ausgewählt werden; "
    "bei Direktwahlen (Bürgermeister/in, Landrätin/Landrat) besteht diese Möglichkeit nicht.\n\n"
    "Bei der Übernahme von Vertrauenspersonen werden bereits vorhandene Datensätze überschrieben!");

// The wait cursor while an import runs.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TF_Stamm_Mitglieder::TF_Stamm_Mitglieder(Services services, QWidget* owner) : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_Stamm_Mitglieder"));
    setWindowTitle(QStringLiteral("Parteimitglieder (aus Mitgliederverwaltung)"));
    setHelpContext(this, 1050);

    auto* columns = new QHBoxLayout;
    columns->addLayout(buildMemberList(), 3);
    columns->addLayout(buildTransferPanel(), 2);
    m_statusBar = new QLabel(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFrameShape(QFrame::Panel);
    m_statusBar->setFrameShadow(QFrame::Sunken);
    m_statusBar->setContentsMargins(4, 2, 4, 2);
    paintInfoBackground(m_statusBar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildToolbar());
    layout->addLayout(columns, 1);
    layout->addWidget(m_statusBar);
    // Tab order goes from the search line straight to the list it moves.
    setTabOrder(m_search, m_list);
    resize(900, 600);
    guard(m_s.prompter, [this] { FormCreate(); });
}

QLayout* TF_Stamm_Mitglieder::buildToolbar() {
    auto* import = new QToolButton(this);
    import->setObjectName(QStringLiteral("import"));
    import->setText(QStringLiteral("Import aus Mitgliederverwaltungen"));
    import->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    import->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    import->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(import);
    // memberLayouts() returns a function-static list, so the &layout captured below stays valid
    // for as long as the window lives.
    for (const MemberLayoutDef& layout : memberLayouts()) {
        QAction* entry = menu->addAction(layout.menuText);
        entry->setObjectName(layout.mode);
        connect(entry, &QAction::triggered, this,
                [this, &layout] { guard(m_s.prompter, [&] { importClick(layout); }); });
    }
    import->setMenu(menu);

    QToolButton* beenden = closeButton(this, m_s.prompter, [this] { BeendenClick(); });

    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(import);
    toolbar->addWidget(beenden);
    toolbar->addStretch(1);
    return toolbar;
}

QLayout* TF_Stamm_Mitglieder::buildMemberList() {
    auto* searchRow = new QFormLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("suchbegriff"));
    searchRow->addRow(QStringLiteral("&Suchbegriff:"), m_search);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { guard(m_s.prompter, [&] { suchbegriffChange(text); }); });

    auto* listCaption = new QLabel(QStringLiteral("&Parteimitglieder:"), this);
    m_list = new DbGrid(&m_s.dm.ds_mitglieder,
                        {{QStringLiteral("Auswahl"), QStringLiteral("mtgl_auswahl")},
                         {QStringLiteral("Ort"), QStringLiteral("mtgl_ort")},
                         {QStringLiteral("Geburtsdatum"), QStringLiteral("mtgl_gebdat")}},
                        this);
    m_list->setObjectName(QStringLiteral("DBGrid1"));
    m_list->setAccessibleName(QStringLiteral("Parteimitglieder")); // a list is announced by its own name
    // Widths of the "Auswahl" and "Ort" columns; the birth date column keeps its default.
    m_list->horizontalHeader()->resizeSection(0, 260);
    m_list->horizontalHeader()->resizeSection(1, 160);
    listCaption->setBuddy(m_list);

    auto* left = new QVBoxLayout;
    left->addLayout(searchRow);
    left->addWidget(listCaption);
    left->addWidget(m_list, 1);
    return left;
}

QLayout* TF_Stamm_Mitglieder::buildTransferPanel() {
    auto* right = new QVBoxLayout;
    m_areaCaption = new QLabel(QStringLiteral("&Auswahl - Wahlbereich:"), this);
    m_area = new DbLookupCombo(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"), QStringLiteral("nr"), this);
    m_area->setObjectName(QStringLiteral("dbcb_1"));
    paintInfoBackground(m_area);
    m_areaCaption->setBuddy(m_area);
    right->addWidget(m_areaCaption);
    right->addWidget(m_area);
    right->addSpacing(8);

    // One row per transfer button: object name, caption (UTF-8, converted below) and the member
    // function it calls.
    const struct {
        const char* name;
        const char* caption;
        void (TF_Stamm_Mitglieder::*click)();
    } buttons[] = {{"Button1", "Übernahme in Bewerberdatei", &TF_Stamm_Mitglieder::Button1Click},
                   {"Button2", "Übernahme - 1. Vertrauensperson", &TF_Stamm_Mitglieder::Button2Click},
                   {"Button3", "Übernahme - 2. Vertrauensperson", &TF_Stamm_Mitglieder::Button3Click}};
    for (const auto& [name, caption, click] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompter,
                       [this, click = click] { (this->*click)(); });
        right->addWidget(b);
        m_transferButtons << b;
    }

    auto* hint = new QPlainTextEdit(kHint, this);
    hint->setObjectName(QStringLiteral("Memo1"));
    hint->setAccessibleName(QStringLiteral("Hinweis"));
    hint->setReadOnly(true);
    // NoFocus keeps the read-only hint out of the tab order.
    hint->setFocusPolicy(Qt::NoFocus);
    right->addWidget(hint, 1);
    return right;
}

void TF_Stamm_Mitglieder::FormCreate() {
    DmLt& dm = m_s.dm;
    m_statusBar->setText(dm.organisationLine());
    // Only the areas of the current election type, matched by its nr, are offered.
    dm.t_wahlbereich->setFilter(
        Filter::eq(QStringLiteral("wahlart_nr"), dm.t_wahlart->text(QStringLiteral("nr"))));
    // Worked cases: for a list election ("J") with no areas, the chooser is shown but disabled and
    // all three buttons are disabled. For a direct election the chooser is hidden and the buttons
    // stay enabled, whatever the area table holds.
    const bool list = dm.ctx_wahlbereich == QLatin1String("J");
    const bool areas = !dm.t_wahlbereich->isEmpty();
    m_areaCaption->setVisible(list);
    m_area->setVisible(list);
    m_area->setEnabled(list && areas);
    for (QAbstractButton* b : std::as_const(m_transferButtons))
        b->setEnabled(!list || areas);
}

void TF_Stamm_Mitglieder::importClick(const MemberLayoutDef& layout) {
    const std::optional<ImportChoice> choice =
        ask<ImportChoice>(m_s.host, window_id::TF_IMPORT_VERZ, ImportRequest{FileJob::Members}, this);
    if (!choice)
        return;
    QStringList notes;
    bool declined = false;
    int read = 0;
    {
        // Limited to this block, so the wait cursor is gone before the messages appear. The
        // destructor also restores it if importMembers throws.
        BusyCursor busy;
        read = importMembers(
            m_s.dm, layout.layout, choice->path, choice->rebuild, &notes,
            [this, &declined](int members, int inFile) {
                // The question is asked with the normal cursor. The wait cursor is set again
                // before the import goes on, so the BusyCursor destructor still has one to
                // restore.
                QApplication::restoreOverrideCursor();
                declined = !m_s.prompter.deletionYesCancel(
                    QStringLiteral("Die Mitgliederdatei enthält %L1 Mitglieder. Sie wird durch die %L2 "
                                   "Mitglieder der gewählten Datei ersetzt.\rMitgliederdatei neu "
                                   "aufbauen?")
                        .arg(members)
                        .arg(inFile));
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // Returning false makes importMembers roll back and keep the old member file.
                return !declined;
            });
    }
    // A declined rebuild changed nothing, so no summary is shown.
    if (declined)
        return;
    // The summary comes first, before the notes collected while reading. For example, 120 rows
    // read into a file now holding 450 give that line, followed by the notes, separated by
    // carriage returns.
    notes.prepend(memberImportSummary(read, m_s.dm.t_mitglieder->recordCount()));
    m_s.prompter.information(notes.join(QLatin1Char('\r')));
}

void TF_Stamm_Mitglieder::suchbegriffChange(const QString& text) {
    // Each keystroke moves the member table's current record to a match on mtgl_auswahl, and the
    // grid follows that record.
    m_s.dm.t_mitglieder->locate(QStringLiteral("mtgl_auswahl"), text, LocateOptions{true, true});
}

// An empty obstacle means the copy may go ahead. Otherwise the text is shown and nothing is
// copied. The success message appears only after copy returns.
void TF_Stamm_Mitglieder::transfer(const QString& obstacle, const std::function<void()>& copy) {
    if (!obstacle.isEmpty()) {
        m_s.prompter.information(obstacle);
        return;
    }
    copy();
    m_s.prompter.information(QStringLiteral("Datensatz erfolgreich übernommen!"));
}

void TF_Stamm_Mitglieder::Button1Click() {
    // Candidates are checked by their own obstacle function; the two trusted persons share one.
    transfer(candidateTransferObstacle(m_s.dm), [this] { transferToCandidates(m_s.dm); });
}

void TF_Stamm_Mitglieder::Button2Click() {
    transfer(transferObstacle(m_s.dm), [this] { transferToTrustedPerson(m_s.dm, TrustedPerson::First); });
}

// Same check as Button2Click; only the target slot differs.
void TF_Stamm_Mitglieder::Button3Click() {
    transfer(transferObstacle(m_s.dm), [this] { transferToTrustedPerson(m_s.dm, TrustedPerson::Second); });
}

void TF_Stamm_Mitglieder::BeendenClick() { close(); }

} // namespace tv
