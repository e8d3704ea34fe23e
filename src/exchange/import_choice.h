#pragma once

// What the import file chooser TF_IMPORT_VERZ hands back to the window that opened it. The
// caller derives from ImportFileRequester, clears its choice, sets ctx_mode to the job and
// opens "TF_IMPORT_VERZ" with itself as owner; the chooser writes the choice only when the
// user confirms it with "Weiter".

#include <QString>
#include <QStringList>

namespace tv {

struct ImportChoice {
    bool confirmed = false;
    QString path;         // directory of the file list and the file name
    bool rebuild = false; // member jobs: "Mitgliederdatei neu aufbauen" instead of adding
};

class ImportFileRequester {
public:
    virtual ~ImportFileRequester() = default;
    ImportChoice importChoice;
};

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
