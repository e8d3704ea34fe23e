#pragma once

// Where the files a user makes for others (saved forms, handover files, backups, exports)
// go, and where each file chooser starts. They belong in a folder the user finds in the
// desktop's documents directory, not among the program's stores, which stay in the data
// root. The folder and the places each job last used are the user's own settings.

#include <QString>

namespace tv {

class Prompter;

// The jobs that write or read the user's files. A job that reads what another writes shares
// its place: the restore starts where the backup was written, the master-data import where
// the master-data export went.
enum class FileJob {
    Forms,      // forms, letters and protocols saved from the preview
    Handover,   // handover files for the election office
    Backup,     // backup of an election type, and its restore
    MasterData, // master-data export and import
    FreeExport, // the free export of candidates
    Members,    // member imports (read only)
    Streets,    // street import (read only)
};

// "Tessavon-P" in the desktop's documents directory.
QString defaultUserFilesFolder();
// The folder set in the program settings, else the default.
QString userFilesFolder();
// Sets the folder; an empty text goes back to the default.
void setUserFilesFolder(const QString& folder);

// The job's own folder under the user files folder ("…/Tessavon-P/Sicherungen"), created
// when it is not there yet. A job that only reads has none and gets the empty text.
QString jobFolder(FileJob job);

// Where the job's file chooser starts: where the job last wrote or read, while that
// directory exists; else the job's own folder; for a job that only reads, `fallback`.
QString startDirectory(FileJob job, const QString& fallback = {});
// Notes the directory of the file (or the directory) the job just wrote or read.
void rememberDirectory(FileJob job, const QString& fileOrDirectory);
// After a job wrote a file for the user: notes its directory and tells the user where the
// file lies, offering to open the folder.
void announceWrittenFile(Prompter& prompter, FileJob job, const QString& text, const QString& path);

} // namespace tv
