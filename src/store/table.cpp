/*
 * Keeps a cursor over one table of a Store. open() reads the column layout, builds the select list
 * and loads m_keys, the keys of the rows in view, filtered by the filter and the master link and
 * sorted by the index or field order with the key last. Rows are read one at a time by key, and
 * cached until the key or the store's generation of the table changes. ensureFresh() compares that
 * generation with the one seen at the last reload and reloads the keys when they differ. Edits go
 * to m_buffer in the Insert or Edit state; post() writes them, and every move first posts or
 * cancels the entry through finishEntry(). Nearly every call needs open() first, since
 * requireOpen() throws on an inactive table.
 */
#include "store/table.h"

#include "files/error.h"
#include "files/picture_file.h"
#include "store/collation.h"
#include "store/schema.h"
#include "store/sql.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace tv {

namespace {

// Splits on ";", trims each piece and drops empty or blank pieces: "Name; ;Ort;" gives ["Name",
// "Ort"].
QStringList splitFields(const QString& fields) {
    QStringList out;
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            out << f.trimmed();
    return out;
}

} // namespace

// The store lists the table from here on; the destructor takes it off that list, unless
// detachFromStore() has cut the link.
Table::Table(Store* store, QString fileName, QObject* parent)
    : QObject(parent), m_store(store), m_fileName(std::move(fileName)), m_sqlName(sqlTableName(m_fileName)) {
    m_store->registerTable(this);
}

Table::~Table() {
    if (m_store)
        m_store->unregisterTable(this);
}

// Leaves the table inactive and without a store, so open() then throws and the destructor no
// longer unregisters it.
void Table::detachFromStore() {
    m_state = State::Inactive;
    m_store = nullptr;
}

// Only Inactive counts as closed; Browse, Edit and Insert all pass.
void Table::requireOpen() const {
    if (m_state == State::Inactive)
        throw StoreError(QStringLiteral("Die Tabelle „%1“ ist nicht geöffnet.").arg(m_fileName));
}

// A second call on an open table does nothing; activate() throws when the database file is
// missing.
void Table::open() {
    if (isOpen())
        return;
    if (!m_store)
        throw StoreError(QStringLiteral("Die Tabelle „%1“ hat keine Datenbank.").arg(m_fileName));
    m_store->activate();
    if (!m_store->tableExists(m_fileName))
        throw StoreError(QStringLiteral("Die Tabelle „%1“ wurde nicht gefunden.\rVerzeichnis: %2")
                             .arg(m_fileName, QDir::toNativeSeparators(m_store->path())));
    TableDef def = schema::byFileName(m_fileName);
    if (def.fileName.isEmpty()) // a scratch table a job built in the layout it needed
        def.fileName = m_fileName;
    // Missing fields are added before the columns are read, so they appear in the layout built
    // below.
    m_store->addMissingFields(def);
    // A reopen can meet another layout, so every per-column list is rebuilt from scratch.
    m_columns.clear();
    m_columnIndex.clear();
    m_isBlob.clear();
    m_widths.clear();
    m_keyColumn = -1;
    m_hiddenKey = false;
    m_versionColumn = -1;
    m_isMark.clear();
    const bool marksApart = !def.marks.isEmpty() && m_store->keepsMarksApart();
    for (const ColumnInfo& c : m_store->columns(m_sqlName)) {
        // The name as the program spells it: PostgreSQL gives every name in lower case.
        const FieldDef* f = def.field(c.name);
        const QString name = f ? f->name : c.name;
        // The lookup map is keyed in lower case, so field names are found without regard to case.
        m_columnIndex.insert(name.toLower(), int(m_columns.size()));
        m_columns << name;
        m_isBlob << c.isBlob;
        m_widths << (f ? f->width : 0);
        m_isMark << (marksApart && def.marks.contains(name, Qt::CaseInsensitive));
        // A key column named tv_rowid is the store's own and is hidden from the program's fields.
        if (c.isKey) {
            m_keyColumn = int(m_columns.size()) - 1;
            m_hiddenKey = name == QLatin1String("tv_rowid");
        }
        if (name == QLatin1String(Store::kVersionColumn))
            m_versionColumn = int(m_columns.size()) - 1;
    }
    // Mark columns are selected through the store's mark expression, and the store is told to
    // start each one for this table's key.
    QStringList select;
    for (int c = 0; c < m_columns.size(); ++c) {
        select << columnSql(c);
        if (m_isMark[c])
            m_store->startMarks(m_sqlName, m_columns[c], qualifiedKey());
    }
    m_selectList = select.join(QLatin1String(", "));
    m_state = State::Browse;
    m_modified = false;
    m_rowKey = -1;
    // Rebuilds m_order from the schema's index of that name now that the table is open; this also
    // reloads the keys once.
    if (!m_indexName.isEmpty())
        setIndexName(m_indexName);
    // Starts on the first row, or at -1 in an empty view.
    reloadKeys(-1);
    setPos(m_keys.isEmpty() ? -1 : 0);
    emit viewChanged();
    emit stateChanged();
}

