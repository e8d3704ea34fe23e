/*
 * Serves the report engine's data over the data module. A dataset name is either the fixed export
 * name, mapped to the handover query m_exported, or a table handle resolved through tableByName.
 * open collects every matching row key or query index up front. current takes only the row a
 * shared cursor stands on. Both hand their list to a cursor that starts before its first row and
 * moves one row per next().
 */
#include "reports/report_data.h"

#include "core/dm_lt.h"

namespace tv {

namespace {

// Compared case-insensitively everywhere, so a template may spell it in any case.
const QString queryName = QStringLiteral("q_wvs_export_1");

// Rows of a table by their keys, each read when the cursor reaches it.
class TableCursor : public report::Cursor {
public:
    TableCursor(Table* table, QVector<qint64> keys) : m_table(table), m_keys(std::move(keys)) {}

    QStringList fieldNames() const override { return m_table->fieldNames(); }
    // Each step reads the whole row into a map keyed by lower-case field names, so lookups ignore
    // case. Past the end m_pos is held at the size, so further calls keep returning false on a
    // cleared row.
    bool next() override {
        m_row.clear();
        if (++m_pos >= m_keys.size()) {
            m_pos = int(m_keys.size());
            return false;
        }
        const QStringList fields = m_table->fieldNames();
        const QVariantList values = m_table->readRow(m_keys.at(m_pos), fields);
        for (int c = 0; c < values.size(); ++c)
            m_row.insert(fields[c].toLower(), values[c]);
        return true;
    }
    QString text(const QString& field) const override {
        const QVariant v = m_row.value(field.toLower());
        // Byte-array values count as pictures: text gives them as empty, and picture returns
        // nothing else.
        return v.typeId() == QMetaType::QByteArray ? QString() : v.toString();
    }
    QByteArray picture(const QString& field) const override {
        const QVariant v = m_row.value(field.toLower());
        return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
    }

private:
    Table* m_table;
    QVector<qint64> m_keys;
    int m_pos = -1;
    QHash<QString, QVariant> m_row;
};

// Rows of the export query by index; the query's own cursor stays where it is.
class QueryCursor : public report::Cursor {
public:
    QueryCursor(const Query& query, QVector<int> rows) : m_query(query), m_rows(std::move(rows)) {}

    QStringList fieldNames() const override { return m_query.fieldNames(); }
    bool next() override {
        // Only the index moves; values are read from the query on each text call.
        if (++m_pos >= m_rows.size()) {
            m_pos = int(m_rows.size());
            return false;
        }
        return true;
    }
    QString text(const QString& field) const override {
        return m_pos < m_rows.size() ? m_query.text(m_rows.at(m_pos), field) : QString();
    }
    // Query rows carry no pictures here, so every picture is empty.
    QByteArray picture(const QString&) const override { return {}; }

private:
    const Query& m_query;
    QVector<int> m_rows;
    int m_pos = -1;
};

} // namespace

QStringList DmLtReportData::datasetNames() const {
    QStringList names = m_dm.tableNames();
    names.append(queryName);
    return names;
}

QStringList DmLtReportData::fieldNames(const QString& dataset) const {
    // The query's fields are listed even without rows. An unknown or closed table gives no fields.
    if (dataset.compare(queryName, Qt::CaseInsensitive) == 0)
        return m_exported->fieldNames();
    Table* t = m_dm.tableByName(dataset);
    return t && t->isOpen() ? t->fieldNames() : QStringList();
}

std::unique_ptr<report::Cursor> DmLtReportData::open(const QString& dataset,
                                                     const QList<report::FieldCondition>& equal) {
    if (dataset.compare(queryName, Qt::CaseInsensitive) == 0) {
        const Query& q = *m_exported;
        QVector<int> rows;
        // A closed query yields no rows. A row is taken when its text equals every condition, so
        // with no conditions every row is taken.
        for (int r = 0; q.isOpen() && r < q.recordCount(); ++r) {
            bool ok = true;
            for (const report::FieldCondition& c : equal)
                ok = ok && q.text(r, c.first) == c.second;
            if (ok)
                rows.append(r);
        }
        return std::make_unique<QueryCursor>(q, rows);
    }
    Table* t = m_dm.tableByName(dataset);
    if (!t)
        return nullptr;
    QVector<qint64> keys;
    if (t->isOpen()) {
        // a report's own link to its master row takes the place of the table's
        // master link, which follows the shared cursor of the master instead
        Filter where = !equal.isEmpty() && t->masterTable() ? (t->isFiltered() ? t->filter() : Filter())
                                                            : t->viewFilter();
        // Each condition narrows the filter by equality: a condition ("nr", "3") adds nr = "3".
        for (const report::FieldCondition& c : equal) {
            if (!t->hasField(c.first))
                return std::make_unique<TableCursor>(t, keys); // no row can match
            where = where && Filter::eq(c.first, c.second);
        }
        // The keys are fixed now and the values are read by key later, so moving the shared cursor
        // does not change what this cursor returns.
        for (const Table::Row& row : t->rows({}, where))
            keys.append(row.key);
    }
    return std::make_unique<TableCursor>(t, keys);
}

std::unique_ptr<report::Cursor> DmLtReportData::current(const QString& dataset) {
    if (dataset.compare(queryName, Qt::CaseInsensitive) == 0) {
        const Query& q = *m_exported;
        QVector<int> rows;
        // The -1 turns recNo into the row index that text takes. A closed query or one at eof
        // gives an empty cursor.
        if (q.isOpen() && !q.eof())
            rows.append(q.recNo() - 1);
        return std::make_unique<QueryCursor>(q, rows);
    }
    Table* t = m_dm.tableByName(dataset);
    if (!t)
        return nullptr;
    QVector<qint64> keys;
    // A closed or empty table, or a negative key, counts as having no current row.
    if (t->isOpen() && !t->isEmpty() && t->key() >= 0)
        keys.append(t->key());
    return std::make_unique<TableCursor>(t, keys);
}

} // namespace tv
