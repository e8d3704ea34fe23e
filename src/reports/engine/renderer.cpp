/*
 * Lays a report template out onto pages in millimetres. A Renderer is built per call. Its
 * constructor checks the sub-detail links, parses every condition (throwing ReportError on one it
 * cannot read), and caches fonts, metrics, file pictures and the aggregates each band shows. run
 * then places title bands, the column header, each top-level data band with its groups and nested
 * sub-details, the summaries and the last footer, and finally replaces the page tokens. Each band
 * instance goes through layoutBand and then place, which splits it at the page end between atomic
 * pieces. Values come through the Renderer as EvalContext: m_evalBand chooses the dataset of
 * unqualified fields, and m_active holds the cursors of running data bands.
 */
#include "reports/engine/renderer.h"

#include "reports/engine/expression.h"
#include "reports/engine/report_error.h"
#include "reports/engine/text_measure.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

namespace tv::report {

namespace {

// Positions closer than 0.01 mm count as equal or touching in every comparison below.
constexpr double eps = 0.01; // mm

// Limits that keep a hostile or broken template or data value from taking the program
// down: the text of one element, the lines a growing element lays out, the nesting of
// sub-detail bands, and the size of a picture file.
constexpr qsizetype kMaxElementText = 100000;
constexpr int kMaxGrowingLines = 5000;
constexpr int kMaxBandDepth = 8;
// Checked against the file size before anything is read.
constexpr qint64 kMaxPictureFile = 32 * 1024 * 1024;

// cursorFor uses this when a dataset exists but has no current row, so all its fields and pictures
// read empty.
class EmptyCursor : public Cursor {
public:
    QStringList fieldNames() const override { return {}; }
    bool next() override { return false; }
    QString text(const QString&) const override { return {}; }
    QByteArray picture(const QString&) const override { return {}; }
};

// What the renderer keeps of each element between band instances.
struct ElementPrep {
    Condition condition;
    QFont font;
    TextMetrics metrics;
    QImage fileImage; // a picture from a file, loaded once
};

// One aggregate that a band shows. countRow adds each row of its dataset while a data band over
// that dataset runs, and resetAccumulators zeroes it when the band's scope restarts: the page
// footer on each page, group bands at each group. Aggregate, dataset, field and condition text
// together identify it.
struct Accumulator {
    Aggregate aggregate = Aggregate::None;
    QString dataset; // lower case
    QString field;
    QString conditionText; // a count of the rows for which `condition` holds
    Condition condition;
    double sum = 0;
    qint64 count = 0;
};

// One piece of a laid-out band. Atomic pieces move to the next page whole;
// the others (frames, backgrounds, vertical lines) may be cut.
struct Piece {
    // Band coordinates: 0 is the band's top.
    double top = 0, bottom = 0;
    bool atomic = true;
    QList<PageItem> items; // x on the sheet, y relative to the band's top
};

struct BandLayout {
    int band = -1;
    // A hidden layout has no pieces and height 0; place and placeDetail do nothing with it.
    bool hidden = false; // its condition does not hold
    double height = 0;
    bool keepTogether = false;
    QList<Piece> pieces;
    // Removed and hidden text elements still add their (possibly empty) value, so every instance
    // of a band gives the same number of cells.
    QStringList texts; // the text elements' values, in reading order
};

QString lower(const QString& s) { return s.toLower(); }

// The C locale is tried first and then German: "1.5" gives 1.5, "1,5" fails first and then gives
// 1.5, and "1.234,5" gives 1234.5. "1.234" is read as 1.234, because the first attempt already
// succeeds.
double parseNumber(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    double v = t.toDouble(ok);
    if (*ok)
        return v;
    static const QLocale german(QLocale::German, QLocale::Germany);
    v = german.toDouble(t, ok);
    return v;
}

// Whole numbers, within 1e-9, print without decimals and others with two decimals, a comma and no
// grouping: 3.0 gives "3" and 1234.5 gives "1234,50".
QString formatNumber(double v) {
    static QLocale german = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    if (std::abs(v - std::round(v)) < 1e-9)
        return german.toString(qint64(std::llround(v)));
    return german.toString(v, 'f', 2);
}

// Both rect and line are moved, so this works for any item kind; the unused one moves harmlessly.
void shiftItem(PageItem& it, double dy) {
    it.rect.translate(0, dy);
    it.line.translate(0, dy);
}

// The part of a cuttable item between y0 and y1 (band coordinates), or false.
bool clipItem(const PageItem& in, double y0, double y1, PageItem* out) {
    *out = in;
    // A vertical line is trimmed to the strip. Any other line stays whole where it lies inside the
    // strip and is dropped from the other side, so a frame cut across two pages keeps its top edge
    // above the cut and its bottom edge below it.
    if (in.kind == PageItem::Line) {
        const double a = std::min(in.line.y1(), in.line.y2());
        const double b = std::max(in.line.y1(), in.line.y2());
        if (std::abs(in.line.x1() - in.line.x2()) < eps) { // vertical
            const double na = std::max(a, y0), nb = std::min(b, y1);
            if (nb - na <= eps)
                return false;
            out->line = QLineF(in.line.x1(), na, in.line.x2(), nb);
            return true;
        }
        return a >= y0 - eps && b <= y1 + eps;
    }
    // Rectangles keep their overlap with the strip: a rect from 2 to 14 cut at 10 gives 2 to 10
    // and 10 to 14.
    const double na = std::max(in.rect.top(), y0), nb = std::min(in.rect.bottom(), y1);
    if (nb - na <= eps)
        return false;
    out->rect = QRectF(in.rect.left(), na, in.rect.width(), nb - na);
    return true;
}

// An element of a band instance on its way to the page.
struct ElementWork {
    QString value;
    QImage image;
    // The template height, raised by measureElement for an element that can grow.
    double height = 0; // as laid out
    bool removed = false;
    // Set only together with a false condition; removed then depends on printIfEmpty.
    bool hidden = false; // its condition does not hold: nothing printed, its space kept
};

// The elements of a band from top to bottom, left to right on the same line.
QList<int> readingOrder(const Band& b) {
    // The sort is stable, and tops within eps count as one line. Elements at (y 5, x 50), (y
    // 5.005, x 10) and (y 2, x 80) come out as (2, 80), (5.005, 10), (5, 50).
    QList<int> order(b.elements.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int c) {
        const QRectF& ra = b.elements.at(a).rect;
        const QRectF& rc = b.elements.at(c).rect;
        return ra.y() < rc.y() - eps || (std::abs(ra.y() - rc.y()) <= eps && ra.x() < rc.x());
    });
    return order;
}

// Where each element lies once growth has pushed down what lies below it, within the same
// columns; a removed element takes no height.
struct Growth {
    QList<double> top, bottom;
};

// Each element moves down by the largest growth of any earlier element that lies wholly above it,
// overlaps it horizontally and is not removed. Example: A at 0–5 grows to 0–12, so B at 6–10 in
// the same columns moves to 13–17, while an element beside A stays put.
Growth pushDown(const Band& b, const QList<int>& order, const QList<ElementWork>& work) {
    const qsizetype n = b.elements.size();
    Growth g{QList<double>(n), QList<double>(n)};
    for (qsizetype k = 0; k < n; ++k) {
        const int i = order.at(k);
        const QRectF& r = b.elements.at(i).rect;
        double shift = 0;
        for (qsizetype j = 0; j < k; ++j) {
            const int above = order.at(j);
            const QRectF& ra = b.elements.at(above).rect;
            const bool isAbove = ra.bottom() <= r.top() + eps;
            const bool overlap = ra.left() < r.right() - eps && ra.right() > r.left() + eps;
            if (isAbove && overlap && !work.at(above).removed)
                shift = std::max(shift, g.bottom.at(above) - ra.bottom());
        }
        g.top[i] = r.top() + shift;
        // A removed element keeps its top but gets zero height.
        g.bottom[i] = g.top.at(i) + (work.at(i).removed ? 0 : work.at(i).height);
    }
    return g;
}

// A strip of the band from top to bottom (mm).
using Strip = QPair<double, double>;

// Empty elements that must not print take their strip with them, where no printed element
// shares it: the strips, sorted and merged.
QList<Strip> removedStrips(const Band& b, const QList<ElementWork>& work) {
    // Example: a removed element at 10–15 that no printed element overlaps vertically gives the
    // strip 10–15. Removed elements at 10–15 and 14–20 merge into 10–20. Elements without height
    // give no strip.
    const qsizetype n = b.elements.size();
    QList<Strip> strips;
    for (qsizetype i = 0; i < n; ++i) {
        if (!work.at(i).removed)
            continue;
        const QRectF& r = b.elements.at(i).rect;
        bool shared = false;
        for (qsizetype j = 0; j < n && !shared; ++j) {
            if (work.at(j).removed)
                continue;
            const QRectF& o = b.elements.at(j).rect;
            shared = o.top() < r.bottom() - eps && o.bottom() > r.top() + eps;
        }
        if (!shared && r.height() > eps)
            strips.append({r.top(), r.bottom()});
    }
    std::sort(strips.begin(), strips.end());
    QList<Strip> merged;
    for (const Strip& s : strips) {
        if (!merged.isEmpty() && s.first <= merged.last().second + eps)
            merged.last().second = std::max(merged.last().second, s.second);
        else
            merged.append(s);
    }
    return merged;
}

// The height of the strips that end above y.
double heightAbove(const QList<Strip>& strips, double y) {
    // Used to lift an element by the given-up strips above its original top: with a strip 10–20,
    // an element at 25 rises by 10.
    double total = 0;
    for (const Strip& s : strips)
        if (s.second <= y + eps)
            total += s.second - s.first;
    return total;
}

// Where a picture lands in its box: fitted and centred, stretched, or at its own size (from
// its resolution, 96 dpi when it states none) cut to the box.
QRectF pictureTarget(const QRectF& box, const QImage& image, PictureScale scale) {
    // The pixel size is scaled into the box with its aspect kept: 400×200 into a 50×50 mm box
    // gives 50×25 mm, 12.5 mm from the box's top.
    if (scale == PictureScale::Fit) {
        const QSizeF s = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        return QRectF(box.left() + (box.width() - s.width()) / 2, box.top() + (box.height() - s.height()) / 2,
                      s.width(), s.height());
    }
    if (scale == PictureScale::None) {
        // 3780 dots per metre is the 96 dpi named above; a 96-pixel-wide image without a
        // resolution comes out about 25.4 mm wide.
        const double dpm = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 3780;
        const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 3780;
        return QRectF(box.topLeft(), QSizeF(image.width() * 1000.0 / dpm, image.height() * 1000.0 / dpmY))
            .intersected(box);
    }
    // Any other scale fills the whole box.
    return box;
}

// A level of grouping over a data band: the expression whose change starts a new group, and
// its header and footer band (-1: none).
struct GroupLevel {
    QString expression;
    int header = -1;
    int footer = -1;
};

// The first level at which two rows' group values differ; the number of levels when none does.
int firstDifference(const QStringList& a, const QStringList& b) {
    // Both lists come from the same levels and have the same length. ["A", "x"] against ["A", "y"]
    // gives 1; equal lists give 2.
    for (int k = 0; k < a.size(); ++k)
        if (a.at(k) != b.at(k))
            return k;
    return int(a.size());
}

class Renderer : public EvalContext {
public:
    // A missing date or time is taken once here, so every page shows the same stamp. prepare can
    // throw ReportError before any page exists.
    Renderer(const Report& report, DataProvider& data, const RenderOptions& options)
        : m_r(report), m_data(data), m_opt(options) {
        if (!m_opt.date.isValid())
            m_opt.date = QDate::currentDate();
        if (!m_opt.time.isValid())
            m_opt.time = QTime::currentTime();
        m_out.pageSize = m_r.page.sizeMm();
        m_out.title = m_r.title;
        prepare();
    }

