// .ods (OpenDocument spreadsheets): content.xml of the zip, streamed through QXmlStreamReader.
//
// Repeated rows and cells (number-rows-repeated, number-columns-repeated) are expanded only
// when something non-empty follows them: LibreOffice ends a sheet with a million repeated
// empty rows, which must cost nothing.

#include "exchange/sheet_internal.h"

#include <QXmlStreamReader>

namespace tv::sheet {

namespace {

// An empty view is not a number, so an empty cell text never counts as an integer display.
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
    if (!d.startsWith(u"PT"))
        return d.toString();
    int h = 0, m = 0;
    double s = 0;
    QString number;
    // Digits and dots gather until a unit letter takes them: "PT13H05M30.5S" gives h 13, m 5, s
    // 30.5; any other letter returns the input unchanged.
    for (qsizetype i = 2; i < d.size(); ++i) {
        const QChar c = d[i];
        if (c.isDigit() || c == u'.') {
            number.append(c);
            continue;
        }
        if (c == u'H') h = number.toInt();
        else if (c == u'M') m = number.toInt();
        else if (c == u'S') s = number.toDouble();
        else return d.toString();
        number.clear();
    }
    // Seconds are rounded half up (30.5 becomes 31) and are asked for only when that rounded value
    // is not zero.
    const int secs = int(s + 0.5);
    return formatTime(h, m, secs, secs != 0);
}

// Turns the XML of content.xml into rows: the zip streams chunks, each chunk is drained event by
// event, and the flags and depths below track where the reader is within the first table; a
// RowBuilder collects each row's cells and hands finished rows on. One parser serves one run.
class ContentParser {
public:
    ContentParser(const ZipArchive& zip, const SheetRowHandler& onRow)
        : m_zip(zip), m_row(onRow) {}

    void run(qint64 index) {
        try {
            m_zip.stream(index, [&](const QByteArray& chunk) {
                m_xml.addData(chunk);
                drain();
            });
        } catch (const Done&) {
            return;  // the first table is read; the rest of the file does not matter
        }
        // When no chunk was fed, this readNext makes the reader report the missing document; a
        // premature end still pending after the last chunk is a truncated content.xml and is
        // thrown with the other XML errors.
        if (!m_xml.hasError() && !m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            throwCorrupt(m_zip.path(),
                         QStringLiteral("content.xml: %1").arg(m_xml.errorString()));
        if (!m_seenTable)
            throwNoSheet(m_zip.path());
    }

private:
    struct Done {};

    // A premature end only means the chunk ran out mid-element, so it is left for the next chunk;
    // any other XML error is thrown at once.
    void drain() {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement: start(); break;
            case QXmlStreamReader::EndElement: end(); break;
            case QXmlStreamReader::Characters:
                if (m_inParagraph && m_skipDepth == 0)
                    m_text.append(m_xml.text());
                break;
            default: break;
            }
        }
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throwCorrupt(m_zip.path(), QStringLiteral("content.xml: %1").arg(m_xml.errorString()));
    }

    // A missing, unreadable, zero or negative count means 1: "3" gives 3, "0" gives 1.
    static qint64 repeatOf(QStringView value) {
        qint64 n = 0;
        return parseInt(value, n) && n > 0 ? n : 1;
    }

