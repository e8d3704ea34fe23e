/*
 * Ties Qt controls to fields of a table's current row. Each data-aware control owns a
 * FieldBinding, which it attaches last in its constructor with two callbacks: one shows the field
 * and one switches read-only. From then on every currentChanged of the table re-runs both, and the
 * control's change signals come back through write(). write() sets the field only while an entry
 * is open; at any other time it shows the stored value again. DbLookupCombo works without a
 * binding: it lists the view's rows with their keys, reloads them after viewChanged, and moves the
 * table's cursor when the user picks an entry.
 */
#include "ui/db_controls.h"
#include "ui/guarded.h"

#include "core/dm_lt.h"
#include "store/store.h"
#include "store/table.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tv {

// ---------------------------------------------------------------- FieldBinding

FieldBinding::FieldBinding(QWidget* control, DataSource* source, QString field)
    : m_control(control), m_source(source), m_table(source->table()), m_field(std::move(field)) {
    // The property tells other code that this binding, not they, switches the control read-only
    // outside an entry.
    control->setProperty(kBoundProperty, true);
}

// The connected lambda captures this, but its context object is the control, which outlives this
// member during destruction, so the connection is cut here by hand.
FieldBinding::~FieldBinding() { QObject::disconnect(m_connection); }

void FieldBinding::attach(std::function<void()> show, std::function<void(bool)> setReadOnly) {
    m_show = std::move(show);
    m_setReadOnly = std::move(setReadOnly);
    // The table reports moves, re-read rows, written values and state changes alike.
    m_connection = connectGuarded(m_table, &Table::currentChanged, m_control, m_source->prompter(),
                                  [this] { refresh(); });
    // Shows the current value and read-only state at once instead of waiting for the table's first
    // signal.
    refresh();
}

// Every read goes through this check, so a closed table or an unknown field yields empty text,
// empty bytes or width -1 rather than a call into the table.
bool FieldBinding::hasField() const { return m_table->isOpen() && m_table->hasField(m_field); }

QString FieldBinding::text() const { return hasField() ? m_table->text(m_field) : QString(); }

QByteArray FieldBinding::picture() const { return hasField() ? m_table->picture(m_field) : QByteArray(); }

int FieldBinding::fieldWidth() const { return hasField() ? m_table->fieldWidth(m_field) : -1; }

// The window's "always" wins; otherwise the control is writable only in Edit and Insert, so Browse
// and Inactive both give read-only.
bool FieldBinding::isReadOnly() const { return m_alwaysReadOnly || !m_table->isEditing(); }

// Clearing the flag with false only returns to the normal rule; the control stays read-only until
// an entry opens.
void FieldBinding::setReadOnly(bool always) {
    m_alwaysReadOnly = always;
    refresh();
}

bool FieldBinding::mayWrite() const { return !m_showing && !isReadOnly() && hasField(); }

// Show callbacks set the control's value, and signals such as textChanged or editTextChanged carry
// it back here; ignoring those keeps a just-read value from being written back or re-entering
// refresh.
void FieldBinding::write(const QString& value) {
    if (m_showing)
        return;
    // Outside an entry the user's change is discarded and refresh puts the stored value back, e.g.
    // a check box clicked in Browse flips back.
    if (mayWrite())
        m_table->setText(m_field, value);
    else
        refresh();
}

void FieldBinding::refresh() {
    {
        // The rollback resets m_showing even when the show callback throws, and leaves it true for
        // a nested refresh.
        const QScopedValueRollback<bool> showing(m_showing, true);
        if (m_show)
            m_show();
    }
    // Controls whose read-only state needs no switching (labels, check box, radio group) pass no
    // setter.
    if (m_setReadOnly)
        m_setReadOnly(isReadOnly());
}

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(DataSource* source, QString field, QWidget* parent)
    : QLineEdit(parent), m_binding(this, source, std::move(field)) {
    setObjectName(m_binding.field());
    // textEdited comes only from typing, never from setText, so the show callback cannot trigger a
    // write here.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& value) { m_binding.write(value); });
    m_binding.attach(
        [this] {
            const QString value = m_binding.text();
            if (const int width = m_binding.fieldWidth(); width >= 0) {
                // Width 0 is taken as no limit (32767). Example: width 30, typing limit 20, stored
                // text of 25 characters gives maxLength 25, because QLineEdit would cut a text
                // longer than its maximum.
                int limit = width > 0 ? width : 32767;
                if (m_typingLimit > 0)
                    limit = qMin(limit, m_typingLimit);
                setMaxLength(qMax(limit, int(value.size())));
            }
            // Each typed character is written, re-read and shown again; setText would move the
            // caret to the end, so it runs only when the text really differs.
            if (value != text())
                setText(value);
        },
        [this](bool readOnly) { setReadOnly(readOnly); });
}

