#include "store/query.h"

#include "store/store.h"

namespace tv {

Query::Query(Store* store, QString sql, QVariantList binds)
    : m_store(store), m_sql(std::move(sql)), m_binds(std::move(binds)) {}

void Query::setSql(const QString& sql, const QVariantList& binds) {
    close();
    m_sql = sql;
    m_binds = binds;
}

void Query::open() {
    close();
    Statement st = m_store->prepare(m_sql);
    st.bindAll(m_binds);
    // The names are read after the first step: a table built anew since the statement was
    // prepared (a scratch table in another layout) makes SQLite prepare it again there.
    bool more = st.step();
    // A table's row version is the store's own, never a field of a selection.
    QList<int> columns;
    for (int c = 0; c < st.columnCount(); ++c) {
        const QString name = st.columnName(c);
        if (name.compare(QLatin1String(Store::kVersionColumn), Qt::CaseInsensitive) == 0)
            continue;
        m_index.insert(name.toLower(), int(columns.size()));
        m_fields << name;
        columns << c;
    }
    for (; more; more = st.step()) {
        QStringList row;
        row.reserve(columns.size());
        for (int c : std::as_const(columns))
            row << st.text(c);
        m_rows << row;
    }
    m_pos = 0;
    m_open = true;
}

void Query::close() {
    m_fields.clear();
    m_index.clear();
    m_rows.clear();
    m_pos = 0;
    m_open = false;
}

QString Query::text(const QString& field) const { return text(m_pos, field); }

QString Query::text(int row, const QString& field) const {
    int c = m_index.value(field.toLower(), -1);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row][c];
}

} // namespace tv
