#pragma once

// Election types, electoral areas and candidates appended through the data module's tables, as
// the tests of every folder arrange their data: the fields a row needs to be found where the
// program looks for it are set here, the rest comes from the test.
#include "core/dm_lt.h"
#include "store/table.h"

#include <QMap>
#include <QString>

namespace tv::test {

using Values = QMap<QString, QString>;

// Appends a row with the given fields, posts it and returns its key.
inline qint64 appendRow(Table* t, const Values& values) {
    t->append();
    for (auto it = values.begin(); it != values.end(); ++it)
        t->setText(it.key(), it.value());
    t->post();
    return t->key();
}

// An election type with the given fields ("wahlbereich" "J" list, "N" direct); its wa_nr_txt
// is its number, as the election-type window stores it. Returns the number; the type is the
// current row.
inline QString addElectionType(DmLt& dm, const Values& values) {
    Table* t = dm.t_wahlart;
    appendRow(t, values);
    const QString nr = t->text("nr");
    t->edit();
    t->setText("wa_nr_txt", nr);
    t->post();
    return nr;
}

// The area `number` "name" of an election type, shown as "number - name"; returns its key.
inline qint64 addArea(DmLt& dm, const QString& type, const QString& number, const QString& name,
                      const Values& more = {}) {
    Values v{{"wahlart_nr", type},
             {"wahlber_nr", number},
             {"wahlber_bez", name},
             {"auswahl", number + " - " + name}};
    v.insert(more);
    return appendRow(dm.t_wahlbereich, v);
}

// A candidate of an election type in an area (empty for a direct election), nominated there;
// returns the key.
inline qint64 addCandidate(DmLt& dm, const QString& type, const QString& area, const Values& values) {
    Values v{{"wa_nr", type}, {"wk_nr", area}, {"bew_wk_nr", area}};
    v.insert(values);
    return appendRow(dm.t_bew, v);
}

} // namespace tv::test
