/*
 * Builds the nomination check dialog and fills it from one `CheckResult`, held in `m_result`.
 * `runCheck` checks the election types that `typesToCheck` picks: only the current one, or every
 * type of the organisation when the box is ticked. With the box unticked it also checks the
 * remaining types, just to name those with an error, and then `showResult` fills the labels and
 * the findings tree. Tree rows are added in the order of `m_result.findings`, so a row index is
 * used directly as an index into that list. Opening a finding notes the election-type cursor and
 * the two context strings, opens the fixing window, restores them and checks again.
 */
#include "nominations/U_PRUEFUNG_WVS.h"
#include "core/window_ids.h"
#include "core/window_mode.h"

#include "core/dm_lt.h"
#include "core/user_files.h"
#include "reports/engine/memory_provider.h"
#include "reports/engine/report_windows.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/look.h"

#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tv {

namespace {

// Indices into the tree's columns; they must follow the order of the header labels set in the
// constructor.
enum Column { WeightColumn, TypeColumn, AreaColumn, PersonColumn, ProblemColumn, RemedyColumn };

// The value of the election type's `wahlbereich` field that means a list election; `openWindowFor`
// sends every other value to the direct-election windows.
const QString kListElection = QStringLiteral("J");

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    // Every widget here gets an object name, so it can be found by that name.
    b->setObjectName(QLatin1String(name));
    return b;
}

// A screen reader announces a label by its accessible name: the caption alone would hide
// the deadline, the result or the finding, so the value is part of the name.
void showValue(QLabel* value, const QString& caption, const QString& text) {
    value->setText(text);
    // The caption is empty for the label of other types, so `trimmed` keeps the name from starting
    // with a blank.
    value->setAccessibleName((caption + QStringLiteral(" ") + text).trimmed());
}

} // namespace

