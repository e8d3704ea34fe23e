#pragma once

// The jobs and files of the import file chooser TF_IMPORT_VERZ. A caller sets ctx_mode to
// the job, opens "TF_IMPORT_VERZ" and reads the answer from the data module's importChoice.

#include <QString>
#include <QStringList>

namespace tv {

// The job tokens whose chooser offers "Datensätze hinzufügen" / "Mitgliederdatei neu aufbauen".
inline bool isMemberImportMode(const QString& mode) {
    return mode == QLatin1String("import_bew_opk") || mode == QLatin1String("import_bew_qav") ||
           mode == QLatin1String("import_bew_zaf") || mode == QLatin1String("import_bew_neutral");
}

// The files the chooser lists: every spreadsheet the reader takes.
inline QStringList importFilePatterns() {
    return {QStringLiteral("*.xls"), QStringLiteral("*.xlsx"), QStringLiteral("*.ods"),
            QStringLiteral("*.csv")};
}

} // namespace tv
