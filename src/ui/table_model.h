#pragma once

// A read-only grid over a shared table: it shows the rows of the table's current view, in
// its order, and moves the table's cursor when the user selects a row. Only the rows that
// are painted are read (by key, one prepared statement per row, kept in a small cache), so a
// table of 100,000 members never sits in memory. A read that fails while the view paints is
// shown once the event loop is back, and the grid stays empty until the view is reloaded.

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QTableView>

namespace tv {

class DataSource;
class Prompter;
class Table;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        QString field;
    };

    TableModel(DataSource* source, QList<Column> columns, QObject* parent = nullptr);

    Table* table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Forgets what was read and shows the view afresh (after bulk changes of the rows).
    void reload();

private:
    const QStringList& rowAt(int row) const;
    void readFailed(const QString& message) const;

    Prompter* m_prompter;
    Table* m_table;
    QList<Column> m_columns;
    QStringList m_fields; // the shown fields, empty while the table is closed
    mutable QHash<qint64, QStringList> m_cache;
    mutable quint64 m_cacheGeneration = 0;
    mutable bool m_failed = false; // a read failed: nothing is read again until reload()
};

// The grid (DBGrid): a read-only table view over a TableModel that keeps its selected row
// on the table's current row both ways.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    DbGrid(DataSource* source, QList<TableModel::Column> columns, QWidget* parent = nullptr);
    TableModel* tableModel() const { return m_model; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followCursor();
    void moveCursor(const QModelIndex& current);

    TableModel* m_model;
    bool m_updating = false;
};

} // namespace tv
