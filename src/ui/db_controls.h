#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace tv {

// Marks a control that a FieldBinding keeps read-only outside an entry itself.
inline constexpr char kBoundProperty[] = "tvBound";

class DataSource;
class Table;

// The tie of one control to one field of the current row of a shared table. It shows the
// field again whenever the row, its values or the table's state change, keeps the control
// read-only outside an entry (or always, when the window asks), and writes the control's
// value back while an entry is open. Field names are matched without regard to case.
//
// Each data-aware control below is a thin adapter: it tells the binding how to show the
// field and how to switch read-only, and hands it the value the user gave.
class FieldBinding {
public:
    FieldBinding(QWidget* control, DataSource* source, QString field);
    ~FieldBinding();
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    // Called by the adapter's constructor, last: from then on the binding follows the table.
    void attach(std::function<void()> show, std::function<void(bool readOnly)> setReadOnly = {});

    Table* table() const { return m_table; }
    const QString& field() const { return m_field; }

    // The field's display text (or picture bytes) in the current row; empty without one.
    QString text() const;
    QByteArray picture() const;
    int fieldWidth() const; // -1 while the table is closed or has no such field

    // Read-only outside an entry, and always once the window asked for it.
    bool isReadOnly() const;
    void setReadOnly(bool always);

    // Writes the user's value while the control may write; otherwise (and for the values the
    // control sets itself while showing the field) nothing is written and the stored value
    // is shown again, so a control can never hold a value the table does not.
    void write(const QString& value);

    void refresh(); // shows the field and the read-only state now

private:
    bool hasField() const;
    bool mayWrite() const;

    QWidget* m_control;
    DataSource* m_source;
    Table* m_table;
    QString m_field;
    std::function<void()> m_show;
    std::function<void(bool)> m_setReadOnly;
    bool m_alwaysReadOnly = false;
    bool m_showing = false;
    QMetaObject::Connection m_connection;
};

// An edit box; its maximum length is the field's width.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(DataSource* source, QString field, QWidget* parent = nullptr);
    const QString& field() const { return m_binding.field(); }
    Table* table() const { return m_binding.table(); }
    FieldBinding& binding() { return m_binding; }
    // Typing stops at the field's width, or earlier where the window sets a lower limit. A
    // stored value longer than that is still shown, and kept, whole.
    void setTypingLimit(int limit);

private:
    FieldBinding m_binding;
    int m_typingLimit = 0;
};

// A multi-line text; Tab moves on to the next control.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(DataSource* source, QString field, QWidget* parent = nullptr);
    FieldBinding& binding() { return m_binding; }

private:
    FieldBinding m_binding;
};

// The values a check box stores: "J" checked and "N" unchecked unless a field says it
// otherwise (a question answered by ticking may store its flag the other way round).
// A field holding neither shows unchecked.
struct CheckValues {
    QString checked = QStringLiteral("J");
    QString unchecked = QStringLiteral("N");
};

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString& caption, DataSource* source, QString field, QWidget* parent = nullptr);
    DbCheckBox(const QString& caption, DataSource* source, QString field, CheckValues values,
               QWidget* parent = nullptr);
    FieldBinding& binding() { return m_binding; }

private:
    FieldBinding m_binding;
    CheckValues m_values;
};

// One choice of a radio group: the text the button shows and the value the field stores.
struct RadioChoice {
    QString shown;
    QString stored;
    QStringList formerlyStored = {}; // older texts of this choice that stored records may hold
};

// A radio group in a framed box with a caption, its buttons filled into columns row by
// row. A stored value that belongs to no button leaves every button unchecked.
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DbRadioGroup(const QString& caption, DataSource* source, QString field, const QList<RadioChoice>& choices,
                 int columns = 1, QWidget* parent = nullptr);
    QRadioButton* button(int index) const;
    QString storedValue() const; // of the checked button; empty when none is
    FieldBinding& binding() { return m_binding; }

private:
    void showField();
    FieldBinding m_binding;
    QList<RadioChoice> m_choices;
    QButtonGroup* m_group;
};

// A drop-down of suggested values in which free text can be typed as well.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    DbComboBox(DataSource* source, QString field, const QStringList& items, QWidget* parent = nullptr);
    FieldBinding& binding() { return m_binding; }

private:
    FieldBinding m_binding;
};

// Shows a field as read-only text (DBText).
class DbText : public QLabel {
    Q_OBJECT
public:
    DbText(DataSource* source, QString field, QWidget* parent = nullptr);

private:
    FieldBinding m_binding;
};

// Shows a picture field, stretched proportionally into the control.
class DbImage : public QLabel {
    Q_OBJECT
public:
    DbImage(DataSource* source, QString field, QWidget* parent = nullptr);
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showField();
    void scale();
    FieldBinding m_binding;
    QPixmap m_image;
    QByteArray m_bytes;
};

// A picture with its caption and the buttons "Laden" and "Leeren" (object names alike),
// below the picture or beside it. What the buttons do is the window's: it connects them.
class DbPictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Buttons { Below, Beside };
    DbPictureBox(const QString& caption, DataSource* source, QString field, Buttons buttons = Buttons::Below,
                 QWidget* parent = nullptr);
    DbImage* image() const { return m_image; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* clearButton() const { return m_clear; }

private:
    DbImage* m_image;
    QPushButton* m_load;
    QPushButton* m_clear;
};

// A record chooser (dbcb_n): lists the rows of the table's current view by a list field
// and is keyed by a key field; choosing an entry makes that row the table's current row.
// Setting the key value from code does the same.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    DbLookupCombo(DataSource* source, QString listField, QString keyField, QWidget* parent = nullptr);

    QString keyValue() const;
    void setKeyValue(const QString& key); // moves the table to the first row with that key
    void clearChoice();                   // shows nothing until the next choice or cursor move
    void reload();

signals:
    void chosen(); // the user chose an entry; the table's cursor is on it

private:
    void followCursor();
    DataSource* m_source;
    Table* m_table;
    QString m_listField;
    QString m_keyField;
    bool m_dirty = true;
    bool m_updating = false;
};

} // namespace tv
