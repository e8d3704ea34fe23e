/*
 * Adds the streets of a spreadsheet to stamm_str and assigns a place to the streets that lack one.
 * It also finds a place number by its name.
 */
#include "directories/street_import.h"

#include "core/dm_lt.h"
#include "sheets/sheet_reader.h"
#include "store/filter.h"
#include "store/store.h"
#include "store/table.h"

namespace tv {

int importStreets(DmLt& dm, const QString& path, const QString& placeNr, QStringList* notes) {
    Store& store = dm.tvw_stamm;
    int rows = 0;
    // rows is reset inside the lambda, so a repeated run of the body does not add to an earlier
    // count. Nothing is committed when reading throws before tx.commit().
    store.retrying([&] {
        Store::Transaction tx(store);
        BulkInsert insert(store, QStringLiteral("stamm_str"), {QStringLiteral("str")},
                          BulkInsert::Mode::Streamed);
        rows = 0;
        readMappedRows(
            path, ColumnMap{{"STR", "A"}},
            [&](const QStringList& values) {
                insert.setText(0, values[0]);
                insert.add();
                ++rows;
            },
            notes);
        insert.finish();
        // This runs in the same transaction as the inserts and touches every row with an empty
        // str_ort, older rows included.
        dm.t_stamm_str->updateWhere(Filter::eq(QStringLiteral("str_ort"), QString()),
                                    {{QStringLiteral("str_ort"), placeNr}});
        tx.commit();
    });
    return rows;
}

QString placeNrByName(DmLt& dm, const QString& placeName) {
    // the oldest place of that name, as the lowest number
    QString nr;
    // The numbers are compared as numbers, not as text. For "9" and "10", "9" is kept, where a
    // text comparison would pick "10".
    for (const Table::Row& row :
         dm.t_stamm_str_orte->rows({QStringLiteral("nr")}, Filter::eq(QStringLiteral("str_ort"), placeName)))
        if (nr.isEmpty() || row.texts[0].toLongLong() < nr.toLongLong())
            nr = row.texts[0];
    return nr;
}

} // namespace tv