    RenderedReport run();

    QString evaluate(const Placeholder& p) override;

private:
    void prepare();
    void checkBandStructure() const;
    QList<int> subDetailsOf(int band) const;
    QList<int> topLevelBands() const;
    QString limitedText(QString value);
    QImage loadPictureFile(const QString& file);
    QString defaultDataset(int band) const;
    QString fieldText(const FieldRef& ref);
    Cursor* cursorFor(const QString& dataset);
    QByteArray pictureBytes(const FieldRef& ref);
    QImage decodeImage(const QByteArray& bytes, const QString& what);
    void warn(const QString& text);
    Condition parseCondition(const QString& text, const QString& what, int band);
    bool holds(const Condition& c, int band);

    BandLayout layoutBand(int band);
    ElementWork measureElement(int band, int index);
    void addElementPieces(BandLayout& bl, int band, int index, const ElementWork& w, double top);
    QString elementValue(int band, int index, const Element& e);
    QString rawElementValue(const Element& e);
    void addTextPieces(BandLayout& bl, int band, const Element& e, const ElementPrep& prep,
                       const QString& value, double top, double height);
    void addBoxPiece(BandLayout& bl, int band, const Element& e, double top, double height);

    void startPage();
    void finishPage(bool last);
    void newPage();
    void emitBand(const BandLayout& bl, double y);
    void emitAt(const BandLayout& bl, double y);
    void place(BandLayout bl);
    void placeBand(int band);

    bool runDataBand(int band);
    void placeDetail(const BandLayout& bl, bool mayStartPage);
    QList<GroupLevel> groupLevels(int band) const;
    QStringList groupValues(int band, const QList<GroupLevel>& levels);
    void placeGroupHeaders(const QList<GroupLevel>& levels, int startLevel, double rowHeight);
    void runSubDetails(int band, bool shown);
    void countRow(const QString& dataset, int band);
    void resetAccumulators(int band);
    void finalizeTokens();

    const Report& m_r;
    DataProvider& m_data;
    RenderOptions m_opt;
    RenderedReport m_out;

    QList<QList<ElementPrep>> m_prep;                     // per band, per element
    QList<Condition> m_bandCondition;                     // per band
    QHash<int, QList<Accumulator>> m_acc;                 // per band
    QHash<QString, Cursor*> m_active;                     // dataset -> cursor of a running data band
    std::map<QString, std::unique_ptr<Cursor>> m_current; // dataset -> single-row cursor
    QHash<QString, QStringList> m_fieldsOf;               // dataset -> field names (lower case)
    QHash<QByteArray, QImage> m_images;
    QSet<QString> m_warned;
    int m_evalBand = -1;
    QList<int> m_repeated; // master bands whose rows continue on a new page under them again
    qsizetype m_textBudget = kMaxElementText; // characters an element's text may still take
    QString m_mainDataset;                    // of the first detail band: fields without a dataset
    int m_firstDetail = -1;