// Columns, filter, order and index name stay, so a later open() shows the same view.
void Table::close() {
    if (m_state == State::Inactive)
        return;
    m_state = State::Inactive;
    m_keys.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_rowKey = -1;
    m_buffer.clear();
    m_modified = false;
    emit viewChanged();
    emit stateChanged();
}

// ---------------------------------------------------------------- columns

// The hidden key and the row version are the store's own, never a field of the program.
bool Table::isHidden(int column) const {
    return (m_hiddenKey && column == m_keyColumn) || column == m_versionColumn;
}

// Unknown and hidden fields both throw, so callers cannot name the key tv_rowid or the row
// version.
int Table::columnIndex(const QString& field) const {
    int i = m_columnIndex.value(field.toLower(), -1);
    if (i < 0 || isHidden(i))
        throw StoreError(
            QStringLiteral("Das Feld „%1“ gibt es in der Tabelle „%2“ nicht.").arg(field, m_fileName));
    return i;
}

QString Table::column(const QString& field) const { return columnSql(columnIndex(field)); }

// A mark column gives the store's expression for this workstation's mark; every other column gives
// its quoted name.
QString Table::columnSql(int column) const {
    return m_isMark[column] ? m_store->markOf(m_sqlName, m_columns[column], qualifiedKey())
                            : quoteIdent(m_columns[column]);
}

QStringList Table::fieldNames() const {
    QStringList names;
    for (int c = 0; c < m_columns.size(); ++c)
        if (!isHidden(c))
            names << m_columns[c];
    return names;
}

bool Table::hasField(const QString& field) const {
    int i = m_columnIndex.value(field.toLower(), -1);
    return i >= 0 && !isHidden(i);
}

// 0 for a column the schema does not define.
int Table::fieldWidth(const QString& field) const { return m_widths[columnIndex(field)]; }

// ---------------------------------------------------------------- view

