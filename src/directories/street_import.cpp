#include "directories/street_import.h"

#include "core/dm_lt.h"
#include "exchange/sheet_reader.h"

namespace tv {

int importStreets(DmLt& dm, const QString& path, const QString& placeNr) {
    Store& store = dm.tvw_stamm;
    Table* streets = dm.t_stamm_str;
    streets->open();
    Store::Transaction tx(store);
    BulkInsert insert(store, streets->fileName(), {QStringLiteral("str")});
    int rows = 0;
    readMappedRows(path, ColumnMap{{"STR", "A"}}, [&](const QStringList& values) {
        insert.setText(0, values[0]);
        insert.add();
        ++rows;
    });
    streets->updateWhere(Filter::eq(QStringLiteral("str_ort"), QString()),
                         {{QStringLiteral("str_ort"), placeNr}});
    tx.commit();
    return rows;
}

QString placeNrByName(DmLt& dm, const QString& placeName) {
    Table* places = dm.t_stamm_str_orte;
    places->open();
    // the place entered first, when a name was entered twice
    qint64 first = -1;
    QString nr;
    for (const Table::Row& row :
         places->rows({QStringLiteral("nr")}, Filter::eq(QStringLiteral("str_ort"), placeName)))
        if (first < 0 || row.key < first)
            first = row.key, nr = row.texts.value(0);
    return nr;
}

} // namespace tv