    // page state
    double m_y = 0, m_limit = 0, m_contentTop = 0;
    // Only emitBand clears this flag, so headers, footers and repeated bands placed by startPage
    // leave a page counted as empty.
    bool m_pageEmpty = true;
    // While true, startPage repeats the column header on new pages, if that band asks for it.
    bool m_inData = false;
    int m_columnHeader = -1;
    int m_pageFooter = -1;
    int m_pageHeader = -1;
};

// Each distinct text is reported once, in the order of its first appearance.
void Renderer::warn(const QString& text) {
    if (!m_warned.contains(text)) {
        m_warned.insert(text);
        m_out.warnings.append(text);
    }
}

// A condition that cannot be read stops the report before the first page, with
// the template, band and element named: a form must never print a wrong tick.
Condition Renderer::parseCondition(const QString& text, const QString& what, int band) {
    QString error;
    Condition c = Condition::parse(text, &error);
    if (!error.isEmpty()) {
        // The fault names the template file in native separators, or the report title when no
        // source is given.
        const QString source = m_opt.source.isEmpty() ? m_r.title : QDir::toNativeSeparators(m_opt.source);
        // a condition of thousands of terms is named by its start
        QString shown = text.trimmed();
        // A text over 120 characters is shown as its first 100 and " …".
        if (shown.size() > 120)
            shown = shown.left(100) + QStringLiteral(" …");
        throw ReportError(QStringLiteral("In der Berichtsvorlage „%1“ kann %2 im Band „%3“ nicht gelesen "
                                         "werden: „%4“ – %5.")
                              .arg(source, what, m_r.bands.at(band).name, shown, error));
    }
    return c;
}

// An empty condition holds without reading data. Otherwise m_evalBand is set so that unqualified
// fields in the condition read this band's dataset.
bool Renderer::holds(const Condition& c, int band) {
    if (c.isEmpty())
        return true;
    m_evalBand = band;
    return c.holds([this](const FieldRef& ref) { return fieldText(ref); });
}

QImage Renderer::loadPictureFile(const QString& file) {
    QString path = QDir::fromNativeSeparators(file);
    // A relative path goes under baseDir when one is set, and otherwise stays relative to the
    // working directory.
    if (QDir::isRelativePath(path) && !m_opt.baseDir.isEmpty())
        path = QDir(m_opt.baseDir).filePath(path);
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        warn(QStringLiteral("Die Bilddatei „%1“ wurde nicht gefunden.").arg(shown));
        return {};
    }
    // A device or pipe (/dev/zero) would be read without end.
    if (!info.isFile() || info.size() > kMaxPictureFile) {
        warn(QStringLiteral("Die Bilddatei „%1“ ist keine gewöhnliche Bilddatei bis %2 MB und wird "
                            "nicht gedruckt.")
                 .arg(shown)
                 .arg(kMaxPictureFile / (1024 * 1024)));
        return {};
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("Die Bilddatei „%1“ kann nicht geöffnet werden.").arg(shown));
        return {};
    }
    // The path names the picture in a decoding warning; identical file contents decode only once.
    return decodeImage(f.readAll(), path);
}

// The sub-detail bands that run inside each row of a data band.
QList<int> Renderer::subDetailsOf(int band) const {
    // Only data bands with a dataset have children. A sub-detail belongs to the band when its
    // master names the band's dataset or band name (case-insensitive) and its own dataset differs
    // from the band's.
    QList<int> children;
    const Band& b = m_r.bands.at(band);
    if (!b.isDataBand() || b.dataset.isEmpty())
        return children;
    for (int i = 0; i < m_r.bands.size(); ++i) {
        const Band& s = m_r.bands.at(i);
        if (s.type == BandType::SubDetail &&
            (s.master.compare(b.dataset, Qt::CaseInsensitive) == 0 ||
             s.master.compare(b.name, Qt::CaseInsensitive) == 0) &&
            s.dataset.compare(b.dataset, Qt::CaseInsensitive) != 0)
            children.append(i);
    }
    return children;
}

// Details, and sub-details whose master is no data band.
QList<int> Renderer::topLevelBands() const {
    // A sub-detail is top-level when no other data band with a dataset matches its master, and
    // then runs as an independent data band.
    QList<int> topLevel;
    for (int i = 0; i < m_r.bands.size(); ++i) {
        const Band& b = m_r.bands.at(i);
        if (b.type == BandType::Detail) {
            topLevel.append(i);
        } else if (b.type == BandType::SubDetail) {
            bool nested = false;
            for (const Band& m : m_r.bands)
                if (m.isDataBand() && &m != &b && !m.dataset.isEmpty() &&
                    (b.master.compare(m.dataset, Qt::CaseInsensitive) == 0 ||
                     b.master.compare(m.name, Qt::CaseInsensitive) == 0))
                    nested = true;
            if (!nested)
                topLevel.append(i);
        }
    }
    return topLevel;
}

// Sub-details run inside their master's rows: master links that lead in a circle, or
// nest deeper than any form needs, would recurse until the stack ends.
void Renderer::checkBandStructure() const {
    const auto bandName = [&](int i) {
        const Band& b = m_r.bands.at(i);
        // An unnamed band is named by its dataset.
        return b.name.isEmpty() ? b.dataset : b.name;
    };
    const auto fail = [&](const QString& why) {
        const QString source = m_opt.source.isEmpty() ? m_r.title : QDir::toNativeSeparators(m_opt.source);
        throw ReportError(QStringLiteral("Die Berichtsvorlage „%1“ ist fehlerhaft: %2 Bitte korrigieren Sie "
                                         "die Verknüpfungen der Unterdaten-Bänder im Designer.")
                              .arg(source, why));
    };
    QList<int> path;
    // Depth-first walk from each top-level band along subDetailsOf, path holding the current
    // chain. Meeting a band already in the path is a circle; entering with 8 bands in the path
    // means a ninth level, and both throw.
    std::function<void(int)> visit = [&](int band) {
        if (path.contains(band))
            fail(QStringLiteral("Das Unterdaten-Band „%1“ ist über seine Hauptdaten mit sich selbst "
                                "verknüpft (Kreis).")
                     .arg(bandName(band)));
        if (path.size() >= kMaxBandDepth)
            fail(QStringLiteral("Die Unterdaten-Bänder sind tiefer als %1 Ebenen verschachtelt.")
                     .arg(kMaxBandDepth));
        path.append(band);
        for (int child : subDetailsOf(band))
            visit(child);
        path.removeLast();
    };
    for (int band : topLevelBands())
        visit(band);
}

// The text of one element within its limit; the rest is cut with a warning.
QString Renderer::limitedText(QString value) {
    // The budget covers all placeholders of one element. With 100000 characters, a first field of
    // 60000 leaves 40000; a second field of 50000 is cut to 40000 with a warning, and every later
    // field gives empty.
    if (value.size() <= m_textBudget) {
        m_textBudget -= value.size();
        return value;
    }
    value.truncate(std::max<qsizetype>(m_textBudget, 0));
    m_textBudget = 0;
    warn(QStringLiteral("Ein Text ist länger als %L1 Zeichen und wurde gekürzt.").arg(kMaxElementText));
    return value;
}

