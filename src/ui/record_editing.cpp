/*
 * Provides a dialog for maintaining the records of one table: a toolbar of commands, a hint, a
 * status line and a body that the caller fills with a chooser, fields and entry panels. syncMode
 * reads the table's state (editing, empty, or browsing) and from it enables the toolbar buttons
 * and the chooser and locks or unlocks the panels. Each command moves the table (append, edit,
 * post, cancel, remove), calls its steps such as initNewRecord or checkBeforeSave in a fixed order
 * and ends in syncMode. windowCreated must follow construction: it remembers the table's current
 * row, which closing restores. Closing is refused while an entry is open.
 */
#include "ui/record_editing.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "store/table.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

RecordEditingWindow::RecordEditingWindow(Services services, Table* table, QWidget* owner, Toolbar toolbar)
    : QDialog(owner), m_s(services), m_table(table) {
    auto* outer = new QVBoxLayout(this);
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBar1"));
    auto* buttons = new QHBoxLayout(m_toolbar);
    buttons->setContentsMargins(0, 0, 0, 0);
    // "Neu", "Löschen" and "Übernahme" exist only when asked for; syncMode and the Ctrl+S shortcut
    // look buttons up by name and skip those that are missing.
    if (toolbar.neu)
        addToolbarButton(QStringLiteral("neu"), QStringLiteral("&Neu"), QStyle::SP_FileIcon,
                         &RecordEditingWindow::neuClick);
    addToolbarButton(QStringLiteral("aendern"), QStringLiteral("&Ändern"), QStyle::SP_FileDialogDetailedView,
                     &RecordEditingWindow::aendernClick);
    addToolbarButton(QStringLiteral("Speichern"), QStringLiteral("&Speichern"), QStyle::SP_DialogSaveButton,
                     &RecordEditingWindow::SpeichernClick);
    addToolbarButton(QStringLiteral("Abbrechen"), QStringLiteral("A&bbrechen"), QStyle::SP_DialogCancelButton,
                     &RecordEditingWindow::AbbrechenClick);
    if (toolbar.loeschen)
        addToolbarButton(QStringLiteral("loeschen"), QStringLiteral("&Löschen"), QStyle::SP_TrashIcon,
                         &RecordEditingWindow::loeschenClick);
    if (toolbar.uebernahme)
        addToolbarButton(QStringLiteral("import"), QStringLiteral("&Übernahme"), QStyle::SP_ArrowDown,
                         &RecordEditingWindow::importClick);
    addToolbarButton(QStringLiteral("Beenden"), QStringLiteral("&Beenden"), QStyle::SP_DialogCloseButton,
                     &RecordEditingWindow::BeendenClick);
    // The stretch keeps the buttons together at the left, and the hint takes the rest of the row.
    buttons->addStretch(1);
    m_hint = new QLabel(m_toolbar);
    m_hint->setObjectName(QStringLiteral("Hinweis"));
    m_hint->setWordWrap(true);
    buttons->addWidget(m_hint, 2);
    outer->addWidget(m_toolbar);
    // Ctrl+S saves an open entry, as "Speichern" does.
    auto* save = new QShortcut(QKeySequence::Save, this);
    // Speichern is enabled only while editing, so Ctrl+S does nothing outside an entry. Clicking
    // the button keeps its guarded handling.
    connect(save, &QShortcut::activated, this, [this] {
        if (QAbstractButton* b = toolbarButton(QStringLiteral("Speichern")); b && b->isEnabled())
            b->click();
    });

    m_statusBar = new QLabel(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFrameShape(QFrame::Panel);
    m_statusBar->setFrameShadow(QFrame::Sunken);
    m_statusBar->setContentsMargins(4, 2, 4, 2);
    outer->addWidget(m_statusBar);

    // The body takes every extra height the dialog gets.
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
}

RecordEditingWindow::~RecordEditingWindow() {
    // A window released without being closed still leaves no entry open and the context
    // row current (the derived part is gone by now, so only the plain pattern runs, and the
    // derived part's handlers are cut off from the table before it moves).
    if (!m_closed) {
        QObject::disconnect(m_table, nullptr, this, nullptr);
        guard(m_s.prompter, [this] {
            m_table->cancel();
            // The qualified call runs this class's own version directly.
            RecordEditingWindow::restoreContextRow();
        });
    }
}

void RecordEditingWindow::addToolbarButton(const QString& objectName, const QString& caption, int icon,
                                           void (RecordEditingWindow::*command)()) {
    auto* b = new QToolButton(m_toolbar);
    b->setObjectName(objectName);
    b->setText(caption);
    // The icon arrives as an int and is turned back into the style's pixmap kind.
    b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(72);
    b->setEnabled(false); // enabled by the window's creation
    // The command runs through guardSlot: a store error is shown once and the rest of the command
    // is skipped.
    connectGuarded(b, &QToolButton::clicked, this, m_s.prompter, [this, command] { (this->*command)(); });
    m_toolbar->layout()->addWidget(b);
}

// Returns null for a button this window did not create.
QAbstractButton* RecordEditingWindow::toolbarButton(const QString& objectName) const {
    return m_toolbar->findChild<QAbstractButton*>(objectName);
}

void RecordEditingWindow::setChooser(DbLookupCombo* chooser) {
    m_chooser = chooser;
    paintInfoBackground(chooser);
    // Choosing another record re-syncs the mode, because the table may now be empty or hold a row.
    connect(chooser, &DbLookupCombo::chosen, this, [this] { guard(m_s.prompter, [this] { syncMode(); }); });
}

DbLookupCombo* RecordEditingWindow::addChooserRow(const QString& caption, DataSource* source,
                                                  const QString& listField, const QString& keyField) {
    auto* chooser = new DbLookupCombo(source, listField, keyField, this);
    chooser->setObjectName(QStringLiteral("dbcb_1"));
    chooser->setMinimumWidth(360);
    auto* form = new QFormLayout;
    m_chooserRow = new QHBoxLayout;
    m_chooserRow->addWidget(chooser, 1);
    addField(form, caption, m_chooserRow, chooser);
    m_body->addLayout(form);
    setChooser(chooser);
    return chooser;
}

DbEdit* RecordEditingWindow::addField(QFormLayout* form, const QString& caption, DataSource* source,
                                      const QString& field) {
    // A form not yet set on a widget has no parent widget, so the field is then parented to the
    // window.
    auto* edit = new DbEdit(source, field, form->parentWidget() ? form->parentWidget() : this);
    form->addRow(caption, edit); // the form makes the caption the edit's buddy
    return edit;
}

QLabel* RecordEditingWindow::addField(QFormLayout* form, const QString& caption, QLayout* row,
                                      QWidget* buddy) {
    auto* label = new QLabel(caption, form->parentWidget() ? form->parentWidget() : this);
    // As buddy, the chooser gets the focus from the caption's shortcut, and nameSharedCaptions can
    // find it.
    label->setBuddy(buddy);
    form->addRow(label, row);
    return label;
}

void RecordEditingWindow::addEntryPanel(QWidget* panel) { m_panels << panel; }

// Outside an entry the fields stay readable, focusable and copyable: bound controls are kept
// read-only by their binding, other text boxes turn read-only here, and the buttons and
// choosers that would act are switched off — only those this lock switched off are switched
// on again, so a window's own disabling stands.
void RecordEditingWindow::lockPanel(QWidget* panel, bool locked) {
    static constexpr char kLockedProperty[] = "tvLockedByEntry";
    const auto widgets = panel->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        bool bound = false;
        // A widget inside a bound control counts as bound too, so the line edit of a bound
        // drop-down is left to its binding.
        for (QWidget* a = w; a && a != panel && !bound; a = a->parentWidget())
            bound = a->property(kBoundProperty).toBool();
        if (bound)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setReadOnly(locked);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            text->setReadOnly(locked);
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
            // Only buttons and drop-downs that this lock switched off are marked, and only marked
            // ones are switched on again.
            if (locked && w->isEnabled()) {
                w->setEnabled(false);
                w->setProperty(kLockedProperty, true);
            } else if (!locked && w->property(kLockedProperty).toBool()) {
                w->setEnabled(true);
                w->setProperty(kLockedProperty, false);
            }
        }
    }
}
void RecordEditingWindow::setFirstEntryField(QWidget* field) { m_firstField = field; }

