#include "directories/street_import.h"

#include "core/dm_lt.h"
#include "exchange/sheet_reader.h"

namespace tv {

int importStreets(DmLt& dm, const QString& path, const QString& placeNr, QStringList* notes) {
    Store& store = dm.tvw_stamm;
    Store::Transaction tx(store);
    Statement insert = store.prepare(QStringLiteral("INSERT INTO stamm_str (str) VALUES (?)"));
    int rows = 0;
    readMappedRows(
        path, ColumnMap{{"STR", "A"}},
        [&](const QStringList& values) {
            insert.bind(1, values[0]);
            insert.run();
            ++rows;
        },
        notes);
    store.exec(QStringLiteral("UPDATE stamm_str SET str_ort = ? WHERE str_ort = ''"), {placeNr});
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