void Renderer::prepare() {
    // The link check runs first, so a circular template fails before any condition or picture is
    // read.
    checkBandStructure();
    for (int b = 0; b < m_r.bands.size(); ++b) {
        const Band& band = m_r.bands.at(b);
        // One condition per band, in band order; m_bandCondition is indexed like m_r.bands.
        m_bandCondition.append(parseCondition(band.condition, QStringLiteral("die Bedingung"), b));
        if (band.type == BandType::Detail && m_firstDetail < 0) {
            m_firstDetail = b;
            m_mainDataset = lower(band.dataset);
        }
        if (band.type == BandType::ColumnHeader && m_columnHeader < 0)
            m_columnHeader = b;
        if (band.type == BandType::PageFooter && m_pageFooter < 0)
            m_pageFooter = b;
        if (band.type == BandType::PageHeader && m_pageHeader < 0)
            m_pageHeader = b;
        QList<ElementPrep> preps;
        for (const Element& e : band.elements) {
            ElementPrep p;
            p.condition =
                parseCondition(e.condition, QStringLiteral("die Bedingung des Elements „%1“").arg(e.name), b);
            // Placeholder conditions that parsePlaceholder could not read are parsed again here
            // only to throw the named fault.
            if (e.type == ElementType::Text || e.type == ElementType::RichText)
                for (const Placeholder& ph : placeholdersOf(e.text))
                    if (!ph.error.isEmpty())
                        parseCondition(ph.conditionText,
                                       QStringLiteral("der Platzhalter des Elements „%1“").arg(e.name), b);
            // The element's font, built against the report's font, and its metrics are computed
            // once per element, not per row.
            p.font = makeFont(e.font, m_r.font);
            p.metrics = textMetrics(p.font);
            // Pictures from a file load once here; pictures from a field decode per row in
            // measureElement.
            if (e.type == ElementType::Picture && e.field.isEmpty() && !e.file.isEmpty())
                p.fileImage = loadPictureFile(e.file);
            preps.append(p);
            // aggregates of this band
            auto addAcc = [&](Aggregate a, const FieldRef& ref, const Placeholder* ph = nullptr) {
                Accumulator acc;
                acc.aggregate = a;
                acc.dataset = lower(ref.dataset.isEmpty() ? defaultDataset(b) : ref.dataset);
                acc.field = lower(ref.field);
                if (ph) {
                    acc.conditionText = ph->conditionText;
                    acc.condition = ph->condition;
                }
                for (const Accumulator& x : m_acc.value(b))
                    if (x.aggregate == a && x.dataset == acc.dataset && x.field == acc.field &&
                        x.conditionText == acc.conditionText)
                        return;
                m_acc[b].append(acc);
            };
            if (e.type == ElementType::Field && e.aggregate != Aggregate::None) {
                FieldRef ref = FieldRef::parse(e.field);
                // A count over a name without a dot counts rows of that dataset: "t_bew" gives
                // dataset "t_bew" with no field, so every row counts. "t_bew.nr" counts rows whose
                // nr is not empty (see countRow).
                if (e.aggregate == Aggregate::Count && !e.field.contains(QLatin1Char('.')))
                    ref = FieldRef{e.field.trimmed(), QString()};
                addAcc(e.aggregate, ref);
            }
            if (e.type == ElementType::Text || e.type == ElementType::RichText)
                for (const Placeholder& ph : placeholdersOf(e.text))
                    if (ph.kind == Placeholder::Aggregation)
                        addAcc(ph.aggregate, ph.ref, &ph);
        }
        m_prep.append(preps);
    }
}

// An out-of-range band such as -1 uses the first detail's dataset. A data band uses its own, and a
// group band the dataset of its named data band.
QString Renderer::defaultDataset(int band) const {
    if (band < 0 || band >= m_r.bands.size())
        return m_mainDataset;
    const Band& b = m_r.bands.at(band);
    if (b.isDataBand())
        return lower(b.dataset);
    if (b.type == BandType::GroupHeader || b.type == BandType::GroupFooter) {
        const int db = m_r.bandIndex(b.dataBand);
        if (db >= 0)
            return lower(m_r.bands.at(db).dataset);
    }
    return m_mainDataset;
}

// The cursor of a running data band wins. Otherwise the provider's current-row cursor is opened
// once per dataset and moved onto its row; with no row there, an EmptyCursor is used. An unknown
// dataset warns and caches null, so later reads return null without asking the provider again.
Cursor* Renderer::cursorFor(const QString& dataset) {
    const QString key = lower(dataset);
    if (Cursor* c = m_active.value(key))
        return c;
    auto it = m_current.find(key);
    if (it == m_current.end()) {
        std::unique_ptr<Cursor> c = m_data.current(dataset);
        if (c) {
            if (!c->next())
                c = std::make_unique<EmptyCursor>(); // no current row: empty values
        } else {
            warn(QStringLiteral("Die Datenquelle „%1“ ist unbekannt.").arg(dataset));
        }
        it = m_current.emplace(key, std::move(c)).first;
    }
    return it->second.get();
}

// The dataset's field names are read once and kept lower-cased. An unknown field is warned about
// but still read from the cursor.
QString Renderer::fieldText(const FieldRef& ref) {
    const QString dataset = ref.dataset.isEmpty() ? defaultDataset(m_evalBand) : ref.dataset;
    if (dataset.isEmpty()) {
        warn(QStringLiteral("Das Feld „%1“ gehört zu keiner Datenquelle.").arg(ref.field));
        return {};
    }
    Cursor* c = cursorFor(dataset);
    if (!c)
        return {};
    const QString key = lower(dataset);
    auto fields = m_fieldsOf.find(key);
    if (fields == m_fieldsOf.end()) {
        QStringList names;
        for (const QString& f : m_data.fieldNames(dataset))
            names.append(lower(f));
        fields = m_fieldsOf.insert(key, names);
    }
    if (!fields->contains(lower(ref.field)))
        warn(QStringLiteral("Das Feld „%1.%2“ ist unbekannt.").arg(dataset, ref.field));
    QString value = c->text(ref.field);
    // Page tokens are stripped from data values, so a stored value can never turn into a page
    // number.
    if (value.contains(pageNumberToken()) || value.contains(pageCountToken()))
        value.remove(pageNumberToken()).remove(pageCountToken());
    return value;
}

QByteArray Renderer::pictureBytes(const FieldRef& ref) {
    const QString dataset = ref.dataset.isEmpty() ? defaultDataset(m_evalBand) : ref.dataset;
    if (dataset.isEmpty())
        return {};
    Cursor* c = cursorFor(dataset);
    return c ? c->picture(ref.field) : QByteArray();
}

QImage Renderer::decodeImage(const QByteArray& bytes, const QString& what) {
    if (bytes.isEmpty())
        return {};
    // The SHA-1 of the bytes is the cache key, so a picture repeated in many rows decodes once. A
    // failed decode is cached as a null image, and later identical bytes return null without
    // another warning.
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    auto it = m_images.find(key);
    if (it != m_images.end())
        return *it;
    QImage img;
    if (!img.loadFromData(bytes))
        warn(QStringLiteral("Das Bild „%1“ kann nicht gelesen werden.").arg(what));
    m_images.insert(key, img); // the same QImage: PDF output embeds it once
    return img;
}

// Field and conditional values count against the text budget. Page values are tokens that
// finalizeTokens replaces. Aggregates look up the accumulator of m_evalBand by the same identity
// addAcc used, and give empty when there is none.
QString Renderer::evaluate(const Placeholder& p) {
    switch (p.kind) {
    case Placeholder::Field: return limitedText(fieldText(p.ref));
    case Placeholder::System:
        switch (p.system) {
        case SystemValue::Date: return m_opt.date.toString(QStringLiteral("dd.MM.yyyy"));
        case SystemValue::Time: return m_opt.time.toString(QStringLiteral("hh:mm"));
        case SystemValue::PageNumber: return pageNumberToken();
        case SystemValue::PageCount: return pageCountToken();
        case SystemValue::PageOfPages:
            return QStringLiteral("Seite %1 von %2").arg(pageNumberToken(), pageCountToken());
        }
        return {};
    case Placeholder::Aggregation: {
        const QString ds = lower(p.ref.dataset.isEmpty() ? defaultDataset(m_evalBand) : p.ref.dataset);
        for (const Accumulator& a : m_acc.value(m_evalBand))
            if (a.aggregate == p.aggregate && a.dataset == ds && a.field == lower(p.ref.field) &&
                a.conditionText == p.conditionText)
                return a.aggregate == Aggregate::Count ? QString::number(a.count) : formatNumber(a.sum);
        return {};
    }
    case Placeholder::Conditional:
        return limitedText(p.condition.value([this](const FieldRef& ref) { return fieldText(ref); }));
    case Placeholder::Unknown: break;
    }
    return {};
}

