#pragma once

#include "store/filter.h"

#include <QString>

namespace tv {

class Table;

// The two kinds of election: a list election keeps one pair of trusted persons per area,
// a direct election one pair per election type.
enum class ElectionKind { List, Direct };

// The one vtp.db record of an election type (and, for a list election, of an area).
Filter trustedPersonsFilter(ElectionKind kind, const QString& electionTypeNr, const QString& areaNr);

// Gender and address form of a person (prefix "vt1_" or "vt2_") from its salutation, on the
// open entry of vtp: exactly "Herr" gives "m" and "Herrn", exactly "Frau" gives "w" and
// "Frau"; any other text leaves both as they are, since a typed salutation says nothing
// certain about either.
void deriveSalutation(Table* vtp, const QString& prefix);

} // namespace tv