void Table::setIndexName(const QString& name) {
    // A pending entry is posted or dropped first, so it is written under the order it was made in.
    finishEntry();
    m_indexName = name;
    m_order.clear();
    if (!name.isEmpty()) {
        const TableDef def = schema::byFileName(m_fileName);
        bool found = false;
        // The loop does not stop at a match, so the last index of that name wins; case-insensitive
        // indexes sort each field in the German collation.
        for (const IndexDef& idx : def.indexes) {
            if (idx.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QStringList parts;
            for (const QString& f : idx.fields)
                parts << (idx.caseInsensitive ? m_store->german(quoteIdent(f)) : quoteIdent(f));
            m_order = parts.join(QLatin1String(", "));
            found = true;
        }
        if (!found)
            throw StoreError(
                QStringLiteral("Der Index „%1“ gibt es für die Tabelle „%2“ nicht.").arg(name, m_fileName));
    }
    // On a closed table the order is only kept; open() applies it.
    if (isOpen()) {
        reloadKeys(key());
        emit viewChanged();
    }
}

void Table::setIndexFieldNames(const QString& fields) { setFieldOrder(fields, false); }

void Table::setNumberOrder(const QString& fields) { setFieldOrder(fields, true); }

// The index name is cleared so open() will not replace this order. While closed, the names are
// quoted unchecked; while open, column() checks them and maps mark fields. Number order wraps each
// column in orderAsNumber().
void Table::setFieldOrder(const QString& fields, bool asNumbers) {
    finishEntry();
    m_indexName.clear();
    QStringList parts;
    for (const QString& f : splitFields(fields)) {
        const QString c = isOpen() ? column(f) : quoteIdent(f);
        parts << (asNumbers ? orderAsNumber(c) : c);
    }
    m_order = parts.join(QLatin1String(", "));
    if (isOpen()) {
        reloadKeys(key());
        emit viewChanged();
    }
}

// The key is always the last sort term, so rows with equal sort fields keep one order on every
// reload: "NAME" gives "NAME", key; an empty order gives the key alone.
QString Table::viewOrder() const {
    return (m_order.isEmpty() ? QString() : m_order + QLatin1String(", ")) + keyColumn();
}

// Tables made by this program always have a key column; SQLite's rowid stands in for one of
// a table made elsewhere.
QString Table::keyColumn() const {
    // Quoted key column of this table's layout, or SQLite's rowid when it has none.
    return m_keyColumn >= 0 ? quoteIdent(m_columns[m_keyColumn]) : QStringLiteral("rowid");
}

// The assignment of a write that counts the row version up (the table has one).
QString Table::countVersionUp() const {
    // Only valid when m_versionColumn >= 0; callers check this.
    return QStringLiteral("%1 = %1 + 1").arg(quoteIdent(m_columns[m_versionColumn]));
}

QString Table::qualifiedKey() const { return quoteIdent(m_sqlName) + QLatin1Char('.') + keyColumn(); }

// The own filter counts only while filtering is on. A master link adds, for each detail field i,
// equality with master field i of the master's current row, or with an empty text while the master
// is closed.
Filter Table::viewFilter() {
    Filter f = isFiltered() ? m_filter : Filter();
    if (m_master)
        for (int i = 0; i < m_detailFields.size(); ++i)
            f = f && Filter::eq(m_detailFields[i],
                                m_master->isOpen() ? m_master->text(m_masterFields.value(i)) : QString());
    return f;
}

// Field names of the filter pass through column(), so unknown fields throw and marks read this
// workstation's value; the filter's values are appended to binds.
QString Table::where(const Filter& filter, QVariantList& binds) const {
    return filter.toSql([this](const QString& f) { return column(f); }, keyColumn(), binds);
}

QString Table::viewCondition(QVariantList& binds) { return where(viewFilter(), binds); }

// Only the keys are read, in view order. The cursor goes to keepKey's new place; when that key is
// gone, the old position is kept within bounds: m_pos 7 with 5 keys left gives 4. The row cache is
// dropped, and no signal is sent here.
void Table::reloadKeys(qint64 keepKey) {
    QVariantList binds;
    const QString where = viewCondition(binds);
    Statement st = m_store->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                        .arg(keyColumn(), quoteIdent(m_sqlName), where, viewOrder()));
    st.bindAll(binds);
    m_keys.clear();
    while (st.step())
        m_keys.append(st.integer(0));
    m_generation = m_store->generation(m_sqlName);
    int pos = keepKey >= 0 ? int(m_keys.indexOf(keepKey)) : -1;
    if (pos < 0)
        pos = m_keys.isEmpty() ? -1 : qBound(0, m_pos, int(m_keys.size()) - 1);
    m_pos = pos;
    m_eof = m_bof = m_keys.isEmpty();
    m_rowKey = -1;
}

// receiveChanges() first takes in other workstations' writes, so their changes bump the
// generation. A cursor that was past the end stays past it when it is still on the last row.
void Table::ensureFresh() {
    requireOpen();
    m_store->receiveChanges();
    if (m_store->generation(m_sqlName) != m_generation) {
        const qint64 keep = m_pos >= 0 ? m_keys[m_pos] : -1;
        const bool wasEof = m_eof;
        reloadKeys(keep);
        if (wasEof && m_pos == int(m_keys.size()) - 1)
            m_eof = true;
    }
}