QString Renderer::elementValue(int band, int index, const Element& e) {
    Q_UNUSED(index);
    m_evalBand = band;
    // The text budget starts anew for each element.
    m_textBudget = kMaxElementText;
    QString value = rawElementValue(e);
    if (value.size() > kMaxElementText) { // literal text of the template
        m_textBudget = 0;
        value = limitedText(value);
    }
    return value;
}

// Element types not listed here, such as pictures, lines and rectangles, have no text value.
QString Renderer::rawElementValue(const Element& e) {
    switch (e.type) {
    case ElementType::Label: return e.text;
    case ElementType::Field: {
        if (e.aggregate == Aggregate::None)
            return fieldText(FieldRef::parse(e.field));
        Placeholder p;
        p.kind = Placeholder::Aggregation;
        p.aggregate = e.aggregate;
        // The same count rule as in prepare, so that evaluate finds the accumulator prepare
        // created.
        p.ref = (e.aggregate == Aggregate::Count && !e.field.contains(QLatin1Char('.')))
                    ? FieldRef{e.field.trimmed(), QString()}
                    : FieldRef::parse(e.field);
        return evaluate(p);
    }
    case ElementType::Text: return expandText(e.text, *this);
    case ElementType::RichText: {
        // values are escaped: a name with "<" stays text
        struct Escaping : EvalContext {
            EvalContext* inner;
            QString evaluate(const Placeholder& p) override { return inner->evaluate(p).toHtmlEscaped(); }
        } escaping;
        escaping.inner = this;
        return expandText(e.text, escaping);
    }
    case ElementType::SystemValue: {
        Placeholder p;
        p.kind = Placeholder::System;
        p.system = e.system;
        return evaluate(p);
    }
    default: return {};
    }
}

// Background and frame sides form one cuttable piece. When it is cut, the left and right sides
// continue on both pages, the top edge stays above the cut and the bottom edge goes below it. x is
// shifted by the left margin because element rects are measured from it.
void Renderer::addBoxPiece(BandLayout& bl, int band, const Element& e, double top, double height) {
    if (!e.background.isValid() && !e.frame.any())
        return;
    Piece piece;
    piece.atomic = false;
    piece.top = top;
    piece.bottom = top + height;
    const QRectF r(m_r.page.marginLeft + e.rect.x(), top, e.rect.width(), height);
    if (e.background.isValid()) {
        PageItem it;
        it.kind = PageItem::Rect;
        it.rect = r;
        it.fill = e.background;
        it.band = band;
        piece.items.append(it);
    }
    auto side = [&](bool on, QLineF line) {
        if (!on)
            return;
        PageItem it;
        it.kind = PageItem::Line;
        it.line = line;
        it.color = e.frame.color;
        it.penWidth = e.frame.width;
        it.band = band;
        piece.items.append(it);
    };
    side(e.frame.top, QLineF(r.topLeft(), r.topRight()));
    side(e.frame.bottom, QLineF(r.bottomLeft(), r.bottomRight()));
    side(e.frame.left, QLineF(r.topLeft(), r.bottomLeft()));
    side(e.frame.right, QLineF(r.topRight(), r.bottomRight()));
    bl.pieces.append(piece);
}

void Renderer::addTextPieces(BandLayout& bl, int band, const Element& e, const ElementPrep& prep,
                             const QString& value, double top, double height) {
    addBoxPiece(bl, band, e, top, height);
    const double pad = e.padding;
    const double width = e.rect.width() - 2 * pad;
    const double lh = prep.metrics.lineHeight;
    // No more lines than the element shows (one more decides the vertical alignment).
    const int fitting =
        lh > 0 ? int(std::min((height - 2 * pad + eps) / lh, double(kMaxGrowingLines))) + 1 : 1;
    const QList<TextLine> lines =
        breakLines(value, prep.font, width, e.wordWrap, e.halign == HAlign::Justify, fitting);
    const double content = lines.size() * lh;
    const double inner = height - 2 * pad;
    double y = top + pad;
    if (content < inner) {
        if (e.valign == VAlign::Center)
            y += (inner - content) / 2;
        else if (e.valign == VAlign::Bottom)
            y += inner - content;
    }
    int flags = Qt::AlignTop;
    switch (e.halign) {
    case HAlign::Left:
    case HAlign::Justify: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    }
    const double limit = top + height - pad + eps;
    for (int i = 0; i < lines.size(); ++i) {
        // The first line always prints, even when it is taller than the element.
        if (i > 0 && y + lh > limit)
            break; // a text that does not grow shows what fits
        PageItem it;
        it.kind = PageItem::Text;
        // The rect width excludes the padding on both sides.
        it.rect = QRectF(m_r.page.marginLeft + e.rect.x() + pad, y, width, lh);
        it.text = lines.at(i).text;
        it.font = prep.font;
        it.flags = flags;
        // A justified line replaces the horizontal alignment with forced justification.
        if (lines.at(i).justify)
            it.flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignJustify | Qt::TextJustificationForced;
        it.color = e.color;
        it.band = band;
        Piece piece;
        piece.top = y;
        piece.bottom = y + lh;
        piece.items.append(it);
        bl.pieces.append(piece);
        y += lh;
    }
}

BandLayout Renderer::layoutBand(int band) {
    const Band& b = m_r.bands.at(band);
    BandLayout bl;
    bl.band = band;
    bl.keepTogether = b.keepTogether;
    // A hidden band reads nothing beyond its condition and has no elements measured.
    if (!holds(m_bandCondition.at(band), band)) {
        bl.hidden = true;
        return bl;
    }
    const int n = int(b.elements.size());
    QList<ElementWork> work(n);
    for (int i = 0; i < n; ++i)
        work[i] = measureElement(band, i);
    const QList<int> order = readingOrder(b);
    const Growth grown = pushDown(b, order, work);
    const QList<Strip> strips = removedStrips(b, work);
    double removedTotal = 0;
    for (const Strip& s : strips)
        removedTotal += s.second - s.first;

    double maxOrigBottom = 0, maxNewBottom = 0;
    for (int i = 0; i < n; ++i) {
        maxOrigBottom = std::max(maxOrigBottom, b.elements.at(i).rect.bottom());
        if (!work.at(i).removed)
            maxNewBottom = std::max(maxNewBottom, grown.bottom.at(i));
    }
    // The band grows by how far the lowest element's new bottom passes the lowest original bottom,
    // less the given-up strips. Band 30, lowest bottom 25 grown to 40: 30 + 15 = 45, and a 5 mm
    // strip leaves 40.
    bl.height = std::max(b.height, b.height + (maxNewBottom - std::max(maxOrigBottom, 0.0))) - removedTotal;
    // An element that reaches below the band's nominal height stretches the band: band 30 with an
    // element ending at 35 becomes 35, less any strips.
    if (n > 0 && maxNewBottom > b.height + eps)
        bl.height = std::max(bl.height, maxNewBottom - removedTotal);
    bl.height = std::max(bl.height, 0.0);

    for (int i : order) {
        const Element& e = b.elements.at(i);
        const ElementWork& w = work.at(i);
        if (e.isText())
            bl.texts.append(w.value);
        if (!w.removed && !w.hidden)
            addElementPieces(bl, band, i, w, grown.top.at(i) - heightAbove(strips, e.rect.top()));
    }
    return bl;
}

