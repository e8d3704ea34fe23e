#pragma once
// A DataProvider over rows held in memory: for tests, benchmarks and for data
// a caller assembles itself.

#include "reports/engine/data_provider.h"

#include <QHash>
#include <QVariantMap>

namespace tv::report {

class MemoryDataProvider : public DataProvider {
public:
    struct Dataset {
        QString name;
        QStringList fields;
        QList<QStringList> rows;                    // texts, in field order
        QList<QHash<QString, QByteArray>> pictures; // per row: lower-case field -> bytes
        int current = 0;                            // index of the current row
    };

    // Adds (or replaces) a dataset with the given fields.
    void addDataset(const QString& name, const QStringList& fields);
    // Appends a row; values in field order (missing values are empty).
    void addRow(const QString& dataset, const QStringList& values);
    // Appends a row given as field -> text.
    void addRow(const QString& dataset, const QVariantMap& values);
    void setPicture(const QString& dataset, int row, const QString& field, const QByteArray& bytes);
    void setCurrent(const QString& dataset, int row);
    int rowCount(const QString& dataset) const;
    // How many cursors were opened (tests check the renderer's reads).
    int openCount() const { return m_openCount; }

    QStringList datasetNames() const override;
    QStringList fieldNames(const QString& dataset) const override;
    std::unique_ptr<Cursor> open(const QString& dataset, const QList<FieldCondition>& equal = {}) override;
    std::unique_ptr<Cursor> current(const QString& dataset) override;

private:
    Dataset* find(const QString& name);
    const Dataset* find(const QString& name) const;
    QList<Dataset> m_sets;
    int m_openCount = 0;
};

} // namespace tv::report