// A new filter always switches filtering on and moves to the first row.
void Table::setFilter(const Filter& filter) {
    requireOpen();
    finishEntry();
    m_filter = filter;
    m_filtered = true;
    reloadKeys(-1);
    emit viewChanged();
    first();
}

void Table::setFiltered(bool on) {
    requireOpen();
    finishEntry();
    m_filtered = on;
    reloadKeys(-1);
    emit viewChanged();
    first();
}

// Without detail fields the master field names are used on both sides. A new link first drops the
// old one.
void Table::setMasterLink(Table* master, const QString& masterFields, const QString& detailFields) {
    clearMasterLink();
    m_master = master;
    m_masterFields = splitFields(masterFields);
    m_detailFields = splitFields(detailFields.isEmpty() ? masterFields : detailFields);
    connect(master, &Table::currentChanged, this, &Table::onMasterChanged);
    if (isOpen())
        onMasterChanged();
}

void Table::clearMasterLink() {
    // Drops every connection from the old master to this table.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = nullptr;
    m_masterFields.clear();
    m_detailFields.clear();
}

// While the detail is being edited, the master's move is ignored, so the entry is neither posted
// nor lost; the detail keeps its old view until it is refreshed.
void Table::onMasterChanged() {
    if (!isOpen() || isEditing())
        return;
    reloadKeys(-1);
    emit viewChanged();
    first();
}

// ---------------------------------------------------------------- navigation

void Table::setPos(int pos) {
    // eof and bof are both true only in an empty view; next() sets eof at the end.
    m_pos = pos;
    m_eof = m_bof = m_keys.isEmpty();
    m_rowKey = -1;
    emit currentChanged();
}

// The view is refreshed before the entry is finished; finishing may post and reload the keys
// again.
void Table::first() {
    ensureFresh();
    finishEntry();
    setPos(m_keys.isEmpty() ? -1 : 0);
}

void Table::last() {
    ensureFresh();
    finishEntry();
    setPos(int(m_keys.size()) - 1);
}

// At the last row the cursor stays put and only eof is set, so a loop of "while not eof, next"
// ends.
void Table::next() {
    ensureFresh();
    finishEntry();
    if (m_pos + 1 < m_keys.size()) {
        setPos(m_pos + 1);
    } else {
        m_eof = true;
    }
}

bool Table::eof() {
    ensureFresh();
    return m_eof;
}

bool Table::bof() {
    ensureFresh();
    return m_bof;
}

int Table::recordCount() {
    ensureFresh();
    return int(m_keys.size());
}

// 1-based; 0 in an empty view.
int Table::recNo() {
    ensureFresh();
    return m_pos + 1;
}

// A number outside 1 to recordCount() is ignored.
void Table::setRecNo(int recNo) {
    ensureFresh();
    finishEntry();
    if (recNo >= 1 && recNo <= m_keys.size())
        setPos(recNo - 1);
}

// -1 on a closed table rather than an error, and -1 in an empty view.
qint64 Table::key() {
    if (!isOpen())
        return -1;
    ensureFresh();
    return m_pos >= 0 ? m_keys[m_pos] : -1;
}

qint64 Table::keyAt(int pos) {
    ensureFresh();
    return pos >= 0 && pos < m_keys.size() ? m_keys[pos] : -1;
}

// A key not in view leaves the cursor and any open entry as they are.
bool Table::gotoKey(qint64 key) {
    ensureFresh();
    int pos = int(m_keys.indexOf(key));
    if (pos < 0)
        return false;
    finishEntry();
    setPos(pos);
    return true;
}

