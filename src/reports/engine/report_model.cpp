/*
 * Implements the report model's computed parts: page size from format and orientation, the format
 * version a report needs, a blank starting report, name lookups, and the tables mapping band,
 * element and system value enums to file keys and German titles. The key functions supply the
 * names report_io writes; the FromKey functions match case-insensitively and report success
 * through a bool with an out-parameter, leaving it unchanged on failure. New band and element
 * names are the type key plus the first number not yet used.
 */
#include "reports/engine/report_model.h"

#include "reports/engine/expression.h"

namespace tv::report {

// Millimetres; landscape swaps the sides, e.g. A5 landscape gives 210 × 148.
QSizeF PageSetup::sizeMm() const {
    QSizeF s;
    switch (format) {
    case PageFormat::A4: s = QSizeF(210, 297); break;
    case PageFormat::A5: s = QSizeF(148, 210); break;
    case PageFormat::Letter: s = QSizeF(215.9, 279.4); break;
    }
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

// RichText is not among these types.
bool Element::isText() const {
    return type == ElementType::Label || type == ElementType::Field || type == ElementType::Text ||
           type == ElementType::SystemValue;
}

// Returns 2 as soon as a band or element has a condition, or a Text or RichText element contains a
// conditional placeholder or one placeholdersOf reports an error for; otherwise 1. A template
// whose only addition is a condition on one element is therefore saved as version 2.
int Report::formatVersionNeeded() const {
    for (const Band& b : bands) {
        if (!b.condition.isEmpty())
            return 2;
        for (const Element& e : b.elements) {
            if (!e.condition.isEmpty())
                return 2;
            if (e.type == ElementType::Text || e.type == ElementType::RichText)
                for (const Placeholder& p : placeholdersOf(e.text))
                    if (p.kind == Placeholder::Conditional || !p.error.isEmpty())
                        return 2;
        }
    }
    return 1;
}

// Three bands: page header with height 15, detail and page footer with 10 each; all other fields
// keep their defaults.
Report Report::blank() {
    Report r;
    Band header;
    header.type = BandType::PageHeader;
    header.name = QStringLiteral("Seitenkopf");
    header.height = 15;
    Band detail;
    detail.type = BandType::Detail;
    detail.name = QStringLiteral("Detail");
    detail.height = 10;
    Band footer;
    footer.type = BandType::PageFooter;
    footer.name = QStringLiteral("Seitenfuss");
    footer.height = 10;
    r.bands = {header, detail, footer};
    return r;
}

// Case-insensitive; the first match wins and -1 means no band has that name.
int Report::bandIndex(const QString& name) const {
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// With "detail1" and "Detail2" present, a Detail band gets "detail3", since bandIndex ignores
// case; the loop ends because there are only finitely many bands.
QString Report::uniqueBandName(BandType type) const {
    const QString stem = bandTypeKey(type);
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (bandIndex(name) < 0)
            return name;
    }
}

// Checks the name against the elements of all bands, so names are unique across the whole report,
// not just within one band.
QString Report::uniqueElementName(ElementType type) const {
    const QString stem = elementTypeKey(type);
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        bool used = false;
        for (const Band& b : bands)
            for (const Element& e : b.elements)
                used = used || e.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

namespace {

// order is the type's position in band order and differs from the table order: PageHeader is 0 and
// Title 1.
struct BandInfo {
    BandType type;
    const char* key;
    const char* title;
    int order;
};
const BandInfo bandInfos[] = {
    {BandType::Title, "title", "Titel", 1},
    {BandType::PageHeader, "pageHeader", "Seitenkopf", 0},
    {BandType::ColumnHeader, "columnHeader", "Spaltenkopf", 2},
    {BandType::GroupHeader, "groupHeader", "Gruppenkopf", 3},
    {BandType::Detail, "detail", "Detail", 4},
    {BandType::SubDetail, "subDetail", "Unterdetail", 5},
    {BandType::GroupFooter, "groupFooter", "Gruppenfuß", 6},
    {BandType::Summary, "summary", "Zusammenfassung", 7},
    {BandType::PageFooter, "pageFooter", "Seitenfuß", 8},
};

struct ElementInfo {
    ElementType type;
    const char* key;
    const char* title;
};
const ElementInfo elementInfos[] = {
    {ElementType::Label, "label", "Beschriftung"},
    {ElementType::Field, "field", "Datenfeld"},
    {ElementType::Text, "text", "Text mit Feldern"},
    {ElementType::RichText, "richText", "Formatierter Text"},
    {ElementType::Picture, "picture", "Bild"},
    {ElementType::Line, "line", "Linie"},
    {ElementType::Rectangle, "rectangle", "Rechteck"},
    {ElementType::SystemValue, "systemValue", "Systemwert"},
};

struct SystemInfo {
    SystemValue value;
    const char* key;
    const char* title;
};
const SystemInfo systemInfos[] = {
    {SystemValue::Date, "date", "Datum"},
    {SystemValue::Time, "time", "Uhrzeit"},
    {SystemValue::PageNumber, "page", "Seite"},
    {SystemValue::PageCount, "pageCount", "Seitenzahl"},
    {SystemValue::PageOfPages, "pageOfPages", "Seite x von y"},
};

} // namespace

// These keys are the band type attribute values in template files and the stems of new band names.
QString bandTypeKey(BandType t) {
    for (const BandInfo& i : bandInfos)
        if (i.type == t)
            return QLatin1String(i.key);
    return {};
}

bool bandTypeFromKey(const QString& key, BandType* t) {
    for (const BandInfo& i : bandInfos)
        if (key.compare(QLatin1String(i.key), Qt::CaseInsensitive) == 0) {
            *t = i.type;
            return true;
        }
    return false;
}

QString bandTypeTitle(BandType t) {
    for (const BandInfo& i : bandInfos)
        if (i.type == t)
            return QString::fromUtf8(i.title);
    return {};
}

// A type missing from the table returns 0, the same as PageHeader.
int bandTypeOrder(BandType t) {
    for (const BandInfo& i : bandInfos)
        if (i.type == t)
            return i.order;
    return 0;
}

QString elementTypeKey(ElementType t) {
    for (const ElementInfo& i : elementInfos)
        if (i.type == t)
            return QLatin1String(i.key);
    return {};
}

// The same keys are the element tag names that readBand recognises.
bool elementTypeFromKey(const QString& key, ElementType* t) {
    for (const ElementInfo& i : elementInfos)
        if (key.compare(QLatin1String(i.key), Qt::CaseInsensitive) == 0) {
            *t = i.type;
            return true;
        }
    return false;
}

QString elementTypeTitle(ElementType t) {
    for (const ElementInfo& i : elementInfos)
        if (i.type == t)
            return QString::fromUtf8(i.title);
    return {};
}

// The key is what the "value" attribute holds in template files; PageNumber's key is "page".
QString systemValueKey(SystemValue v) {
    for (const SystemInfo& i : systemInfos)
        if (i.value == v)
            return QLatin1String(i.key);
    return {};
}

bool systemValueFromKey(const QString& key, SystemValue* v) {
    for (const SystemInfo& i : systemInfos)
        if (key.compare(QLatin1String(i.key), Qt::CaseInsensitive) == 0) {
            *v = i.value;
            return true;
        }
    return false;
}

QString systemValueTitle(SystemValue v) {
    for (const SystemInfo& i : systemInfos)
        if (i.value == v)
            return QString::fromUtf8(i.title);
    return {};
}

} // namespace tv::report
