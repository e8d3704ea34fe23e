#pragma once
// Output of a rendered report to files: PDF, HTML, plain text, CSV, .xlsx and
// RTF. Each works without a window; errors throw ReportError.

#include "reports/engine/rendered_report.h"

#include <QList>
#include <QPageLayout>
#include <QString>

namespace tv::report {

enum class ExportFormat { Pdf, Html, Text, Csv, Xlsx, Rtf };

QList<ExportFormat> exportFormats();
QString exportSuffix(ExportFormat f); // "pdf"
QString exportFilter(ExportFormat f); // "PDF-Dokument (*.pdf)"
// The format of a file name by its extension; false for an unknown one.
bool exportFormatForPath(const QString& path, ExportFormat* format);

// Writes the report in the given format (PDF: vector text, one page per page;
// HTML: one file; text: the pages' lines; CSV (","), .xlsx: the column header
// and the data band rows; RTF: the text flow). Returns notes for the user about what the
// format could not hold (.xlsx cells longer than a cell holds are cut), empty when none.
QStringList exportReport(const RenderedReport& report, const QString& path, ExportFormat format);
// The same, the format taken from the file's extension.
QStringList exportReport(const RenderedReport& report, const QString& path);

// The contents of the text exports, for callers that want them in memory.
QString reportToText(const RenderedReport& report);
QString reportToHtml(const RenderedReport& report);
// With formulaGuard (the default) a value that a spreadsheet program would run as a formula
// ("=…", "+…", "-…", "@…") gets a leading apostrophe.
QString reportToCsv(const RenderedReport& report, bool formulaGuard = true);
QByteArray reportToRtf(const RenderedReport& report);

// The page size, orientation and margins of a report, for PDF writers and printers.
QPageLayout pageLayoutOf(const RenderedReport& report);

} // namespace tv::report
