// .ods (OpenDocument spreadsheets): content.xml of the zip, streamed through the XmlScanner.
//
// Repeated rows and cells (number-rows-repeated, number-columns-repeated) are expanded only
// when something non-empty follows them: LibreOffice ends a sheet with a million repeated
// empty rows, which must cost nothing.

#include "sheets/sheet_internal.h"
#include "sheets/sheet_xml.h"

#include <algorithm>

namespace tv::sheet {

namespace {

// True only for a non-empty run of ASCII digits; any sign, comma, space or other Unicode digit
// makes it false.
bool isAllDigits(QStringView s) {
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// "PT13H05M30S" (or "PT13H05M30.5S") to HH:MM[:SS]; the input unchanged when not a duration.
QString formatDuration(QStringView d) {
    // Only a duration that begins with PT is read; "-PT…" or "P1DT…" come back as given.
    if (!d.startsWith(u"PT"))
        return d.toString();
    int h = 0, m = 0;
    double s = 0;
    QString number;
    // Digits and dots gather in number until a unit letter takes them: "PT13H05M30.5S" gives h 13,
    // m 5 and s 30.5. Any other character returns the input unchanged.
    for (qsizetype i = 2; i < d.size(); ++i) {
        const QChar c = d[i];
        if (c.isDigit() || c == u'.') {
            number.append(c);
            continue;
        }
        if (c == u'H')
            h = number.toInt();
        else if (c == u'M')
            m = number.toInt();
        else if (c == u'S')
            s = number.toDouble();
        else
            return d.toString();
        number.clear();
    }
    // Seconds are rounded half up and shown only when they are not zero: 30.5 becomes 31 and gives
    // formatTime(13, 5, 31, true), while "PT8H" passes 0 and shows no seconds.
    const int secs = int(s + 0.5);
    return formatTime(h, m, secs, secs != 0);
}

// Receives the scanner's callbacks for content.xml and turns the first table into rows through the
// RowBuilder. Throwing Done at that table's end stops the streaming.
class ContentHandler {
public:
    ContentHandler(const ZipArchive& zip, const SheetRowHandler& onRow)
        : m_zip(zip), m_row(zip.path(), onRow) {}

    // Feeds the zip entry chunk by chunk. After each chunk, check turns a scanner error or text
    // flagged bad into a corrupt-file error. Reaching the stream's end means the first table never
    // began or never closed, so a clean finish still reports no sheet.
    void run(qint64 index) {
        XmlScanner<ContentHandler> scanner(*this);
        auto check = [&](bool ok) {
            if (!ok)
                throwCorrupt(m_zip.path(), QStringLiteral("content.xml: %1").arg(scanner.error()));
            if (bad)
                throwCorrupt(m_zip.path(), QStringLiteral("content.xml: fehlerhafter Text"));
        };
        try {
            m_zip.stream(index, [&](const QByteArray& chunk) { check(scanner.feed(chunk)); });
        } catch (const Done&) {
            return; // the first table is read; the rest of the file does not matter
        }
        check(scanner.finish());
        throwNoSheet(m_zip.path());
    }

    // Set when decoding text or a value attribute fails; it is only looked at after a whole chunk
    // is fed.
    bool bad = false;

    void startElement(std::string_view name, const std::vector<XmlAttribute>& attrs, bool) {
        // Inside a skipped element only the depth is counted, so its nested elements and text
        // change no cell.
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return;
        }
        // Everything before the first table, such as styles, is passed over; the table element
        // itself leaves m_tableDepth at 0.
        if (!m_inTable) {
            if (name == "table") {
                m_inTable = true;
                m_tableDepth = 0;
            }
            return;
        }
        // Each element opened inside the table counts here, so endElement sees 0 again exactly at
        // the table's closing tag.
        ++m_tableDepth;
        if (name == "table-cell" || name == "covered-table-cell") {
            startCell(attrs);
        } else if (name == "p" && m_inCell) {
            // The paragraphs of one cell are joined by line breaks; the second and later
            // paragraphs start with '\n'.
            if (m_paragraphs++ > 0)
                m_text.push_back('\n');
            m_inParagraph = true;
        } else if (m_inParagraph && name == "s") {
            // A run of spaces: c gives the count, and a missing or non-positive c counts as 1. One
            // element adds at most 1000 spaces before the size check.
            qint64 n = 1;
            for (const XmlAttribute& a : attrs) {
                if (a.name == "c")
                    n = repeatOf(a.value);
            }
            m_text.append(size_t(qMin<qint64>(n, 1000)), ' ');
            checkCellSize(m_text);
        } else if (m_inParagraph && name == "tab") {
            m_text.push_back('\t');
        } else if (m_inParagraph && name == "line-break") {
            m_text.push_back('\n');
        } else if (name == "table-row") {
            startRow(attrs);
        } else if (name == "annotation" || name == "table" || name == "shapes") {
            // Comments, tables inside cells and drawings are no cell text.
            m_skipDepth = 1;
            // endElement returns at skip depth without decrementing m_tableDepth, so the increment
            // for this element is undone here.
            --m_tableDepth;
        }
    }

    void endElement(std::string_view name) {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        if (!m_inTable)
            return;
        // Depth 0 here is the first table's own closing tag; Done ends the zip stream early and is
        // caught in run.
        if (m_tableDepth == 0) // end of the first table
            throw Done{};
        --m_tableDepth;
        if (name == "table-cell" || name == "covered-table-cell") {
            endCell();
        } else if (name == "p") {
            m_inParagraph = false;
        } else if (name == "table-row") {
            endRow();
        }
    }

    void text(std::string_view raw, bool cdata) {
        // Text outside a paragraph, such as whitespace between cells, is ignored. CDATA is taken
        // as it is; other text is decoded through appendXmlText.
        if (!m_inParagraph || m_skipDepth > 0)
            return;
        if (cdata)
            m_text.append(raw);
        else if (!appendXmlText(m_text, raw))
            bad = true;
        checkCellSize(m_text);
    }

private:
    struct Done {};

    void checkCellSize(const std::string& text) const {
        // The size is checked after every append, so a cell stops growing as soon as it exceeds
        // kMaxCellBytes.
        if (text.size() > kMaxCellBytes)
            cellTextOf(m_zip.path(), text); // throws
    }

    // A repeat beyond the rows of a sheet means nothing more; capped, the counts never overflow.
    static qint64 repeatOf(std::string_view value) {
        qint64 n = 0;
        // "0", "-3" or "abc" count once. A single repeat capped at kMaxRows + 1 can still push
        // endRow past the row limit.
        return parseInt(value, n) && n > 0 ? std::min<qint64>(n, kMaxRows + 1) : 1;
    }

    void startRow(const std::vector<XmlAttribute>& attrs) {
        m_rowRepeat = 1;
        for (const XmlAttribute& a : attrs) {
            if (a.name == "number-rows-repeated")
                m_rowRepeat = repeatOf(a.value);
        }
        // The row starts at column 0 with no empty cells owed; its sheet numbers are given only in
        // endRow through finishAs.
        m_row.begin(0);
        m_column = 0;
        m_pendingEmpty = 0;
    }

    void endRow() {
        // Empty rows repeated 3 times move m_nextRow from 1 to 4; a following non-empty row moves
        // it to 5 and is finished as row 4.
        const qint64 first = m_nextRow;
        m_nextRow += m_rowRepeat; // empty rows are counted, never materialised
        if (m_row.isEmpty())
            return;
        // The limit is checked only for a row that is passed on, so a million trailing empty rows
        // never trip it.
        if (m_nextRow - 1 > kMaxRows)
            throwBeyondLimit(m_zip.path(),
                             QStringLiteral("Das Tabellenblatt hat mehr als 1.048.576 Zeilen."));
        // A non-empty row repeated n times is handed on n times, with consecutive numbers.
        for (qint64 row = first; row < m_nextRow; ++row)
            m_row.finishAs(int(row));
    }

    void startCell(const std::vector<XmlAttribute>& attrs) {
        // Everything from the previous cell is cleared, so a cell without value-type comes out as
        // its shown text.
        m_inCell = true;
        m_paragraphs = 0;
        m_text.clear();
        m_cellRepeat = 1;
        m_valueType.clear();
        m_value.clear();
        m_special.clear();
        for (const XmlAttribute& a : attrs) {
            const std::string_view n = a.name;
            if (n == "number-columns-repeated")
                m_cellRepeat = repeatOf(a.value);
            else if (n == "value-type")
                m_valueType.assign(a.value);
            else if (n == "value")
                m_value.assign(a.value);
            else if (n == "date-value" || n == "time-value" || n == "boolean-value" || n == "string-value") {
                // Of date-value, time-value, boolean-value and string-value, the last one present
                // is kept.
                m_special.clear();
                if (!appendXmlText(m_special, a.value))
                    bad = true;
            }
        }
    }

    QString cellText() const {
        const QString shown = cellTextOf(m_zip.path(), m_text);
        // The shown text wins when it is all digits, and the truth words come next. Otherwise the
        // value attribute is formatted anew: "1,50" shown with value 1.5 gives formatGeneral(1.5).
        // Without a parsable value the shown text stays.
        if (m_valueType == "float") {
            double v = 0;
            if (isAllDigits(shown))
                return shown; // integer display, leading zeros of a "00000" format kept
            // A truth value that LibreOffice keeps as a number (a converted .xlsx).
            if (shown.compare(u"TRUE", Qt::CaseInsensitive) == 0 ||
                shown.compare(u"WAHR", Qt::CaseInsensitive) == 0)
                return trueText();
            if (shown.compare(u"FALSE", Qt::CaseInsensitive) == 0 ||
                shown.compare(u"FALSCH", Qt::CaseInsensitive) == 0)
                return falseText();
            if (parseDouble(std::string_view(m_value), v))
                return formatGeneral(v);
            return shown;
        }
        const QString special = cellTextOf(m_zip.path(), m_special);
        // Date, time and boolean cells fall back to the shown text when their value attribute is
        // missing or empty.
        if (m_valueType == "date")
            return special.isEmpty() ? shown : formatIsoDateTime(special);
        if (m_valueType == "time")
            return special.isEmpty() ? shown : formatDuration(special);
        if (m_valueType == "boolean") {
            if (special.isEmpty())
                return shown;
            // Any boolean-value other than exactly "true" reads as false.
            return special == u"true" ? trueText() : falseText();
        }
        if (m_valueType == "string" && !special.isEmpty())
            return special;
        return shown; // string, percentage, currency: the text shown
    }

    void endCell() {
        m_inCell = false;
        m_inParagraph = false;
        const QString text = cellText();
        // Empty cells only add to m_pendingEmpty: "a", three repeated empty cells and then "b" put
        // a in column 0 and b in column 4. Empty cells at a row's end never move m_column.
        if (text.isEmpty()) {
            m_pendingEmpty += m_cellRepeat;
            return;
        }
        m_column += m_pendingEmpty;
        m_pendingEmpty = 0;
        // Repeats stop at kMaxColumns; the rest of a repeated cell is dropped without an error.
        for (qint64 i = 0; i < m_cellRepeat && m_column < kMaxColumns; ++i)
            m_row.set(int(m_column++), text);
    }

    const ZipArchive& m_zip;
    RowBuilder m_row;
    std::string m_text, m_valueType, m_value, m_special;
    qint64 m_nextRow = 1;
    qint64 m_rowRepeat = 1;
    qint64 m_cellRepeat = 1;
    qint64 m_column = 0;
    qint64 m_pendingEmpty = 0;
    int m_tableDepth = 0;
    int m_skipDepth = 0;
    int m_paragraphs = 0;
    bool m_inTable = false;
    bool m_inCell = false;
    bool m_inParagraph = false;
};

} // namespace

void readOds(const QString& path, const SheetRowHandler& onRow) {
    ZipArchive zip(path);
    // An archive without content.xml is not taken as a spreadsheet; only the first table of
    // content.xml is read.
    const qint64 index = zip.find(QStringLiteral("content.xml"));
    if (index < 0)
        throwNotSpreadsheet(path);
    ContentHandler(zip, onRow).run(index);
}

} // namespace tv::sheet