// The value and natural height of an element in this instance of its band, and whether it
// prints, keeps its space empty or gives its strip up.
ElementWork Renderer::measureElement(int band, int index) {
    const Element& e = m_r.bands.at(band).elements.at(index);
    const ElementPrep& prep = m_prep.at(band).at(index);
    ElementWork w;
    w.height = e.rect.height();
    if (!holds(prep.condition, band)) {
        // a hidden element counts as empty
        w.hidden = true;
        // A hidden element gives its strip up unless it prints when empty, in which case its space
        // stays blank.
        w.removed = !e.printIfEmpty;
        return w;
    }
    if (e.isText() || e.type == ElementType::RichText) {
        w.value = elementValue(band, index, e);
        if (w.value.isEmpty() && !e.printIfEmpty) {
            w.removed = true;
            return w;
        }
        if (e.canGrow) {
            double content;
            if (e.type == ElementType::RichText) {
                content = richTextHeight(w.value, prep.font, e.rect.width());
            } else {
                // At most 5001 lines are asked for, so 5001 means more than the limit. The height
                // is then capped at 5000 lines with a warning.
                const int lines = int(breakLines(w.value, prep.font, e.rect.width() - 2 * e.padding,
                                                 e.wordWrap, false, kMaxGrowingLines + 1)
                                          .size());
                if (lines > kMaxGrowingLines)
                    warn(QStringLiteral("Ein Text ist länger als %L1 Zeilen und wurde gekürzt.")
                             .arg(kMaxGrowingLines));
                content = std::min(lines, kMaxGrowingLines) * prep.metrics.lineHeight;
            }
            // A growing element never shrinks below its template height.
            w.height = std::max(e.rect.height(), content + 2 * e.padding);
        }
    } else if (e.type == ElementType::Picture) {
        if (!e.field.isEmpty()) {
            m_evalBand = band;
            // pictureBytes resolves an unqualified field against m_evalBand.
            w.image = decodeImage(pictureBytes(FieldRef::parse(e.field)), e.field);
        } else {
            w.image = prep.fileImage;
        }
        // A missing or unreadable picture removes the element unless it prints when empty; then
        // only its frame and background print.
        if (w.image.isNull() && !e.printIfEmpty)
            w.removed = true;
    }
    return w;
}

// The pieces of one printed element, `top` its final place in the band.
void Renderer::addElementPieces(BandLayout& bl, int band, int index, const ElementWork& w, double top) {
    const Element& e = m_r.bands.at(band).elements.at(index);
    const double h = w.height;
    const double x = m_r.page.marginLeft + e.rect.x();
    PageItem it;
    it.band = band;
    switch (e.type) {
    case ElementType::Label:
    case ElementType::Field:
    case ElementType::Text:
    case ElementType::SystemValue:
        // All text-like types become one atomic piece per line, so a text can break between lines
        // across pages.
        addTextPieces(bl, band, e, m_prep.at(band).at(index), w.value, top, h);
        break;
    case ElementType::RichText:
        addBoxPiece(bl, band, e, top, h);
        it.kind = PageItem::RichText;
        it.color = e.color;
        it.rect = QRectF(x + e.padding, top + e.padding, e.rect.width() - 2 * e.padding, h - 2 * e.padding);
        it.text = w.value;
        it.font = m_prep.at(band).at(index).font;
        // Rich text is one atomic piece and moves to the next page whole.
        bl.pieces.append(Piece{top, top + h, true, {it}});
        break;
    case ElementType::Picture:
        addBoxPiece(bl, band, e, top, h);
        if (w.image.isNull())
            break;
        it.kind = PageItem::Image;
        it.rect = pictureTarget(
            QRectF(x + e.padding, top + e.padding, e.rect.width() - 2 * e.padding, h - 2 * e.padding),
            w.image, e.scale);
        it.image = w.image;
        bl.pieces.append(Piece{top, top + h, true, {it}});
        break;
    case ElementType::Line: {
        it.kind = PageItem::Line;
        it.color = e.color;
        it.penWidth = e.penWidth;
        const QRectF r(x, top, e.rect.width(), h);
        bool atomic = true;
        switch (e.direction) {
        case LineDirection::Horizontal:
            it.line = QLineF(r.left(), r.center().y(), r.right(), r.center().y());
            break;
        case LineDirection::Vertical:
            it.line = QLineF(r.center().x(), r.top(), r.center().x(), r.bottom());
            // Only vertical lines may be cut; horizontal and diagonal ones move whole.
            atomic = false;
            break;
        case LineDirection::Diagonal: it.line = QLineF(r.topLeft(), r.bottomRight()); break;
        }
        bl.pieces.append(Piece{top, top + h, atomic, {it}});
        break;
    }
    case ElementType::Rectangle:
        it.kind = PageItem::Rect;
        it.rect = QRectF(x, top, e.rect.width(), h);
        it.color = e.color;
        it.penWidth = e.penWidth;
        it.fill = e.background;
        // Rectangles are cuttable and continue on the next page.
        bl.pieces.append(Piece{top, top + h, false, {it}});
        break;
    }
}

// Page handling ------------------------------------------------------------

void Renderer::startPage() {
    // Throws before adding the page that would exceed maxPages.
    if (m_out.pages.size() >= m_opt.maxPages)
        throw ReportError(QStringLiteral("Der Bericht „%1“ ergäbe mehr als %2 Seiten; er wird abgebrochen.")
                              .arg(m_r.title)
                              .arg(m_opt.maxPages));
    m_out.pages.append(RenderedPage());
    const QSizeF size = m_r.page.sizeMm();
    m_y = m_r.page.marginTop;
    // The footer's height is reserved on every page, including pages where the footer does not
    // print.
    m_limit = size.height() - m_r.page.marginBottom;
    if (m_pageFooter >= 0)
        m_limit -= m_r.bands.at(m_pageFooter).height;
    if (m_pageFooter >= 0)
        resetAccumulators(m_pageFooter);
    const bool first = m_out.pages.size() == 1;
    if (m_pageHeader >= 0 && (!first || m_r.bands.at(m_pageHeader).printOnFirstPage)) {
        const BandLayout bl = layoutBand(m_pageHeader);
        // Bands placed here go through emitAt, so the page still counts as empty and a following
        // keep-together or new-page band does not force another page.
        emitAt(bl, m_y);
        m_y += bl.height;
    }
    // On the first data page, run places the column header itself; here it is only repeated.
    if (m_inData && m_columnHeader >= 0 && m_r.bands.at(m_columnHeader).everyPage) {
        const BandLayout bl = layoutBand(m_columnHeader);
        emitAt(bl, m_y);
        m_y += bl.height;
    }
    // an area whose candidates continue here is named again, with its column headings
    for (int band : m_repeated) {
        const BandLayout bl = layoutBand(band);
        emitAt(bl, m_y);
        m_y += bl.height;
    }
    m_contentTop = m_y;
    m_pageEmpty = true;
}

void Renderer::finishPage(bool last) {
    // Without a page footer or any page there is nothing to add.
    if (m_pageFooter < 0 || m_out.pages.isEmpty())
        return;
    const Band& f = m_r.bands.at(m_pageFooter);
    const bool first = m_out.pages.size() == 1;
    // A one-page report is both first and last, so either flag being false leaves out its footer.
    if ((first && !f.printOnFirstPage) || (last && !f.printOnLastPage))
        return;
    const BandLayout bl = layoutBand(m_pageFooter);
    // The footer sits at a fixed place above the bottom margin, whatever m_y is.
    emitAt(bl, m_r.page.sizeMm().height() - m_r.page.marginBottom - f.height);
}

