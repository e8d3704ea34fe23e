#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tv {

class DataSource;
class Table;

// Data-aware controls: each shows one field of the current row of a shared table, follows
// the cursor, and writes the field while the table has an entry open; outside an entry
// they are read-only. Field names are matched without regard to case.

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(DataSource* source, QString field, QWidget* parent = nullptr);
    const QString& field() const { return m_field; }
    Table* table() const { return m_table; }

private:
    void showField();
    Table* m_table;
    QString m_field;
};

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(DataSource* source, QString field, QWidget* parent = nullptr);

private:
    void showField();
    Table* m_table;
    QString m_field;
    bool m_updating = false;
};

// A check box over a J/N flag: checked means "J", unchecked "N"; an empty field shows unchecked.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString& caption, DataSource* source, QString field, QWidget* parent = nullptr);

private:
    void showField();
    Table* m_table;
    QString m_field;
};

// Shows a field as read-only text (DBText).
class DbText : public QLabel {
    Q_OBJECT
public:
    DbText(DataSource* source, QString field, QWidget* parent = nullptr);

private:
    void showField();
    Table* m_table;
    QString m_field;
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
    Table* m_table;
    QString m_field;
    QPixmap m_image;
    QByteArray m_bytes;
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
    Table* m_table;
    QString m_listField;
    QString m_keyField;
    bool m_dirty = true;
    bool m_updating = false;
};

} // namespace tv
