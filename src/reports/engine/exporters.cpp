/*
 * Turns a rendered report into a file in one of six formats: PDF, HTML, plain text, CSV, XLSX or
 * RTF. The table of formats drives the suffix, filter and path lookups, and exportReport
 * dispatches on the format (given, or taken from the path's suffix) to one writer per format. Text
 * and RTF regroup each page's text items into rows by position, while CSV and XLSX use only the
 * report's column header and detail rows. Every failure throws a ReportError, and the returned
 * list holds warnings, which only the XLSX writer produces.
 */
#include "reports/engine/exporters.h"

#include "files/xlsx_output.h"
#include "reports/engine/report_error.h"
#include "reports/engine/text_measure.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <xlsxwriter.h>

#include <algorithm>

namespace tv::report {

namespace {

// One row of the format table; suffix is the canonical file ending without a dot and filter is the
// file-dialog filter text.
struct FormatInfo {
    ExportFormat format;
    const char* suffix;
    const char* filter;
};
// The order here is the order exportFormats returns; a format missing from this table gets an
// empty suffix and filter and is never matched by exportFormatForPath.
const FormatInfo formatInfos[] = {
    {ExportFormat::Pdf, "pdf", "PDF-Dokument (*.pdf)"},
    {ExportFormat::Html, "html", "HTML-Datei (*.html *.htm)"},
    {ExportFormat::Text, "txt", "Textdatei (*.txt)"},
    {ExportFormat::Csv, "csv", "CSV-Datei (*.csv)"},
    {ExportFormat::Xlsx, "xlsx", "Excel-Arbeitsmappe (*.xlsx)"},
    {ExportFormat::Rtf, "rtf", "RTF-Dokument (*.rtf)"},
};

// Every write failure ends here, so callers see one error type carrying the path and the reason.
[[noreturn]] void writeFailed(const QString& path, const QString& why) {
    throw ReportError(notWrittenText(path, why));
}

// saveBytes reports failure as a non-empty reason text; an empty one means the bytes were saved.
void writeFile(const QString& path, const QByteArray& bytes) {
    const QString why = saveBytes(path, bytes);
    if (!why.isEmpty())
        writeFailed(path, why);
}

// Plain text items pass through unchanged; any other kind is parsed as HTML and flattened, so
// markup and entities become plain characters.
QString plainOf(const PageItem& it) {
    if (it.kind == PageItem::Text)
        return it.text;
    QTextDocument doc;
    doc.setHtml(it.text);
    return doc.toPlainText();
}

// The text items of a page grouped into rows by their vertical position.
struct Row {
    // The top of the first (highest) item that opened the row; later items are compared against
    // it, not against each other.
    double top = 0;
    QList<const PageItem*> items;
};

// Empty plain texts are dropped, but rich texts are kept even when empty, because their emptiness
// is only known after parsing.
QList<Row> textRows(const RenderedPage& page) {
    QList<const PageItem*> items;
    for (const PageItem& it : page.items)
        if ((it.kind == PageItem::Text && !it.text.isEmpty()) || it.kind == PageItem::RichText)
            items.append(&it);
    // The stable sort keeps items with equal tops in page order, which then also orders equal-left
    // items in each row.
    std::stable_sort(items.begin(), items.end(),
                     [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
    QList<Row> rows;
    for (const PageItem* it : items) {
        // Half the item's height, but at most 2.5: a 4 mm high item joins the current row if its
        // top is no more than 2 mm below the row's top, otherwise it starts a new row.
        const double tolerance = std::min(it->rect.height(), 5.0) * 0.5;
        if (rows.isEmpty() || it->rect.top() > rows.last().top + tolerance)
            rows.append(Row{it->rect.top(), {}});
        rows.last().items.append(it);
    }
    for (Row& row : rows)
        std::stable_sort(row.items.begin(), row.items.end(), [](const PageItem* a, const PageItem* b) {
            return a->rect.left() < b->rect.left();
        });
    return rows;
}

// Quotes a field only when needed: a comma, a quote, CR or LF, or a leading or trailing space;
// inner quotes are doubled, so a"b becomes "a""b".
QString csvField(const QString& v) {
    if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n')) ||
        v.contains(QLatin1Char('\r')) || v.startsWith(QLatin1Char(' ')) || v.endsWith(QLatin1Char(' '))) {
        QString q = v;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return v;
}

// A value that begins with "=", "+", "-" or "@" (or a tab or carriage return) is run as a
// formula by spreadsheet programs that open the CSV file; the common guard, a leading
// apostrophe, makes them show it as text.
QString guardedAgainstFormulas(const QString& v) {
    // Negative numbers such as -5 also get the apostrophe, becoming '-5.
    static const QString starts = QStringLiteral("=+-@\t\r");
    if (!v.isEmpty() && starts.contains(v.front()))
        return QLatin1Char('\'') + v;
    return v;
}

// Lengths with two decimals and a unit for CSS; num gives the same digits without a unit for SVG
// coordinates.
QString mm(double v) { return QString::number(v, 'f', 2) + QLatin1String("mm"); }
QString num(double v) { return QString::number(v, 'f', 2); }

// The first listed family is preferred when several are set; the name is HTML-escaped because it
// ends up inside a style attribute.
QString cssFont(const QFont& f) {
    QString family = f.families().isEmpty() ? f.family() : f.families().first();
    QString css = QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;")
                      .arg(family.toHtmlEscaped(), QString::number(f.pointSizeF(), 'f', 1));
    if (f.bold())
        css += QLatin1String("font-weight:bold;");
    if (f.italic())
        css += QLatin1String("font-style:italic;");
    if (f.underline())
        css += QLatin1String("text-decoration:underline;");
    return css;
}

QString rtfEscape(const QString& s) {
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\tab ");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\line ");
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

// Streamed through an OutputFile: a failed write (a full disk) is noticed at commit, and the
// previous file stays until the new one is complete.
void exportPdf(const RenderedReport& r, const QString& path) {
    // The file is written through OutputFile's device and only replaced on commit.
    OutputFile file(path);
    if (!file.open())
        writeFailed(path, file.error());
    bool painted = false;
    {
        QPdfWriter writer(file.device());
        // The writer uses the measuring device's resolution so that text laid out for measurement
        // has the same size in the PDF.
        writer.setResolution(MeasureDevice::Dpi);
        writer.setCreator(QStringLiteral("TESSAVON (P)"));
        writer.setTitle(r.title);
        writer.setPageLayout(pageLayoutOf(r));
        QPainter p;
        if (!p.begin(&writer))
            writeFailed(path, QStringLiteral("Die PDF-Ausgabe kann nicht begonnen werden."));
        // Pixels per millimetre at that resolution; the target rectangle is the whole page in
        // device pixels.
        const double pxPerMm = writer.resolution() / mmPerInch;
        const QRectF target(0, 0, r.pageSize.width() * pxPerMm, r.pageSize.height() * pxPerMm);
        painted = true;
        // Stops at the first page the writer refuses to start; painted then stays false and the
        // export fails.
        for (int i = 0; i < r.pageCount() && painted; ++i) {
            if (i > 0)
                painted = writer.newPage();
            r.paintPage(p, i, target);
        }
        // With no pages nothing would be painted at all; an empty text is drawn so the painter
        // still performs one paint operation before end.
        if (r.pageCount() == 0)
            p.drawText(QPointF(0, 0), QString());
        // The writer and painter go out of scope at the end of this block, before the file is
        // committed.
        painted = p.end() && painted;
    }
    if (!painted)
        writeFailed(path, QStringLiteral("Die PDF-Ausgabe ist fehlgeschlagen."));
    if (!file.commit())
        writeFailed(path, file.error());
}

// A spreadsheet cell holds at most 32,767 characters; a longer text (the writer would drop
// it) is cut and ends in a marker, and the caller is told.
constexpr qsizetype kMaxXlsxCell = 32767;
// Eleven characters long, so a cut cell keeps 32,756 characters of its text before the marker.
const QString kCutMarker = QStringLiteral(" […gekürzt]");

// Writes the column header in bold and then each detail row as strings on a single sheet; all
// cells are text, numbers included.
QStringList exportXlsx(const RenderedReport& r, const QString& path) {
    int cut = 0;
    XlsxOutput out(path);
    lxw_workbook* wb = out.open();
    if (!wb)
        writeFailed(path, out.error());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Bericht");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    QList<int> widths;
    lxw_row_t row = 0;
    auto writeRow = [&](const QStringList& cells, lxw_format* format) {
        for (int c = 0; c < cells.size(); ++c) {
            QString text = cells.at(c);
            // Cuts only texts longer than the limit; if the last kept unit is the first half of a
            // surrogate pair it is dropped too, so no character is split and the cell ends up one
            // short of the limit.
            if (text.size() > kMaxXlsxCell) {
                qsizetype keep = kMaxXlsxCell - kCutMarker.size();
                if (text.at(keep - 1).isHighSurrogate())
                    --keep;
                text = text.left(keep) + kCutMarker;
                ++cut;
            }
            worksheet_write_string(ws, row, lxw_col_t(c), text.toUtf8().constData(), format);
            while (widths.size() <= c)
                widths.append(8);
            // Widths start at 8 and grow to the longest text of the column plus 2, measured on the
            // uncut text but capped at 60.
            widths[c] = std::max(widths.at(c), std::min(int(cells.at(c).size()) + 2, 60));
        }
        ++row;
    };
    if (!r.columnHeader.isEmpty())
        writeRow(r.columnHeader, bold);
    for (const QStringList& cells : r.detailRows)
        writeRow(cells, nullptr);
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.at(c), nullptr);
    if (!out.commit())
        writeFailed(path, out.error());
    // An empty list means no warning; otherwise one message gives the number of cut cells and the
    // marker.
    if (cut == 0)
        return {};
    return {QStringLiteral("%1 Zelle(n) der Datei „%2“ waren länger als %L3 Zeichen, so viel wie eine Zelle "
                           "fasst; sie wurden gekürzt und enden mit „%4“.")
                .arg(cut)
                .arg(QDir::toNativeSeparators(path))
                .arg(kMaxXlsxCell)
                .arg(kCutMarker.trimmed())};
}

} // namespace

// QPageSize takes the portrait dimensions, so a wider-than-high page is transposed and marked
// landscape: 297 × 210 mm becomes a 210 × 297 mm size in landscape. Margins are zero because the
// rendered pages already contain their margins.
QPageLayout pageLayoutOf(const RenderedReport& r) {
    const QSizeF s = r.pageSize;
    const bool landscape = s.width() > s.height();
    const QSizeF portrait = landscape ? s.transposed() : s;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QList<ExportFormat> exportFormats() {
    QList<ExportFormat> list;
    for (const FormatInfo& i : formatInfos)
        list.append(i.format);
    return list;
}

QString exportSuffix(ExportFormat f) {
    for (const FormatInfo& i : formatInfos)
        if (i.format == f)
            return QLatin1String(i.suffix);
    return {};
}

QString exportFilter(ExportFormat f) {
    for (const FormatInfo& i : formatInfos)
        if (i.format == f)
            return QString::fromUtf8(i.filter);
    return {};
}

// The suffix is matched case-insensitively, with htm and text accepted as aliases; on false
// *format is left untouched.
bool exportFormatForPath(const QString& path, ExportFormat* format) {
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("htm"))
        suffix = QStringLiteral("html");
    if (suffix == QLatin1String("text"))
        suffix = QStringLiteral("txt");
    for (const FormatInfo& i : formatInfos)
        if (suffix == QLatin1String(i.suffix)) {
            *format = i.format;
            return true;
        }
    return false;
}

QString reportToText(const RenderedReport& r) {
    // A left edge of 25.4 mm lands in column 10.
    constexpr double charWidth = 2.54; // mm per column: ten characters to the inch
    QString out;
    // Pages are separated by a form feed, so printers and pagers start each page anew.
    for (int p = 0; p < r.pageCount(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        const QList<Row> rows = textRows(r.pages.at(p));
        double lastTop = -1, lastHeight = 0;
        for (const Row& row : rows) {
            // A gap larger than 2.5 times the previous row's first item height gets an empty line:
            // after a 4 mm row, a row starting more than 10 mm lower is preceded by a blank line.
            if (lastTop >= 0 && row.top - lastTop > 2.5 * lastHeight)
                out += QLatin1Char('\n');
            QString line;
            for (const PageItem* it : row.items) {
                const int column = int(it->rect.left() / charWidth);
                // Items in one row are always separated by at least one space, even when the
                // earlier text already reaches past the next item's column.
                if (!line.isEmpty())
                    line += QLatin1Char(' ');
                if (line.size() < column)
                    line += QString(column - line.size(), QLatin1Char(' '));
                // the lines of a rich text keep the column of its first line
                line += plainOf(*it).replace(QLatin1Char('\n'),
                                             QLatin1Char('\n') + QString(column, QLatin1Char(' ')));
            }
            out += line + QLatin1Char('\n');
            // lastHeight is the first item's height only, so a tall item later in the row does not
            // widen the gap test.
            lastTop = row.top;
            lastHeight = row.items.first()->rect.height();
        }
    }
    return out;
}

// Builds a standalone HTML page where every item is absolutely positioned in millimetres inside a
// page-sized div; the print media rule removes the grey background and starts each page on a new
// sheet.
QString reportToHtml(const RenderedReport& r) {
    const QSizeF size = r.pageSize;
    QString h;
    h += QLatin1String("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    h += r.title.toHtmlEscaped();
    h += QLatin1String(
        "</title>\n<style>\n"
        "body { background: #808080; margin: 0; padding: 5mm 0; }\n"
        ".page { position: relative; background: #fff; margin: 0 auto 5mm auto; overflow: hidden; }\n"
        ".page > * { position: absolute; margin: 0; padding: 0; }\n"
        ".page > span { white-space: pre; line-height: 1.15; }\n"
        "@media print { body { background: none; padding: 0; } .page { margin: 0; page-break-after: always; "
        "} }\n"
        "</style>\n</head>\n<body>\n");
    for (int p = 0; p < r.pageCount(); ++p) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                 .arg(mm(size.width()), mm(size.height()));
        QString svg;
        for (const PageItem& it : r.pages.at(p).items) {
            switch (it.kind) {
            case PageItem::Text: {
                QString align = QStringLiteral("left");
                // Horizontal centring wins over right and justify when several flags are set.
                if (it.flags & Qt::AlignHCenter)
                    align = QStringLiteral("center");
                else if (it.flags & Qt::AlignRight)
                    align = QStringLiteral("right");
                else if (it.flags & Qt::AlignJustify)
                    align = QStringLiteral("justify;text-align-last:justify");
                h +=
                    QStringLiteral(
                        "<span "
                        "style=\"left:%1;top:%2;width:%3;height:%4;%5color:%6;text-align:%7\">%8</span>\n")
                        .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()), mm(it.rect.height()),
                             cssFont(it.font), it.color.name(), align, it.text.toHtmlEscaped());
                break;
            }
            // Rich text is inserted as-is because it is already HTML; only plain text is escaped.
            case PageItem::RichText:
                h += QStringLiteral(
                         "<div style=\"left:%1;top:%2;width:%3;height:%4;%5overflow:hidden\">%6</div>\n")
                         .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()),
                              mm(it.rect.height()), cssFont(it.font), it.text);
                break;
            // Images are embedded as base64 PNG data, so the HTML file needs no companion files.
            case PageItem::Image: {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                it.image.save(&buffer, "PNG");
                h += QStringLiteral("<img alt=\"\" style=\"left:%1;top:%2;width:%3;height:%4\" "
                                    "src=\"data:image/png;base64,%5\">\n")
                         .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()),
                              mm(it.rect.height()), QString::fromLatin1(png.toBase64()));
                break;
            }
            // Lines and rectangles are gathered into one SVG per page whose viewBox is in
            // millimetres, so page coordinates are used directly; the pen width is converted from
            // points via 72 points per inch.
            case PageItem::Line:
                svg +=
                    QStringLiteral(
                        "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>\n")
                        .arg(num(it.line.x1()), num(it.line.y1()), num(it.line.x2()), num(it.line.y2()),
                             it.color.name(), num(it.penWidth * mmPerInch / 72));
                break;
            case PageItem::Rect:
                svg +=
                    QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" "
                                   "stroke=\"%6\" stroke-width=\"%7\"/>\n")
                        .arg(num(it.rect.x()), num(it.rect.y()), num(it.rect.width()), num(it.rect.height()),
                             it.fill.isValid() ? it.fill.name() : QStringLiteral("none"),
                             it.penWidth > 0 ? it.color.name() : QStringLiteral("none"),
                             num(it.penWidth * mmPerInch / 72));
                break;
            }
        }
        // The SVG is appended after all other items, so it lies above them in the page.
        if (!svg.isEmpty())
            h += QStringLiteral(
                     "<svg style=\"left:0;top:0;width:%1;height:%2\" viewBox=\"0 0 %3 %4\">\n%5</svg>\n")
                     .arg(mm(size.width()), mm(size.height()), num(size.width()), num(size.height()), svg);
        h += QLatin1String("</div>\n");
    }
    h += QLatin1String("</body>\n</html>\n");
    return h;
}

