/*
 * Implements MemoryDataProvider over a list of datasets that are looked up by case-insensitive
 * name. Each row is a string list padded to the field count, with a per-row picture map kept in
 * step. open filters rows by exact field equality, and current picks the dataset's current row;
 * both build a MemoryCursor. The cursor reads the Dataset by reference through a list of row
 * indices and starts before the first one.
 */
#include "reports/engine/memory_provider.h"

namespace tv::report {

namespace {

class MemoryCursor : public Cursor {
public:
    // rows are indices into set.rows, in the order the cursor yields them.
    MemoryCursor(const MemoryDataProvider::Dataset& set, QList<int> rows)
        : m_set(set), m_rows(std::move(rows)) {}

    QStringList fieldNames() const override { return m_set.fields; }
    bool next() override {
        // m_pos starts at -1. Once it passes the end it is set to the list size, so text and
        // picture return empty from then on; with no rows the first next already returns false.
        if (m_pos + 1 >= m_rows.size()) {
            m_pos = m_rows.size();
            return false;
        }
        ++m_pos;
        return true;
    }
    QString text(const QString& field) const override {
        if (m_pos < 0 || m_pos >= m_rows.size())
            return {};
        // The field is looked up case-insensitively on every call, by a linear search over the
        // field names.
        const int col = columnOf(field);
        const QStringList& row = m_set.rows.at(m_rows.at(m_pos));
        // An unknown field gives col -1 and so an empty text.
        return col >= 0 && col < row.size() ? row.at(col) : QString();
    }
    QByteArray picture(const QString& field) const override {
        if (m_pos < 0 || m_pos >= m_rows.size())
            return {};
        // setPicture stores keys lower-cased, so the lookup lowers the field too. A row without
        // that picture gives an empty QByteArray.
        return m_set.pictures.at(m_rows.at(m_pos)).value(field.toLower());
    }

private:
    int columnOf(const QString& field) const {
        for (int i = 0; i < m_set.fields.size(); ++i)
            if (m_set.fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    const MemoryDataProvider::Dataset& m_set;
    QList<int> m_rows;
    int m_pos = -1;
};

} // namespace

// The first dataset whose name matches case-insensitively wins, so "T_BEW" finds "t_bew".
MemoryDataProvider::Dataset* MemoryDataProvider::find(const QString& name) {
    for (Dataset& d : m_sets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

const MemoryDataProvider::Dataset* MemoryDataProvider::find(const QString& name) const {
    return const_cast<MemoryDataProvider*>(this)->find(name);
}

void MemoryDataProvider::addDataset(const QString& name, const QStringList& fields) {
    // Replacing a dataset keeps its place in the list but drops its rows and pictures, resets
    // current to 0 and takes the new spelling of the name.
    if (Dataset* d = find(name)) {
        *d = Dataset{name, fields, {}, {}, 0};
        return;
    }
    m_sets.append(Dataset{name, fields, {}, {}, 0});
}

void MemoryDataProvider::addRow(const QString& dataset, const QStringList& values) {
    Dataset* d = find(dataset);
    // A row for an unknown dataset is ignored.
    if (!d)
        return;
    // Extra values are dropped and missing ones are left empty: fields (a, b, c) with values (x)
    // give (x, "", ""). pictures grows with rows, so a row index addresses both lists.
    QStringList row = values.mid(0, d->fields.size());
    while (row.size() < d->fields.size())
        row.append(QString());
    d->rows.append(row);
    d->pictures.append(QHash<QString, QByteArray>());
}

void MemoryDataProvider::addRow(const QString& dataset, const QVariantMap& values) {
    Dataset* d = find(dataset);
    if (!d)
        return;
    QStringList row;
    // Each field searches all map keys case-insensitively, and the last matching key in the map's
    // order wins. Keys that match no field are dropped. The list overload then stores the row.
    for (const QString& f : d->fields) {
        QString v;
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(f, Qt::CaseInsensitive) == 0)
                v = it.value().toString();
        row.append(v);
    }
    addRow(dataset, row);
}

void MemoryDataProvider::setPicture(const QString& dataset, int row, const QString& field,
                                    const QByteArray& bytes) {
    // An unknown dataset or an out-of-range row is ignored. The field name is stored lower-cased.
    if (Dataset* d = find(dataset); d && row >= 0 && row < d->rows.size())
        d->pictures[row].insert(field.toLower(), bytes);
}

void MemoryDataProvider::setCurrent(const QString& dataset, int row) {
    // Any row number is stored; current() checks its range only when a cursor is made.
    if (Dataset* d = find(dataset))
        d->current = row;
}

int MemoryDataProvider::rowCount(const QString& dataset) const {
    const Dataset* d = find(dataset);
    return d ? int(d->rows.size()) : 0;
}

QStringList MemoryDataProvider::datasetNames() const {
    QStringList names;
    for (const Dataset& d : m_sets)
        names.append(d.name);
    return names;
}

QStringList MemoryDataProvider::fieldNames(const QString& dataset) const {
    const Dataset* d = find(dataset);
    return d ? d->fields : QStringList();
}

std::unique_ptr<Cursor> MemoryDataProvider::open(const QString& dataset, const QList<FieldCondition>& equal) {
    const Dataset* d = find(dataset);
    if (!d)
        return nullptr;
    // Only successful opens are counted, since an unknown dataset returns before this.
    ++m_openCount;
    QList<int> cols;
    for (const FieldCondition& c : equal) {
        // A condition field is matched case-insensitively, and the last matching field wins. An
        // unknown field stays -1, which makes every row fail below, so the cursor yields nothing.
        int col = -1;
        for (int i = 0; i < d->fields.size(); ++i)
            if (d->fields.at(i).compare(c.first, Qt::CaseInsensitive) == 0)
                col = i;
        cols.append(col);
    }
    QList<int> rows;
    for (int r = 0; r < d->rows.size(); ++r) {
        bool ok = true;
        for (int i = 0; i < equal.size() && ok; ++i)
            ok = cols.at(i) >= 0 && d->rows.at(r).at(cols.at(i)) == equal.at(i).second;
        if (ok)
            rows.append(r);
    }
    return std::make_unique<MemoryCursor>(*d, rows);
}

std::unique_ptr<Cursor> MemoryDataProvider::current(const QString& dataset) {
    const Dataset* d = find(dataset);
    if (!d)
        return nullptr;
    QList<int> rows;
    // A current row outside the rows gives a cursor with no rows, whose first next() is false.
    if (d->current >= 0 && d->current < d->rows.size())
        rows.append(d->current);
    return std::make_unique<MemoryCursor>(*d, rows);
}

} // namespace tv::report