// The search runs before the cursor moves; a key not in m_keys counts as not found.
bool Table::locate(const QString& fields, const QStringList& values, LocateOptions options) {
    ensureFresh();
    finishEntry();
    const qint64 found = findFirst(splitFields(fields), values, options);
    const int pos = found >= 0 ? int(m_keys.indexOf(found)) : -1;
    if (pos < 0)
        return false;
    setPos(pos);
    return true;
}

// The key of the first row of the view that matches, or -1. The statement is done before
// the caller moves the cursor, so nothing that reacts to the move can disturb it.
qint64 Table::findFirst(const QStringList& names, const QStringList& values, LocateOptions options) {
    QVariantList binds;
    QString where = viewCondition(binds);
    // A prefix of the field the view is sorted by in the German collation: seek in the
    // index instead of testing every row, then check that the row found really begins so.
    const bool seek = names.size() == 1 && options.partialKey && options.caseInsensitive &&
                      m_order == m_store->german(column(names[0]));
    // The value's bind comes after the view condition's binds, in placeholder order. With order
    // german("NAME") and "mül", the first row at or after "mül" is taken; when it does not start
    // so (say "Nagel"), the result is -1.
    if (seek) {
        binds << values.value(0);
        Statement st = m_store->prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 >= %6 "
                                                       "ORDER BY %7 LIMIT 1")
                                            .arg(keyColumn(), column(names[0]), quoteIdent(m_sqlName), where,
                                                 m_order, m_store->german(QStringLiteral("?")), viewOrder()));
        st.bindAll(binds);
        return st.step() && germanStartsWith(st.text(1), values.value(0)) ? st.integer(0) : -1;
    }
    for (int i = 0; i < names.size(); ++i) {
        const QString col = column(names[i]);
        const QString value = values.value(i);
        // Prefix with case ignored goes through tv_prefix. A case-sensitive prefix compares the
        // first characters, its length counted in code points ("Äb" binds 2), and that length is
        // bound before the value. An exact match with case ignored compares both sides in the
        // German collation.
        if (options.partialKey && options.caseInsensitive)
            where += QStringLiteral(" AND tv_prefix(%1, ?)").arg(col);
        else if (options.partialKey)
            where += QStringLiteral(" AND substr(%1, 1, ?) = ?").arg(col), binds << value.toUcs4().size();
        else if (options.caseInsensitive)
            where += QStringLiteral(" AND %1 = %2")
                         .arg(m_store->german(col), m_store->german(QStringLiteral("?")));
        else
            where += QStringLiteral(" AND %1 = ?").arg(col);
        binds << value;
    }
    Statement st = m_store->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                        .arg(keyColumn(), quoteIdent(m_sqlName), where, viewOrder()));
    st.bindAll(binds);
    return st.step() ? st.integer(0) : -1;
}

// ---------------------------------------------------------------- fields

void Table::loadRow() {
    const qint64 k = m_pos >= 0 ? m_keys[m_pos] : -1;
    // -1 also marks a row that must be read again, so an empty view never keeps the old row.
    if (k >= 0 && k == m_rowKey && m_rowGeneration == m_store->generation(m_sqlName))
        return;
    // The row is sized to the columns before reading, so a row deleted meanwhile reads as empty
    // values instead of failing.
    m_row = QVector<QVariant>(m_columns.size());
    m_rowKey = k;
    m_rowGeneration = m_store->generation(m_sqlName);
    if (k < 0)
        return;
    Statement st = m_store->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(m_selectList, quoteIdent(m_sqlName), keyColumn()));
    st.bind(1, k);
    if (!st.step())
        return;
    // Blob columns come as bytes, every other column as text, numbers included.
    for (int c = 0; c < m_columns.size() && c < st.columnCount(); ++c)
        m_row[c] = m_isBlob[c] ? QVariant(st.blob(c)) : QVariant(st.text(c));
}

// During an entry the buffer is returned without a check for fresh data.
QVariant Table::value(int column) {
    if (isEditing())
        return m_buffer[column];
    ensureFresh();
    loadRow();
    return m_row[column];
}

QString Table::text(const QString& field) {
    requireOpen();
    const int c = columnIndex(field);
    // A blob column reads as an empty text.
    return m_isBlob[c] ? QString() : value(c).toString();
}

