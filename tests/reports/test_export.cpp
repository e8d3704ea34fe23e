// Every export format is written and reads back: PDF text through pdftotext,
// CSV and .xlsx rows equal the data band rows.

#include "../common/file_size_limit.h"
#include "report_fixtures.h"

#include "reports/engine/exporters.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_engine.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <zip.h>

#include <gtest/gtest.h>

using namespace tv::report;
using namespace fixtures;

namespace {

// A list with a column header and names that test the formats' quoting.
RenderedReport listReport() {
    // Three rows under a header band and a detail band of four fields. The second row puts a comma
    // and an apostrophe in one name and double quotes in another; the third holds a semicolon and
    // a backslash. CSV, HTML and RTF must each escape these in their own way. One render serves
    // every format.
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_bew"), {"bew_nr", "bew_nachname", "bew_vorname", "bew_ort"});
    data.addRow(QStringLiteral("t_bew"), QStringList{"1", "Müller", "Jörg", "Hannover"});
    data.addRow(QStringLiteral("t_bew"), QStringList{"2", "O'Brien, Jr.", "Ann \"Annie\"", "Bad Münder"});
    data.addRow(QStringLiteral("t_bew"), QStringList{"3", "Größe", "Ça; va\\ok", "Peine"});
    Report r;
    r.title = QStringLiteral("Bewerberliste");
    r.bands = {
        band(BandType::ColumnHeader, 6,
             {label("Nr.", 0, 0, 10), label("Name", 15, 0), label("Vorname", 60, 0), label("Ort", 105, 0)}),
        band(BandType::Detail, 6,
             {field("bew_nr", 0, 0, 10), field("bew_nachname", 15, 0), field("bew_vorname", 60, 0),
              field("bew_ort", 105, 0)},
             QStringLiteral("t_bew"))};
    return renderReport(r, data);
}

// Returns an empty string when the file cannot be opened, so a missing output fails the later
// comparisons instead of throwing.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Runs pdftotext with "-layout", which keeps the cells of one row on one line, and "-", which
// sends the text to standard output. pdftotext ends each page with a form feed, and the letter
// test counts these. The process gets up to 30 seconds before its output is read.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A small CSV reader for the exporter's output: a leading U+FEFF byte-order mark is dropped, a
// comma outside quotes ends a cell, a carriage return is ignored and a line feed ends the row.
// Inside quotes two quote characters stand for one, so "a ""b""" reads as a "b", and a semicolon
// is plain text. A row is kept only once its line feed is read.
QList<QStringList> parseCsv(QString text) {
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.append(cell);
            cell.clear();
        } else if (c == '\r') {
        } else if (c == '\n') {
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    return rows;
}

// Reads one entry of a zip archive through libzip, sizing the buffer from the entry's stat. It
// returns an empty array when the archive cannot be opened or lacks the entry, and the XML readers
// below then see a document without elements.
QByteArray zipEntry(const QString& path, const char* name) {
    int error = 0;
    // QFile::encodeName turns the path into the local 8-bit file name form that libzip's C API
    // takes.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name, 0);
        bytes.resize(qsizetype(st.size));
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return bytes;
}

// The rows of the first sheet, shared strings resolved.
QList<QStringList> readXlsx(const QString& path) {
    QStringList shared;
    // Shared strings are read first. Each <si> becomes one entry with its text runs joined by
    // IncludeChildElements, and its position is the index that a cell of type "s" refers to.
    QXmlStreamReader ss(zipEntry(path, "xl/sharedStrings.xml"));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("si"))
            shared.append(ss.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    QList<QStringList> rows;
    QXmlStreamReader sheet(zipEntry(path, "xl/worksheets/sheet1.xml"));
    QString type;
    // Each <row> opens a new list. Each <c> remembers its "t" attribute until the next cell, and
    // each <v> appends its text, looked up in the shared strings when the type is "s" and kept as
    // it stands otherwise. A cell without <v> adds nothing to its row.
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == QLatin1String("row"))
            rows.append(QStringList());
        else if (sheet.name() == QLatin1String("c"))
            type = sheet.attributes().value(QLatin1String("t")).toString();
        else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            rows.last().append(type == QLatin1String("s") ? shared.value(v.toInt()) : v);
        }
    }
    return rows;
}

} // namespace

