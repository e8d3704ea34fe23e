#pragma once

// The request and the answer of the import file chooser TF_IMPORT_VERZ, and the files it
// lists. A caller asks the chooser (ask<ImportChoice>) with the job whose file it picks.

#include "core/user_files.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tv {

// The job whose file the chooser picks: it starts where the job last read or wrote (else in
// the module's import directory) and notes where the file was. The member imports also
// choose between "Datensätze hinzufügen" and "Mitgliederdatei neu aufbauen".
struct ImportRequest {
    std::optional<FileJob> job;
};

// The chooser's answer, given only when the user chose a file with "Weiter".
struct ImportChoice {
    QString path;         // directory of the file list and the file name
    bool rebuild = false; // member jobs: "Mitgliederdatei neu aufbauen" instead of adding
};

// The files the chooser lists: every spreadsheet the reader takes.
inline QStringList importFilePatterns() {
    return {QStringLiteral("*.xls"), QStringLiteral("*.xlsx"), QStringLiteral("*.ods"),
            QStringLiteral("*.csv")};
}

} // namespace tv
