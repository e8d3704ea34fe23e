#pragma once

// The store's bulk insert fed a whole row of texts at a time, as the exchange jobs have them.

#include "store/store.h"

#include <QStringList>

namespace tv {

class RowAppender {
public:
    RowAppender(Store& store, const QString& fileName, const QStringList& fields)
        : m_insert(store, fileName, fields), m_count(int(fields.size())) {}

    // Adds one row and returns its key; missing values are empty texts.
    qint64 append(const QStringList& values) {
        for (int i = 0; i < m_count; ++i)
            m_insert.setText(i, values.value(i));
        return m_insert.add();
    }

private:
    BulkInsert m_insert;
    int m_count;
};

} // namespace tv
