#pragma once

// The election types, their authorities and electoral areas exchanged as workbooks: the
// election authority exports them for the parties, a party's installation reads them; and the
// backup of one election type with everything entered for it, and its restore.
//
// Each import reads the workbook into the scratch table import.db and writes the shared
// tables from there, all in one transaction: a file that cannot be read, or any failure
// midway, leaves every table as it was. The heading row must be the layout's (a backup with or
// without the assembly's columns); a file of another layout, one cut short (fewer rows than
// its sheet states), one whose heading row comes again among the data, one with more rows
// than an .xls sheet holds or a cell longer than its field can sensibly hold, and a backup
// without data rows are refused with a German message (SheetError) naming the file.

#include <QString>
#include <QStringList>

namespace tv {

class DmLt;
class Prompter;

enum class MasterKind { List, Direct }; // "Wahl zu den Vertretungen" / "Direktwahlen"

// Column names of the three workbooks, in column order (A, B, …).
QStringList masterDataColumns(MasterKind kind);
// The 96 columns A to CR of a backup, then the assembly's fields.
QStringList backupColumns();

// Writes the list-election (one row per area of each type) or direct-election (one row per
// type) master data of the organisation mdNr. Returns the number of data rows. Throws
// StoreError (SheetError) when the file cannot be written.
int exportMasterData(DmLt& dm, MasterKind kind, const QString& mdNr, const QString& path);

// Writes the backup of the election type typeNr: one row per candidate with its type, area and
// the area's trusted persons; an area without candidates and a type without areas still get a
// row (the candidate columns empty), and every row carries the assembly. Returns the rows.
int backupElectionType(DmLt& dm, const QString& typeNr, const QString& path);

// The names the target chooser proposes: of a master-data export by its kind, and of a
// backup, from the active type and today's date.
QString masterDataFileName(MasterKind kind);
QString backupFileName(DmLt& dm);

// Whether the organisation the master data go to is there; tells the user when not.
bool masterImportPossible(DmLt& dm, Prompter& prompter);

// Reads the master data of the election authority into the organisation's election types
// (and, for list elections, their areas). A type made by the import keeps the file's type
// number as its wa_nr_txt, so reading the file again finds it; a file's type number finds a
// type of the same kind only, which is left as it was; an area whose number its type already
// has is skipped; the final message says how many types and areas were there already. Shows
// "Erfassen Sie zuerst die Adressdaten Ihrer Parteiorganisation!" without an organisation,
// "IMPORT BEENDET !" when done; a workbook without data rows ends it without a message,
// nothing changed. Returns the data rows read (-1: not run).
int importMasterData(DmLt& dm, Prompter& prompter, MasterKind kind, const QString& path);

// Restores a backup as a new election type of the active organisation with its areas,
// trusted persons, candidates (each row one candidate of the area it is restored into) and
// assembly; "RÜCKSICHERUNG BEENDET !" when done. A backup holds one election type. Returns
// the data rows read.
int restoreElectionType(DmLt& dm, Prompter& prompter, const QString& path);

} // namespace tv
