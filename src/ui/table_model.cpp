/*
 * Backs the grid with a model that reads rows lazily by key from the shared table, and a view that
 * ties its selection to the table's cursor. Whenever the table's view changes, reload resets the
 * model; rowCount and data then ask the table directly. rowAt caches each row's display strings by
 * key until the store's generation for the table moves on or the cache grows past its limit. A
 * failed read sets a flag that keeps the model silent until the next reload, and posts its message
 * through the event loop. DbGrid moves the table's cursor on selection and follows it back, and
 * m_updating breaks the loop between the two directions.
 */
#include "ui/table_model.h"
#include "ui/guarded.h"

#include "core/dm_lt.h"
#include "store/store.h"
#include "store/table.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace tv {

namespace {
// rowAt clears the whole cache once it holds more than this, rather than evicting single rows, so
// up to 2049 rows are held before a full clear.
constexpr int kCacheRows = 2048; // a few screens of rows; read again when scrolled back
}

TableModel::TableModel(DataSource* source, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_prompter(source->prompter()), m_table(source->table()),
      m_columns(std::move(columns)) {
    // Every change of the table's view resets the model; the connection is guarded, so a failure
    // in reload becomes a message instead of escaping the signal.
    connectGuarded(m_table, &Table::viewChanged, this, m_prompter, [this] { reload(); });
    reload();
}

void TableModel::reload() {
    beginResetModel();
    // Reload is the only way out of the silenced state; fields are collected only while the table
    // is open, and rowAt returns no values without them.
    m_failed = false;
    m_cache.clear();
    m_fields.clear();
    if (m_table->isOpen())
        for (const Column& c : std::as_const(m_columns))
            m_fields << c.field;
    endResetModel();
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // Child indexes, a closed table and a failed read all report no rows, so the view asks data
    // for nothing.
    if (parent.isValid() || !m_table->isOpen() || m_failed)
        return 0;
    int count = 0;
    // The count is asked of the table on every call, not cached; if reading it throws, failureOf
    // returns the message and the model goes silent.
    if (const std::optional<QString> failure = failureOf([&] { count = m_table->recordCount(); })) {
        readFailed(*failure);
        return 0;
    }
    return count;
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

const QStringList& TableModel::rowAt(int row) const {
    static const QStringList none;
    if (m_fields.isEmpty() || !m_table->isOpen())
        return none;
    // The store's generation for the table's SQL name tells whether cached rows are still current:
    // any change there clears the cache.
    const quint64 generation = m_table->store()->generation(m_table->sqlName());
    if (generation != m_cacheGeneration || m_cache.size() > kCacheRows) {
        m_cache.clear();
        m_cacheGeneration = generation;
    }
    // The table turns the row number into a key; a negative key yields the shared empty list, so
    // data reads every column as an empty string.
    const qint64 key = m_table->keyAt(row);
    if (key < 0)
        return none;
    auto it = m_cache.find(key);
    if (it != m_cache.end())
        return *it;
    QStringList values;
    for (const QVariant& v : m_table->readRow(key, m_fields))
        values << (v.typeId() == QMetaType::QByteArray ? QString() : v.toString());
    // The returned reference lives only until the next insert or clear; data copies the value at
    // once.
    return *m_cache.insert(key, values);
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    // Display and tooltip both carry the same cell text; other roles get nothing.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole) || m_failed)
        return {};
    QVariant value;
    if (const std::optional<QString> failure =
            failureOf([&] { value = rowAt(index.row()).value(index.column()); }))
        readFailed(*failure);
    return value;
}

void TableModel::readFailed(const QString& message) const {
    // No message box opens in the middle of a paint: it is shown when the event loop is back.
    m_failed = true;
    QMetaObject::invokeMethod(
        const_cast<TableModel*>(this), [this, message] { showSlotError(m_prompter, message); },
        Qt::QueuedConnection);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------- DbGrid

DbGrid::DbGrid(DataSource* source, QList<TableModel::Column> columns, QWidget* parent)
    : QTableView(parent), m_model(new TableModel(source, std::move(columns), this)) {
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the grid; Ctrl+Tab and the arrows move inside it
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 pixels, e.g. 22 for a 16-pixel font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    Prompter* prompter = source->prompter();
    // Selecting a row moves the table's cursor; the table moving, or the model being reset, moves
    // the selection back.
    connectGuarded(selectionModel(), &QItemSelectionModel::currentRowChanged, this, prompter,
                   [this](const QModelIndex& current) { moveCursor(current); });
    connectGuarded(m_model->table(), &Table::currentChanged, this, prompter, [this] { followCursor(); });
    // A reset drops the selection, so it is placed on the table's current row again.
    connectGuarded(m_model, &QAbstractItemModel::modelReset, this, prompter, [this] { followCursor(); });
    followCursor();
}

void DbGrid::moveCursor(const QModelIndex& current) {
    // m_updating is set while followCursor changes the selection, so that change does not send the
    // cursor back to the table; during an entry the cursor is not moved.
    if (m_updating || !current.isValid())
        return;
    Table* table = m_model->table();
    if (table->isOpen() && !table->isEditing())
        table->gotoKey(table->keyAt(current.row()));
}

void DbGrid::followCursor() {
    Table* table = m_model->table();
    if (!table->isOpen() || table->isEditing())
        return;
    // recNo counts from 1: record 5 is grid row 4, and a recNo of 0 gives -1, which clears the
    // selection.
    const int row = table->recNo() - 1;
    if (row == currentIndex().row())
        return;
    m_updating = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index, QAbstractItemView::PositionAtTop);
    }
    m_updating = false;
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
    // Tab leaves the grid like any other control; Ctrl+Tab moves on to the next cell.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        // The base class's moveCursor is named explicitly because DbGrid::moveCursor hides it; at
        // the last cell the invalid index leaves the current cell as it is.
        const QModelIndex next = QTableView::moveCursor(QAbstractItemView::MoveNext, Qt::NoModifier);
        if (next.isValid())
            setCurrentIndex(next);
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tv
