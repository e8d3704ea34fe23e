#pragma once

// Copies the member under the member list's cursor into the nomination of the active
// election type: as a new candidate, or as trusted person 1 or 2.

#include <QString>

namespace tv {

class DmLt;

enum class TrustedPerson { First, Second };

// Why a transfer cannot be made now, as the message to show; empty when it can. A transfer
// needs a member, an active election type and, for a list election, an area of that type
// (the current row of t_wahlbereich, which the window's area chooser moves).
QString transferObstacle(DmLt& dm);

// As transferObstacle() for a transfer into the candidates; a direct election admits only
// its one candidate.
QString candidateTransferObstacle(DmLt& dm);

// Appends a candidate to bew.db for the active election type (and area), filled from the
// member, the organisation and the party. Throws StoreError when candidateTransferObstacle()
// names a reason.
void transferToCandidates(DmLt& dm);

// Writes the member as trusted person 1 or 2 into the one vtp.db record of the election type
// (and area), creating it when there is none; the other person stays as it is. vtp.db is
// left filtered to that record.
void transferToTrustedPerson(DmLt& dm, TrustedPerson person);

} // namespace tv
