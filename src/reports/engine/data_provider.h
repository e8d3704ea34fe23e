#pragma once
// The engine's view of data: named datasets read through cursors of their own.
// The engine never sees the store; the application adapts its tables to this.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace tv::report {

// One forward pass over the rows of a dataset, in the filters the caller set.
// A cursor starts before the first row; next() moves onto it.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual QStringList fieldNames() const = 0;
    // Advances to the next row; false at the end.
    virtual bool next() = 0;
    // Display text of a field of the current row; field names are matched
    // without regard to case; an unknown field gives an empty text.
    virtual QString text(const QString& field) const = 0;
    // Image bytes of a picture field of the current row, or empty.
    virtual QByteArray picture(const QString& field) const = 0;
};

using FieldCondition = QPair<QString, QString>; // field, value: equality

// The named datasets a report can read. Dataset names are matched without
// regard to case. Opening a cursor never moves a shared cursor of the
// application or changes one of its filters.
class DataProvider {
public:
    virtual ~DataProvider() = default;
    virtual QStringList datasetNames() const = 0;
    virtual QStringList fieldNames(const QString& dataset) const = 0;
    // A new cursor over the dataset as the caller filtered it, narrowed by the
    // optional equality conditions (a sub-detail linked to its master).
    // nullptr for an unknown dataset.
    virtual std::unique_ptr<Cursor> open(const QString& dataset, const QList<FieldCondition>& equal = {}) = 0;
    // A cursor over the dataset's current row only (no row when the dataset
    // is empty); single-row bands read through it. nullptr when unknown.
    virtual std::unique_ptr<Cursor> current(const QString& dataset) = 0;

    bool hasDataset(const QString& dataset) const {
        return datasetNames().contains(dataset, Qt::CaseInsensitive);
    }
};

} // namespace tv::report