void Table::setText(const QString& field, const QString& value) {
    requireOpen();
    const int c = columnIndex(field);
    if (!isEditing())
        throw StoreError(QStringLiteral("Die Tabelle „%1“ ist nicht im Bearbeitungsmodus.").arg(m_fileName));
    // Setting the same text leaves the entry unmodified, unless the cell was null: then it counts
    // as a change and is written.
    if (m_buffer[c].toString() == value && !m_buffer[c].isNull())
        return;
    m_buffer[c] = value;
    m_modified = true;
    emit currentChanged();
}

QByteArray Table::picture(const QString& field) {
    requireOpen();
    return value(columnIndex(field)).toByteArray();
}

void Table::setPicture(const QString& field, const QByteArray& bytes) {
    requireOpen();
    const int c = columnIndex(field);
    if (!isEditing())
        throw StoreError(QStringLiteral("Die Tabelle „%1“ ist nicht im Bearbeitungsmodus.").arg(m_fileName));
    // Bytes always mark the entry modified, even when unchanged.
    m_buffer[c] = bytes;
    m_modified = true;
    emit currentChanged();
}

// The file's bytes are stored as read; QImage only checks that they decode as a picture.
void Table::loadPictureFromFile(const QString& field, const QString& path) {
    const QByteArray bytes = readPictureFile(path);
    if (QImage::fromData(bytes).isNull())
        throw StoreError(
            QStringLiteral("Die Datei „%1“ ist keine lesbare Grafik.").arg(QDir::toNativeSeparators(path)));
    setPicture(field, bytes);
}

// ---------------------------------------------------------------- editing

void Table::setState(State s) {
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
    emit currentChanged();
}

// A pending entry is posted first, and the current key is remembered for cancel(). Texts start as
// "" so untouched fields are stored empty, not NULL; the key stays null for the engine to assign.
// Appending and then moving on without setting a field inserts nothing.
void Table::append() {
    ensureFresh();
    finishEntry();
    m_keyBeforeInsert = key();
    m_buffer = QVector<QVariant>(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        m_buffer[c] = (m_isBlob[c] || c == m_keyColumn) ? QVariant() : QVariant(QString(""));
    m_modified = false;
    setState(State::Insert);
}

// The buffer copies the row including its version, which writeEdit() later compares.
void Table::edit() {
    ensureFresh();
    if (isEditing())
        return;
    if (m_pos < 0)
        throw StoreError(QStringLiteral("Keine Datensätze vorhanden!"));
    loadRow();
    m_buffer = m_row;
    m_modified = false;
    setState(State::Edit);
}

// Posting outside an entry does nothing.
void Table::post() {
    requireOpen();
    if (!isEditing())
        return;
    qint64 k;
    if (m_state == State::Insert) {
        QStringList cols, marks;
        QVariantList binds;
        for (int c = 0; c < m_columns.size(); ++c) {
            // An empty key is left out so the engine assigns one; the version column is never
            // written by an insert.
            if ((c == m_keyColumn && m_buffer[c].toString().isEmpty()) || c == m_versionColumn)
                continue;
            cols << quoteIdent(m_columns[c]);
            marks << QStringLiteral("?");
            binds << m_buffer[c];
        }
        Statement st = m_store->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                            .arg(quoteIdent(m_sqlName), cols.join(QLatin1Char(',')),
                                                 marks.join(QLatin1Char(',')), keyColumn()));
        st.bindAll(binds);
        // step() yields the RETURNING row with the new key; run() then steps the statement to its
        // end.
        st.step();
        k = st.integer(0);
        st.run();
        // Each non-empty mark is also written through writeMark() for the new row.
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_isMark[c] && !m_buffer[c].toString().isEmpty())
                writeMark(c, Filter::key(k), m_buffer[c].toString());
    } else {
        k = m_keys[m_pos];
        if (m_modified)
            writeEdit(k);
    }
    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
    // The cursor follows the posted row to its place in the view order; a row the filter leaves
    // out leaves the position within bounds.
    reloadKeys(k);
    emit viewChanged();
    emit stateChanged();
    emit currentChanged();
}