    // Elements are matched by local name only; before the first table opens, every element is
    // ignored.
    void start() {
        const QStringView name = m_xml.name();
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return;
        }
        if (!m_inTable) {
            if (name == u"table") {
                m_inTable = true;
                m_seenTable = true;
                m_tableDepth = 0;
            }
            return;
        }
        ++m_tableDepth;
        if (name == u"table-cell" || name == u"covered-table-cell") {
            startCell();
        } else if (name == u"p" && m_inCell) {
            if (m_paragraphs++ > 0)
                m_text.append(u'\n');
            m_inParagraph = true;
        } else if (m_inParagraph && name == u"s") {
            qint64 n = 1;
            for (const QXmlStreamAttribute& a : m_xml.attributes()) {
                if (a.name() == u"c")
                    n = repeatOf(a.value());
            }
            // At most 1000 spaces are added, whatever c says.
            m_text.append(QString(qsizetype(qMin<qint64>(n, 1000)), u' '));
        } else if (m_inParagraph && name == u"tab") {
            m_text.append(u'\t');
        } else if (m_inParagraph && name == u"line-break") {
            m_text.append(u'\n');
        } else if (name == u"table-row") {
            startRow();
        } else if (name == u"annotation" || name == u"table" || name == u"shapes") {
            // Comments, tables inside cells and drawings are no cell text.
            m_skipDepth = 1;
            // The skipped element's depth is counted by m_skipDepth alone; its end tag takes
            // m_skipDepth back to 0 in end(), so m_tableDepth stays balanced.
            --m_tableDepth;
        }
    }

    void end() {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        if (!m_inTable)
            return;
        // Elements inside skipped subtrees never reach here, so depth 0 is the first table's own
        // end tag; throwing Done unwinds out of the zip stream callback and stops reading.
        if (m_tableDepth == 0)  // end of the first table
            throw Done{};
        --m_tableDepth;
        const QStringView name = m_xml.name();
        if (name == u"table-cell" || name == u"covered-table-cell") {
            endCell();
        } else if (name == u"p") {
            m_inParagraph = false;
        } else if (name == u"table-row") {
            endRow();
        }
    }

    // The row's number is given only when it is finished, so begin takes 0 here.
    void startRow() {
        m_rowRepeat = 1;
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            if (a.name() == u"number-rows-repeated")
                m_rowRepeat = repeatOf(a.value());
        }
        m_row.begin(0);
        m_column = 0;
        m_pendingEmpty = 0;
    }

    // Rows are numbered from 1 by their repeats: after rows 1 to 4, a row repeated 3 times is 5 to
    // 7 and m_nextRow becomes 8; an empty row only moves the count, a non-empty one is handed on
    // once per number up to kMaxRows.
    void endRow() {
        const qint64 first = m_nextRow;
        m_nextRow += m_rowRepeat;  // empty rows are counted, never materialised
        if (m_row.isEmpty())
            return;
        for (qint64 row = first; row < m_nextRow && row <= kMaxRows; ++row)
            m_row.finishAs(int(row));
    }

    // When several of the date, time, boolean and string value attributes are present, the last
    // one read is kept in m_special.
    void startCell() {
        m_inCell = true;
        m_paragraphs = 0;
        m_text.clear();
        m_cellRepeat = 1;
        m_valueType.clear();
        m_value.clear();
        m_special.clear();
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            const QStringView n = a.name();
            if (n == u"number-columns-repeated")
                m_cellRepeat = repeatOf(a.value());
            else if (n == u"value-type")
                m_valueType = a.value().toString();
            else if (n == u"value")
                m_value = a.value().toString();
            else if (n == u"date-value" || n == u"time-value" || n == u"boolean-value"
                     || n == u"string-value")
                m_special = a.value().toString();
        }
    }

    // Picks the cell's text by value type: a float shown as "00042" stays "00042", one shown as
    // "3,5" with value "3.5" becomes formatGeneral(3.5); dates and times use their attribute when
    // it is there.
    QString cellText() const {
        if (m_valueType == u"float") {
            double v = 0;
            if (isAllDigits(m_text))
                return m_text;  // integer display, leading zeros of a "00000" format kept
            // A truth value that LibreOffice keeps as a number (a converted .xlsx).
            if (m_text.compare(u"TRUE", Qt::CaseInsensitive) == 0
                || m_text.compare(u"WAHR", Qt::CaseInsensitive) == 0)
                return trueText();
            if (m_text.compare(u"FALSE", Qt::CaseInsensitive) == 0
                || m_text.compare(u"FALSCH", Qt::CaseInsensitive) == 0)
                return falseText();
            if (parseDouble(m_value, v))
                return formatGeneral(v);
            return m_text;
        }
        if (m_valueType == u"date")
            return m_special.isEmpty() ? m_text : formatIsoDateTime(m_special);
        if (m_valueType == u"time")
            return m_special.isEmpty() ? m_text : formatDuration(m_special);
        if (m_valueType == u"boolean") {
            if (m_special.isEmpty())
                return m_text;
            return m_special == u"true" ? trueText() : falseText();
        }
        if (m_valueType == u"string" && !m_special.isEmpty())
            return m_special;
        return m_text;  // string, percentage, currency: the text shown
    }

    // Empty cells only add to m_pendingEmpty and move the column when a non-empty cell follows:
    // two empty cells, then "x" repeated twice, fill columns 2 and 3.
    void endCell() {
        m_inCell = false;
        m_inParagraph = false;
        const QString text = cellText();
        if (text.isEmpty()) {
            m_pendingEmpty += m_cellRepeat;
            return;
        }
        m_column += m_pendingEmpty;
        m_pendingEmpty = 0;
        for (qint64 i = 0; i < m_cellRepeat && m_column < kMaxColumns; ++i)
            m_row.set(int(m_column++), text);
    }

    const ZipArchive& m_zip;
    RowBuilder m_row;
    QXmlStreamReader m_xml;
    QString m_text, m_valueType, m_value, m_special;
    // The row number the next table-row element starts at; it grows by each row's repeat count,
    // empty rows included.
    qint64 m_nextRow = 1;
    qint64 m_rowRepeat = 1;
    qint64 m_cellRepeat = 1;
    qint64 m_column = 0;
    qint64 m_pendingEmpty = 0;
    // Elements open inside the first table, not counting skipped subtrees.
    int m_tableDepth = 0;
    int m_skipDepth = 0;
    // Paragraphs seen in the current cell; each after the first begins with a line break.
    int m_paragraphs = 0;
    bool m_inTable = false;
    bool m_seenTable = false;
    bool m_inCell = false;
    bool m_inParagraph = false;
};

}  // namespace

// A zip without content.xml is not an OpenDocument spreadsheet; only the first table of
// content.xml is read.
void readOds(const QString& path, const SheetRowHandler& onRow) {
    ZipArchive zip(path);
    const qint64 index = zip.find(QStringLiteral("content.xml"));
    if (index < 0)
        throwNotSpreadsheet(path);
    ContentParser(zip, onRow).run(index);
}

}  // namespace tv::sheet
