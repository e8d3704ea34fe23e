#pragma once

// What the export dialog and the export target chooser hand back to the window that opened
// them. The caller derives from the requester, fills the request, and opens "ExportDialog"
// or "TF_EXPORT_VERZ" with itself as owner; the window writes the outcome.

#include "exchange/free_export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tv {

// The export dialog writes the rows of the data module's export query.
struct ExportRequest {
    QString proposedPath;  // directory and name; a handover adds ".csv"
    bool handover = false; // the receiver's layout: CSV with ";", no header, fixed fields
    QStringList fields;    // handover: the receiver's columns; free export: those offered
    // outcome
    bool written = false;
    QString writtenPath;
    QList<int> lossyRows; // 1-based rows that held a character written as "?"
};

class ExportRequester {
public:
    virtual ~ExportRequester() = default;
    ExportRequest exportRequest;
};

// The target chooser of the master-data export and the backup.
struct ExportTarget {
    bool confirmed = false;
    QString path;
};

class ExportTargetRequester {
public:
    virtual ~ExportTargetRequester() = default;
    ExportTarget exportTarget;
};

} // namespace tv
