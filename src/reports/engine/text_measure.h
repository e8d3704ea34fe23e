#pragma once
// Text measurement at a fixed, high resolution so that the layout does not
// depend on the screen: every device then draws the same lines.

#include "reports/engine/report_model.h"

#include <QFont>
#include <QPaintDevice>
#include <QStringList>

#include <limits>

namespace tv::report {

// A paint device that only reports a resolution; fonts and text layouts are
// measured on it.
class MeasureDevice : public QPaintDevice {
public:
    static constexpr int Dpi = 1200;
    static MeasureDevice* instance();
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override;
};

constexpr double mmPerInch = 25.4;
inline double measureToMm(double px) { return px * mmPerInch / MeasureDevice::Dpi; }
inline double mmToMeasure(double mm) { return mm * MeasureDevice::Dpi / mmPerInch; }

// The QFont of a font description over the report default; DejaVu as the fallback.
QFont makeFont(const FontSpec& wanted, const FontSpec& dflt);

struct TextLine {
    QString text;
    bool justify = false; // a wrapped line inside a justified paragraph
};

struct TextMetrics {
    double lineHeight = 0; // mm
    double ascent = 0;     // mm
};

TextMetrics textMetrics(const QFont& font);
// Breaks text into lines no wider than widthMm (no breaking when !wrap), at most maxLines
// of them: an element that cannot grow needs no more lines than it shows. The work is
// linear in the length of the text, also for one paragraph of megabytes.
QList<TextLine> breakLines(const QString& text, const QFont& font, double widthMm, bool wrap, bool justify,
                           int maxLines = std::numeric_limits<int>::max());
// The height in mm that rich text (HTML) takes at the given width.
double richTextHeight(const QString& html, const QFont& font, double widthMm);

} // namespace tv::report
