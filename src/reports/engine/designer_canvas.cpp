/*
 * A widget draws the report's bands one below another, each a grey caption strip over a white body
 * scaled from millimetres by pxPerMm, and paints their elements in place. A left press picks, in
 * this order, the selected element's resize handle, a band's bottom edge or the topmost element
 * under the cursor, and starts a drag on the model. Each move rebuilds a copy of the report and
 * passes it to dragTo. Release may carry an element into another band and ends the drag with an
 * undo name. Arrow keys nudge or resize the selection. Dropped field names become field elements.
 * Model signals resize and repaint the widget.
 */
#include "reports/engine/designer_canvas.h"

#include "reports/engine/text_measure.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextDocument>

namespace tv::report {

namespace {
// The drawn handle is this many pixels wide; a press hits a square of twice this size around the
// corner.
constexpr int handle = 6;   // px, the resize handle
// A press or hover this many pixels above or below a band body's bottom grabs its height.
constexpr int edgeGrip = 4; // px, the band's bottom edge
// Fine snapping rounds to 0.1 mm, otherwise to whole millimetres: 12.34 gives 12.3 or 12.
double snap(double mm, bool fine) { return fine ? std::round(mm * 10) / 10 : std::round(mm); }
} // namespace

DesignCanvas::DesignCanvas(DesignerModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("Bandflaeche"));
    setAccessibleName(QStringLiteral("Bänder"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    // Any report change may alter band heights or the page width, so the size is recomputed before
    // repainting.
    connect(model, &DesignerModel::reportChanged, this, [this] {
        updateSize();
        update();
    });
    connect(model, &DesignerModel::selectionChanged, this, qOverload<>(&QWidget::update));
    updateSize();
}

double DesignCanvas::pxPerMm() const { return logicalDpiX() / mmPerInch * m_zoom; }

void DesignCanvas::setZoom(double zoom) {
    // The zoom is kept between a quarter and six times the natural size.
    m_zoom = std::clamp(zoom, 0.25, 6.0);
    updateSize();
    update();
}

QSize DesignCanvas::sizeHint() const {
    const Report& r = m_model->report();
    double h = 0;
    for (const Band& b : r.bands)
        h += CaptionHeight + b.height * pxPerMm();
    // The height sums one caption strip and the scaled body of each band; 2 px of width and 40 px
    // of height are added as a margin.
    return QSize(int(r.page.contentWidth() * pxPerMm()) + 2, int(h) + 40);
}

// A fixed size makes the widget exactly as large as its bands, neither stretched nor squeezed by
// its container.
void DesignCanvas::updateSize() { setFixedSize(sizeHint()); }

// Walks the bands from the top, adding each caption and body, until the asked band is reached. An
// index out of range gives an empty rectangle.
QRectF DesignCanvas::bandBodyRect(int band) const {
    const Report& r = m_model->report();
    double y = 0;
    for (int i = 0; i < r.bands.size(); ++i) {
        const double h = r.bands.at(i).height * pxPerMm();
        if (i == band)
            return QRectF(0, y + CaptionHeight, r.page.contentWidth() * pxPerMm(), h);
        y += CaptionHeight + h;
    }
    return {};
}

QRectF DesignCanvas::elementRect(int band, int element) const {
    const QRectF body = bandBodyRect(band);
    // Element rectangles are stored in millimetres relative to their band's body, so only the
    // band's offset and the scale are applied.
    const QRectF& mm = m_model->report().bands.at(band).elements.at(element).rect;
    const double s = pxPerMm();
    return QRectF(body.left() + mm.x() * s, body.top() + mm.y() * s, mm.width() * s, mm.height() * s);
}

QPointF DesignCanvas::toMm(int band, QPointF pos) const {
    const QRectF body = bandBodyRect(band);
    return (pos - body.topLeft()) / pxPerMm();
}

int DesignCanvas::bandAt(QPointF pos) const {
    for (int i = 0; i < m_model->report().bands.size(); ++i) {
        const QRectF body = bandBodyRect(i);
        // A band's hit range covers its caption, its body and one pixel below; where two bands
        // touch, the earlier one wins.
        if (pos.y() >= body.top() - CaptionHeight && pos.y() < body.bottom() + 1)
            return i;
    }
    return -1;
}

// The text shown for an element in the designer. Fields show their name in brackets, rich text is
// reduced to plain text, and types not listed show nothing.
QString DesignCanvas::elementCaption(const Element& e) const {
    switch (e.type) {
    case ElementType::Label: return e.text;
    case ElementType::Field:
        if (e.aggregate == Aggregate::Count)
            return QStringLiteral("[@Anzahl(%1)]").arg(e.field);
        if (e.aggregate == Aggregate::Sum)
            return QStringLiteral("[@Summe(%1)]").arg(e.field);
        return QLatin1Char('[') + e.field + QLatin1Char(']');
    case ElementType::Text: return e.text;
    case ElementType::RichText: {
        QTextDocument doc;
        doc.setHtml(e.text);
        return doc.toPlainText();
    }
    case ElementType::SystemValue: return QStringLiteral("<%1>").arg(systemValueTitle(e.system));
    case ElementType::Picture: return QStringLiteral("Bild: %1").arg(e.field.isEmpty() ? e.file : e.field);
    default: return {};
    }
}

void DesignCanvas::paintElement(QPainter& p, const Element& e, const QRectF& r) const {
    const double s = pxPerMm();
    // A point is 1/72 inch, so this factor converts point widths to pixels at the current zoom.
    const double ptToPx = s * mmPerInch / 72.0;
    p.save();
    if (e.background.isValid())
        p.fillRect(r, e.background);
    switch (e.type) {
    case ElementType::Line: {
        // Pens are at least 1 px so thin lines stay visible when zoomed out.
        p.setPen(QPen(e.color, std::max(1.0, e.penWidth * ptToPx)));
        if (e.direction == LineDirection::Horizontal)
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        else if (e.direction == LineDirection::Vertical)
            p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        else
            p.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    case ElementType::Rectangle:
        // A pen width of zero draws no outline.
        p.setPen(e.penWidth > 0 ? QPen(e.color, std::max(1.0, e.penWidth * ptToPx)) : QPen(Qt::NoPen));
        p.drawRect(r);
        break;
    // A picture is not loaded; it gets a pale placeholder and then falls through to show its
    // caption text.
    case ElementType::Picture: p.fillRect(r, QColor(0xee, 0xee, 0xf4)); [[fallthrough]];
    default: {
        QFont f = makeFont(e.font, m_model->report().font);
        // The font's point size is multiplied by the zoom so text grows with the millimetre scale.
        f.setPointSizeF(f.pointSizeF() * m_zoom);
        p.setFont(f);
        p.setPen(e.type == ElementType::Picture ? QColor(Qt::darkGray) : e.color);
        int flags = e.wordWrap ? Qt::TextWordWrap : 0;
        flags |= e.halign == HAlign::Center  ? Qt::AlignHCenter
                 : e.halign == HAlign::Right ? Qt::AlignRight
                                             : Qt::AlignLeft;
        flags |= e.valign == VAlign::Center   ? Qt::AlignVCenter
                 : e.valign == VAlign::Bottom ? Qt::AlignBottom
                                              : Qt::AlignTop;
        // The clip reaches 1 px past the element so text cannot spill over its neighbours.
        p.setClipRect(r.adjusted(-1, -1, 1, 1));
        // Padding is stored in millimetres and converted at the current scale.
        p.drawText(r.adjusted(e.padding * s, e.padding * s, -e.padding * s, -e.padding * s), flags,
                   elementCaption(e));
        break;
    }
    }
    p.restore();
    // The frame is drawn after the clip is restored, so its edges are not cut off.
    if (e.frame.any()) {
        p.save();
        p.setPen(QPen(e.frame.color, std::max(1.0, e.frame.width * ptToPx)));
        if (e.frame.top)
            p.drawLine(r.topLeft(), r.topRight());
        if (e.frame.bottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        if (e.frame.left)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (e.frame.right)
            p.drawLine(r.topRight(), r.bottomRight());
        p.restore();
    }
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    const Report& r = m_model->report();
    const DesignSelection sel = m_model->selection();
    const double s = pxPerMm();
    for (int b = 0; b < r.bands.size(); ++b) {
        const Band& band = r.bands.at(b);
        const QRectF body = bandBodyRect(b);
        const QRectF caption(body.left(), body.top() - CaptionHeight, body.width(), CaptionHeight);
        // The caption is highlighted when the band itself, not one of its elements, is selected.
        p.fillRect(caption,
                   sel.band == b && sel.element < 0 ? QColor(0x3d, 0x7e, 0xdb) : QColor(0xd8, 0xdc, 0xe4));
        p.setPen(sel.band == b && sel.element < 0 ? Qt::white : Qt::black);
        QString text = bandTypeTitle(band.type);
        if (!band.dataset.isEmpty())
            text += QStringLiteral(": %1").arg(band.dataset);
        if (!band.expression.isEmpty())
            text += QStringLiteral(" (%1)").arg(band.expression);
        if (!band.master.isEmpty() && band.type == BandType::SubDetail)
            text += QStringLiteral(" zu %1").arg(band.master);
        QFont cf = font();
        cf.setPointSizeF(8);
        p.setFont(cf);
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);

        p.fillRect(body, Qt::white);
        // the grid: a light line every 5 mm, a darker one every 10 mm
        for (int mm = 5; mm < r.page.contentWidth(); mm += 5) {
            p.setPen(mm % 10 ? QColor(0xf0, 0xf0, 0xf0) : QColor(0xe0, 0xe0, 0xe6));
            p.drawLine(QPointF(body.left() + mm * s, body.top()),
                       QPointF(body.left() + mm * s, body.bottom()));
        }
        for (int mm = 5; mm < band.height; mm += 5) {
            p.setPen(mm % 10 ? QColor(0xf0, 0xf0, 0xf0) : QColor(0xe0, 0xe0, 0xe6));
            p.drawLine(QPointF(body.left(), body.top() + mm * s), QPointF(body.right(), body.top() + mm * s));
        }
        p.save();
        // Elements are clipped to their band's body, so one that overflows does not paint over the
        // next caption.
        p.setClipRect(body.adjusted(0, 0, 0, 1));
        for (int e = 0; e < band.elements.size(); ++e) {
            const QRectF er = elementRect(b, e);
            paintElement(p, band.elements.at(e), er);
            // Every element gets a dotted outline, so empty or invisible elements can still be
            // found and grabbed.
            p.setPen(QPen(QColor(0xa0, 0xa0, 0xb0), 0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(er);
        }
        p.restore();
        p.setPen(QColor(0x90, 0x90, 0x90));
        p.drawLine(body.bottomLeft(), body.bottomRight());
        // The selection is bounds-checked, since it may name an element index the band no longer
        // has.
        if (sel.band == b && sel.element >= 0 && sel.element < band.elements.size()) {
            const QRectF er = elementRect(b, sel.element);
            p.setPen(QPen(QColor(0x1e, 0x5b, 0xc6), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(er);
            p.fillRect(QRectF(er.right() - handle / 2.0, er.bottom() - handle / 2.0, handle, handle),
                       QColor(0x1e, 0x5b, 0xc6));
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    // Taking focus lets the arrow and Delete keys act on what was just clicked.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    const int band = bandAt(pos);
    // A click outside every band clears the selection.
    if (band < 0) {
        m_model->select(-1);
        return;
    }
    const Report& r = m_model->report();
    const DesignSelection sel = m_model->selection();
    m_pressPos = pos;
    m_dragBand = band;
    // the handle of the selected element
    if (sel.band >= 0 && sel.element >= 0) {
        const QRectF er = elementRect(sel.band, sel.element);
        if (QRectF(er.right() - handle, er.bottom() - handle, 2 * handle, 2 * handle).contains(pos)) {
            m_drag = Drag::Resize;
            m_dragBand = sel.band;
            m_startRect = r.bands.at(sel.band).elements.at(sel.element).rect;
            m_model->beginDrag();
            return;
        }
    }
    const QRectF body = bandBodyRect(band);
    // The bottom edge is tested before the elements, so an element touching the edge cannot be
    // grabbed there.
    if (std::abs(pos.y() - body.bottom()) <= edgeGrip) {
        m_model->select(band);
        m_drag = Drag::BandHeight;
        m_startHeight = r.bands.at(band).height;
        m_model->beginDrag();
        return;
    }
    // A click on the caption does not search the elements and selects the band.
    if (pos.y() >= body.top()) {
        const QList<Element>& elements = r.bands.at(band).elements;
        // The search runs backwards because later elements are painted on top; each gets 2 px of
        // slack around its rectangle.
        for (int e = int(elements.size()) - 1; e >= 0; --e) {
            if (elementRect(band, e).adjusted(-2, -2, 2, 2).contains(pos)) {
                m_model->select(band, e);
                m_drag = Drag::Move;
                m_startRect = elements.at(e).rect;
                m_model->beginDrag();
                return;
            }
        }
    }
    // A press on empty band area selects the band.
    m_model->select(band);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (m_drag == Drag::None) {
        const int band = bandAt(pos);
        const bool onEdge = band >= 0 && std::abs(pos.y() - bandBodyRect(band).bottom()) <= edgeGrip;
        setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // Holding Alt snaps to 0.1 mm instead of whole millimetres.
    const bool fine = event->modifiers() & Qt::AltModifier;
    // The offset is measured from the press and applied to the starting values, so snapping never
    // accumulates over many moves.
    const QPointF delta = (pos - m_pressPos) / pxPerMm();
    // The model gets a whole edited copy of the report, not changes made in place.
    Report r = m_model->report();
    DesignSelection sel = m_model->selection();
    switch (m_drag) {
    case Drag::Move: {
        QRectF& rect = r.bands[sel.band].elements[sel.element].rect;
        // Positions are kept at zero or more, so an element cannot be dragged past its band's top
        // or left.
        rect.moveTo(std::max(0.0, snap(m_startRect.x() + delta.x(), fine)),
                    std::max(0.0, snap(m_startRect.y() + delta.y(), fine)));
        break;
    }
    case Drag::Resize: {
        QRectF& rect = r.bands[sel.band].elements[sel.element].rect;
        rect.setWidth(std::max(0.0, snap(m_startRect.width() + delta.x(), fine)));
        rect.setHeight(std::max(0.0, snap(m_startRect.height() + delta.y(), fine)));
        break;
    }
    case Drag::BandHeight:
        // The band was selected on press, so the selection names the band being resized; its
        // height stays at least 1 mm.
        r.bands[sel.band].height = std::max(1.0, snap(m_startHeight + delta.y(), fine));
        break;
    case Drag::None: break;
    }
    m_model->dragTo(r, sel);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    // The drag state is reset before the model is told, so any event arriving during endDrag
    // starts fresh.
    m_drag = Drag::None;
    if (drag == Drag::Move) {
        // dropped over another band: the element moves into it
        const DesignSelection sel = m_model->selection();
        const int target = bandAt(event->position());
        // The element changes band only when it is released over another band's body, not its
        // caption.
        if (target >= 0 && target != sel.band && event->position().y() >= bandBodyRect(target).top()) {
            Report r = m_model->report();
            Element e = r.bands[sel.band].elements.takeAt(sel.element);
            // The element keeps its place on screen: its current pixel corner is converted into
            // the target band's millimetres and rounded to whole millimetres.
            const QPointF topLeft = toMm(target, elementRect(sel.band, sel.element).topLeft());
            e.rect.moveTo(std::max(0.0, std::round(topLeft.x())), std::max(0.0, std::round(topLeft.y())));
            r.bands[target].elements.append(e);
            // The moved element is appended last, so the selection follows it to the end of the
            // target band's list.
            m_model->dragTo(r, DesignSelection{target, int(r.bands[target].elements.size()) - 1});
        }
    }
    // The undo entry is named after the kind of drag that ended.
    m_model->endDrag(drag == Drag::Move     ? QStringLiteral("Element verschieben")
                     : drag == Drag::Resize ? QStringLiteral("Elementgröße ändern")
                                            : QStringLiteral("Bandhöhe ändern"));
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    const DesignSelection sel = m_model->selection();
    // Ctrl makes steps of 0.1 mm, and Shift resizes instead of moving.
    const double step = (event->modifiers() & Qt::ControlModifier) ? 0.1 : 1.0;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete: m_model->removeSelected(); return;
    case Qt::Key_Tab:
    // Tab and every other key are passed on, so focus can still leave the canvas.
    case Qt::Key_Backtab: QWidget::keyPressEvent(event); return;
    default: QWidget::keyPressEvent(event); return;
    }
    if (sel.element >= 0) {
        if (resize)
            m_model->resizeSelected(dx, dy);
        else
            m_model->moveSelected(dx, dy);
    } else if (sel.band >= 0 && resize && dy != 0) {
        m_model->edit(
            QStringLiteral("Bandhöhe ändern"),
            [&](Report& r) { r.bands[sel.band].height = std::max(1.0, r.bands[sel.band].height + dy); }, 3);
    }
    event->accept();
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry a field name are accepted.
    if (event->mimeData()->hasFormat(QLatin1String(FieldMimeType)))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
    // The drop is allowed only while the cursor is over a band.
    if (event->mimeData()->hasFormat(QLatin1String(FieldMimeType)) && bandAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event) {
    const int band = bandAt(event->position());
    if (band < 0)
        return;
    const QString field = QString::fromUtf8(event->mimeData()->data(QLatin1String(FieldMimeType)));
    QPointF mm = toMm(band, event->position());
    // The drop point is rounded to whole millimetres and kept at zero or more, so a drop on a
    // caption lands at the top of its band.
    mm = QPointF(std::max(0.0, std::round(mm.x())), std::max(0.0, std::round(mm.y())));
    m_model->addElement(band, ElementType::Field, mm, field);
    event->acceptProposedAction();
}

} // namespace tv::report
