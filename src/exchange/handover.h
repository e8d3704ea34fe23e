#pragma once

// Handing the candidates of the active election type over to the election office's
// software: the municipal module (a workbook), ZENSTAT of TVR and KORVINA (CSV files).
// The windows and the command line share these steps: the precondition, the selection of the
// rows handed over, the file names, the file itself and the export log.

#include "reports/protocol.h"
#include "store/query.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tv {

class DmLt;
class Prompter;

enum class Receiver { Municipal, Tvr, Korvina };

// The columns each receiver reads, in file order.
const QStringList& handoverColumns(Receiver receiver);

// p_bez_kurz of the party, "_", wahlart_bez, "_", wahlgeb_bez of the active type; characters
// a file name cannot hold are replaced.
QString nameStem(DmLt& dm);
// The area numbers of the active type, ordered as numbers, joined with "_".
QString areaList(DmLt& dm);

// The candidates a handover covers: of every area of the type, or of one area (its number).
struct HandoverScope {
    bool oneArea = false;
    QString area;
};

// Sets ctx_wahlbereich from the active type, filters the areas and trusted persons to it and
// checks that the scope has candidates and, for a list election, exactly one trusted-person
// row for each of its areas; shows the failed conditions (both, one after the other, naming the
// areas without or with several trusted-person rows) and returns whether the handover may run.
// Without withTrustedPersons only the candidates are checked: the TVR and KORVINA chooser asks
// for the scope first and checks the trusted persons of that scope when the export starts.
bool handoverPossible(DmLt& dm, Prompter& prompter, const HandoverScope& scope = {},
                      bool withTrustedPersons = true);

// One handover: what is written, where it is proposed, what the log and protocol say.
struct Handover {
    Receiver receiver = Receiver::Municipal;
    bool list = true;     // list election (ctx_wahlbereich "J")
    QString area;         // list elections through the chooser: one area's number, or empty
    bool oneArea = false; // only the candidates of that area
    QString
        exportPath; // the proposed file in the handover folder; CSV names get their extension in the dialog
    QString loggedName; // the proposed file's name; the log names the file actually written
    QString kindText;
    HandoverProtocol protocol = HandoverProtocol::Direct; // offered once the file is written
};

// The handover of the active type to a receiver; for TVR and KORVINA list elections the
// chooser's choice of all areas or one (its number).
Handover planHandover(DmLt& dm, Receiver receiver, bool oneArea = false, const QString& area = {});

// The rows the handover writes, read.
Query handoverSelection(DmLt& dm, const Handover& handover);

// Writes the rows in the receiver's layout: the workbook (.xls) or the CSV file. Returns the
// records (surname, first name) in which a character had to be written as "?". Throws
// StoreError (SheetError) when the file cannot be written.
QStringList writeHandoverFile(const Query& rows, Receiver receiver, const QString& path);

// Rebuilds export.db with its one row: the name of the file written (without its directory),
// today's date and time, kind of file.
void writeExportLog(DmLt& dm, const QString& writtenPath, const QString& kindText);

// The records (surname, first name) of rows (1-based) of exported rows.
QStringList exportedRecords(const Query& exported, const QList<int>& rows);
// The German message that tells the user which records lost characters.
QString lossyRecordsMessage(const QStringList& records);

// The short date and long time the program writes ("13.12.2026", "14:05:09").
QString shortDate();
QString longTime();

} // namespace tv