// Order matters. The row is remembered before anything moves the table. Enter-as-Tab is installed
// only on the children that exist now, so every field must already be built. refreshView switches
// on the toolbar buttons, which are all created disabled.
void RecordEditingWindow::windowCreated() {
    rememberContextRow();
    installEnterAsTab(this);
    refreshView();
    if (m_mode == Mode::Editing)
        focusFirstEntryField();
}

void RecordEditingWindow::rememberContextRow() {
    m_rememberedKey = m_table->key();
    m_rememberedRecNo = m_table->recNo();
}

void RecordEditingWindow::refreshView() {
    m_statusBar->setText(contextLine());
    syncMode();
}

void RecordEditingWindow::openWindow(const QString& id) {
    // The status line and the mode are refreshed after the other window returns.
    m_s.host.open(id, this);
    refreshView();
}

QString RecordEditingWindow::contextLine() { return m_s.dm.organisationLine(); }

void RecordEditingWindow::syncMode() {
    // Editing is checked first: a new row that was appended to an empty table gives Editing, not
    // Empty.
    m_mode = m_table->isEditing() ? Mode::Editing : m_table->isEmpty() ? Mode::Empty : Mode::Browse;
    const bool editing = m_mode == Mode::Editing;
    const bool browse = m_mode == Mode::Browse;
    // Neu is enabled in Browse and Empty, Ändern, Löschen and Übernahme only in Browse, Speichern
    // and Abbrechen only while editing, and Beenden except while editing.
    auto set = [this](const char* name, bool on) {
        if (QAbstractButton* b = toolbarButton(QLatin1String(name)))
            b->setEnabled(on);
    };
    set("neu", !editing);
    set("aendern", browse);
    set("Speichern", editing);
    set("Abbrechen", editing);
    set("loeschen", browse);
    set("import", browse);
    set("Beenden", !editing);
    // The chooser can move the current row only in Browse, never during an entry or on an empty
    // table.
    if (m_chooser)
        m_chooser->setEnabled(browse);
    for (QWidget* p : std::as_const(m_panels))
        lockPanel(p, !editing);
    // A toolbar button switched off passes the focus on as Tab does, which selects the whole
    // text of the field it lands in; typing then would replace the field instead of adding.
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget()); e && editing)
        e->deselect();
    // The hint from reject is cleared by the next mode change, for example after saving.
    m_hint->clear();
    modeChanged(m_mode);
}

