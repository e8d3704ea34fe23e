#pragma once
// Elections to print the official forms over: a small one with umlauts, an EU
// citizen, party members and a non-member, and a large one for the benchmarks.

#include <QString>

namespace tv {
class DmLt;
}

namespace fixtures {

struct Election {
    QString listType;   // wahlart.nr of the council election (two areas)
    QString directType; // wahlart.nr of the mayoral election
};

// The organisation, party, both election types with their authority, the
// areas "1 - Altstadt" (three candidates) and "2 - Südstadt" (one), trusted
// persons, the assemblies and the candidates:
//   area 1: 1 Jürgen Müller-Lüdenscheidt (member), 2 Amélie Dubois (French, not
//           a member), 3 Gül Özdemir (not a member); area 2: 1 Björn Weiß (member);
//   direct: Dr. Hannelore Schäfer (member).
// The organisation and the list election carry the selection mark "X"; the list
// election is left the current row of t_wahlart.
Election fillSmallElection(tv::DmLt& dm);

// A list election of `areas` areas with `perArea` candidates each (every
// fifth an EU citizen, every third a non-member); returns its wahlart.nr.
QString fillLargeElection(tv::DmLt& dm, int areas, int perArea);

} // namespace fixtures