// With formulaGuard, the apostrophe is added before quoting, so it ends up inside the quotes of a
// quoted field. Rows end in CRLF.
QString reportToCsv(const RenderedReport& r, bool formulaGuard) {
    QString out;
    auto row = [&](const QStringList& cells) {
        QStringList quoted;
        for (const QString& c : cells)
            quoted.append(csvField(formulaGuard ? guardedAgainstFormulas(c) : c));
        out += quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
    };
    if (!r.columnHeader.isEmpty())
        row(r.columnHeader);
    for (const QStringList& cells : r.detailRows)
        row(cells);
    return out;
}

// Positions use twips, 1440 per inch, so each row is indented to its first item's left edge; \fs
// counts half-points, so a 10 pt font gives 20. Later items in the row follow after a tab and keep
// the first item's size.
QByteArray reportToRtf(const RenderedReport& r) {
    QString out =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n");
    out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
               .arg(qRound(r.pageSize.width() / mmPerInch * 1440))
               .arg(qRound(r.pageSize.height() / mmPerInch * 1440));
    for (int p = 0; p < r.pageCount(); ++p) {
        if (p > 0)
            out += QLatin1String("\\page\n");
        for (const Row& row : textRows(r.pages.at(p))) {
            const PageItem* first = row.items.first();
            out += QStringLiteral("\\pard\\plain\\li%1\\fs%2 ")
                       .arg(qRound(first->rect.left() / mmPerInch * 1440))
                       .arg(qRound(first->font.pointSizeF() * 2));
            bool start = true;
            for (const PageItem* it : row.items) {
                if (!start)
                    out += QLatin1String("\\tab ");
                start = false;
                QString t = rtfEscape(plainOf(*it));
                if (it->font.bold())
                    t = QLatin1String("{\\b ") + t + QLatin1Char('}');
                if (it->font.italic())
                    t = QLatin1String("{\\i ") + t + QLatin1Char('}');
                out += t;
            }
            out += QLatin1String("\\par\n");
        }
    }
    out += QLatin1String("}\n");
    // The Latin-1 conversion loses nothing, since rtfEscape leaves only ASCII.
    return out.toLatin1();
}

