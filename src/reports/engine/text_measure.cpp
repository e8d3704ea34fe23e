/*
 * Measures text in millimetres on a fixed measuring device instead of a screen. MeasureDevice is a
 * single A4 paint device at Dpi resolution that every font metric, text layout and document layout
 * here uses, so the results do not depend on the screen's settings. makeFont builds a QFont from
 * an element's FontSpec, falling back to the report's defaults. breakLines and richTextHeight lay
 * text out in device units and convert the results back to millimetres.
 */
#include "reports/engine/text_measure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextLayout>

namespace tv::report {

MeasureDevice* MeasureDevice::instance() {
    // Created on first use and shared by every measurement.
    static MeasureDevice device;
    return &device;
}

// Reports an A4 sheet, with pixel sizes derived from the millimetres by mmToMeasure and the same
// Dpi in every direction. Any metric not listed gives 0.
int MeasureDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth: return int(mmToMeasure(210));
    case PdmHeight: return int(mmToMeasure(297));
    case PdmWidthMM: return 210;
    case PdmHeightMM: return 297;
    case PdmNumColors: return 0x7fffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return Dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

QFont makeFont(const FontSpec& wanted, const FontSpec& dflt) {
    QFont f;
    // The family is taken from the element, then from the report default, then "DejaVu Sans". Any
    // family that is not DejaVu also gets DejaVu Sans as its fallback.
    const QString family = !wanted.family.isEmpty() ? wanted.family
                           : !dflt.family.isEmpty() ? dflt.family
                                                    : QStringLiteral("DejaVu Sans");
    QStringList families{family};
    if (!family.startsWith(QLatin1String("DejaVu")))
        families << QStringLiteral("DejaVu Sans");
    f.setFamilies(families);
    f.setPointSizeF(wanted.size > 0 ? wanted.size : dflt.size > 0 ? dflt.size : 10);
    // The default's style applies only when the element's FontSpec is entirely default. An element
    // with size 12 under a bold default is therefore not bold.
    f.setBold(wanted.bold || (wanted == FontSpec() && dflt.bold));
    f.setItalic(wanted.italic || (wanted == FontSpec() && dflt.italic));
    f.setUnderline(wanted.underline || (wanted == FontSpec() && dflt.underline));
    // Without hinting, glyph widths follow the font outlines rather than the device's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

TextMetrics textMetrics(const QFont& font) {
    const QFontMetricsF fm(font, MeasureDevice::instance());
    return TextMetrics{measureToMm(fm.lineSpacing()), measureToMm(fm.ascent())};
}

namespace {

// A paragraph is laid out in windows of this many characters: QTextLayout's work on one
// paragraph grows faster than its length, a window's does not.
constexpr qsizetype kLayoutWindow = 4096;
// A line that is not wrapped shows no more than this on any sheet.
constexpr qsizetype kMaxUnwrappedLine = 2000;

void appendLine(QList<TextLine>& lines, QStringView piece, bool justify) {
    // A break at a word boundary leaves the space at the end of the line; it is trimmed so it
    // counts neither for alignment nor for justification.
    while (piece.endsWith(QLatin1Char(' ')))
        piece.chop(1);
    lines.append(TextLine{piece.toString(), justify});
}

void breakParagraph(QStringView para, const QFont& font, double width, bool justify, int maxLines,
                    QList<TextLine>& lines) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qsizetype start = 0;
    // Each window is laid out on its own, up to 4096 characters. The start of its last line
    // becomes the start of the next window, so that line is broken again with the text that
    // follows. For example, if a window yields 60 lines, 59 are kept. In the paragraph's final
    // window, or when a window gives only one line, every line is kept and start moves past the
    // window.
    while (start < para.size() && lines.size() < maxLines) {
        qsizetype length = std::min(kLayoutWindow, para.size() - start);
        const bool last = start + length >= para.size();
        // A surrogate pair is kept whole by ending the window one unit early.
        if (!last && para[start + length - 1].isHighSurrogate())
            --length; // never split a character
        QTextLayout layout(para.mid(start, length).toString(), font, MeasureDevice::instance());
        layout.setTextOption(option);
        layout.beginLayout();
        QList<std::pair<int, int>> spans; // start and length within the window
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // width is already in device units, so the breaks match the measuring device.
            line.setLineWidth(width);
            spans.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        // The window's last line may go on beyond it: it is laid out again with the next window.
        const qsizetype keep = !last && spans.size() > 1 ? spans.size() - 1 : spans.size();
        for (qsizetype k = 0; k < keep && lines.size() < maxLines; ++k)
            appendLine(lines, para.mid(start + spans[k].first, spans[k].second), justify);
        start += keep < spans.size() ? qsizetype(spans[keep].first) : length;
    }
}

} // namespace

QList<TextLine> breakLines(const QString& text, const QFont& font, double widthMm, bool wrap, bool justify,
                           int maxLines) {
    QList<TextLine> lines;
    // CR LF and lone CR become LF, and each LF starts a paragraph. For example, "a\r\nb\rc" gives
    // three paragraphs, and empty text gives one empty line.
    const QStringList paragraphs = QString(text)
                                       .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                       .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                       .split(QLatin1Char('\n'));
    // A zero or negative width is raised to 0.1 mm, so the layout always gets a positive line
    // width.
    const double width = mmToMeasure(std::max(widthMm, 0.1));
    for (const QString& para : paragraphs) {
        if (lines.size() >= maxLines)
            break;
        // An unwrapped or empty paragraph gives exactly one line, cut to 2000 characters.
        if (!wrap || para.isEmpty()) {
            lines.append(TextLine{para.left(kMaxUnwrappedLine), false});
            continue;
        }
        const qsizetype first = lines.size();
        breakParagraph(para, font, width, justify, maxLines, lines);
        if (lines.size() > first)
            lines.last().justify = false; // the last line of a paragraph stays ragged
    }
    return lines;
}

double richTextHeight(const QString& html, const QFont& font, double widthMm) {
    // The margin is 0, so the height covers the content only. The width and the result are
    // converted between millimetres and device units.
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(MeasureDevice::instance());
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(mmToMeasure(widthMm));
    return measureToMm(doc.size().height());
}

} // namespace tv::report
