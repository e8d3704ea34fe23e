#include "reports/engine/text_measure.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextLayout>

namespace tv::report {

MeasureDevice* MeasureDevice::instance() {
    static MeasureDevice device;
    return &device;
}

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
    const QString family = !wanted.family.isEmpty() ? wanted.family
                           : !dflt.family.isEmpty() ? dflt.family
                                                    : QStringLiteral("DejaVu Sans");
    QStringList families{family};
    if (!family.startsWith(QLatin1String("DejaVu")))
        families << QStringLiteral("DejaVu Sans");
    f.setFamilies(families);
    f.setPointSizeF(wanted.size > 0 ? wanted.size : dflt.size > 0 ? dflt.size : 10);
    f.setBold(wanted.bold || (wanted == FontSpec() && dflt.bold));
    f.setItalic(wanted.italic || (wanted == FontSpec() && dflt.italic));
    f.setUnderline(wanted.underline || (wanted == FontSpec() && dflt.underline));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

TextMetrics textMetrics(const QFont& font) {
    const QFontMetricsF fm(font, MeasureDevice::instance());
    return TextMetrics{measureToMm(fm.lineSpacing()), measureToMm(fm.ascent())};
}

QList<TextLine> breakLines(const QString& text, const QFont& font, double widthMm, bool wrap, bool justify) {
    QList<TextLine> lines;
    const QStringList paragraphs = QString(text)
                                       .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                       .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                       .split(QLatin1Char('\n'));
    const double width = mmToMeasure(std::max(widthMm, 0.1));
    for (const QString& para : paragraphs) {
        if (!wrap || para.isEmpty()) {
            lines.append(TextLine{para, false});
            continue;
        }
        QTextLayout layout(para, font, MeasureDevice::instance());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        const int first = int(lines.size());
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.append(TextLine{piece, justify});
        }
        layout.endLayout();
        if (lines.size() > first)
            lines.last().justify = false; // the last line of a paragraph stays ragged
    }
    return lines;
}

double richTextHeight(const QString& html, const QFont& font, double widthMm) {
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(MeasureDevice::instance());
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(mmToMeasure(widthMm));
    return measureToMm(doc.size().height());
}

} // namespace tv::report