void Renderer::newPage() {
    finishPage(false);
    startPage();
}

void Renderer::emitAt(const BandLayout& bl, double y) {
    // Copies of the items are shifted from band to page coordinates; the layout itself is
    // unchanged.
    RenderedPage& page = m_out.pages.last();
    for (const Piece& p : bl.pieces)
        for (PageItem it : p.items) {
            shiftItem(it, y);
            page.items.append(it);
        }
}

void Renderer::emitBand(const BandLayout& bl, double y) {
    emitAt(bl, y);
    m_pageEmpty = false;
}

void Renderer::place(BandLayout bl) {
    if (bl.hidden)
        return;
    for (;;) {
        const double avail = m_limit - m_y;
        // A band that fits is emitted whole. Otherwise a keep-together band starts a new page
        // unless the page is still empty.
        if (bl.height <= avail + eps) {
            emitBand(bl, m_y);
            m_y += bl.height;
            return;
        }
        if (!m_pageEmpty && bl.keepTogether) {
            newPage();
            continue;
        }
        // Less than 1 mm left: start a new page, or, on an empty page, print the band whole past
        // the page end with a warning.
        if (avail < 1.0) {
            if (!m_pageEmpty) {
                newPage();
                continue;
            }
            warn(QStringLiteral("Ein Band ist höher als die Seite und wird abgeschnitten."));
            emitBand(bl, m_y);
            m_y += bl.height;
            return;
        }
        // the deepest cut at or above the page end that runs through no atomic piece
        double cut = avail;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Piece& p : bl.pieces)
                if (p.atomic && p.top < cut - eps && p.bottom > cut + eps) {
                    cut = p.top;
                    moved = true;
                }
        }
        bool force = false;
        // A cut at the top means the first atomic piece does not fit. It goes to a new page,
        // unless the page is empty; then it is cut at the page end.
        if (cut <= eps) {
            if (!m_pageEmpty) {
                newPage();
                continue;
            }
            cut = avail; // a piece taller than a page: cut it where the page ends
            force = true;
        }
        BandLayout first, rest;
        first.band = rest.band = bl.band;
        first.height = cut;
        rest.height = bl.height - cut;
        rest.keepTogether = bl.keepTogether;
        for (const Piece& p : bl.pieces) {
            // Pieces above the cut stay on this page. In a forced cut, atomic pieces spanning it
            // also stay, printing whole past the page end.
            if (p.bottom <= cut + eps || (force && p.atomic && p.top < cut - eps)) {
                first.pieces.append(p);
            } else if (p.atomic || p.top >= cut - eps) {
                Piece moved = p;
                moved.top -= cut;
                moved.bottom -= cut;
                for (PageItem& it : moved.items)
                    shiftItem(it, -cut);
                rest.pieces.append(moved);
            } else {
                Piece a = p, b = p;
                a.items.clear();
                b.items.clear();
                a.bottom = cut;
                b.top = 0;
                b.bottom = p.bottom - cut;
                for (const PageItem& it : p.items) {
                    PageItem part;
                    if (clipItem(it, p.top, cut, &part))
                        a.items.append(part);
                    if (clipItem(it, cut, p.bottom, &part)) {
                        shiftItem(part, -cut);
                        b.items.append(part);
                    }
                }
                first.pieces.append(a);
                rest.pieces.append(b);
            }
        }
        emitBand(first, m_y);
        // The rest is then tried again from the top of the new page, and may be cut again.
        newPage();
        bl = rest;
    }
}

void Renderer::placeBand(int band) {
    BandLayout bl = layoutBand(band);
    if (bl.hidden)
        return;
    // A new page is started only when something is already printed on this one.
    if (m_r.bands.at(band).startNewPage && !m_pageEmpty)
        newPage();
    place(std::move(bl));
}

// Aggregates ------------------------------------------------------------------

// `band` is the data band whose row is counted: a count's condition reads its fields.
void Renderer::countRow(const QString& dataset, int band) {
    // Every band's accumulators over this dataset get the row, not only this band's: a summary
    // total and a group footer total both see it. A sum adds only values that parseNumber accepts,
    // so a text like "n/a" is skipped.
    const QString ds = lower(dataset);
    for (auto it = m_acc.begin(); it != m_acc.end(); ++it) {
        for (Accumulator& a : it.value()) {
            if (a.dataset != ds)
                continue;
            if (a.aggregate == Aggregate::Count) {
                // A count without a field counts every row; with a field it counts rows where that
                // field is not empty. The condition is read against `band`.
                if ((a.field.isEmpty() || !m_active.value(ds)->text(a.field).isEmpty()) &&
                    holds(a.condition, band))
                    ++a.count;
            } else {
                bool ok = false;
                const double v = parseNumber(m_active.value(ds)->text(a.field), &ok);
                if (ok)
                    a.sum += v;
            }
        }
    }
}

// A band with no aggregates has nothing to reset.
void Renderer::resetAccumulators(int band) {
    auto it = m_acc.find(band);
    if (it == m_acc.end())
        return;
    for (Accumulator& a : *it) {
        a.sum = 0;
        a.count = 0;
    }
}

// Data bands ------------------------------------------------------------------

bool Renderer::runDataBand(int band) {
    const Band& b = m_r.bands.at(band);
    const QString ds = lower(b.dataset);
    if (b.dataset.isEmpty()) {
        // a detail without a dataset prints once, over the current rows
        placeDetail(layoutBand(band), true);
        return true;
    }

    QList<FieldCondition> equal;
    if (b.type == BandType::SubDetail) {
        // Each link requires the sub-detail's field to equal the master field on the master's
        // current row.
        for (const FieldLink& l : b.links)
            equal.append({l.field, fieldText(FieldRef{b.master, l.masterField})});
    }
    std::unique_ptr<Cursor> cursor = m_data.open(b.dataset, equal);
    if (!cursor) {
        warn(QStringLiteral("Die Datenquelle „%1“ ist unbekannt.").arg(b.dataset));
        return false;
    }
    const QList<GroupLevel> levels = groupLevels(band);
    // a second cursor one row ahead tells where a group ends
    std::unique_ptr<Cursor> ahead;
    if (!levels.isEmpty()) {
        ahead = m_data.open(b.dataset, equal);
        if (ahead)
            ahead->next();
    }

    // The previous cursor for this dataset is restored at the end, so an outer run over the same
    // dataset reads its own row again.
    Cursor* previous = m_active.value(ds);
    m_active.insert(ds, cursor.get());
    QStringList prevValues;
    bool any = false;
    while (cursor->next()) {
        const bool aheadValid = ahead && ahead->next();
        const QStringList values = groupValues(band, levels);
        // Headers begin at the first level whose value changed; on the first row every level
        // begins.
        placeGroupHeaders(levels, any ? firstDifference(values, prevValues) : 0, b.height);
        // A row is counted only when the band's condition holds, and before it is laid out, so a
        // running total in the row includes it.
        if (holds(m_bandCondition.at(band), band))
            countRow(ds, band);
        const BandLayout bl = layoutBand(band);
        placeDetail(bl, true);
        any = true;
        // Sub-details run after their row is placed, while this cursor is still active, so their
        // links read this row.
        runSubDetails(band, !bl.hidden);

        int endLevel = 0;
        if (aheadValid) {
            // ahead is made active briefly so that groupValues reads the next row. With no next
            // row, endLevel stays 0 and every group ends.
            m_active.insert(ds, ahead.get());
            endLevel = firstDifference(groupValues(band, levels), values);
            m_active.insert(ds, cursor.get());
        }
        // Footers are placed innermost first.
        for (int k = int(levels.size()) - 1; k >= endLevel; --k)
            if (levels.at(k).footer >= 0)
                placeBand(levels.at(k).footer);
        prevValues = values;
    }
    // With no rows, an empty-printing band is laid out once, without a page break.
    if (!any && b.printIfEmpty)
        placeDetail(layoutBand(band), false);
    if (previous)
        m_active.insert(ds, previous);
    else
        m_active.remove(ds);
    // True when any row was read, even if every row was hidden.
    return any;
}

