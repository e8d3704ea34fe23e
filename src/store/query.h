#pragma once

#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace tv {

class Store;

// A read-only selection (the export and backup joins): SQL with bound values, read like a
// table through its own cursor, so it never moves the cursor of a shared table.
class Query {
public:
    Query() = default;
    Query(Store* store, QString sql, QVariantList binds = {});

    void setSql(const QString& sql, const QVariantList& binds = {});
    const QString& sql() const { return m_sql; }
    void open(); // runs the selection; throws StoreError
    void close();
    bool isOpen() const { return m_open; }
    void setStore(Store* store) { m_store = store; }

    void first() { m_pos = 0; }
    void next() {
        if (m_pos < m_rows.size())
            ++m_pos;
    }
    bool eof() const { return m_pos >= m_rows.size(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return eof() ? 0 : m_pos + 1; }

    const QStringList& fieldNames() const { return m_fields; }
    bool hasField(const QString& field) const { return m_index.contains(field.toLower()); }
    QString text(const QString& field) const;          // current row; "" when unknown or at eof
    QString text(int row, const QString& field) const; // any row

private:
    Store* m_store = nullptr;
    QString m_sql;
    QVariantList m_binds;
    QStringList m_fields;
    QHash<QString, int> m_index;
    QVector<QStringList> m_rows;
    int m_pos = 0;
    bool m_open = false;
};

} // namespace tv
