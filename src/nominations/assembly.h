#pragma once

#include "ui/db_controls.h"

#include <QList>
#include <QString>

namespace tv {

class Table;

// The kinds of assembly and of participants the edition offers, each as the text its button
// shows and the text stored (which the forms print): the "QAV" edition knows
// only party members and their delegates; every other edition (the neutral one included)
// also the supporters of a voters' group.
QList<RadioChoice> assemblyKinds(const QString& partyCode);
QList<RadioChoice> assemblyParticipants(const QString& partyCode);

// The area numbers of an election type in the table's order, joined with ", ". Leaves
// areas filtered to the election type.
QString joinedAreaNumbers(Table* areas, const QString& electionTypeNr);

} // namespace tv