// Writes the edited row, but only as long as nobody else changed it since it was read: the row
// version the entry began with must still be the stored one. Otherwise the entry is given up,
// the stored row is shown, and the user is told.
void Table::writeEdit(qint64 k) {
    QStringList sets;
    QVariantList binds;
    // Key, version and mark columns stay out of SET; marks are written only after the update
    // succeeded, and only those that differ from the row as read.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (c == m_keyColumn || c == m_versionColumn || m_isMark[c])
            continue;
        sets << quoteIdent(m_columns[c]) + QStringLiteral("=?");
        binds << m_buffer[c];
    }
    QString where = keyColumn() + QStringLiteral("=?");
    binds << k;
    // With version 3 in the buffer and 4 stored after another workstation's write, the WHERE
    // matches nothing and run() returns 0.
    if (m_versionColumn >= 0) {
        sets << countVersionUp();
        where += QStringLiteral(" AND ") + quoteIdent(m_columns[m_versionColumn]) + QStringLiteral("=?");
        binds << m_buffer[m_versionColumn].toLongLong();
    }
    Statement st = m_store->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(quoteIdent(m_sqlName), sets.join(QLatin1Char(',')), where));
    st.bindAll(binds);
    if (st.run() > 0) {
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_isMark[c] && m_buffer[c].toString() != m_row.value(c).toString())
                writeMark(c, Filter::key(k), m_buffer[c].toString());
        return;
    }
    // The count tells a deleted row from a changed one; the entry is dropped and the stored row
    // shown before the error is thrown.
    const bool deleted = count(Filter::key(k)) == 0;
    cancel();
    refresh();
    throw StoreError(deleted ? QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                                              "gelöscht.")
                             : QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                                              "geändert. Die gespeicherte Fassung wird angezeigt."));
}

// A dropped insert goes back to the row the cursor was on; a dropped edit stays on its row, and
// the row is read anew.
void Table::cancel() {
    requireOpen();
    if (!isEditing())
        return;
    const bool wasInsert = m_state == State::Insert;
    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
    if (wasInsert)
        reloadKeys(m_keyBeforeInsert);
    m_rowKey = -1;
    emit stateChanged();
    emit currentChanged();
}

// A modified entry is posted, so moving away saves it; post() can throw from writeEdit().
void Table::finishEntry() {
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// During an insert nothing is deleted; the new row is only dropped. An open edit is abandoned
// without being written.
void Table::remove() {
    ensureFresh();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_pos < 0)
        throw StoreError(QStringLiteral("Keine Datensätze vorhanden!"));
    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
    const qint64 k = m_keys[m_pos];
    Statement st =
        m_store->prepare(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(quoteIdent(m_sqlName), keyColumn()));
    st.bind(1, k);
    st.run();
    // The position index is kept, so the next row takes the deleted one's place; deleting the last
    // of 5 rows (pos 4) leaves pos 3.
    const int pos = m_pos;
    reloadKeys(-1);
    m_pos = m_keys.isEmpty() ? -1 : qMin(pos, int(m_keys.size()) - 1);
    m_eof = m_bof = m_keys.isEmpty();
    emit viewChanged();
    emit stateChanged();
    emit currentChanged();
}

// ---------------------------------------------------------------- set-based work

int Table::count(const Filter& filter) {
    requireOpen();
    QVariantList binds;
    const QString condition = where(filter, binds);
    Statement st = m_store->prepare(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(quoteIdent(m_sqlName), condition));
    st.bindAll(binds);
    st.step();
    return int(st.integer(0));
}

