#pragma once

#include "store/filter.h"

#include <QString>

namespace tv {

class DmLt;
class Table;

// The record count of table's rows that pass filter. A table without an open entry is
// left filtered that way, on its first row, because the windows opened from the status
// rows rely on it; a table with an entry open (in a window opened from here) is counted
// through a statement of its own and left untouched.
int filterAndCount(Table* table, const Filter& filter);

// Deletes an election type with its areas, trusted persons, assembly and candidates, in
// one transaction. Rows of other election types, even with the same area numbers, stay.
void deleteElectionType(DmLt& dm, const QString& electionTypeNr);

// True when an area of the election type has exactly this number (compared as text, so
// "1" and "01" differ).
bool areaNumberTaken(DmLt& dm, const QString& electionTypeNr, const QString& areaNumber);

// What saving an area needs besides the entry open on t_wahlbereich.
struct AreaSave {
    QString electionTypeNr; // text of wahlart.nr
    QString number;         // the area number as it is now
    QString newNumber;      // non-empty: the area is renumbered to it
    QString designation;
    QString territory;    // wahlgeb_bez of the election type
    QString organisation; // md_nr of the active organisation
};

// Posts the area entry open on t_wahlbereich together with what depends on its number,
// in one transaction. A renumbering carries the new number into the candidates and
// trusted persons of this election type (only wk_nr: wk_bez and bew_wk_nr stay); an
// ordinary save writes the designation into the candidates' wk_bez.
void saveArea(DmLt& dm, const AreaSave& area);

// Deletes the current area of t_wahlbereich with its candidates and trusted persons, in
// one transaction. The assembly's list of areas is left as it is.
void deleteCurrentArea(DmLt& dm);

} // namespace tv
