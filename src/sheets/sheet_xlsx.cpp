// .xlsx (Office Open XML workbooks): libzip and QXmlStreamReader, the sheet read in chunks.

#include "sheets/sheet_internal.h"
#include "sheets/sheet_xml.h"

#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <vector>

namespace tv::sheet {

namespace {

// Office Open XML writes characters that XML cannot hold as "_xHHHH_" (a carriage return as
// "_x000D_"); "_x005F_" escapes a literal underscore.
QString decodeEscapes(QString text) {
    // The early return skips any copy or scan for text that has no escape. Only text containing
    // "_x" is rebuilt.
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs seven characters from i: underscore, x, four hex digits and a closing
        // underscore, and `i + 6 < size` makes index i+6 valid. Example: "_x000D_" at i=0 reads
        // "000D" as 13, appends one character, and i moves on to the closing underscore so the
        // loop's ++ passes it.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            // When the four characters are not hex, the underscore is copied as it stands and
            // scanning resumes at the next character. So "_xZZZZ_" stays literal.
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// Qt's texts are English: the kind of error is told in German.
QString xmlErrorText(const QXmlStreamReader& xml) {
    // Only a premature end gets its own wording. Every other reader error is reported as invalid
    // XML, together with the line the reader stopped on.
    const QString what = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                             ? QStringLiteral("XML-Dokument endet vorzeitig")
                             : QStringLiteral("ungültiges XML");
    return QStringLiteral("%1 in Zeile %2").arg(what).arg(xml.lineNumber());
}

// Reads a part that is parsed whole; such parts are small in every real workbook.
QByteArray readWholePart(const ZipArchive& zip, qint64 index, const QString& part) {
    // Reads at most kMaxWholePart bytes. A result longer than that limit counts as too big, and
    // parts within the limit come back unchanged.
    const QByteArray data = zip.read(index, kMaxWholePart);
    if (data.size() > kMaxWholePart)
        throwBeyondLimit(zip.path(), QStringLiteral("Der Teil %1 ist größer als 64 MB.").arg(part));
    return data;
}

// Matches on the local name only, so a prefixed attribute such as r:id is found by "id". The first
// match wins, and a missing attribute gives a null QString.
QString attribute(const QXmlStreamReader& xml, QStringView localName) {
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == localName)
            return a.value().toString();
    }
    return QString();
}

// Parses an XML part held whole in memory; the callback sees every start element.
template <typename OnStart>
void parsePart(const ZipArchive& zip, const QString& part, const QByteArray& data, OnStart onStart) {
    // After a parse error the reader reports atEnd, so the loop stops. The hasError check below
    // then turns the error into a corrupt-file exception naming the part.
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            onStart(xml);
    }
    if (xml.hasError())
        throwCorrupt(zip.path(), QStringLiteral("%1: %2").arg(part, xmlErrorText(xml)));
}

// Resolves a relationship target against the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, QString target) {
    // A leading slash means relative to the package root. Dropping it gives the zip entry name.
    if (target.startsWith(u'/'))
        return target.mid(1);
    // Example: base "xl" and target "../docProps/app.xml" give ["xl"]; ".." removes "xl", and the
    // result is "docProps/app.xml". A ".." at the root is ignored, so the result never climbs
    // above it.
    QStringList parts = baseFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (p != u".") {
            parts.append(p);
        }
    }
    return parts.join(u'/');
}

// Relationships of one part, keyed two ways. byId serves lookups by relationship Id, and byType
// serves lookups by the last word of the relationship type.
struct Relationships {
    QHash<QString, QString> byId;   // id → resolved part name
    QHash<QString, QString> byType; // last word of the type ("sharedStrings") → part name
};

// For "xl/workbook.xml" the relationships part is "xl/_rels/workbook.xml.rels". For an empty
// partName, folder and file are both empty, which gives the package-level "_rels/.rels".
Relationships readRelationships(const ZipArchive& zip, const QString& partName) {
    Relationships rels;
    const qsizetype slash = partName.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : partName.left(slash);
    const QString file = partName.mid(slash + 1);
    const QString relsName = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             file + QStringLiteral(".rels");
    const qint64 index = zip.find(relsName);
    // A missing relationships part is not an error. The empty maps send callers to their default
    // part names.
    if (index < 0)
        return rels;
    parsePart(zip, relsName, readWholePart(zip, index, relsName), [&](QXmlStreamReader& xml) {
        if (xml.name() != u"Relationship")
            return;
        // External targets lie outside the package, so they are not resolved against the folder as
        // part names.
        if (attribute(xml, u"TargetMode") == u"External")
            return;
        const QString target = resolveTarget(folder, attribute(xml, u"Target"));
        const QString type = attribute(xml, u"Type");
        // A repeated Id replaces the earlier entry, because QHash::insert overwrites.
        rels.byId.insert(attribute(xml, u"Id"), target);
        const QString word = type.mid(type.lastIndexOf(u'/') + 1);
        // Unlike byId, byType keeps the first target met for each type word.
        if (!rels.byType.contains(word))
            rels.byType.insert(word, target);
    });
    return rels;
}

