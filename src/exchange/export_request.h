#pragma once

// The requests and answers of the export windows: the export dialog ("ExportDialog"), the
// export target chooser ("TF_EXPORT_VERZ") and the area choice of a list election's CSV
// handover ("TF_AUSWAHL_EXPORT_BEW"). The opener asks with the request and gets the answer
// back (ask), or nothing when the user wrote or chose nothing.

#include "core/user_files.h"
#include "exchange/handover.h"
#include "store/query.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tv {

// The export dialog writes the rows it is given.
struct ExportRequest {
    std::shared_ptr<const Query> rows;
    QString proposedPath;  // directory and name; a handover adds ".csv"
    bool handover = false; // the receiver's layout: CSV with ";", no header, fixed fields
    QStringList fields;    // handover: the receiver's columns; free export: those offered
};

// What the export dialog wrote.
struct ExportResult {
    QString writtenPath;
    QList<int> lossyRows; // 1-based rows that held a character written as "?"
};

// The target chooser of the master-data export and the backup: it starts where the job last
// wrote and proposes the name; the answer is the confirmed file's path (a QString).
struct ExportTargetRequest {
    std::optional<FileJob> job;
    QString proposedName;
};

// The receiver of a list election's CSV handover, whose areas the choice offers.
struct CsvHandoverRequest {
    Receiver receiver = Receiver::Tvr;
};

} // namespace tv
