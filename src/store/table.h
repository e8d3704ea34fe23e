#pragma once

#include "store/filter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tv {

class Store;

struct LocateOptions {
    bool caseInsensitive = false; // German collation, Ä as A
    bool partialKey = false;      // the value is a prefix of the field
};

// A named table of a store that behaves as a dataset: an ordered, filtered view with a
// cursor, an edit buffer and the states browse, edit and insert. It keeps only the ordered
// keys of its view in memory and reads the current row on demand. Every post is written
// through at once, and every handle of the same table sees it at its next access.
class Table : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Table(Store* store, QString fileName, QObject* parent = nullptr);
    ~Table() override;

    const QString& fileName() const { return m_fileName; }
    const QString& sqlName() const { return m_sqlName; }
    Store* store() const { return m_store; }

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }

    // Order of the view: a named index of the table (ind_auswahl, str_bez), a field list
    // ("WA_NR;WK_NR"), a list of fields holding numbers as text (area numbers, list
    // positions: 1, 2, 10) or, with all empty, key order.
    void setIndexName(const QString& name);
    void setIndexFieldNames(const QString& fields);
    void setNumberOrder(const QString& fields);
    const QString& indexName() const { return m_indexName; }

    // Setting a filter (even the same one) or switching it finishes an open entry and makes
    // the first passing row current. An empty filter shows every row.
    void setFilter(const Filter& filter);
    void setFiltered(bool on);
    const Filter& filter() const { return m_filter; }
    bool isFiltered() const { return m_filtered && !m_filter.isEmpty(); }

    // Shows only rows whose detail fields equal the master's current row.
    void setMasterLink(Table* master, const QString& masterFields, const QString& detailFields);
    Table* masterTable() const { return m_master; }
    void clearMasterLink();

    void first();
    void last();
    void next();
    bool eof();
    bool bof();
    bool isEmpty() { return recordCount() == 0; }
    int recordCount();
    int recNo(); // 1-based within the view; 0 when empty
    void setRecNo(int recNo);

    // The key of the current row (the auto-increment field, or a hidden key); -1 if none.
    qint64 key();
    qint64 keyAt(int pos);    // key of the row at 0-based position pos of the view; -1 outside
    bool gotoKey(qint64 key); // moves only when the key is in the view

    // Moves to the first row of the view that matches; the cursor stays when none does.
    bool locate(const QString& fields, const QStringList& values, LocateOptions options = {});
    bool locate(const QString& field, const QString& value, LocateOptions options = {}) {
        return locate(field, QStringList{value}, options);
    }

    QStringList fieldNames() const;
    bool hasField(const QString& field) const;
    int fieldWidth(const QString& field) const;

    QString text(const QString& field);
    void setText(const QString& field, const QString& value);
    QByteArray picture(const QString& field);
    void setPicture(const QString& field, const QByteArray& bytes);
    void loadPictureFromFile(const QString& field, const QString& path);

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }

    void append();
    void insert() { append(); }
    void edit();
    void post();
    void cancel();
    void remove();
    void finishEntry(); // posts a modified entry, cancels an unmodified one
    void refresh();

    void detachFromStore();

    // Set-based work on the rows where a filter holds, whatever this handle's view and
    // cursor: one statement each, seen by every handle at its next access. An open entry
    // stays open; callers refresh the handles whose windows show the rows.
    using FieldValues = QList<QPair<QString, QString>>;
    int count(const Filter& where);
    int updateWhere(const Filter& where, const FieldValues& values); // rows changed
    int deleteWhere(const Filter& where);                            // rows deleted
    // Marks exactly one row with "X" in flagField: the flag is cleared in every row where
    // scope holds (every row with an empty scope) and set in the current row, in one
    // transaction; an open entry is finished first and the cursor stays on the row.
    void markCurrent(const QString& flagField, const Filter& scope = {});

    // The current view as a filter: the filter while it is on, and the master link.
    Filter viewFilter();

    // Reading without moving the cursor. rows() gives the rows where a filter holds in
    // the order of the view, each with its key and the texts of fields; readRow() gives
    // the fields of one row by key (picture fields as bytes), empty when it is gone.
    struct Row {
        qint64 key;
        QStringList texts;
    };
    QVector<Row> rows(const QStringList& fields, const Filter& where);
    QVariantList readRow(qint64 key, const QStringList& fields);

    QString column(const QString& field) const; // quoted SQL identifier; throws when unknown
    QString keyColumn() const;                  // the quoted key column

signals:
    void currentChanged(); // cursor moved, row re-read or state changed
    void viewChanged();    // rows, order or filter of the view changed
    void stateChanged();

private:
    QString viewCondition(QVariantList& binds);
    QString viewOrder() const;
    void setFieldOrder(const QString& fields, bool asNumbers);
    QString where(const Filter& filter, QVariantList& binds) const;
    bool isHidden(int column) const;
    int columnIndex(const QString& field) const;
    void writeEdit(qint64 key);
    qint64 findFirst(const QStringList& fields, const QStringList& values, LocateOptions options);
    void requireOpen() const;
    void ensureFresh();
    void reloadKeys(qint64 keepKey);
    void loadRow();
    void setPos(int pos);
    void setState(State s);
    void onMasterChanged();
    QVariant value(int column);
    QString columnSql(int column) const;
    int writeMark(int column, const Filter& rows, const QString& value);
    QString qualifiedKey() const;
    QString countVersionUp() const;

    Store* m_store;
    QString m_fileName;
    QString m_sqlName;

    QStringList m_columns;
    QHash<QString, int> m_columnIndex;
    QVector<bool> m_isBlob;
    QVector<int> m_widths;
    int m_keyColumn = -1;
    bool m_hiddenKey = false;
    int m_versionColumn = -1; // counted up by every write of the row
    QVector<bool> m_isMark;   // this workstation's own mark, kept apart on a shared database
    QString m_selectList;     // every column as the program reads it, for a whole row

    QString m_indexName;
    QString m_order;
    Filter m_filter;
    bool m_filtered = true;
    QPointer<Table> m_master;
    QStringList m_masterFields;
    QStringList m_detailFields;

    QVector<qint64> m_keys;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    quint64 m_generation = 0;

    QVector<QVariant> m_row;
    qint64 m_rowKey = -1;
    quint64 m_rowGeneration = 0;
    QVector<QVariant> m_buffer;
    bool m_modified = false;
    State m_state = State::Inactive;
    qint64 m_keyBeforeInsert = -1;
};

} // namespace tv
