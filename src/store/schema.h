#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv {

enum class FieldKind { Text, AutoInc, Picture };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int width = 0; // 0: not fixed
};

// A named order of a table: ind_auswahl, str_bez, or the primary order.
struct IndexDef {
    QString name;
    QStringList fields;
    bool caseInsensitive = false; // sorted and matched by the German collation
};

struct TableDef {
    QString fileName; // "mandant.db", as the tables are known throughout the program
    QList<FieldDef> fields;
    QList<IndexDef> indexes;    // named orders a handle can switch to
    QList<QStringList> lookups; // plain SQL indexes that speed up the usual filters
    // A job's scratch table: on a database several workstations share, each has its own.
    bool perWorkstation = false;
    // Fields whose "X" marks the row a workstation chose (the active organisation, ...): on a
    // database several workstations share, each keeps its own marks.
    QStringList marks;

    // Builds a definition from "name:width" items separated by ';' where the width may be
    // "auto" (auto-increment key) or "pic" (picture); no width means not fixed.
    static TableDef parse(const QString& fileName, const QString& fields);
    const FieldDef* field(const QString& name) const;
};

// SQL table name of a table file: the stem in lower case ("Bundesland.DB" -> "bundesland").
QString sqlTableName(const QString& fileName);

namespace schema {
QList<TableDef> masterTables();
QList<TableDef> electionTables(); // the five working tables of an election module
TableDef mitglieder();
TableDef byFileName(const QString& fileName); // any of the above; empty def when unknown

// The scratch tables of the working store, rebuilt by each job in the layout it needs: text
// fields only, no index.
TableDef exportLog();   // export.db as the log of the last file written for others
TableDef letterTable(); // export.db as the serial letter's table, one row per trusted person
TableDef importTable(const QStringList& fields); // import.db: the columns of the workbook read
} // namespace schema

} // namespace tv
