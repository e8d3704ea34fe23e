#pragma once

#include <QString>
#include <QStringList>

namespace tv {

class DmLt;

// Adds one street per data row of the file's first sheet (row 1 is the heading), named from
// column A, to stamm_str.db; then every street without a place, the new ones and any older
// one, is given the place placeNr. One transaction: a file that cannot be read adds nothing
// and changes nothing. Returns the number of streets read. Throws StoreError (SheetError for
// the file). Notes about the file for the user are appended to notes.
int importStreets(DmLt& dm, const QString& path, const QString& placeNr, QStringList* notes = nullptr);

// The nr of the first place of stamm_str_orte.db with that name; empty when there is none.
QString placeNrByName(DmLt& dm, const QString& placeName);

} // namespace tv
