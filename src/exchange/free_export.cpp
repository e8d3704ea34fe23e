/*
 * Writes a query's rows, in the user's field order, as CSV, XLSX, XLS or an HTML table, and keeps
 * the free export's settings in the FreierExport group of QSettings. writeExport creates the
 * target directory and takes each row's values through rowValues and each caption through
 * exportCaption. It then dispatches on the format, and only the CSV branch reports lossy rows.
 * withExtension keeps file names in step with the chosen format. loadFreeExportSettings and
 * saveFreeExportSettings round-trip the settings the dialog last wrote with.
 */
#include "exchange/free_export.h"

#include "files/output_file.h"
#include "files/xlsx_output.h"
#include "sheets/csv_writer.h"
#include "sheets/xls_writer.h"
#include "store/query.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <xlsxwriter.h>

namespace tv {

namespace {

// One text per field in field order, so column c of every writer belongs to fields[c].
QStringList rowValues(const Query& rows, int r, const QStringList& fields) {
    QStringList values;
    for (const QString& f : fields)
        values << rows.text(r, f);
    return values;
}

// One caption per field even when captions is shorter, because exportCaption falls back to the
// upper-cased field name.
QStringList captions(const ExportSettings& s) {
    QStringList out;
    for (int i = 0; i < s.fields.size(); ++i)
        out << exportCaption(s, i);
    return out;
}

// Writes an XLSX workbook with libxlsxwriter. Row 0 holds the captions in bold, record r goes to
// row r+1, and an empty value leaves its cell blank. Failing to open or to commit throws
// SheetError with the path and the writer's error.
void writeXlsx(const Query& rows, const ExportSettings& s, const QString& path) {
    XlsxOutput out(path);
    lxw_workbook* wb = out.open();
    if (!wb)
        throw SheetError(notWrittenText(path, out.error()));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet 1");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    const QStringList head = captions(s);
    for (int c = 0; c < head.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), head[c].toUtf8().constData(), bold);
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QStringList v = rowValues(rows, r, s.fields);
        for (int c = 0; c < v.size(); ++c)
            if (!v[c].isEmpty())
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), v[c].toUtf8().constData(),
                                       nullptr);
    }
    if (!out.commit())
        throw SheetError(notWrittenText(path, out.error()));
}

// Builds a UTF-8 page with one table: a header row of captions, then one row per record. Every
// caption and value is HTML-escaped, so a value such as "A<B" shows as text.
QByteArray html(const Query& rows, const ExportSettings& s) {
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Export</title>"
                       "</head><body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>");
    for (const QString& c : captions(s))
        out += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (int r = 0; r < rows.recordCount(); ++r) {
        out += QStringLiteral("<tr>");
        for (const QString& v : rowValues(rows, r, s.fields))
            out += QStringLiteral("<td>") + v.toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body></html>\n");
    return out.toUtf8();
}

// The settings key and the file suffix of each format; the return after the switch gives "csv" for
// a value outside the four cases.
const char* formatKey(ExportFileFormat f) {
    switch (f) {
    case ExportFileFormat::Csv: return "csv";
    case ExportFileFormat::Xlsx: return "xlsx";
    case ExportFileFormat::Xls: return "xls";
    case ExportFileFormat::Html: return "html";
    }
    return "csv";
}

} // namespace

QString exportFormatSuffix(ExportFileFormat format) { return QString::fromLatin1(formatKey(format)); }

QString exportFormatTitle(ExportFileFormat format) {
    switch (format) {
    case ExportFileFormat::Csv: return QStringLiteral("CSV-Datei (*.csv)");
    case ExportFileFormat::Xlsx: return QStringLiteral("Excel-Arbeitsmappe (*.xlsx)");
    case ExportFileFormat::Xls: return QStringLiteral("Excel 97–2003-Arbeitsmappe (*.xls)");
    case ExportFileFormat::Html: return QStringLiteral("HTML-Seite (*.html)");
    }
    return {};
}

