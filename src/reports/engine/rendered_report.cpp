/*
 * Paints one laid-out page on a QPainter by mapping each item's millimetre coordinates into the
 * target rectangle, and records a page as a QPicture through the same path. sx and sy, device
 * pixels per mm, come from the target against the page size, so a target of another aspect
 * stretches each axis on its own. Fonts, pen widths and rich text each need their own conversion,
 * because they are given in points or in the measuring device's units, not in mm. Painter state is
 * saved around the whole page.
 */
#include "reports/engine/rendered_report.h"

#include "reports/engine/text_measure.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace tv::report {

void RenderedReport::paintPage(QPainter& p, int index, const QRectF& target) const {
    // An out-of-range index or an empty page size paints nothing; the empty size would also divide
    // by zero below.
    if (index < 0 || index >= pages.size() || pageSize.isEmpty())
        return;
    QPaintDevice* device = p.device();
    const double sx = target.width() / pageSize.width(); // device px per mm
    const double sy = target.height() / pageSize.height();
    // Without a device, 72 dpi is assumed.
    const double deviceDpiY = device ? device->logicalDpiY() : 72;
    // fonts are given in points; the device turns points into its pixels,
    // the zoom of the target remains to be applied
    const double fontZoom = sy / (deviceDpiY / mmPerInch);
    // A point is a 72nd of an inch, so this converts pen widths in points to target pixels at the
    // vertical scale.
    const double ptToPx = sy * mmPerInch / 72.0;
    auto map = [&](const QPointF& mm) {
        return QPointF(target.left() + mm.x() * sx, target.top() + mm.y() * sy);
    };
    auto mapRect = [&](const QRectF& mm) { return QRectF(map(mm.topLeft()), map(mm.bottomRight())); };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& item : pages.at(index).items) {
        switch (item.kind) {
        case PageItem::Text: {
            QFont f = item.font;
            f.setPointSizeF(item.font.pointSizeF() * fontZoom);
            p.setFont(f);
            p.setPen(item.color);
            // Each text item is one laid-out line, so it is drawn as a single line, and glyphs
            // reaching past its rectangle are not cut.
            p.drawText(mapRect(item.rect), item.flags | Qt::TextSingleLine | Qt::TextDontClip, item.text);
            break;
        }
        case PageItem::RichText: {
            QTextDocument doc;
            // Rich text is laid out in MeasureDevice units, whatever the target device is, and
            // then scaled onto the target. Line breaks therefore depend only on the item's width
            // in mm.
            doc.documentLayout()->setPaintDevice(MeasureDevice::instance());
            doc.setDefaultFont(item.font);
            doc.setDocumentMargin(0);
            doc.setHtml(item.text);
            doc.setTextWidth(mmToMeasure(item.rect.width()));
            p.save();
            p.translate(map(item.rect.topLeft()));
            // Target pixels per measuring unit: pixels per mm divided by measuring units per mm,
            // taken separately for each axis.
            const double scale = sx / (MeasureDevice::Dpi / mmPerInch);
            p.scale(scale, sy / (MeasureDevice::Dpi / mmPerInch));
            const QRectF clip(0, 0, mmToMeasure(item.rect.width()), mmToMeasure(item.rect.height()));
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = clip;
            ctx.palette.setColor(QPalette::Text, item.color);
            // Rich text that lays out taller than the item is cut at its rectangle.
            p.setClipRect(clip);
            doc.documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        case PageItem::Line: {
            // A negative width becomes 0, which QPen draws as a cosmetic hairline. Flat caps end a
            // line exactly at its end points, so cut frame sides meet without overlap.
            QPen pen(item.color, std::max(item.penWidth * ptToPx, 0.0));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(map(item.line.p1()), map(item.line.p2()));
            break;
        }
        case PageItem::Rect: {
            // A rectangle with pen width 0 has no outline, only its fill if one is set.
            if (item.penWidth > 0) {
                QPen pen(item.color, item.penWidth * ptToPx);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
            } else {
                p.setPen(Qt::NoPen);
            }
            p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            p.drawRect(mapRect(item.rect));
            p.setBrush(Qt::NoBrush);
            break;
        }
        // The image is stretched to the item's rectangle; the renderer has already computed the
        // fitted or cut rectangle.
        case PageItem::Image: p.drawImage(mapRect(item.rect), item.image); break;
        }
    }
    p.restore();
}

QPicture RenderedReport::picture(int index) const {
    QPicture picture;
    QPainter p(&picture);
    // The target covers the whole sheet at the picture's own resolution. When its horizontal and
    // vertical dpi agree, fontZoom in paintPage comes out as 1.
    const double pxPerMm = picture.logicalDpiX() / mmPerInch;
    paintPage(p, index, QRectF(0, 0, pageSize.width() * pxPerMm, pageSize.height() * pxPerMm));
    p.end();
    return picture;
}

} // namespace tv::report
