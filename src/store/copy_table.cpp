/*
 * Copies one table's rows between two stores. The target's column list builds both the INSERT and
 * the SELECT, so both sides must hold every column the target has.
 */
#include "store/copy_table.h"

#include "store/sql.h"
#include "store/store.h"

namespace tv {

StoredColumns storedColumns(Store& store, const QString& sqlTable) {
    // rowid is the ordering key unless a column is flagged as key; if several are flagged, the
    // last one wins.
    StoredColumns s{{}, {}, QStringLiteral("rowid")};
    for (const ColumnInfo& c : store.columns(sqlTable)) {
        s.quoted << quoteIdent(c.name);
        s.blob << c.isBlob;
        if (c.isKey)
            s.key = quoteIdent(c.name);
    }
    return s;
}

int copyTable(Store& source, Store& target, const TableDef& def) {
    const QString table = sqlTableName(def.fileName);
    source.addMissingFields(def);
    target.createTable(def, false);
    const auto [quoted, blob, key] = storedColumns(target, table);
    const QString columns = quoted.join(QLatin1Char(','));
    Statement insert = target.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
            .arg(quoteIdent(table), columns, QStringLiteral(",?").repeated(quoted.size() - 1)));
    Statement rows =
        source.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, quoteIdent(table), key));
    int copied = 0;
    while (rows.step()) {
        for (int c = 0; c < quoted.size(); ++c)
            insert.bind(c + 1, rows.isNull(c) ? QVariant()
                               : blob[c]      ? QVariant(rows.blob(c))
                                              : QVariant(rows.text(c)));
        insert.run();
        ++copied;
    }
    target.createIndexes(def);
    return copied;
}

} // namespace tv
