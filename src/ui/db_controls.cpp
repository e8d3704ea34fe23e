#include "ui/db_controls.h"

#include "core/dm_lt.h"
#include "store/store.h"
#include "store/table.h"

#include <QResizeEvent>
#include <QSignalBlocker>

namespace tv {

namespace {

QString fieldText(Table* t, const QString& field) {
    return t->isOpen() && t->hasField(field) ? t->text(field) : QString();
}

} // namespace

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(DataSource* source, QString field, QWidget* parent)
    : QLineEdit(parent), m_table(source->table()), m_field(std::move(field)) {
    setObjectName(m_field);
    connect(m_table, &Table::currentChanged, this, &DbEdit::showField);
    connect(m_table, &Table::stateChanged, this, &DbEdit::showField);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_table->isEditing())
            m_table->setText(m_field, text);
    });
    showField();
}

void DbEdit::showField() {
    if (m_table->isOpen() && m_table->hasField(m_field)) {
        const int width = m_table->fieldWidth(m_field);
        setMaxLength(width > 0 ? width : 32767);
    }
    setReadOnly(!m_table->isEditing());
    const QString value = fieldText(m_table, m_field);
    if (value != text())
        setText(value);
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(DataSource* source, QString field, QWidget* parent)
    : QPlainTextEdit(parent), m_table(source->table()), m_field(std::move(field)) {
    setObjectName(m_field);
    setTabChangesFocus(true);
    connect(m_table, &Table::currentChanged, this, &DbMemo::showField);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updating && m_table->isEditing())
            m_table->setText(m_field, toPlainText());
    });
    showField();
}

void DbMemo::showField() {
    setReadOnly(!m_table->isEditing());
    const QString value = fieldText(m_table, m_field);
    if (value != toPlainText()) {
        m_updating = true;
        setPlainText(value);
        m_updating = false;
    }
}

// ---------------------------------------------------------------- DbCheckBox

DbCheckBox::DbCheckBox(const QString& caption, DataSource* source, QString field, QWidget* parent)
    : QCheckBox(caption, parent), m_table(source->table()), m_field(std::move(field)) {
    setObjectName(m_field);
    connect(m_table, &Table::currentChanged, this, &DbCheckBox::showField);
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_table->isEditing())
            m_table->setText(m_field, checked ? QStringLiteral("J") : QStringLiteral("N"));
        else
            showField();
    });
    showField();
}

void DbCheckBox::showField() { setChecked(fieldText(m_table, m_field) == QLatin1String("J")); }

// ---------------------------------------------------------------- DbText

DbText::DbText(DataSource* source, QString field, QWidget* parent)
    : QLabel(parent), m_table(source->table()), m_field(std::move(field)) {
    setObjectName(m_field);
    connect(m_table, &Table::currentChanged, this, &DbText::showField);
    showField();
}

void DbText::showField() { setText(fieldText(m_table, m_field)); }

// ---------------------------------------------------------------- DbImage

DbImage::DbImage(DataSource* source, QString field, QWidget* parent)
    : QLabel(parent), m_table(source->table()), m_field(std::move(field)) {
    setObjectName(m_field);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    connect(m_table, &Table::currentChanged, this, &DbImage::showField);
    showField();
}

void DbImage::showField() {
    const QByteArray bytes =
        m_table->isOpen() && m_table->hasField(m_field) ? m_table->picture(m_field) : QByteArray();
    if (bytes == m_bytes && !m_image.isNull() == !bytes.isEmpty())
        return;
    m_bytes = bytes;
    m_image = QPixmap();
    if (!bytes.isEmpty())
        m_image.loadFromData(bytes);
    scale();
}

void DbImage::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    scale();
}

void DbImage::scale() {
    if (m_image.isNull())
        setPixmap(QPixmap());
    else
        setPixmap(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- DbLookupCombo

DbLookupCombo::DbLookupCombo(DataSource* source, QString listField, QString keyField, QWidget* parent)
    : QComboBox(parent), m_table(source->table()), m_listField(std::move(listField)),
      m_keyField(std::move(keyField)) {
    setEditable(false);
    connect(m_table, &Table::viewChanged, this, [this] {
        m_dirty = true;
        followCursor();
    });
    connect(m_table, &Table::currentChanged, this, &DbLookupCombo::followCursor);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_updating || index < 0)
            return;
        if (m_table->gotoKey(itemData(index).toLongLong()))
            emit chosen();
    });
    followCursor();
}

void DbLookupCombo::reload() {
    // The rows are read to the end before the list changes, and the list changes without
    // signals, so no handler runs in the middle of either.
    QList<QPair<QString, qint64>> rows;
    if (m_table->isOpen()) {
        QVariantList binds;
        const QString where = m_table->viewCondition(binds);
        Statement st = m_table->store()->prepare(
            QStringLiteral("SELECT rowid, %1 FROM \"%2\" WHERE %3 ORDER BY %4")
                .arg(m_table->column(m_listField), m_table->sqlName(), where, m_table->viewOrder()));
        st.bindAll(binds);
        while (st.step())
            rows.append({st.text(1), st.integer(0)});
    }
    m_dirty = false;
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& [text, key] : rows)
        addItem(text, key);
}

void DbLookupCombo::followCursor() {
    if (m_table->isEditing())
        return;
    if (m_dirty)
        reload();
    m_updating = true;
    setCurrentIndex(m_table->isOpen() ? findData(m_table->key()) : -1);
    m_updating = false;
}

QString DbLookupCombo::keyValue() const {
    return currentIndex() >= 0 && m_table->isOpen() ? m_table->text(m_keyField) : QString();
}

void DbLookupCombo::setKeyValue(const QString& key) {
    if (m_table->locate(m_keyField, key))
        followCursor();
}

void DbLookupCombo::clearChoice() {
    m_updating = true;
    setCurrentIndex(-1);
    m_updating = false;
}

} // namespace tv
