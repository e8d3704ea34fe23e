#pragma once

#include <QDateTime>
#include <QString>

namespace tv {

// The name every election-type chooser lists (wahlart_ausw): designation, " - ", territory.
// A type made by a restore carries the day and time of the restore behind that, so that it
// can be told from the type it was saved from and from another restore of the same day; the forms print
// designation and territory, never this name.
QString electionTypeName(const QString& designation, const QString& territory);

// The name of a type restored at a time from a backup that names it savedName: the saved
// name without the mark of an earlier restore (with or without its time), then this one's.
QString restoredElectionTypeName(const QString& savedName, const QDateTime& at);

// The restore mark at the end of a name, with its leading blank; empty when there is none.
QString restoreMark(const QString& name);

} // namespace tv
