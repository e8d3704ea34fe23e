#pragma once

// The free export of the export dialog: the rows of a selection in the fields, order and
// captions the user chose, as CSV, Excel workbook (.xlsx or .xls) or HTML table. The last
// settings are kept in the program's settings file for the next time.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace tv {

class Query;

enum class ExportFileFormat { Csv, Xlsx, Xls, Html };

QString exportFormatTitle(ExportFileFormat format);  // "CSV-Datei (*.csv)"
QString exportFormatSuffix(ExportFileFormat format); // "csv"

struct ExportSettings {
    ExportFileFormat format = ExportFileFormat::Csv;
    QStringList fields;   // the exported fields, in order
    QStringList captions; // the column caption of each field; empty: the field name
    QChar separator = QLatin1Char(';');
    bool header = false; // CSV: a first line with the captions
};

// The caption of field i of the settings.
QString exportCaption(const ExportSettings& settings, int i);

// Writes the rows of the selection. Returns the rows (1-based) in which a character had to be
// written as "?" (CSV only). Throws StoreError (SheetError) when the file cannot be written.
QList<int> writeExport(const Query& rows, const ExportSettings& settings, const QString& path);

// The file name with the extension of the format: an extension the name has is replaced, a
// point inside the name stays.
QString withExtension(const QString& path, const QString& suffix);

// The remembered settings of the free export (the fields only where the selection has them).
ExportSettings loadFreeExportSettings(const QStringList& availableFields);
void saveFreeExportSettings(const ExportSettings& settings);

} // namespace tv