// Three candidates give three letters of one page each, so three form feeds are expected. The
// other checks need names, address, dated place line, form title, closing and page count to come
// out as extractable text.
TEST(Export, PdfHasSearchableVectorText) {
    // GTEST_SKIP ends the test and reports it as skipped, not failed, on a machine without the
    // tool.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    QTemporaryDir dir;
    MemoryDataProvider data;
    addCandidates(data, 3);
    RenderOptions options;
    options.date = QDate(2026, 9, 13);
    const RenderedReport letters = renderReport(letterReport(), data, options);
    const QString path = dir.filePath(QStringLiteral("briefe.pdf"));
    exportReport(letters, path);
    const QString text = pdfText(path);
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3) << "one page per letter";
    EXPECT_TRUE(text.contains(QStringLiteral("Vorname002 Name002")));
    EXPECT_TRUE(text.contains(QStringLiteral("Hauptstraße 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Hannover, 13.09.2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zustimmungserklärung")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mit freundlichen Grüßen")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 3 von 3")));

    const RenderedReport list = listReport();
    // The list is written over the letters at the same path; then a name with comma and apostrophe
    // and one with umlaut and ß must come out as text.
    exportReport(list, path);
    const QString listText = pdfText(path);
    EXPECT_TRUE(listText.contains(QStringLiteral("O'Brien, Jr.")));
    EXPECT_TRUE(listText.contains(QStringLiteral("Größe")));
}

TEST(Export, CsvRowsAreTheDetailRows) {
    QTemporaryDir dir;
    const RenderedReport r = listReport();
    const QString path = dir.filePath(QStringLiteral("liste.csv"));
    exportReport(r, path);
    const QList<QStringList> rows = parseCsv(readText(path));
    // Four rows: the header band's labels, then one row per detail row. rows.mid(1) drops the
    // header so the rest compares with detailRows. The raw check below confirms that a cell with a
    // comma or a quote is enclosed in quotes and its inner quotes are doubled.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0), (QStringList{"Nr.", "Name", "Vorname", "Ort"}));
    EXPECT_EQ(rows.mid(1), r.detailRows);
    EXPECT_EQ(rows.at(2), (QStringList{"2", "O'Brien, Jr.", "Ann \"Annie\"", "Bad Münder"}));
    EXPECT_TRUE(readText(path).contains(QStringLiteral("\"O'Brien, Jr.\",\"Ann \"\"Annie\"\"\"")));
}

TEST(Export, XlsxRowsAreTheDetailRows) {
    QTemporaryDir dir;
    const RenderedReport r = listReport();
    const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
    exportReport(r, path);
    const QList<QStringList> rows = readXlsx(path);
    // The workbook reads back as the same four rows as the CSV, with text cells resolved through
    // the shared strings.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0), (QStringList{"Nr.", "Name", "Vorname", "Ort"}));
    EXPECT_EQ(rows.mid(1), r.detailRows);
}

// Every format on a full disk: the German message, the old file as it was, nothing left beside it.
TEST(Export, AFullDiskKeepsTheOldFileInEveryFormat) {
    // For each format a file holding "alt" already sits at the target before the 40-byte limit is
    // set. The export must then throw a ReportError with the German full-disk message and print
    // nothing containing "ERROR" to standard error. The target must still hold "alt" and be the
    // only file in the directory, so no partial or temporary output remains.
    QTemporaryDir dir;
    const RenderedReport r = listReport();
    for (const char* suffix : {"pdf", "html", "txt", "csv", "xlsx", "rtf"}) {
        const QString path = dir.filePath(QStringLiteral("liste.") + QLatin1String(suffix));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
        old.close();
        // The limit object lives for one pass of the loop, so it covers the export and the checks
        // after it and ends before the next format writes its old file.
        const tv::test::FileSizeLimit full(40); // smaller than each of the outputs
        // Standard error is captured around the export so that anything a library prints during
        // the failed write can be checked.
        testing::internal::CaptureStderr();
        try {
            exportReport(r, path);
            ADD_FAILURE() << suffix << ": no error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Der Datenträger ist voll")))
                << suffix << ": " << e.what();
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.find("ERROR"), std::string::npos)
            << suffix << ": " << printed; // the library's English
        // Reopening the same QFile for reading shows what is on disk after the failed export.
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "alt") << suffix;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << suffix;
        // Removing the target empties the directory, so the one-file count also holds for the next
        // format.
        QFile::remove(path);
    }
}

// The workbook is written under a name of its own beside the target: a file or a link the user
// keeps under the target's name and ".tmp" is neither overwritten nor written through.
TEST(Export, XlsxLeavesTheUsersFilesBesideTheTargetAlone) {
    // The first pass puts a regular file at the target's name plus ".tmp"; the second puts a
    // symbolic link of that name to another file. Both hold "Eigenes". After the export the
    // workbook must hold four rows and "Eigenes" must be unchanged. The link must still be a link,
    // and the directory must hold exactly the expected names, so the workbook was written under
    // some other temporary name.
    QTemporaryDir dir;
    const RenderedReport r = listReport();
    const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
    const QString other = dir.filePath(QStringLiteral("anderes.txt"));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "file");
        // Each pass starts without a workbook or a ".tmp" entry; in the link pass this removes the
        // regular file the first pass left.
        QFile::remove(path);
        QFile::remove(path + ".tmp");
        QFile f(link ? other : path + ".tmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Eigenes");
        f.close();
        if (link) {
            ASSERT_TRUE(QFile::link(other, path + ".tmp"));
        }
        exportReport(r, path);
        EXPECT_EQ(readXlsx(path).size(), 4);
        // In the link pass f names the link's target, so a write through the link would show up
        // here.
        EXPECT_EQ(readText(f.fileName()), QStringLiteral("Eigenes"));
        EXPECT_EQ(QFileInfo(path + ".tmp").isSymLink(), link);
        QStringList expected{"liste.xlsx", "liste.xlsx.tmp"};
        if (link)
            expected.prepend("anderes.txt");
        // Sorted by name, "anderes.txt" comes before both "liste" entries, which is why it is
        // prepended.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name), expected);
    }
}