void DbEdit::setTypingLimit(int limit) {
    m_typingLimit = limit;
    // Recomputes the maximum length at once from the new limit.
    m_binding.refresh();
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(DataSource* source, QString field, QWidget* parent)
    : QPlainTextEdit(parent), m_binding(this, source, std::move(field)) {
    setObjectName(m_binding.field());
    setTabChangesFocus(true);
    // textChanged also fires for setPlainText; the binding's m_showing check keeps that from being
    // written back.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_binding.write(toPlainText()); });
    m_binding.attach(
        [this] {
            const QString value = m_binding.text();
            // Setting unchanged text would reset the caret and undo history on every keystroke's
            // refresh.
            if (value != toPlainText())
                setPlainText(value);
        },
        [this](bool readOnly) { setReadOnly(readOnly); });
}

// ---------------------------------------------------------------- DbCheckBox

DbCheckBox::DbCheckBox(const QString& caption, DataSource* source, QString field, QWidget* parent)
    : DbCheckBox(caption, source, std::move(field), CheckValues{}, parent) {}

DbCheckBox::DbCheckBox(const QString& caption, DataSource* source, QString field, CheckValues values,
                       QWidget* parent)
    : QCheckBox(caption, parent), m_binding(this, source, std::move(field)), m_values(std::move(values)) {
    // clicked comes only from the user, not from setChecked in the show callback.
    setObjectName(m_binding.field());
    // Outside an entry a click is undone at once: the binding shows the stored value again.
    connect(this, &QCheckBox::clicked, this,
            [this](bool checked) { m_binding.write(checked ? m_values.checked : m_values.unchecked); });
    // No read-only setter: the box stays clickable, and any value other than the checked one shows
    // unchecked.
    m_binding.attach([this] { setChecked(m_binding.text() == m_values.checked); });
}

// ---------------------------------------------------------------- DbRadioGroup

DbRadioGroup::DbRadioGroup(const QString& caption, DataSource* source, QString field,
                           const QList<RadioChoice>& choices, int columns, QWidget* parent)
    : QGroupBox(caption, parent), m_binding(this, source, std::move(field)), m_choices(choices),
      m_group(new QButtonGroup(this)) {
    setObjectName(m_binding.field());
    auto* grid = new QGridLayout(this);
    // At least one column avoids division by zero. Example: five choices in two columns put choice
    // 4 at row 2, column 0.
    columns = qMax(1, columns);
    for (int i = 0; i < m_choices.size(); ++i) {
        auto* button = new QRadioButton(m_choices[i].shown, this);
        // The button id is the index into m_choices, which the idClicked handler and storedValue
        // rely on.
        m_group->addButton(button, i);
        grid->addWidget(button, i / columns, i % columns);
    }
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { m_binding.write(m_choices[id].stored); });
    m_binding.attach([this] { showField(); });
}

void DbRadioGroup::showField() {
    const QString value = m_binding.text();
    for (int i = 0; i < m_choices.size(); ++i) {
        // The first choice whose current or former text matches wins; showing does not rewrite a
        // former text to the current one.
        if (m_choices[i].stored == value || m_choices[i].formerlyStored.contains(value)) {
            m_group->button(i)->setChecked(true);
            return;
        }
    }
    // An exclusive group keeps one button checked; unchecking the last needs it switched off.
    if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QRadioButton* DbRadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

QString DbRadioGroup::storedValue() const {
    const int id = m_group->checkedId();
    // checkedId is -1 when no button is checked.
    return id >= 0 ? m_choices[id].stored : QString();
}

// ---------------------------------------------------------------- DbComboBox

DbComboBox::DbComboBox(DataSource* source, QString field, const QStringList& items, QWidget* parent)
    : QComboBox(parent), m_binding(this, source, std::move(field)) {
    setObjectName(m_binding.field());
    setEditable(true);
    // Typed text becomes the field's value without being added to the list of suggestions.
    setInsertPolicy(QComboBox::NoInsert);
    addItems(items);
    // editTextChanged also fires for setEditText and for picks from the list; picks outside an
    // entry are undone by the binding.
    connect(this, &QComboBox::editTextChanged, this,
            [this](const QString& value) { m_binding.write(value); });
    m_binding.attach(
        [this] {
            const QString value = m_binding.text();
            if (value != currentText())
                setEditText(value);
        },
        [this](bool readOnly) { lineEdit()->setReadOnly(readOnly); });
}

// ---------------------------------------------------------------- DbText

DbText::DbText(DataSource* source, QString field, QWidget* parent)
    : QLabel(parent), m_binding(this, source, std::move(field)) {
    setObjectName(m_binding.field());
    m_binding.attach([this] { setText(m_binding.text()); });
}

// ---------------------------------------------------------------- DbImage

DbImage::DbImage(DataSource* source, QString field, QWidget* parent)
    : QLabel(parent), m_binding(this, source, std::move(field)) {
    setObjectName(m_binding.field());
    setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the label's size hint, which would follow the scaled pixmap
    // and keep the label from ever shrinking.
    setMinimumSize(1, 1);
    m_binding.attach([this] { showField(); });
}

void DbImage::showField() {
    const QByteArray bytes = m_binding.picture();
    // Returns early only when the bytes are unchanged and the image state fits them; bytes that
    // did not decode are decoded again at the next refresh.
    if (bytes == m_bytes && !m_image.isNull() == !bytes.isEmpty())
        return;
    m_bytes = bytes;
    // Cleared first, so undecodable or empty bytes leave no picture of the previous row.
    m_image = QPixmap();
    if (!bytes.isEmpty())
        m_image.loadFromData(bytes);
    scale();
}

void DbImage::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Scaling always starts from the unscaled m_image, so repeated resizes do not lose quality.
    scale();
}

