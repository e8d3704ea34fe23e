#pragma once

// The member file mitglieder.db, filled from the spreadsheet exports of the member systems.

#include "sheets/sheet_reader.h"

#include <QList>
#include <QString>

#include <functional>

namespace tv {

class DmLt;

enum class MemberLayout { Qav, Zaf, Opk, Neutral };

// One import layout: which column feeds which member field, and which letters of the
// member system mean male and female.
struct MemberLayoutDef {
    MemberLayout layout;
    QString name;     // "qav", as the command line names it
    QString mode;     // the job token of the import file chooser, "import_bew_qav"
    QString menuText; // the entry of the import drop-down
    ColumnMap map;
    QString male;   // becomes "m"
    QString female; // becomes "w"
};

// The four layouts in the order of the import drop-down.
const QList<MemberLayoutDef>& memberLayouts();
const MemberLayoutDef& memberLayout(MemberLayout layout);
// By name ("zaf") or job token ("import_bew_zaf"); nullptr when neither.
const MemberLayoutDef* findMemberLayout(const QString& nameOrMode);

// Reads the first sheet of the file (row 1 is the heading) into the member file: with
// rebuild the file is created anew first, otherwise the rows are added to the members there.
// Then every member of the file, old ones included, gets its selection name (surname, ", ",
// first name), the membership flag "J" and the layout's gender letters as "m"/"w".
//
// All of it is one transaction: a file that cannot be read leaves the member file exactly as
// it was, rebuild or not. A rebuild from a file without data rows is refused (StoreError), and
// before a rebuild replaces members, confirmReplace (when given) is asked with the number of
// members there and the number read; false keeps the old file and returns 0. Notes about the
// file for the user (a few bytes that were no UTF-8) are appended to notes.
// The shared handle is left on its index ind_auswahl.
// Returns the number of members read. Throws StoreError (SheetError for the file).
using ConfirmReplace = std::function<bool(int members, int read)>;
int importMembers(DmLt& dm, MemberLayout layout, const QString& path, bool rebuild,
                  QStringList* notes = nullptr, const ConfirmReplace& confirmReplace = {});

// What the user is told after an import: the members read from the file and the members the
// member file holds now (more than were read when they were added to earlier ones).
QString memberImportSummary(int read, int stored);

} // namespace tv
