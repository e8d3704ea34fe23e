#pragma once

// The select lists of the exchange selections. A selection joins several tables; where a field
// name occurs in more than one of them, the field of the first table named is meant (the
// candidate's WA_NR, WK_NR and MD_NR). The lists spell that out, so every name occurs once in
// the result and reads the intended field.

#include <QList>
#include <QString>
#include <QStringList>

namespace tv {

struct JoinedTable {
    QString fileName; // "bew.db"
    QString alias;    // "b"
};

// "b."nr", b."wa_nr", …, w."wahlart_bez", …": every field of the tables, a name once, from
// the first table that has it.
QString selectList(const QList<JoinedTable>& tables);

// The fields of a table in schema order, without its key.
QStringList tableFields(const QString& fileName);

} // namespace tv
