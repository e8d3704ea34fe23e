/*
 * Converts a Report to and from the XML template format, and loads and saves template files.
 * Writing walks the report, page, font, bands, and each band's links and elements, and emits an
 * attribute only when it differs from a default-constructed object or an explicit default, so the
 * reader must fall back to those same defaults when an attribute is absent. Reading is done by
 * Reader, which wraps one QXmlStreamReader and descends in the same order; every malformed value
 * ends in a ReportError naming the source file, while unknown child elements are skipped.
 * loadReport checks path, existence, file kind and size before handing the bytes to reportFromXml.
 */
#include "reports/engine/report_io.h"

#include "reports/engine/report_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tv::report {

namespace {

// Up to eight significant digits in shortest form, so 210 is written "210" and 12.5 as "12.5",
// without trailing zeros.
QString num(double v) { return QString::number(v, 'g', 8); }

QString pageFormatKey(PageFormat f) {
    switch (f) {
    case PageFormat::A4: return QStringLiteral("A4");
    case PageFormat::A5: return QStringLiteral("A5");
    case PageFormat::Letter: return QStringLiteral("Letter");
    }
    // Reached only for a value outside the listed enumerators; the empty attribute it produces is
    // read back as A4.
    return {};
}

// These keys match the choice tables in readElement, which compare case-insensitively.
QString halignKey(HAlign a) {
    switch (a) {
    case HAlign::Left: return QStringLiteral("left");
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    case HAlign::Justify: return QStringLiteral("justify");
    }
    return {};
}

QString valignKey(VAlign a) {
    switch (a) {
    case VAlign::Top: return QStringLiteral("top");
    case VAlign::Center: return QStringLiteral("center");
    case VAlign::Bottom: return QStringLiteral("bottom");
    }
    return {};
}

QString aggregateKey(Aggregate a) {
    switch (a) {
    case Aggregate::None: return QStringLiteral("none");
    case Aggregate::Count: return QStringLiteral("count");
    case Aggregate::Sum: return QStringLiteral("sum");
    }
    return {};
}

QString scaleKey(PictureScale s) {
    switch (s) {
    case PictureScale::Fit: return QStringLiteral("fit");
    case PictureScale::Stretch: return QStringLiteral("stretch");
    case PictureScale::None: return QStringLiteral("none");
    }
    return {};
}

QString directionKey(LineDirection d) {
    switch (d) {
    case LineDirection::Horizontal: return QStringLiteral("horizontal");
    case LineDirection::Vertical: return QStringLiteral("vertical");
    case LineDirection::Diagonal: return QStringLiteral("diagonal");
    }
    return {};
}

// Opaque colours are written as #rrggbb and others as #aarrggbb, e.g. red at alpha 128 becomes
// #80ff0000; QColor::fromString in the reader accepts both forms.
QString colorKey(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Omits the attribute when it equals dflt, so the reader must use the same default for that name;
// otherwise an omitted value would load differently.
void writeBool(QXmlStreamWriter& w, const char* name, bool value, bool dflt) {
    if (value != dflt)
        w.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Empty strings are omitted; the reader's attr() returns an empty string for a missing attribute,
// so empty and absent load the same.
void writeText(QXmlStreamWriter& w, const char* name, const QString& value) {
    if (!value.isEmpty())
        w.writeAttribute(QLatin1String(name), value);
}

// A font equal to a default FontSpec writes no element at all. Size is written only when positive,
// and readFont reads a missing size as 0.
void writeFont(QXmlStreamWriter& w, const FontSpec& f) {
    if (f == FontSpec())
        return;
    w.writeEmptyElement(QStringLiteral("font"));
    writeText(w, "family", f.family);
    if (f.size > 0)
        w.writeAttribute(QStringLiteral("size"), num(f.size));
    writeBool(w, "bold", f.bold, false);
    writeBool(w, "italic", f.italic, false);
    writeBool(w, "underline", f.underline, false);
}

void writeElement(QXmlStreamWriter& w, const Element& e) {
    // A default Element supplies the comparison values; readElement starts each field from the
    // same defaults.
    const Element d;
    w.writeStartElement(elementTypeKey(e.type));
    writeText(w, "name", e.name);
    // Position and size are always written, whatever their value.
    w.writeAttribute(QStringLiteral("x"), num(e.rect.x()));
    w.writeAttribute(QStringLiteral("y"), num(e.rect.y()));
    w.writeAttribute(QStringLiteral("width"), num(e.rect.width()));
    w.writeAttribute(QStringLiteral("height"), num(e.rect.height()));
    writeText(w, "field", e.field);
    writeText(w, "file", e.file);
    // Written for SystemValue elements even when it equals the default; readElement parses "value"
    // on any element type.
    if (e.type == ElementType::SystemValue)
        w.writeAttribute(QStringLiteral("value"), systemValueKey(e.system));
    if (e.aggregate != d.aggregate)
        w.writeAttribute(QStringLiteral("aggregate"), aggregateKey(e.aggregate));
    if (e.halign != d.halign)
        w.writeAttribute(QStringLiteral("halign"), halignKey(e.halign));
    if (e.valign != d.valign)
        w.writeAttribute(QStringLiteral("valign"), valignKey(e.valign));
    if (e.color != d.color)
        w.writeAttribute(QStringLiteral("color"), colorKey(e.color));
    // Written whenever valid rather than compared with d; readElement falls back to an invalid
    // QColor when it is absent.
    if (e.background.isValid())
        w.writeAttribute(QStringLiteral("background"), colorKey(e.background));
    if (e.padding != d.padding)
        w.writeAttribute(QStringLiteral("padding"), num(e.padding));
    // Pen width, direction and scale are written only for the element types listed here;
    // readElement reads them on any type, so other types keep the defaults.
    if ((e.type == ElementType::Line || e.type == ElementType::Rectangle) && e.penWidth != d.penWidth)
        w.writeAttribute(QStringLiteral("penWidth"), num(e.penWidth));
    if (e.type == ElementType::Line && e.direction != d.direction)
        w.writeAttribute(QStringLiteral("direction"), directionKey(e.direction));
    if (e.type == ElementType::Picture && e.scale != d.scale)
        w.writeAttribute(QStringLiteral("scale"), scaleKey(e.scale));
    writeBool(w, "canGrow", e.canGrow, d.canGrow);
    writeBool(w, "wordWrap", e.wordWrap, d.wordWrap);
    writeBool(w, "printIfEmpty", e.printIfEmpty, d.printIfEmpty);
    writeText(w, "condition", e.condition);
    writeFont(w, e.font);
    // The frame element appears only when frame.any() is true; its sides become a space-separated
    // list such as "left bottom", split again in readElement.
    if (e.frame.any()) {
        w.writeEmptyElement(QStringLiteral("frame"));
        QStringList sides;
        if (e.frame.left)
            sides << QStringLiteral("left");
        if (e.frame.top)
            sides << QStringLiteral("top");
        if (e.frame.right)
            sides << QStringLiteral("right");
        if (e.frame.bottom)
            sides << QStringLiteral("bottom");
        w.writeAttribute(QStringLiteral("sides"), sides.join(QLatin1Char(' ')));
        if (e.frame.width != d.frame.width)
            w.writeAttribute(QStringLiteral("width"), num(e.frame.width));
        if (e.frame.color != d.frame.color)
            w.writeAttribute(QStringLiteral("color"), colorKey(e.frame.color));
    }
    // Stored as a child element rather than an attribute; readElementText in the reader returns it
    // as character data.
    if (!e.text.isEmpty())
        w.writeTextElement(QStringLiteral("text"), e.text);
    w.writeEndElement();
}

// Type and height are always written, other fields only when set or changed. Links are written
// before elements, though readBand accepts both in any order.
void writeBand(QXmlStreamWriter& w, const Band& b) {
    const Band d;
    w.writeStartElement(QStringLiteral("band"));
    w.writeAttribute(QStringLiteral("type"), bandTypeKey(b.type));
    writeText(w, "name", b.name);
    w.writeAttribute(QStringLiteral("height"), num(b.height));
    writeText(w, "dataset", b.dataset);
    writeText(w, "master", b.master);
    writeText(w, "expression", b.expression);
    writeText(w, "dataBand", b.dataBand);
    writeBool(w, "keepTogether", b.keepTogether, d.keepTogether);
    writeBool(w, "startNewPage", b.startNewPage, d.startNewPage);
    writeBool(w, "printIfEmpty", b.printIfEmpty, d.printIfEmpty);
    writeBool(w, "printOnFirstPage", b.printOnFirstPage, d.printOnFirstPage);
    writeBool(w, "printOnLastPage", b.printOnLastPage, d.printOnLastPage);
    writeBool(w, "everyPage", b.everyPage, d.everyPage);
    writeBool(w, "repeatOnNewPage", b.repeatOnNewPage, d.repeatOnNewPage);
    writeText(w, "condition", b.condition);
    for (const FieldLink& l : b.links) {
        w.writeEmptyElement(QStringLiteral("link"));
        w.writeAttribute(QStringLiteral("field"), l.field);
        w.writeAttribute(QStringLiteral("masterField"), l.masterField);
    }
    for (const Element& e : b.elements)
        writeElement(w, e);
    w.writeEndElement();
}

// Reading ---------------------------------------------------------------

class Reader {
public:
    Reader(const QByteArray& xml, const QString& source) : m_xml(xml), m_source(source) {}

    Report read() {
        Report r;
        // Report font when the file has no font element; set before parsing so a font element
        // replaces it.
        r.font = FontSpec{QStringLiteral("DejaVu Sans"), 10};
        // Steps past the XML declaration, comments and whitespace up to the first start element.
        while (!m_xml.atEnd() && !m_xml.isStartElement())
            m_xml.readNext();
        // failXml never returns, so a parse error is reported in preference to the file-is-empty
        // message.
        if (m_xml.hasError() || !m_xml.isStartElement()) {
            if (m_xml.hasError())
                failXml();
            fail(QStringLiteral("Die Datei ist leer."));
        }
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("Die Datei ist keine Berichtsvorlage."));
        // A missing attribute gives an empty string and toInt fails, so an absent, non-numeric,
        // zero or negative version is refused.
        const QString versionText = attr("formatVersion");
        bool ok = false;
        const int version = versionText.toInt(&ok);
        if (!ok || version < 1)
            fail(QStringLiteral("Die Formatversion fehlt oder ist ungültig."));
        // Thrown directly rather than through fail, so the message carries both numbers, e.g.
        // formatVersion 5 against a lower Report::FormatVersion, instead of the general
        // cannot-be-read prefix.
        if (version > Report::FormatVersion)
            throw ReportError(
                QStringLiteral("Die Berichtsvorlage „%1“ wurde mit einer neueren Programmversion "
                               "erstellt (Formatversion %2; diese Version liest bis Version %3). "
                               "Bitte aktualisieren Sie das Programm.")
                    .arg(QDir::toNativeSeparators(m_source))
                    .arg(version)
                    .arg(Report::FormatVersion));
        r.title = attr("title");
        // The default true matches the default reportToXml passes to writeBool.
        r.printIfEmpty = boolean("printIfEmpty", true);
        // Visits only the direct children of report; each branch must consume its element up to
        // the end tag (skipCurrentElement, readFont, readBand), or the next call would descend
        // into that element's children.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("page")) {
                // Format names match case-insensitively, a missing format means A4, and any other
                // name is an error.
                const QString f = attr("format");
                if (f.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
                    r.page.format = PageFormat::A5;
                else if (f.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
                    r.page.format = PageFormat::Letter;
                else if (f.isEmpty() || f.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
                    r.page.format = PageFormat::A4;
                else
                    fail(QStringLiteral("Unbekanntes Papierformat „%1“.").arg(f));
                // Only the exact, case-sensitive "landscape" gives landscape; any other value, or
                // none, gives portrait.
                r.page.orientation = attr("orientation") == QLatin1String("landscape")
                                         ? Orientation::Landscape
                                         : Orientation::Portrait;
                // Absent margins keep the values the page model already holds.
                r.page.marginLeft = number("marginLeft", r.page.marginLeft);
                r.page.marginTop = number("marginTop", r.page.marginTop);
                r.page.marginRight = number("marginRight", r.page.marginRight);
                r.page.marginBottom = number("marginBottom", r.page.marginBottom);
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("font")) {
                r.font = readFont();
            } else if (name == QLatin1String("band")) {
                r.bands.append(readBand());
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // The loop above also ends on a parse error, which is only detected here.
        if (m_xml.hasError())
            failXml();
        return r;
    }

private:
    // Being [[noreturn]] lets fail end a value-returning function, as in boolean and choice.
    [[noreturn]] void fail(const QString& why) {
        throw ReportError(QStringLiteral("Die Berichtsvorlage „%1“ kann nicht gelesen werden: %2")
                              .arg(QDir::toNativeSeparators(m_source), why));
    }
    [[noreturn]] void failXml() {
        // Qt's own texts are English: the kind of error is told in German.
        const QString what = m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                 ? QStringLiteral("Die Datei endet mitten im Inhalt; sie ist unvollständig")
                                 : QStringLiteral("Der Inhalt ist kein gültiges XML");
        // Line and column are the stream reader's position where parsing stopped.
        fail(QStringLiteral("%1 (Zeile %2, Spalte %3). Speichern Sie die Vorlage im Designer neu oder "
                            "nehmen Sie die mitgelieferte.")
                 .arg(what)
                 .arg(m_xml.lineNumber())
                 .arg(m_xml.columnNumber()));
    }

    // A missing attribute yields an empty string, so empty and absent look the same; has() is used
    // where the difference matters.
    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    // Absent gives dflt; a present value that is not a number, e.g. "12mm" or an empty string, is
    // an error naming the attribute and line.
    double number(const char* name, double dflt) {
        if (!has(name))
            return dflt;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("Der Wert „%1“ von „%2“ ist keine Zahl (Zeile %3).")
                     .arg(attr(name), QLatin1String(name))
                     .arg(m_xml.lineNumber()));
        return v;
    }

    // Accepts only "true", "1", "false" and "0", case-sensitively, so "TRUE" is an error.
    bool boolean(const char* name, bool dflt) {
        if (!has(name))
            return dflt;
        const QString v = attr(name);
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("Der Wert „%1“ von „%2“ ist weder true noch false (Zeile %3).")
                 .arg(v, QLatin1String(name))
                 .arg(m_xml.lineNumber()));
    }

    // QColor::fromString reads both hex forms colorKey writes, as well as colour names.
    QColor color(const char* name, const QColor& dflt) {
        if (!has(name))
            return dflt;
        const QColor c = QColor::fromString(attr(name));
        if (!c.isValid())
            fail(QStringLiteral("Die Farbe „%1“ ist ungültig (Zeile %2).")
                     .arg(attr(name))
                     .arg(m_xml.lineNumber()));
        return c;
    }

    // Reads only the current element's attributes; a missing size becomes 0, which writeFont never
    // writes, so 0 stands for no size in both directions.
    FontSpec readFont() {
        FontSpec f;
        f.family = attr("family");
        f.size = number("size", 0);
        f.bold = boolean("bold", false);
        f.italic = boolean("italic", false);
        f.underline = boolean("underline", false);
        m_xml.skipCurrentElement();
        return f;
    }

    // Looks the attribute up in a key/value table, case-insensitively, first match wins:
    // halign="CENTER" gives HAlign::Center, an absent attribute gives dflt, and an unlisted word
    // is an error.
    template <typename T>
    T choice(const char* name, T dflt, std::initializer_list<std::pair<const char*, T>> options) {
        if (!has(name))
            return dflt;
        const QString v = attr(name);
        for (const auto& o : options)
            if (v.compare(QLatin1String(o.first), Qt::CaseInsensitive) == 0)
                return o.second;
        fail(QStringLiteral("Der Wert „%1“ von „%2“ ist unbekannt (Zeile %3).")
                 .arg(v, QLatin1String(name))
                 .arg(m_xml.lineNumber()));
    }

    // The band type is required and checked first; every other field falls back to a default
    // Band's value, the same defaults writeBand compares against.
    Band readBand() {
        Band b;
        if (!bandTypeFromKey(attr("type"), &b.type))
            fail(QStringLiteral("Unbekannte Bandart „%1“ (Zeile %2).")
                     .arg(attr("type"))
                     .arg(m_xml.lineNumber()));
        b.name = attr("name");
        b.height = number("height", b.height);
        b.dataset = attr("dataset");
        b.master = attr("master");
        b.expression = attr("expression");
        b.dataBand = attr("dataBand");
        b.keepTogether = boolean("keepTogether", b.keepTogether);
        b.startNewPage = boolean("startNewPage", b.startNewPage);
        b.printIfEmpty = boolean("printIfEmpty", b.printIfEmpty);
        b.printOnFirstPage = boolean("printOnFirstPage", b.printOnFirstPage);
        b.printOnLastPage = boolean("printOnLastPage", b.printOnLastPage);
        b.everyPage = boolean("everyPage", b.everyPage);
        b.repeatOnNewPage = boolean("repeatOnNewPage", b.repeatOnNewPage);
        b.condition = attr("condition");
        // Children may be link elements and element tags in any number and order; a tag that is no
        // element type key is skipped.
        while (m_xml.readNextStartElement()) {
            ElementType type;
            if (m_xml.name() == QLatin1String("link")) {
                // Missing field attributes of a link become empty strings.
                b.links.append(FieldLink{attr("field"), attr("masterField")});
                m_xml.skipCurrentElement();
            } else if (elementTypeFromKey(m_xml.name().toString(), &type)) {
                b.elements.append(readElement(type));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return b;
    }

    // The element type comes from the tag name; every other field starts from a default Element.
    Element readElement(ElementType type) {
        Element e;
        e.type = type;
        e.name = attr("name");
        // Each coordinate defaults to 0 when absent, though writeElement always writes all four.
        e.rect = QRectF(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
        e.field = attr("field");
        e.file = attr("file");
        // Checked on any element type, so an unknown "value" fails even on a Label.
        if (has("value") && !systemValueFromKey(attr("value"), &e.system))
            fail(QStringLiteral("Unbekannter Systemwert „%1“ (Zeile %2).")
                     .arg(attr("value"))
                     .arg(m_xml.lineNumber()));
        e.aggregate = choice<Aggregate>(
            "aggregate", e.aggregate,
            {{"none", Aggregate::None}, {"count", Aggregate::Count}, {"sum", Aggregate::Sum}});
        e.halign = choice<HAlign>("halign", e.halign,
                                  {{"left", HAlign::Left},
                                   {"center", HAlign::Center},
                                   {"right", HAlign::Right},
                                   {"justify", HAlign::Justify}});
        e.valign =
            choice<VAlign>("valign", e.valign,
                           {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}});
        e.color = color("color", e.color);
        // Absent means an invalid colour, matching writeElement, which writes a background only
        // when valid.
        e.background = color("background", QColor());
        e.padding = number("padding", e.padding);
        e.penWidth = number("penWidth", e.penWidth);
        e.direction = choice<LineDirection>("direction", e.direction,
                                            {{"horizontal", LineDirection::Horizontal},
                                             {"vertical", LineDirection::Vertical},
                                             {"diagonal", LineDirection::Diagonal}});
        e.scale = choice<PictureScale>(
            "scale", e.scale,
            {{"fit", PictureScale::Fit}, {"stretch", PictureScale::Stretch}, {"none", PictureScale::None}});
        e.canGrow = boolean("canGrow", e.canGrow);
        e.wordWrap = boolean("wordWrap", e.wordWrap);
        e.printIfEmpty = boolean("printIfEmpty", e.printIfEmpty);
        e.condition = attr("condition");
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("font")) {
                e.font = readFont();
            } else if (name == QLatin1String("frame")) {
                // Unnamed sides are turned off; duplicate or unknown words are ignored. Width and
                // color come from the frame element's own attributes, because the stream is now
                // positioned on it.
                const QStringList sides = attr("sides").split(QLatin1Char(' '), Qt::SkipEmptyParts);
                e.frame.left = sides.contains(QLatin1String("left"));
                e.frame.top = sides.contains(QLatin1String("top"));
                e.frame.right = sides.contains(QLatin1String("right"));
                e.frame.bottom = sides.contains(QLatin1String("bottom"));
                e.frame.width = number("width", e.frame.width);
                e.frame.color = color("color", e.frame.color);
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("text")) {
                // readElementText consumes the end tag itself, so no skipCurrentElement follows.
                e.text = m_xml.readElementText();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return e;
    }

    QXmlStreamReader m_xml;
    QString m_source;
};

} // namespace

// Each call uses a fresh Reader, so no parsing state carries over between calls.
Report reportFromXml(const QByteArray& xml, const QString& source) { return Reader(xml, source).read(); }

// The stamped version is the lowest the content needs, not Report::FormatVersion, so a report
// without conditions is written as version 1.
QByteArray reportToXml(const Report& r) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("formatVersion"), QString::number(r.formatVersionNeeded()));
    writeText(w, "title", r.title);
    writeBool(w, "printIfEmpty", r.printIfEmpty, true);
    // The page element is always written with all of its attributes, whatever their values.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("format"), pageFormatKey(r.page.format));
    w.writeAttribute(QStringLiteral("orientation"), r.page.orientation == Orientation::Landscape
                                                        ? QStringLiteral("landscape")
                                                        : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("marginLeft"), num(r.page.marginLeft));
    w.writeAttribute(QStringLiteral("marginTop"), num(r.page.marginTop));
    w.writeAttribute(QStringLiteral("marginRight"), num(r.page.marginRight));
    w.writeAttribute(QStringLiteral("marginBottom"), num(r.page.marginBottom));
    writeFont(w, r.font);
    for (const Band& b : r.bands)
        writeBand(w, b);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Report loadReport(const QString& path) {
    // Native separators are used only in messages; the path itself is used unchanged.
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        throw ReportError(QStringLiteral("Es wurde keine Berichtsvorlage angegeben."));
    QFileInfo info(path);
    if (!info.exists())
        throw ReportError(QStringLiteral("Die Berichtsvorlage „%1“ wurde nicht gefunden.").arg(shown));
    QFile f(path);
    // A device or pipe would be read without end; no template comes near the limit.
    constexpr qint64 maxTemplate = 32 * 1024 * 1024;
    // Checked before size and open so directories and devices are refused with their own message
    // instead of being read.
    if (!info.isFile())
        throw ReportError(QStringLiteral("Die Berichtsvorlage „%1“ ist keine gewöhnliche Datei.").arg(shown));
    // 32 MiB limit: a 40 MiB file is refused, and the message shows the limit as 32.
    if (info.size() > maxTemplate)
        throw ReportError(QStringLiteral("Die Berichtsvorlage „%1“ ist größer als %2 MB und damit keine "
                                         "Vorlage dieses Programms.")
                              .arg(shown)
                              .arg(maxTemplate / (1024 * 1024)));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Die Berichtsvorlage „%1“ kann nicht geöffnet werden: %2")
                              .arg(shown, fileErrorText(f)));
    // The raw path is passed on; Reader converts it to native separators for its own messages.
    return reportFromXml(f.readAll(), path);
}

void saveReport(const Report& report, const QString& path) {
    // An empty text from saveBytes counts as success; any other text is the reason put into the
    // message.
    const QString why = saveBytes(path, reportToXml(report));
    if (!why.isEmpty())
        throw ReportError(QStringLiteral("Die Berichtsvorlage „%1“ kann nicht gespeichert werden: %2")
                              .arg(QDir::toNativeSeparators(path), why));
}

} // namespace tv::report
