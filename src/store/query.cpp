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
    const int n = st.columnCount();
    for (int c = 0; c < n; ++c) {
        QString name = st.columnName(c);
        m_index.insert(name.toLower(), c);
        m_fields << name;
    }
    for (; more; more = st.step()) {
        QStringList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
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
