#pragma once
// The template model of a banded report: page, bands, elements.
// Lengths are millimetres, font sizes points.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tv::report {

enum class PageFormat { A4, A5, Letter };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    PageFormat format = PageFormat::A4;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 20, marginTop = 15, marginRight = 15, marginBottom = 15;

    QSizeF sizeMm() const; // the sheet, oriented
    double contentWidth() const { return sizeMm().width() - marginLeft - marginRight; }
    bool operator==(const PageSetup&) const = default;
};

struct FontSpec {
    QString family;  // empty: the report's default family
    double size = 0; // points; 0: the report's default size
    bool bold = false, italic = false, underline = false;
    bool operator==(const FontSpec&) const = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.5; // points
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

enum class ElementType { Label, Field, Text, RichText, Picture, Line, Rectangle, SystemValue };

enum class SystemValue { Date, Time, PageNumber, PageCount, PageOfPages };
enum class Aggregate { None, Count, Sum };
enum class PictureScale { Fit, Stretch, None };
enum class LineDirection { Horizontal, Vertical, Diagonal };

struct Element {
    ElementType type = ElementType::Label;
    QString name;
    QRectF rect;   // mm, relative to the band's top left corner
    QString text;  // label text, text with [placeholders], rich text (HTML)
    QString field; // field or picture field: "t_bew.bew_nachname"
    QString file;  // picture file (relative paths: the template's directory)
    SystemValue system = SystemValue::Date;
    Aggregate aggregate = Aggregate::None; // a field element's count or sum
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    Frame frame;
    QColor color = Qt::black;
    QColor background;     // invalid: transparent
    double padding = 0;    // mm inside the frame
    double penWidth = 0.5; // points, line and rectangle
    LineDirection direction = LineDirection::Horizontal;
    PictureScale scale = PictureScale::Fit;
    bool canGrow = false; // text grows downwards, pushing what lies below
    bool wordWrap = true;
    bool printIfEmpty = true; // false: an empty value removes its strip
    QString condition;        // printed only when it holds (condition.h); empty: always
    bool operator==(const Element&) const = default;

    bool isText() const; // produces text (label, field, text, system value)
};

enum class BandType {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetail,
    GroupFooter,
    Summary,
    PageFooter
};

struct FieldLink {
    QString field;       // field of the sub-detail's dataset
    QString masterField; // field of the master's dataset
    bool operator==(const FieldLink&) const = default;
};

struct Band {
    BandType type = BandType::Detail;
    QString name;
    double height = 10;     // mm
    QString dataset;        // detail, sub-detail
    QString master;         // sub-detail: dataset of its master
    QList<FieldLink> links; // sub-detail: equality with the master's row
    QString expression;     // group header/footer: "[t_bew.wk_nr]" or "t_bew.wk_nr"
    QString dataBand;       // group header/footer: name of its data band (empty: the first)
    bool keepTogether = false;
    bool startNewPage = false;
    bool printIfEmpty = false;    // data band: print once when the dataset has no row
    bool printOnFirstPage = true; // page header/footer
    bool printOnLastPage = true;  // page footer
    bool everyPage = true;        // column header: repeat on every page
    bool repeatOnNewPage = false; // detail with sub-details: repeated above its rows on a new page
    QString condition;            // printed only when it holds (condition.h); empty: always
    QList<Element> elements;
    bool operator==(const Band&) const = default;

    bool isDataBand() const { return type == BandType::Detail || type == BandType::SubDetail; }
};

struct Report {
    // Version 2 added conditions; a file without them is written as version 1,
    // so older programs still read it.
    static constexpr int FormatVersion = 2;

    QString title;
    PageSetup page;
    FontSpec font{QStringLiteral("DejaVu Sans"), 10}; // default font
    bool printIfEmpty = true;                         // false: no page when every data band is empty
    QList<Band> bands;
    bool operator==(const Report&) const = default;

    // The lowest format version that holds everything this report uses.
    int formatVersionNeeded() const;
    // The new, empty report the designer starts with.
    static Report blank();
    int bandIndex(const QString& name) const;
    QString uniqueBandName(BandType type) const;
    QString uniqueElementName(ElementType type) const;
};

// German display names and the names used in the file.
QString bandTypeKey(BandType t);
bool bandTypeFromKey(const QString& key, BandType* t);
QString bandTypeTitle(BandType t); // "Detail", "Seitenkopf", …
QString elementTypeKey(ElementType t);
bool elementTypeFromKey(const QString& key, ElementType* t);
QString elementTypeTitle(ElementType t);
QString systemValueKey(SystemValue v);
bool systemValueFromKey(const QString& key, SystemValue* v);
QString systemValueTitle(SystemValue v);

// The position bands of a type take in the designer and in the file.
int bandTypeOrder(BandType t);

} // namespace tv::report