// A row of a data band: on a new page first where the band asks for one (and may), then placed
// and its texts kept as a detail row. A hidden row places nothing.
void Renderer::placeDetail(const BandLayout& bl, bool mayStartPage) {
    if (bl.hidden)
        return;
    if (mayStartPage && m_r.bands.at(bl.band).startNewPage && !m_pageEmpty)
        newPage();
    // The row's texts are kept once, even when place splits the band over pages.
    m_out.detailRows.append(bl.texts);
    place(bl);
}

// The groups of a data band, one level per expression, headers first; groups without a named
// data band belong to the first detail band. A footer pairs with the first unpaired header of
// its expression, else it is a level of its own.
QList<GroupLevel> Renderer::groupLevels(int band) const {
    const Band& b = m_r.bands.at(band);
    // Groups that name no data band go only to the first detail band.
    const bool firstDetail = band == m_firstDetail;
    auto belongs = [&](const Band& g) {
        return g.dataBand.isEmpty() ? firstDetail : g.dataBand.compare(b.name, Qt::CaseInsensitive) == 0;
    };
    QList<GroupLevel> levels;
    for (int i = 0; i < m_r.bands.size(); ++i) {
        const Band& g = m_r.bands.at(i);
        if (g.type == BandType::GroupHeader && belongs(g))
            levels.append(GroupLevel{g.expression.trimmed(), i, -1});
    }
    for (int i = 0; i < m_r.bands.size(); ++i) {
        const Band& g = m_r.bands.at(i);
        if (g.type != BandType::GroupFooter || !belongs(g))
            continue;
        bool paired = false;
        // Example: headers on "[a]" and "[b]" with a footer on "[b]" give the footer to level 1; a
        // second footer on "[b]" becomes a level 2 of its own with no header.
        for (GroupLevel& l : levels)
            if (l.footer < 0 && l.expression == g.expression.trimmed()) {
                l.footer = i;
                paired = true;
                break;
            }
        if (!paired)
            levels.append(GroupLevel{g.expression.trimmed(), -1, i});
    }
    return levels;
}

// The value of each group's expression on the current row of the band's dataset.
QStringList Renderer::groupValues(int band, const QList<GroupLevel>& levels) {
    QStringList values;
    for (const GroupLevel& l : levels) {
        const QString& x = l.expression;
        m_evalBand = band;
        // An expression containing "[" is expanded as text; otherwise it is a bare field
        // reference. An empty expression is always empty, so its group ends only after the last
        // row.
        values.append(x.contains(QLatin1Char('[')) ? expandText(x, *this)
                      : x.isEmpty()                ? QString()
                                                   : fieldText(FieldRef::parse(x)));
    }
    return values;
}

// The groups from `startLevel` on begin with this row: their sums start anew and their headers
// are placed, each kept on one page with the first row of its group (`rowHeight`).
void Renderer::placeGroupHeaders(const QList<GroupLevel>& levels, int startLevel, double rowHeight) {
    for (int k = startLevel; k < levels.size(); ++k) {
        // The footer's totals restart as its group begins, so they cover only that group's rows.
        if (levels.at(k).footer >= 0)
            resetAccumulators(levels.at(k).footer);
        const int h = levels.at(k).header;
        if (h < 0)
            continue;
        resetAccumulators(h);
        const BandLayout header = layoutBand(h);
        if (header.hidden)
            continue;
        if (m_r.bands.at(h).startNewPage && !m_pageEmpty)
            newPage();
        // A header that would not fit together with one detail row of template height moves to a
        // new page; on an empty page it is placed anyway.
        if (!m_pageEmpty && m_y + header.height + rowHeight > m_limit + eps)
            newPage();
        place(header);
    }
}

// The sub-detail bands under a row of `band`; a shown row whose band repeats on a new page is
// repeated above their rows that continue there.
void Renderer::runSubDetails(int band, bool shown) {
    const QList<int> subDetails = subDetailsOf(band);
    // Pushed before the sub-details run, so any page they start repeats this row; popped
    // afterwards. Nested calls push and pop their own entries, so only a matching last entry is
    // removed.
    if (!subDetails.isEmpty() && m_r.bands.at(band).repeatOnNewPage && shown)
        m_repeated.append(band);
    for (int i : subDetails)
        runDataBand(i);
    if (!m_repeated.isEmpty() && m_repeated.last() == band)
        m_repeated.removeLast();
}

void Renderer::finalizeTokens() {
    // Page numbers and the count are known only once every page exists. Detail rows belong to no
    // page, so there the tokens are only removed.
    const QString count = QString::number(m_out.pages.size());
    for (int p = 0; p < m_out.pages.size(); ++p) {
        const QString number = QString::number(p + 1);
        for (PageItem& it : m_out.pages[p].items) {
            if (it.kind != PageItem::Text && it.kind != PageItem::RichText)
                continue;
            if (it.text.contains(pageNumberToken()))
                it.text.replace(pageNumberToken(), number);
            if (it.text.contains(pageCountToken()))
                it.text.replace(pageCountToken(), count);
        }
    }
    for (QStringList& row : m_out.detailRows)
        for (QString& cell : row)
            cell.remove(pageNumberToken()).remove(pageCountToken());
}

RenderedReport Renderer::run() {
    // The first page is started before the title bands, which are placed without honouring
    // startNewPage.
    startPage();
    for (int i = 0; i < m_r.bands.size(); ++i)
        if (m_r.bands.at(i).type == BandType::Title)
            place(layoutBand(i));

    const QList<int> topLevel = topLevelBands();
    // A report without data bands counts as having rows and always prints.
    bool anyRow = topLevel.isEmpty();
    if (!topLevel.isEmpty()) {
        m_inData = true;
        if (m_columnHeader >= 0) {
            const BandLayout bl = layoutBand(m_columnHeader);
            // The column header's texts are taken from its first layout for the table exports.
            m_out.columnHeader = bl.texts;
            place(bl);
        }
        for (int i : topLevel)
            anyRow = runDataBand(i) || anyRow;
        m_inData = false;
    }
    // With no rows and no printing when empty, the result has no pages and no detail rows, but
    // keeps its warnings, title and column header.
    if (!anyRow && !m_r.printIfEmpty) {
        m_out.pages.clear();
        m_out.detailRows.clear();
        return std::move(m_out);
    }
    for (int i = 0; i < m_r.bands.size(); ++i)
        if (m_r.bands.at(i).type == BandType::Summary)
            placeBand(i);
    finishPage(true);
    finalizeTokens();
    return std::move(m_out);
}

} // namespace

// One Renderer per call. Its constructor throws ReportError for an unreadable condition or bad
// sub-detail links, and run throws when the page limit is passed.
RenderedReport renderReport(const Report& report, DataProvider& data, const RenderOptions& options) {
    Renderer renderer(report, data, options);
    return renderer.run();
}

} // namespace tv::report