TF_PRUEFUNG_WVS::TF_PRUEFUNG_WVS(Services services, QWidget* owner) : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_PRUEFUNG_WVS"));
    setWindowTitle(QStringLiteral("Prüfung der Wahlvorschläge"));
    setHelpContext(this, 1037);
    // The default preview is the report preview. The save dialog opens in the forms directory and
    // proposes a name with today's date in day.month.year form. `setPreview` can replace all of
    // this.
    m_preview = [this](const QString& path, report::DataProvider& data) {
        report::ReportPreview::SaveOptions save;
        save.startDirectory = [](const QString&) { return startDirectory(FileJob::Forms); };
        save.proposedName = QStringLiteral("Prüfung_Wahlvorschläge_") +
                            QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        // After a successful save, the prompter announces the written file.
        save.saved = [this](const QString& file) {
            announceWrittenFile(m_s.prompter, FileJob::Forms, QStringLiteral("Die Datei wurde gespeichert."),
                                file);
        };
        report::previewTemplate(path, data, this, save);
    };

    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    m_types = new QLabel(this);
    m_types->setObjectName(QStringLiteral("Label_Wahlart"));
    m_types->setWordWrap(true);
    m_deadlines = new QLabel(this);
    m_deadlines->setObjectName(QStringLiteral("Label_Frist"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Label_Ergebnis"));
    // Each value label starts with its caption as accessible name; `showValue` later appends the
    // value to it.
    const std::pair<const char*, QLabel*> rows[] = {
        {"Wahlart:", m_types}, {"Einreichungsfrist:", m_deadlines}, {"Ergebnis:", m_summary}};
    for (const auto& [caption, value] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(value);
        value->setAccessibleName(l->text());
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(l, value);
    }
    // A type nobody looks at (a direct election without candidates) must not hide its errors.
    m_others = new QLabel(this);
    m_others->setObjectName(QStringLiteral("Label_Weitere"));
    m_others->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Styled once as a failed status, because the label is only shown when other types have
    // errors.
    markStatus(m_others, false);
    m_others->hide();
    form->addRow(QString(), m_others);
    m_all = new QCheckBox(QStringLiteral("alle Wahlarten der Organisation"), this);
    m_all->setObjectName(QStringLiteral("cb_alle"));
    form->addRow(QString(), m_all);
    outer->addLayout(form);

    m_findings = new QTreeWidget(this);
    m_findings->setObjectName(QStringLiteral("Befunde"));
    m_findings->setAccessibleName(QStringLiteral("Befunde"));
    m_findings->setAccessibleDescription(
        QStringLiteral("Doppelklick oder Eingabetaste öffnet das Fenster, in dem der Befund behoben wird."));
    m_findings->setRootIsDecorated(false);
    m_findings->setUniformRowHeights(false);
    m_findings->setWordWrap(true);
    m_findings->setAlternatingRowColors(true);
    m_findings->setHeaderLabels({QStringLiteral("Gewicht"), QStringLiteral("Wahlart"),
                                 QStringLiteral("Wahlbereich"), QStringLiteral("Bewerber"),
                                 QStringLiteral("Befund"), QStringLiteral("Abhilfe")});
    // Widths for the first five columns only; the sixth column, "Abhilfe", takes the remaining
    // width through the stretched last section.
    const int widths[] = {70, 170, 120, 170, 330};
    for (int c = 0; c < 5; ++c)
        m_findings->setColumnWidth(c, widths[c]);
    m_findings->header()->setStretchLastSection(true);
    outer->addWidget(m_findings, 1);
    // The columns cut long texts short; the finding chosen is shown here whole, with its source.
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("Label_Befund"));
    m_details->setAccessibleName(QStringLiteral("Gewählter Befund:"));
    m_details->setWordWrap(true);
    m_details->setTextFormat(Qt::PlainText);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the three lines of the detail text plus the optional election type line.
    m_details->setMinimumHeight(m_details->fontMetrics().lineSpacing() * 4);
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(m_details);
    auto* hint = new QLabel(
        QStringLiteral(
            "Doppelklick oder Eingabetaste auf einem Befund öffnet das Fenster, in dem er behoben wird."),
        this);
    outer->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    QPushButton* again = button(this, "Pruefen", QStringLiteral("&Erneut prüfen"));
    QPushButton* print = button(this, "Drucken", QStringLiteral("&Drucken"));
    QPushButton* close = button(this, "Beenden", QStringLiteral("&Beenden"));
    buttons->addWidget(again);
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // Ticking or unticking the box checks again with the other set of types.
    connectGuarded(m_all, &QCheckBox::toggled, this, m_s.prompter, [this] { cb_alleClick(); });
    connectGuarded(again, &QPushButton::clicked, this, m_s.prompter, [this] { PruefenClick(); });
    connectGuarded(print, &QPushButton::clicked, this, m_s.prompter, [this] { DruckenClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Follows every change of the current item, by mouse or by keyboard, so the detail label
    // always shows the finding chosen.
    connect(m_findings, &QTreeWidget::currentItemChanged, this, [this] { showDetails(); });
    connectGuarded(m_findings, &QTreeWidget::itemDoubleClicked, this, m_s.prompter,
                   [this] { BefundeDblClick(); });
    // Return and keypad Enter act like a double click. As widget shortcuts, they only fire while
    // the tree has focus.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, m_findings, nullptr, nullptr, Qt::WidgetShortcut);
        connectGuarded(shortcut, &QShortcut::activated, this, m_s.prompter, [this] { BefundeDblClick(); });
    }

    resize(1120, 600);
    // The first check runs while the dialog is built, so it opens already showing a result.
    guard(m_s.prompter, [this] { runCheck(); });
    m_findings->setFocus();
}

void TF_PRUEFUNG_WVS::cb_alleClick() { runCheck(); }
void TF_PRUEFUNG_WVS::PruefenClick() { runCheck(); }

void TF_PRUEFUNG_WVS::runCheck() {
    // One point in time serves both checks, the deadline texts and the printout, so all of them
    // agree.
    m_checkedAt = QDateTime::currentDateTime();
    const QStringList shown = typesToCheck(m_s.dm, m_all->isChecked());
    m_result = checkNominations(m_s.dm, shown, m_checkedAt);
    m_othersWithErrors.clear();
    // With only the current type shown, the other types are checked as well, but only to name
    // those with an error finding.
    if (!m_all->isChecked()) {
        QStringList others = typesToCheck(m_s.dm, true);
        // Types already shown are dropped, so no type is checked twice.
        others.removeIf([&](const QString& nr) { return shown.contains(nr); });
        if (!others.isEmpty()) {
            const CheckResult rest = checkNominations(m_s.dm, others, m_checkedAt);
            // Findings are matched to a type by its number. The name is taken from that type's
            // deadline entry.
            for (const Deadline& d : rest.deadlines)
                if (std::any_of(rest.findings.begin(), rest.findings.end(), [&](const Finding& f) {
                        return f.typeNr == d.typeNr && f.weight == Weight::Error;
                    }))
                    m_othersWithErrors << d.typeName;
        }
    }
    showResult();
}

void TF_PRUEFUNG_WVS::showResult() {
    QStringList types, deadlines;
    bool passed = false;
    for (const Deadline& d : std::as_const(m_result.deadlines)) {
        // The deadline label is marked if the deadline of any type shown has passed.
        passed = passed || deadlinePassed(d, m_checkedAt);
        types << d.typeName;
        // The type name is put in front only with more than one deadline. For example, two types
        // give two lines of the form "name: deadline text", while one type gives the deadline text
        // alone.
        deadlines << (m_result.deadlines.size() > 1 ? d.typeName + QStringLiteral(": ") : QString()) +
                         deadlineText(d, m_checkedAt);
    }
    showValue(m_types, QStringLiteral("Wahlart:"),
              types.isEmpty() ? QStringLiteral("(keine Wahlart ausgewählt)")
                              : types.join(QStringLiteral("; ")));
    showValue(m_deadlines, QStringLiteral("Einreichungsfrist:"), deadlines.join(QLatin1Char('\n')));
    showValue(m_summary, QStringLiteral("Ergebnis:"), summaryText(m_result));
    showValue(m_others, QString(),
              m_othersWithErrors.isEmpty()
                  ? QString()
                  : QStringLiteral("Weitere Wahlarten der Organisation haben Fehler: %1. „alle Wahlarten der "
                                   "Organisation“ zeigt sie.")
                        .arg(m_othersWithErrors.join(QStringLiteral("; "))));
    m_others->setVisible(!m_othersWithErrors.isEmpty());
    // Without a passed deadline, the style is cleared, so a marking from an earlier check does not
    // stay.
    if (passed)
        markStatus(m_deadlines, false);
    else
        m_deadlines->setStyleSheet(QString());
    markStatus(m_summary, m_result.errors == 0);

    // The current row is noted before clearing, so a repeated check keeps the selection near where
    // it was. With no current item it starts at row 0. `qBound` clamps the row, so row 7 with 5
    // findings becomes row 4.
    const int row =
        m_findings->currentItem() ? m_findings->indexOfTopLevelItem(m_findings->currentItem()) : 0;
    m_findings->clear();
    m_findings->setColumnHidden(TypeColumn, !m_all->isChecked());
    QList<QTreeWidgetItem*> items;
    for (const Finding& f : std::as_const(m_result.findings)) {
        auto* item = new QTreeWidgetItem(
            {weightText(f.weight), f.typeName, f.areaText(), f.personText(), f.problem, f.remedy});
        // Errors get red bold text in the weight column only.
        if (f.weight == Weight::Error) {
            item->setForeground(WeightColumn, QColor(255, 0, 0));
            QFont bold = item->font(WeightColumn);
            bold.setBold(true);
            item->setFont(WeightColumn, bold);
        }
        // Tooltips give the full texts that the columns may cut short.
        item->setToolTip(ProblemColumn, f.problem);
        item->setToolTip(RemedyColumn, f.remedy);
        items << item;
    }
    m_findings->addTopLevelItems(items);
    if (!items.isEmpty())
        m_findings->setCurrentItem(items[qBound(0, row, int(items.size()) - 1)]);
    // Called explicitly so the detail label is also emptied when there are no findings.
    showDetails();
}

void TF_PRUEFUNG_WVS::showDetails() {
    const int row =
        m_findings->currentItem() ? m_findings->indexOfTopLevelItem(m_findings->currentItem()) : -1;
    // A row outside the findings list, or no current item at all, leaves the detail label empty.
    if (row < 0 || row >= m_result.findings.size()) {
        showValue(m_details, QStringLiteral("Gewählter Befund:"), QString());
        return;
    }
    const Finding& f = m_result.findings[row];
    // The rule gives the title and source shown as "Grundlage"; both are held as UTF-8.
    const Rule& r = rule(f.rule);
    showValue(m_details, QStringLiteral("Gewählter Befund:"),
              QStringLiteral("%1: %2\nAbhilfe: %3\nGrundlage: %4 (%5)")
                      .arg(weightText(f.weight), f.problem, f.remedy, QString::fromUtf8(r.title),
                           QString::fromUtf8(r.source)) +
                  // the column may cut the name short, and restored copies begin alike
                  (f.typeName.isEmpty() ? QString() : QStringLiteral("\nWahlart: ") + f.typeName));
}

void TF_PRUEFUNG_WVS::DruckenClick() {
    // Prints the result on screen with its check time; nothing is checked again.
    const auto data = checkReportData(m_s.dm, m_result, m_checkedAt);
    m_preview(checkReportPath(m_s.dm), *data);
}

void TF_PRUEFUNG_WVS::BefundeDblClick() {
    QTreeWidgetItem* item = m_findings->currentItem();
    if (!item)
        return;
    const int row = m_findings->indexOfTopLevelItem(item);
    if (row < 0 || row >= m_result.findings.size())
        return;
    openFinding(m_result.findings[row]);
}

// The windows work on the current election type; the one that was current comes back
// afterwards, also when opening failed, and the list is checked again.
void TF_PRUEFUNG_WVS::openFinding(const Finding& finding) {
    DmLt& dm = m_s.dm;
    Table* types = dm.t_wahlart;
    // A key below zero stands for no current row; in that case the cursor is not moved back.
    const qint64 typeBefore = types->key();
    const QString kindBefore = dm.ctx_wahlbereich;
    const QString areaBefore = dm.ctx_wb_pos;
    // Run under `guard`, so the restoring steps below also run when opening fails.
    guard(m_s.prompter, [&] { openWindowFor(finding); });
    if (typeBefore >= 0)
        types->gotoKey(typeBefore);
    dm.ctx_wahlbereich = kindBefore;
    dm.ctx_wb_pos = areaBefore;
    // The window that was opened may have changed the data, so the findings are recomputed.
    runCheck();
}

void TF_PRUEFUNG_WVS::openWindowFor(const Finding& finding) {
    DmLt& dm = m_s.dm;
    Table* types = dm.t_wahlart;
    // A finding without a type number keeps the current election type and its context unchanged.
    if (!finding.typeNr.isEmpty()) {
        if (!makeTypeCurrent(finding.typeNr))
            return;
        // The context is taken from the finding's type, so the list-or-direct decision below
        // matches that type. If the type cannot be found, nothing is opened.
        dm.ctx_wahlbereich = types->text(QStringLiteral("wahlbereich"));
    }
    const bool list = dm.ctx_wahlbereich == kListElection;
    // One window for each place of remedy; area findings and candidate findings both go to the
    // candidate window.
    switch (finding.fixIn) {
    case FixIn::Organisation: m_s.host.open(window_id::TF_Stamm_Mandant, this); break;
    case FixIn::Party: m_s.host.open(window_id::TF_Stamm_Partei, this); break;
    case FixIn::ElectionType: m_s.host.open(window_id::TF_Stamm_Wahlart, this); break;
    case FixIn::Areas: m_s.host.open(window_id::TF_Stamm_Wahlbereich, this); break;
    case FixIn::Assembly: m_s.host.open(window_id::TF_STAMM_VERS, this); break;
    case FixIn::TrustedPersons: openTrustedPersonsWindow(finding, list); break;
    case FixIn::Area:
    case FixIn::Candidate: openCandidateWindow(finding, list); break;
    }
}

void TF_PRUEFUNG_WVS::openCandidateWindow(const Finding& finding, bool list) {
    // List elections open in menu mode, direct elections in assistant mode; both pass the
    // candidate key.
    const CandidateRequest request{list ? WindowMode::Menu : WindowMode::Assistant, finding.candidateKey};
    if (list) {
        // An area key below zero leaves `ctx_wb_pos` empty.
        m_s.dm.ctx_wb_pos = finding.areaKey >= 0 ? QString::number(finding.areaKey) : QString();
        openWith(m_s.host, window_id::TF_BEW_KW_01, request, this);
    } else {
        openWith(m_s.host, window_id::TF_BEW_DW_01, request, this);
    }
}

// The list-election window shows the area handed over in ctx_wb_pos, as when the
// election-type window opens it.
void TF_PRUEFUNG_WVS::openTrustedPersonsWindow(const Finding& finding, bool list) {
    DmLt& dm = m_s.dm;
    if (!list) {
        openWith(m_s.host, window_id::TF_WVS_VTP_DW, WindowMode::Assistant, this);
        return;
    }
    // The areas are filtered to the finding's type so the list-election window can move to the
    // area key handed over.
    dm.t_wahlbereich->setFilter(Filter::eq(QStringLiteral("wahlart_nr"), finding.typeNr));
    dm.ctx_wb_pos = QString::number(finding.areaKey);
    openWith(m_s.host, window_id::TF_WVS_VTP_KW, WindowMode::Area, this);
}

// The election types shown are those of the active organisation; one filtered away
// elsewhere is found again among them.
bool TF_PRUEFUNG_WVS::makeTypeCurrent(const QString& typeNr) {
    Table* types = m_s.dm.t_wahlart;
    // First the type is looked for within the current filter; only if that fails is the filter
    // changed.
    if (types->locate(QStringLiteral("nr"), typeNr))
        return true;
    // With an empty organisation table, the filter stays as it was and only the second lookup is
    // tried.
    if (!m_s.dm.t_mandant->isEmpty())
        types->setFilter(
            Filter::eq(QStringLiteral("md_nr"), m_s.dm.t_mandant->text(QStringLiteral("md_nr"))));
    return types->locate(QStringLiteral("nr"), typeNr);
}

} // namespace tv