// Mark fields go through writeMark() and count as the largest row count among them; all other
// fields go into one UPDATE that also counts the row version up, so entries open on these rows
// elsewhere are refused. The SET values are bound before the condition's binds, in placeholder
// order.
int Table::updateWhere(const Filter& filter, const FieldValues& values) {
    requireOpen();
    if (values.isEmpty())
        return 0;
    QStringList sets;
    QVariantList binds;
    int marked = -1;
    for (const auto& [field, value] : values) {
        const int c = columnIndex(field);
        if (m_isMark[c]) {
            marked = qMax(marked, writeMark(c, filter, value));
            continue;
        }
        sets << quoteIdent(m_columns[c]) + QStringLiteral(" = ?");
        binds << value;
    }
    // Only marks were given: no UPDATE runs.
    if (sets.isEmpty())
        return marked;
    if (m_versionColumn >= 0)
        sets << countVersionUp();
    const QString condition = where(filter, binds);
    return m_store->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                             .arg(quoteIdent(m_sqlName), sets.join(QLatin1String(", ")), condition),
                         binds);
}

int Table::deleteWhere(const Filter& filter) {
    requireOpen();
    QVariantList binds;
    const QString condition = where(filter, binds);
    return m_store->exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(m_sqlName), condition),
                         binds);
}

// A workstation's own mark is written beside the row, which keeps its version: choosing an
// organisation here never spoils an entry on it at another workstation.
int Table::writeMark(int column, const Filter& rows, const QString& value) {
    // The condition and its binds come from the filter, for the store to apply to the mark of the
    // selected rows.
    QVariantList binds;
    const QString condition = where(rows, binds);
    return m_store->writeMarks(m_sqlName, m_columns[column], qualifiedKey(), condition, binds, value);
}

// The key is taken before the entry is finished; clearing the flag in scope and setting "X" on the
// chosen row commit together or not at all. Afterwards the view is reloaded and the cursor put
// back on that row.
void Table::markCurrent(const QString& flagField, const Filter& scope) {
    const qint64 chosen = key();
    finishEntry();
    {
        Store::Transaction tx(*m_store);
        updateWhere(scope, {{flagField, QString()}});
        if (chosen >= 0)
            updateWhere(Filter::key(chosen), {{flagField, QStringLiteral("X")}});
        tx.commit();
    }
    refresh();
    gotoKey(chosen);
}

// The key comes first, then each field as text. Rows are in view order but selected by the given
// filter alone.
QVector<Table::Row> Table::rows(const QStringList& fields, const Filter& filter) {
    requireOpen();
    QStringList columns{keyColumn()};
    for (const QString& f : fields)
        columns << column(f);
    QVariantList binds;
    const QString condition = where(filter, binds);
    Statement st = m_store->prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
            .arg(columns.join(QLatin1String(", ")), quoteIdent(m_sqlName), condition, viewOrder()));
    st.bindAll(binds);
    QVector<Row> out;
    while (st.step()) {
        Row row{st.integer(0), {}};
        row.texts.reserve(fields.size());
        for (int c = 1; c <= fields.size(); ++c)
            row.texts << st.text(c);
        out.append(std::move(row));
    }
    return out;
}

// Reads one row by key, in or out of view; the result is empty for no fields or a missing key, and
// mark fields give this workstation's value.
QVariantList Table::readRow(qint64 key, const QStringList& fields) {
    requireOpen();
    QVariantList out;
    if (fields.isEmpty())
        return out;
    QStringList columns;
    QVector<bool> blob;
    for (const QString& f : fields) {
        const int c = columnIndex(f);
        columns << columnSql(c);
        blob << m_isBlob[c];
    }
    Statement st =
        m_store->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(columns.join(QLatin1String(", ")), quoteIdent(m_sqlName), keyColumn()));
    st.bind(1, key);
    if (!st.step())
        return out;
    for (int c = 0; c < fields.size(); ++c)
        out << (blob[c] ? QVariant(st.blob(c)) : QVariant(st.text(c)));
    return out;
}

// Does nothing during an entry, so the entry is kept; otherwise reloads the view and keeps the
// current key.
void Table::refresh() {
    requireOpen();
    if (isEditing())
        return;
    reloadKeys(key());
    emit viewChanged();
    emit currentChanged();
}

} // namespace tv
