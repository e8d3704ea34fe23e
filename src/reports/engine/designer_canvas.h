#pragma once
// The designer's band canvas: the bands one below the other on a millimetre
// grid; elements are selected, moved and resized with the mouse (snapping to
// whole millimetres) or the keyboard (arrows move, Shift+arrows resize, Ctrl
// for tenths), Del deletes; fields dropped from the field tree become field
// elements.

#include "reports/engine/designer_model.h"

#include <QWidget>

namespace tv::report {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int CaptionHeight = 18;
    static constexpr const char* FieldMimeType = "application/x-tessavon-field";

    explicit DesignCanvas(DesignerModel* model, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double pxPerMm() const;

    // Geometry, for the mouse and for tests that drive the mouse.
    QRectF bandBodyRect(int band) const; // widget pixels
    QRectF elementRect(int band, int element) const;
    QPointF toMm(int band, QPointF widgetPos) const; // within the band's body
    int bandAt(QPointF pos) const;                   // body or caption; -1 outside

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    void updateSize();
    QString elementCaption(const Element& e) const;
    void paintElement(QPainter& p, const Element& e, const QRectF& r) const;

    DesignerModel* m_model;
    double m_zoom = 1.25;
    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QRectF m_startRect; // mm
    double m_startHeight = 0;
    int m_dragBand = -1;
};

} // namespace tv::report
