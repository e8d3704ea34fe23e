#include "directories/street_import.h"

#include "core/dm_lt.h"
#include "exchange/sheet_reader.h"
#include "store/filter.h"
#include "store/store.h"
#include "store/table.h"

namespace tv {

int importStreets(DmLt& dm, const QString& path, const QString& placeNr, QStringList* notes) {
    Store& store = dm.tvw_stamm;
    Store::Transaction tx(store);
    BulkInsert insert(store, QStringLiteral("stamm_str"), {QStringLiteral("str")});
    int rows = 0;
    readMappedRows(
        path, ColumnMap{{"STR", "A"}},
        [&](const QStringList& values) {
            insert.setText(0, values[0]);
            insert.add();
            ++rows;
        },
        notes);
    dm.t_stamm_str->updateWhere(Filter::eq(QStringLiteral("str_ort"), QString()),
                                {{QStringLiteral("str_ort"), placeNr}});
    tx.commit();
    return rows;
}

QString placeNrByName(DmLt& dm, const QString& placeName) {
    Statement st = dm.tvw_stamm.prepare(
        QStringLiteral("SELECT nr FROM stamm_str_orte WHERE str_ort = ? ORDER BY nr LIMIT 1"));
    st.bind(1, placeName);
    return st.step() ? st.text(0) : QString();
}

} // namespace tv