// An index past the end of captions, or an empty caption, gives the upper-cased field name, e.g.
// field "bew_ort" with no caption gives "BEW_ORT".
QString exportCaption(const ExportSettings& settings, int i) {
    const QString c = settings.captions.value(i);
    return c.isEmpty() ? settings.fields.value(i).toUpper() : c;
}

// The parent directory is created first, for every format. CSV hands the separator to the writer,
// plus the captions when header is set. XLSX, XLS and HTML always write the captions and return an
// empty list.
QList<int> writeExport(const Query& rows, const ExportSettings& s, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (s.format) {
    case ExportFileFormat::Csv: {
        CsvWriter csv(CsvOptions{s.separator, s.header ? captions(s) : QStringList()});
        for (int r = 0; r < rows.recordCount(); ++r)
            csv.addRow(rowValues(rows, r, s.fields));
        csv.save(path);
        return csv.lossyRows();
    }
    case ExportFileFormat::Xlsx: writeXlsx(rows, s, path); break;
    case ExportFileFormat::Xls: {
        XlsWriter writer(QStringLiteral("Sheet 1"), captions(s));
        for (int r = 0; r < rows.recordCount(); ++r)
            writer.addRow(rowValues(rows, r, s.fields));
        writer.save(path);
        break;
    }
    case ExportFileFormat::Html: saveFile(path, html(rows, s)); break;
    }
    return {};
}

// Removes a final point plus one to five letters or digits from the file name only, then appends
// the suffix; the directory part is kept as given. Example: "D:/x/TV_A.1_2.xls" with "csv" strips
// ".xls" and gives "D:/x/TV_A.1_2.csv", while "Liste" simply gains ".csv".
QString withExtension(const QString& path, const QString& suffix) {
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,5}$"));
    const QString name = QFileInfo(path).fileName();
    QString stem = name;
    stem.remove(extension);
    return path.left(path.size() - name.size()) + stem + QLatin1Char('.') + suffix;
}

// An unknown or missing format stays CSV, and an empty stored separator becomes ';'. A stored
// field is kept only if the offered fields contain it, compared without case, and it keeps the
// caption at its position. When no field survives, every offered field is used with no captions.
ExportSettings loadFreeExportSettings(const QStringList& availableFields) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("FreierExport"));
    ExportSettings s;
    const QString format = settings.value(QStringLiteral("format")).toString();
    for (ExportFileFormat f :
         {ExportFileFormat::Csv, ExportFileFormat::Xlsx, ExportFileFormat::Xls, ExportFileFormat::Html})
        if (format == QLatin1String(formatKey(f)))
            s.format = f;
    const QString sep = settings.value(QStringLiteral("separator"), QStringLiteral(";")).toString();
    s.separator = sep.isEmpty() ? QLatin1Char(';') : sep.at(0);
    s.header = settings.value(QStringLiteral("header"), false).toBool();
    const QStringList fields = settings.value(QStringLiteral("fields")).toStringList();
    const QStringList caps = settings.value(QStringLiteral("captions")).toStringList();
    for (int i = 0; i < fields.size(); ++i) {
        if (!availableFields.contains(fields[i], Qt::CaseInsensitive))
            continue;
        s.fields << fields[i];
        s.captions << caps.value(i);
    }
    if (s.fields.isEmpty()) {
        s.fields = availableFields;
        s.captions = QStringList();
    }
    return s;
}

// Writes the same keys loadFreeExportSettings reads; fields and captions are stored as parallel
// lists.
void saveFreeExportSettings(const ExportSettings& s) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("FreierExport"));
    settings.setValue(QStringLiteral("format"), QString::fromLatin1(formatKey(s.format)));
    settings.setValue(QStringLiteral("separator"), QString(s.separator));
    settings.setValue(QStringLiteral("header"), s.header);
    settings.setValue(QStringLiteral("fields"), s.fields);
    settings.setValue(QStringLiteral("captions"), s.captions);
}

} // namespace tv