void RecordEditingWindow::focusFirstEntryField() {
    if (m_firstField)
        m_firstField->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- commands

void RecordEditingWindow::neuClick() {
    // The chooser shows no record while a new one is being entered.
    if (m_chooser)
        m_chooser->clearChoice();
    m_table->append();
    // The new row's starting values are set before syncMode locks or unlocks the panels.
    initNewRecord();
    syncMode();
    focusFirstEntryField();
}

void RecordEditingWindow::aendernClick() {
    m_table->edit();
    initEdit();
    syncMode();
    focusFirstEntryField();
}

void RecordEditingWindow::SpeichernClick() {
    // Without an open entry, the only thing this does is re-sync the buttons.
    if (m_table->isEditing()) {
        // A failed check returns without syncMode, so the entry stays open with its typing intact.
        if (!checkBeforeSave())
            return;
        // Derived values are filled in before post, so they are stored with the row.
        fillDerivedFields();
        m_table->post();
        afterSave();
        m_table->refresh();
    }
    syncMode();
}

void RecordEditingWindow::AbbrechenClick() {
    if (m_table->isEditing()) {
        m_table->cancel();
        m_table->refresh();
    }
    syncMode();
}

void RecordEditingWindow::loeschenClick() {
    // An empty table only gets a message. The button is normally off in that state, but a call can
    // still reach here.
    if (m_table->isEmpty()) {
        m_s.prompter.information(QStringLiteral("Keine Datensätze vorhanden!"));
        syncMode();
        return;
    }
    if (deleteCurrent()) {
        // The mode is synced before afterDelete, so its message appears with the buttons already
        // matching the table, and again after it.
        syncMode();
        afterDelete();
    }
    syncMode();
}

bool RecordEditingWindow::deleteCurrent() {
    // Answering no or closing the question deletes nothing and returns false.
    if (!m_s.prompter.deletionYesNo(QStringLiteral("Datensatz wirklich löschen ?")))
        return false;
    m_table->remove();
    return true;
}

void RecordEditingWindow::afterDelete() {
    if (m_table->isEmpty())
        m_s.prompter.information(QStringLiteral("Keine Datensätze vorhanden!"));
}

// close goes through QDialog's close handling, which calls reject and so also refuses while an
// entry is open.
void RecordEditingWindow::BeendenClick() { close(); }

// ---------------------------------------------------------------- closing

void RecordEditingWindow::reject() {
    // Escape or the window's close button during an entry keeps the window open and explains why
    // in the hint.
    if (!m_table->isEditing())
        QDialog::reject();
    else
        m_hint->setText(QStringLiteral("Der Datensatz ist noch in Bearbeitung: bitte zuerst „Speichern“ oder "
                                       "„Abbrechen“ wählen."));
}

void RecordEditingWindow::done(int result) {
    if (m_table->isEditing())
        return;
    // The context row is restored before the dialog ends, while the table is still in use by this
    // window.
    closeWindow();
    QDialog::done(result);
}

void RecordEditingWindow::closeWindow() {
    if (m_closed)
        return;
    // The flag makes the restore run once, and it tells the destructor that closing already
    // happened.
    m_closed = true;
    guard(m_s.prompter, [this] { restoreContextRow(); });
}

// Rows deleted meanwhile are not considered: when the remembered row is gone, the row now
// at its position becomes current.
void RecordEditingWindow::restoreContextRow() {
    // A closed or empty table has no row to restore.
    if (!m_table->isOpen() || m_table->isEmpty())
        return;
    // A rec number below 1 means no row was remembered. If the key is found, that row is current
    // again.
    if (m_table->gotoKey(m_rememberedKey) || m_rememberedRecNo < 1)
        return;
    // Otherwise the row at the old position wins: if row 7 was remembered and 5 rows remain, row 5
    // becomes current.
    m_table->setRecNo(qMin(m_rememberedRecNo, m_table->recordCount()));
}

} // namespace tv
