#pragma once
// A laid-out report: pages of positioned items (mm on the sheet), the rows of
// its data bands for the table exports, and the means to paint a page on any
// device (screen, printer, PDF, QPicture) at any scale.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace tv::report {

struct PageItem {
    enum Kind { Text, RichText, Line, Rect, Image };
    Kind kind = Text;
    QRectF rect;   // mm on the sheet; a text item is one line
    QLineF line;   // Line
    QString text;  // Text: the line; RichText: HTML
    QFont font;    // point size as printed
    int flags = 0; // Qt::Alignment (and Qt::TextJustificationForced)
    QColor color = Qt::black;
    QColor fill;         // Rect: invalid for none
    double penWidth = 0; // points; Rect: 0 for no outline
    QImage image;
    int band = -1; // index of the band the item came from
};

struct RenderedPage {
    QList<PageItem> items;
};

class RenderedReport {
public:
    QSizeF pageSize; // mm
    QList<RenderedPage> pages;
    QStringList columnHeader;      // texts of the column header band, left to right
    QList<QStringList> detailRows; // one per printed data band row: its texts
    QStringList warnings;          // unknown datasets, fields, pictures …
    QString title;

    int pageCount() const { return int(pages.size()); }

    // Paints page `index` so that the sheet fills `target` (device pixels of
    // the painter's device). Text stays text on vector devices.
    void paintPage(QPainter& painter, int index, const QRectF& target) const;
    // The page recorded as a QPicture at the picture's resolution.
    QPicture picture(int index) const;
};

} // namespace tv::report
