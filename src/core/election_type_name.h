#pragma once

#include <QDate>
#include <QString>

namespace tv {

// The name every election-type chooser lists (wahlart_ausw): designation, " - ", territory.
// A type made by a restore carries the day of the restore behind that, so that it can be
// told from the type it was saved from; the forms print designation and territory, never
// this name.
QString electionTypeName(const QString& designation, const QString& territory);

// The name of a type restored on day from a backup that names it savedName: the saved name
// without the mark of an earlier restore, then the mark of this one.
QString restoredElectionTypeName(const QString& savedName, const QDate& day);

// The restore mark at the end of a name, with its leading blank; empty when there is none.
QString restoreMark(const QString& name);

} // namespace tv
