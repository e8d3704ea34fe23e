#pragma once

#include "store/schema.h"

namespace tv {

class Store;

// Makes the table of def in target and copies every row of it from source into it, keys and
// row versions included, each column the target has taken from the source's column of that
// name; the indexes are made after the rows. The caller holds target's transaction. Returns
// the rows copied.
int copyTable(Store& source, Store& target, const TableDef& def);

// Every column a table has in a store, quoted, which of them hold pictures, and the key that
// orders its rows (SQLite's rowid for a table without one): what a copy and a comparison read.
struct StoredColumns {
    QStringList quoted;
    QList<bool> blob;
    QString key;
};
StoredColumns storedColumns(Store& store, const QString& sqlTable);

} // namespace tv