TEST(Export, HtmlTextAndRtfCarryTheText) {
    QTemporaryDir dir;
    const RenderedReport r = listReport();
    const QString html = dir.filePath(QStringLiteral("liste.html"));
    const QString txt = dir.filePath(QStringLiteral("liste.txt"));
    const QString rtf = dir.filePath(QStringLiteral("liste.rtf"));
    exportReport(r, html);
    exportReport(r, txt);
    exportReport(r, rtf);

    const QString h = readText(html);
    // The HTML must escape the second row's double quotes as &quot; and hold one element of class
    // "page" per rendered page.
    EXPECT_TRUE(h.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(h.contains(QStringLiteral("Müller")));
    EXPECT_TRUE(h.contains(QStringLiteral("Ann &quot;Annie&quot;")));
    EXPECT_EQ(h.count(QStringLiteral("class=\"page\"")), r.pageCount());

    // In the text output a detail row is one line: the first row's surname and first name must
    // share a line, surname first.
    const QStringList lines = readText(txt).split('\n');
    bool found = false;
    for (const QString& line : lines)
        found = found || (line.contains("Müller") && line.contains("Jörg") &&
                          line.indexOf("Müller") < line.indexOf("Jörg"));
    EXPECT_TRUE(found) << "a detail row is one line of text";

    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file must open with the RTF header group; a name with comma and apostrophe is expected
    // verbatim, as neither needs escaping in RTF.
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(bytes.contains("M\\u252?ller")); // ü
    EXPECT_TRUE(bytes.contains("O'Brien, Jr."));
    EXPECT_TRUE(bytes.contains("\\\\ok")); // the backslash escaped
    // Equal counts of opening and closing braces are taken as a sign that every group is closed.
    EXPECT_EQ(bytes.count('{'), bytes.count('}'));
}

TEST(Export, PrinterOutput) {
    QTemporaryDir dir;
    MemoryDataProvider data;
    addCandidates(data, 2);
    const RenderedReport r = renderReport(letterReport(), data);
    QPrinter printer(QPrinter::HighResolution);
    // setupPrinter must leave one copy and no duplex for this report. Printing then goes to a PDF
    // file instead of a device, and its text is checked only where pdftotext is installed.
    setupPrinter(r, printer);
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_EQ(printer.duplex(), QPrinter::DuplexNone);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("druck.pdf")));
    printReport(r, printer);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        EXPECT_TRUE(pdfText(dir.filePath(QStringLiteral("druck.pdf")))
                        .contains(QStringLiteral("Vorname002 Name002")));
    }
}

TEST(Export, FailuresAreReported) {
    QTemporaryDir dir;
    const RenderedReport r = listReport();
    // An unknown suffix such as ".doc" is refused with a ReportError. For every format from
    // exportFormats, a path inside the missing directory "fehlt" must give the "kann nicht
    // geschrieben werden" message. ADD_FAILURE lets the loop go on to the other formats.
    EXPECT_THROW(exportReport(r, dir.filePath(QStringLiteral("liste.doc"))), ReportError);
    for (ExportFormat f : exportFormats()) {
        const QString path = dir.filePath(QStringLiteral("fehlt/liste.") + exportSuffix(f));
        try {
            exportReport(r, path, f);
            ADD_FAILURE() << exportSuffix(f).toStdString() << " written into a missing directory";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("kann nicht geschrieben werden")))
                << e.message().toStdString();
        }
    }
}

TEST(Export, TemplateFileToOutputFile) {
    QTemporaryDir dir;
    MemoryDataProvider data;
    addCandidates(data, 2);
    const QString templ = dir.filePath(QStringLiteral("rep_serie_bew_01.xrpt"));
    // A letter template saved to disk is rendered straight into a ".csv" output that reads back as
    // CSV rows, two for the two candidates. A missing template must give a ReportError naming that
    // file.
    saveReport(letterReport(), templ);
    renderTemplateToFile(templ, data, dir.filePath(QStringLiteral("briefe.csv")));
    const QList<QStringList> rows = parseCsv(readText(dir.filePath(QStringLiteral("briefe.csv"))));
    EXPECT_EQ(rows.size(), 2);
    try {
        renderTemplateToFile(dir.filePath(QStringLiteral("fehlt.xrpt")), data,
                             dir.filePath(QStringLiteral("x.pdf")));
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("fehlt.xrpt")));
    }
}
