#pragma once

// What the candidate windows do to the candidates beyond showing them: the fields they
// derive on saving, the carry-over of a person's data to the person's other candidacies,
// the list-position check of an area and the copy of a candidate into another election type.

#include "nominations/trusted_persons.h"
#include "store/filter.h"

#include <QPair>
#include <QString>
#include <QStringList>

namespace tv {

class DmLt;
class Table;

// The nine values that identify a person across candidacies.
const QStringList& identityFields();
// The personal data a change carries over to the person's other candidacies.
const QStringList& carriedOverFields();
// The fields the takeover copies from the source candidate.
const QStringList& takeoverFields();

// The identity values of the current row of bew (of its entry, while one is open).
QStringList identityOf(Table* bew);

// What the window holds outside the record: the unbound boxes and the chosen state.
struct CandidateBoxes {
    QString listPosition;     // list elections only
    QString dayMonth;         // "TT.MM."
    QString year;             // "JJJJ"
    bool stateChosen = false; // t_staat's current row is the chosen state
};

// Fills the fields derived on every save into the entry open on t_bew: organisation,
// election type (and for a list election area and list position), selection name,
// birth-date parts, state, party, and gender and address form from the salutation.
void fillCandidateFields(DmLt& dm, ElectionKind kind, const CandidateBoxes& boxes);

// Posts the entry open on t_bew. After a change (identityBefore holds the values noted
// before it) every other candidacy in the whole election store with exactly those values
// receives the carried-over fields, in the same transaction: the record and its copies
// change together or not at all, and on failure the entry stays open. A record whose
// surname, first name and birth date were all empty before reaches nobody.
void saveCandidate(DmLt& dm, const QStringList& identityBefore);

// The candidates of an election type (direct) or of one of its areas (list), as text.
Filter candidatesOf(ElectionKind kind, const QString& electionTypeNr, const QString& areaNr);

// True when a candidate of the area has no list position or shares it with another.
bool listPositionsFaulty(DmLt& dm, const QString& electionTypeNr, const QString& areaNr);

// True when the election type has at least one candidate.
bool hasCandidate(DmLt& dm, const QString& electionTypeNr);

// Where a takeover puts the copy: the election type and, for a list election, the area.
struct CandidateTarget {
    ElectionKind kind = ElectionKind::List;
    QString electionTypeNr;
    QString areaNr;  // wahlber_nr; list elections only
    QString areaBez; // wahlber_bez; list elections only
    QString organisationNr;
};

// Appends a copy of the current row of t_bew for the target, without list position, and
// posts it. t_bew is left filtered to the target's candidates with the copy current; its
// key is returned.
qint64 copyCandidate(DmLt& dm, const CandidateTarget& target);

} // namespace tv