void DbImage::scale() {
    if (m_image.isNull())
        setPixmap(QPixmap());
    else
        setPixmap(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- DbPictureBox

DbPictureBox::DbPictureBox(const QString& caption, DataSource* source, QString field, Buttons buttons,
                           QWidget* parent)
    : QWidget(parent), m_image(new DbImage(source, std::move(field), this)),
      m_load(new QPushButton(QStringLiteral("Laden"), this)),
      m_clear(new QPushButton(QStringLiteral("Leeren"), this)) {
    m_image->setFrameShape(QFrame::StyledPanel);
    for (QPushButton* b : {m_load, m_clear}) {
        b->setObjectName(b->text());
        // Without this, Enter in the dialog could press the button as its default.
        b->setAutoDefault(false);
        b->setProperty(kEnterMovesOnProperty, true); // Enter passes on to the next field
    }
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(new QLabel(caption, this));
    pictureColumn->addWidget(m_image, 1);
    // Below puts the buttons in a row under the picture inside a vertical outer box; Beside stacks
    // them in a column to the right.
    QBoxLayout* buttonRow = buttons == Buttons::Below ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                      : static_cast<QBoxLayout*>(new QVBoxLayout);
    buttonRow->addWidget(m_load);
    buttonRow->addWidget(m_clear);
    buttonRow->addStretch(1);
    QBoxLayout* outer = buttons == Buttons::Below ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                                  : static_cast<QBoxLayout*>(new QHBoxLayout(this));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(pictureColumn, 1);
    outer->addLayout(buttonRow);
}

// ---------------------------------------------------------------- DbLookupCombo

DbLookupCombo::DbLookupCombo(DataSource* source, QString listField, QString keyField, QWidget* parent)
    : QComboBox(parent), m_source(source), m_table(source->table()), m_listField(std::move(listField)),
      m_keyField(std::move(keyField)) {
    setEditable(false);
    Prompter* prompter = m_source->prompter();
    // The list is only marked stale here; followCursor reloads it, but not while an entry is open.
    connectGuarded(m_table, &Table::viewChanged, this, prompter, [this] {
        m_dirty = true;
        followCursor();
    });
    connectGuarded(m_table, &Table::currentChanged, this, prompter, [this] { followCursor(); });
    // gotoKey fails when the chosen row has left the view since the last reload; then chosen is
    // not emitted.
    connectGuarded(this, &QComboBox::activated, this, prompter, [this](int index) {
        if (m_updating || index < 0)
            return;
        // The item data is the row key that reload stored.
        if (m_table->gotoKey(itemData(index).toLongLong()))
            emit chosen();
    });
    followCursor();
}

void DbLookupCombo::reload() {
    // The rows are read to the end before the list changes, and the list changes without
    // signals, so no handler runs in the middle of either.
    QVector<Table::Row> rows;
    // A closed table leaves the list empty.
    if (m_table->isOpen())
        rows = m_table->rows({m_listField}, m_table->viewFilter());
    m_dirty = false;
    const QSignalBlocker blocker(this);
    clear();
    for (const Table::Row& row : std::as_const(rows))
        addItem(row.texts.value(0), row.key);
}

void DbLookupCombo::followCursor() {
    // During an entry neither the list nor the selection changes; m_dirty stays set until the next
    // call outside the entry.
    if (m_table->isEditing())
        return;
    if (m_dirty)
        reload();
    m_updating = true;
    // findData gives -1 for a key that is not listed, so the combo then shows nothing.
    setCurrentIndex(m_table->isOpen() ? findData(m_table->key()) : -1);
    m_updating = false;
}

QString DbLookupCombo::keyValue() const {
    // The key is read from the table's current row, not from the item, whenever an item is shown.
    return currentIndex() >= 0 && m_table->isOpen() ? m_table->text(m_keyField) : QString();
}

void DbLookupCombo::setKeyValue(const QString& key) {
    // locate leaves the cursor where it is when no row matches, so the selection stays too.
    if (m_table->locate(m_keyField, key))
        followCursor();
}

void DbLookupCombo::clearChoice() {
    m_updating = true;
    // The next followCursor selects the current row again.
    setCurrentIndex(-1);
    m_updating = false;
}

} // namespace tv
