#pragma once

#include <QString>
#include <QStringList>

namespace tv {

class DmLt;
class Table;

// The fields copied from the source record. Not copied: an election type's number,
// wa_nr_txt and territory, an assembly's list of areas (the target's areas differ).
QStringList electionTypeTakeoverFields();
QStringList assemblyTakeoverFields();
QStringList trustedPersonsTakeoverFields(); // both persons, vt1_ then vt2_

// Opens a new entry in t_wahlart filled from its current row, for the active organisation
// and with an empty territory. The entry is not posted: the user types the territory and
// saves, or cancels and nothing is left behind and the target (its key) is current.
void takeOverElectionType(DmLt& dm, qint64 targetKey);

// Copies the first record of table with wa_nr = sourceNr into a new record with
// wa_nr = targetNr and posts it. Afterwards the table is filtered to the target; the new
// record is current and its key returned. Returns -1 and writes nothing when the source
// has no record.
qint64 copyElectionTypeRecord(Table* table, const QStringList& fields, const QString& sourceNr,
                              const QString& targetNr);

// The same for a record of one area (wk_nr): the source is the record of sourceArea, the
// copy gets targetArea, and the table is left filtered to every area of the target.
qint64 copyAreaRecord(Table* table, const QStringList& fields, const QString& sourceNr,
                      const QString& sourceArea, const QString& targetNr, const QString& targetArea);

} // namespace tv