// An empty path is refused before anything is written; only the XLSX export can return warnings.
QStringList exportReport(const RenderedReport& r, const QString& path, ExportFormat format) {
    if (path.isEmpty())
        throw ReportError(QStringLiteral("Es wurde kein Dateiname angegeben."));
    switch (format) {
    case ExportFormat::Pdf: exportPdf(r, path); break;
    case ExportFormat::Html: writeFile(path, reportToHtml(r).toUtf8()); break;
    case ExportFormat::Text: writeFile(path, reportToText(r).toUtf8()); break;
    // Fixed bytes are written in front of the UTF-8 CSV text; the formula guard is not passed
    // here.
    case ExportFormat::Csv: writeFile(path, QByteArray("\xEF\xBB\xBF") + reportToCsv(r).toUtf8()); break;
    case ExportFormat::Xlsx: return exportXlsx(r, path);
    case ExportFormat::Rtf: writeFile(path, reportToRtf(r)); break;
    }
    return {};
}

// Picks the format from the path's suffix and refuses a path whose suffix names none of the six
// formats.
QStringList exportReport(const RenderedReport& r, const QString& path) {
    ExportFormat format;
    if (!exportFormatForPath(path, &format))
        throw ReportError(QStringLiteral("Die Datei „%1“ hat keine bekannte Endung "
                                         "(pdf, html, txt, csv, xlsx oder rtf).")
                              .arg(QDir::toNativeSeparators(path)));
    return exportReport(r, path, format);
}

} // namespace tv::report