// Streams a large part through the XmlScanner. A part in UTF-16 (allowed, never seen in
// practice) is turned into UTF-8 first.
template <typename Handler>
void scanPart(const ZipArchive& zip, qint64 index, const QString& part, Handler& handler) {
    XmlScanner<Handler> scanner(handler);
    bool first = true, utf16 = false;
    QByteArray wide;
    // Both an XmlScanner failure and the handler's bad flag become a corrupt-file exception naming
    // the part. The check runs after every chunk, so parsing stops at the first problem.
    auto check = [&](bool ok) {
        if (!ok)
            throwCorrupt(zip.path(), QStringLiteral("%1: %2").arg(part, scanner.error()));
        if (handler.bad)
            throwCorrupt(zip.path(), QStringLiteral("%1: fehlerhafter Text").arg(part));
    };
    zip.stream(index, [&](const QByteArray& chunk) {
        if (first) {
            first = false;
            // Only the first chunk is checked for a byte-order mark. UTF-16 content is then
            // buffered whole rather than fed to the scanner, with the same size limit as whole
            // parts.
            utf16 = chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF");
        }
        if (utf16) {
            wide.append(chunk);
            if (wide.size() > kMaxWholePart)
                throwBeyondLimit(zip.path(), QStringLiteral("Der Teil %1 ist größer als 64 MB.").arg(part));
        } else
            check(scanner.feed(chunk));
    });
    if (utf16) {
        QStringDecoder decoder(wide.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        // The first two bytes of the buffer, the byte-order mark, choose the decoder: FF FE gives
        // little-endian, anything else big-endian. sliced(2) drops those bytes before decoding,
        // and the UTF-8 result is fed in one piece.
        check(scanner.feed(QString(decoder.decode(QByteArrayView(wide).sliced(2))).toUtf8()));
    }
    // finish reports problems that are only visible after the last chunk, for example input that
    // ends before the document is complete.
    check(scanner.finish());
}

// Collects the text of each si item in order. Rich-text runs inside one item concatenate into
// current, and the text of phonetic rPh runs is left out.
struct SharedStringsHandler {
    SharedStringsHandler(const QString& p, SharedStrings& s) : path(p), strings(s) {}
    const QString& path;
    SharedStrings& strings;
    std::string current;
    int phonetic = 0;
    bool inItem = false, inText = false, bad = false;

    void startElement(std::string_view name, const std::vector<XmlAttribute>& attrs, bool) {
        if (name == "t") {
            // Text counts only inside an si and at phonetic depth zero. Example:
            // <si><t>A</t><rPh><t>x</t></rPh></si> yields "A".
            inText = inItem && phonetic == 0;
        } else if (name == "si") {
            inItem = true;
            current.clear();
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "sst") {
            for (const XmlAttribute& a : attrs) {
                qint64 count = 0;
                // uniqueCount is only a reservation hint, used when below a million. The table
                // still grows with however many si elements actually appear.
                if (a.name == "uniqueCount" && parseInt(a.value, count) && count < 1'000'000)
                    strings.reserve(size_t(count));
            }
        }
    }
    void endElement(std::string_view name) {
        if (name == "t") {
            inText = false;
        } else if (name == "si") {
            // Escape decoding runs after XML entity decoding, so "_x000D_" in the stored text
            // becomes a carriage return.
            strings.add(decodeEscapes(cellTextOf(path, current)));
            inItem = false;
        } else if (name == "rPh") {
            --phonetic;
        }
    }
    void text(std::string_view raw, bool cdata) {
        if (!inText)
            return;
        if (cdata)
            current.append(raw);
        else if (!appendXmlText(current, raw))
            bad = true;
        // Checking after each text callback bounds memory before the item ends.
        if (current.size() > kMaxCellBytes)
            cellTextOf(path, current); // throws
    }
};

// Without a shared-strings part the table stays empty. Any cell of type "s" with a value then
// fails in cellText.
SharedStrings readSharedStrings(const ZipArchive& zip, const QString& part) {
    SharedStrings strings(zip.path());
    const qint64 index = zip.find(part);
    if (index < 0)
        return strings;
    SharedStringsHandler handler(zip.path(), strings);
    scanPart(zip, index, part, handler);
    return strings;
}

// Number format of every cell style (the s attribute of a cell indexes cellXfs).
std::vector<NumberFormat> readCellFormats(const ZipArchive& zip, const QString& part) {
    std::vector<NumberFormat> formats;
    const qint64 index = zip.find(part);
    if (index < 0)
        return formats;
    // Maps a numFmt id to its classified format. Lookups happen as each xf is read, so only numFmt
    // elements that appear earlier in the part take effect.
    QHash<int, NumberFormat> custom;
    bool inCellXfs = false;
    QXmlStreamReader xml(readWholePart(zip, index, part));
    // Excel knows some hundred number formats and 64,000 cell styles at most.
    constexpr qsizetype maxStyles = 65536;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"numFmt") {
                qint64 id = 0;
                if (parseInt(attribute(xml, u"numFmtId"), id))
                    custom.insert(int(id), classifyNumberFormat(attribute(xml, u"formatCode")));
            } else if (name == u"cellXfs") {
                inCellXfs = true;
            } else if (name == u"xf" && inCellXfs) {
                qint64 id = 0;
                // The parse result is not checked. Every xf is pushed regardless, so vector
                // positions stay aligned with cell style indexes.
                parseInt(attribute(xml, u"numFmtId"), id);
                const auto it = custom.constFind(int(id));
                formats.push_back(it != custom.constEnd() ? *it : builtinNumberFormat(int(id)));
                if (qsizetype(formats.size()) > maxStyles || custom.size() > maxStyles)
                    throwBeyondLimit(zip.path(), QStringLiteral("Sie enthält mehr als 65.536 Zellformate."));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        throwCorrupt(zip.path(), QStringLiteral("%1: %2").arg(part, xmlErrorText(xml)));
    return formats;
}

// "B12" → column 1; the row digits are ignored. -1 when there are no letters.
int columnOfReference(std::string_view ref) {
    // Example "AB7": A gives 1, then B gives 1*26+2 = 28, the digit stops the loop, and the result
    // is 27.
    int col = 0;
    size_t i = 0;
    for (; i < ref.size(); ++i) {
        const char c = ref[i];
        if (c >= 'A' && c <= 'Z')
            col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            col = col * 26 + (c - 'a' + 1);
        else
            break;
        // Capping inside the loop keeps long runs of letters from overflowing. The capped return
        // is kMaxColumns itself, without the minus one.
        if (col > kMaxColumns)
            return kMaxColumns;
    }
    // -1 for a reference without letters makes startCell fall back to the next column.
    return i == 0 ? -1 : col - 1;
}

// The rows of a worksheet part, cell by cell.
class SheetHandler {
public:
    SheetHandler(const ZipArchive& zip, const QString& part, const SharedStrings& strings,
                 const std::vector<NumberFormat>& formats, bool date1904, const SheetRowHandler& onRow,
                 SheetExtent& extent)
        : m_zip(zip), m_part(part), m_strings(strings), m_formats(formats), m_date1904(date1904),
          m_row(zip.path(), onRow), m_extent(extent) {}

    // A row still open when the scan ends is finished here, so its cells reach the row handler.
    void run(qint64 index) {
        scanPart(m_zip, index, m_part, *this);
        if (m_inRow)
            m_row.finish();
    }

    // Set when XML text cannot be decoded. scanPart's check reads it after each chunk and throws.
    bool bad = false;

    void startElement(std::string_view name, const std::vector<XmlAttribute>& attrs, bool) {
        if (name == "c") {
            startCell(attrs);
        } else if (name == "v") {
            m_inValue = m_inCell;
        } else if (name == "t") {
            // A t element carries the value only for inline-string cells, and only outside
            // phonetic runs. A t in any other cell is ignored.
            m_inValue = m_inCell && m_type == Type::Inline && m_phonetic == 0;
        } else if (name == "row") {
            startRow(attrs);
        } else if (name == "rPh") {
            ++m_phonetic;
        } else if (name == "dimension") {
            readDimension(attrs);
        }
    }

    void endElement(std::string_view name) {
        if (name == "c") {
            // A closing c without an open cell (m_inCell false) sets nothing.
            if (m_inCell)
                m_row.set(m_column, cellText());
            m_inCell = false;
        } else if (name == "v" || name == "t") {
            m_inValue = false;
        } else if (name == "row") {
            m_row.finish();
            m_inRow = false;
        } else if (name == "rPh") {
            --m_phonetic;
        }
    }

    void text(std::string_view raw, bool cdata) {
        if (!m_inValue)
            return;
        if (cdata)
            m_raw.append(raw);
        else if (!appendXmlText(m_raw, raw))
            bad = true;
        if (m_raw.size() > kMaxCellBytes)
            cellTextOf(m_zip.path(), m_raw); // throws
    }

private:
    // An explicit r wins; otherwise the row follows the previous one. Example: a row r="5"
    // followed by a row without r gives 6.
    int nextRowNumber(bool numbered, qint64 r) const {
        const qint64 row = numbered ? r : qint64(m_rowNumber) + 1;
        if (row > kMaxRows)
            throwBeyondLimit(m_zip.path(),
                             QStringLiteral("Das Tabellenblatt hat mehr als 1.048.576 Zeilen."));
        return int(row);
    }

    enum class Type { Number, Shared, Inline, String, Bool, Error, Date };

    // <dimension ref="A1:CR25"/>: the last row is the digits of the range's end.
    void readDimension(const std::vector<XmlAttribute>& attrs) {
        for (const XmlAttribute& a : attrs) {
            if (a.name != "ref")
                continue;
            std::string_view end = a.value;
            if (const size_t colon = end.find(':'); colon != std::string_view::npos)
                end = end.substr(colon + 1);
            const size_t digits = end.find_first_of("0123456789");
            qint64 row = 0;
            if (digits != std::string_view::npos && parseInt(end.substr(digits), row) && row >= 1 &&
                row <= kMaxRows)
                m_extent.declaredLastRow = int(row);
        }
    }

    void startRow(const std::vector<XmlAttribute>& attrs) {
        // A new row while one is still open finishes the old one first, so no cells are lost.
        if (m_inRow)
            m_row.finish();
        qint64 r = 0;
        bool numbered = false;
        for (const XmlAttribute& a : attrs) {
            if (a.name == "r")
                numbered = parseInt(a.value, r) && r >= 1;
        }
        m_rowNumber = nextRowNumber(numbered, r);
        m_row.begin(m_rowNumber);
        m_inRow = true;
        m_column = -1;
    }

    void startCell(const std::vector<XmlAttribute>& attrs) {
        if (!m_inRow) { // a cell outside a row: a row of its own
            m_rowNumber = nextRowNumber(false, 0);
            m_row.begin(m_rowNumber);
            m_inRow = true;
            m_column = -1;
        }
        m_inCell = true;
        // lastCellRow counts every c element, including cells that end up with no value.
        m_extent.lastCellRow = std::max(m_extent.lastCellRow, m_rowNumber);
        m_raw.clear();
        // Type and style reset for each cell. Without a t attribute, or with an unknown one, the
        // value is read as a number.
        m_type = Type::Number;
        m_style = 0;
        int column = -1;
        for (const XmlAttribute& a : attrs) {
            if (a.name == "r") {
                column = columnOfReference(a.value);
            } else if (a.name == "t") {
                const std::string_view t = a.value;
                if (t == "s")
                    m_type = Type::Shared;
                else if (t == "inlineStr")
                    m_type = Type::Inline;
                else if (t == "str")
                    m_type = Type::String;
                else if (t == "b")
                    m_type = Type::Bool;
                else if (t == "e")
                    m_type = Type::Error;
                else if (t == "d")
                    m_type = Type::Date;
            } else if (a.name == "s") {
                qint64 style = 0;
                // An index past the end of the cellXfs list leaves style 0.
                if (parseInt(a.value, style) && style < qint64(m_formats.size()))
                    m_style = size_t(style);
            }
        }
        // Without a usable r, cells count on from the previous one. Example: after "C5" a cell
        // with no r lands in column 3. m_column starts at -1, so the first such cell of a row is
        // column 0.
        m_column = column >= 0 ? column : m_column + 1;
    }

    QString rawText() const { return decodeEscapes(cellTextOf(m_zip.path(), m_raw)); }

    QString cellText() const {
        // A cell with no value is empty whatever its type, so no shared-string lookup is
        // attempted.
        if (m_raw.empty())
            return QString();
        switch (m_type) {
        case Type::Shared: {
            qint64 i = 0;
            // Example: value "3" with two shared strings fails the bounds test and throws.
            if (!parseInt(std::string_view(m_raw), i) || i >= qint64(m_strings.size()))
                throwCorrupt(m_zip.path(),
                             QStringLiteral("%1: Verweis auf einen fehlenden Text").arg(m_part));
            return m_strings.at(size_t(i));
        }
        case Type::Inline:
        case Type::String:
        case Type::Error: return rawText();
        // Any value other than "0" reads as true.
        case Type::Bool: return m_raw == "0" ? falseText() : trueText();
        case Type::Date: return formatIsoDateTime(rawText());
        case Type::Number: break;
        }
        double value = 0;
        // A value that is not a number is shown as its raw text.
        if (!parseDouble(std::string_view(m_raw), value))
            return rawText();
        // When there are no formats, 0 is not below the size, and the value is shown in general
        // format.
        if (m_style < m_formats.size())
            return formatNumber(value, m_formats[m_style], m_date1904);
        return formatGeneral(value);
    }

    const ZipArchive& m_zip;
    const QString m_part;
    const SharedStrings& m_strings;
    const std::vector<NumberFormat>& m_formats;
    const bool m_date1904;
    RowBuilder m_row;
    SheetExtent& m_extent;
    std::string m_raw;
    Type m_type = Type::Number;
    size_t m_style = 0;
    int m_rowNumber = 0;
    int m_column = -1;
    int m_phonetic = 0;
    bool m_inRow = false;
    bool m_inCell = false;
    bool m_inValue = false;
};

} // namespace

void readXlsx(const QString& path, const SheetRowHandler& onRow, SheetExtent& extent) {
    ZipArchive zip(path);

    // The package names its workbook part; almost always xl/workbook.xml.
    QString workbookPart = readRelationships(zip, QString()).byType.value(QStringLiteral("officeDocument"));
    // A target named there but absent from the zip also falls back to the default path.
    if (workbookPart.isEmpty() || zip.find(workbookPart) < 0)
        workbookPart = QStringLiteral("xl/workbook.xml");
    const qint64 workbookIndex = zip.find(workbookPart);
    if (workbookIndex < 0)
        throwNotSpreadsheet(path);

    bool date1904 = false;
    QString firstSheetId;
    parsePart(zip, workbookPart, readWholePart(zip, workbookIndex, workbookPart), [&](QXmlStreamReader& xml) {
        const QStringView name = xml.name();
        if (name == u"workbookPr") {
            const QString v = attribute(xml, u"date1904");
            date1904 = v == u"1" || v == u"true";
        } else if (name == u"sheet" && firstSheetId.isEmpty()) {
            // The local-name match picks up the r:id attribute, the relationship Id that the
            // workbook's relationships map to a part.
            firstSheetId = attribute(xml, u"id");
        }
    });
    if (firstSheetId.isEmpty())
        throwNoSheet(path);

    const Relationships rels = readRelationships(zip, workbookPart);
    const qsizetype slash = workbookPart.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : workbookPart.left(slash);
    const QString sheetPart = rels.byId.value(firstSheetId);
    const qint64 sheetIndex = sheetPart.isEmpty() ? -1 : zip.find(sheetPart);
    if (sheetIndex < 0)
        throwCorrupt(path, QStringLiteral("Das erste Tabellenblatt fehlt."));

    QString stringsPart = rels.byType.value(QStringLiteral("sharedStrings"));
    // Defaults resolve against the workbook's folder. For "xl/workbook.xml" that gives
    // "xl/sharedStrings.xml" and "xl/styles.xml".
    if (stringsPart.isEmpty())
        stringsPart = resolveTarget(folder, QStringLiteral("sharedStrings.xml"));
    QString stylesPart = rels.byType.value(QStringLiteral("styles"));
    if (stylesPart.isEmpty())
        stylesPart = resolveTarget(folder, QStringLiteral("styles.xml"));

    // Shared strings and formats are read completely before the sheet scan, because each cell is
    // turned into text as soon as it ends.
    const SharedStrings strings = readSharedStrings(zip, stringsPart);
    const std::vector<NumberFormat> formats = readCellFormats(zip, stylesPart);
    SheetHandler(zip, sheetPart, strings, formats, date1904, onRow, extent).run(sheetIndex);
}

} // namespace tv::sheet
