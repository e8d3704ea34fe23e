// Layout and pagination of the renderer.

#include "report_fixtures.h"

#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tv::report;
using namespace fixtures;

namespace {

// Builds a page footer band 7 high that holds one PageOfPages system value at y = 1, 100 wide and
// 5 high. Tests use it to check the page numbering and that detail rows stop above the footer.
Band pageFooterOfPages() {
    Element e;
    e.type = ElementType::SystemValue;
    e.system = SystemValue::PageOfPages;
    e.rect = QRectF(0, 1, 100, 5);
    return band(BandType::PageFooter, 7, {e});
}

} // namespace

// With 120 rows of height 6 under a 10-high page header and the footer, the detail band has to
// spill over several pages. The test checks row order across breaks, the header and footer on each
// page, and that no row overlaps the footer.
TEST(Render, DetailRowsFlowOverPagesWithPageNumbers) {
    MemoryDataProvider data;
    addCandidates(data, 120);
    Report r;
    r.bands = {band(BandType::PageHeader, 10, {label(QStringLiteral("Bewerberliste"), 0, 0)}),
               band(BandType::Detail, 6, {field(QStringLiteral("t_bew.bew_nachname"), 0, 0)},
                    QStringLiteral("t_bew")),
               pageFooterOfPages()};
    const RenderedReport out = renderReport(r, data);
    // Stops here if everything landed on one or two pages, because the per-page loop below would
    // then prove little.
    ASSERT_GE(out.pageCount(), 3);

    // every row once, in order, and rows never overlap the footer
    QStringList names;
    // allTexts runs through the pages in order, so the order check below spans page breaks. The
    // "Name" prefix leaves out the header and footer texts.
    for (const QString& t : allTexts(out))
        if (t.startsWith(QLatin1String("Name")))
            names.append(t);
    ASSERT_EQ(names.size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(names.at(i), QStringLiteral("Name%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    for (int p = 0; p < out.pageCount(); ++p) {
        const QStringList texts = pageTexts(out, p);
        // Each page must carry the final total. On a three-page result, page 1 reads "Seite 1 von
        // 3", so even the earliest footers show the count of pages still to come.
        EXPECT_TRUE(texts.contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(out.pageCount())));
        // The page header repeats exactly once on every page, not only on the first.
        EXPECT_EQ(texts.count(QStringLiteral("Bewerberliste")), 1);
        // The footer is found by its exact text, so its position can be compared with each row.
        const PageItem* footer =
            itemOf(out, p, QStringLiteral("Seite %1 von %2").arg(p + 1).arg(out.pageCount()));
        for (const PageItem& it : out.pages.at(p).items)
            if (it.kind == PageItem::Text && it.text.startsWith(QLatin1String("Name"))) {
                // A row may end exactly where the footer starts, but not reach into it.
                EXPECT_LE(it.rect.bottom(), footer->rect.top());
            }
    }
    // detailRows must record one entry per data row, matching the 120 printed names.
    EXPECT_EQ(out.detailRows.size(), 120);
}

// One text mixes every placeholder form. [@Datum] comes from the options. [t_bew.bew_vorname] is
// qualified. [bew_nachname] is unqualified and resolved against the band's dataset t_bew. [[x] is
// an escaped bracket. [unbekannt.feld] names an unknown dataset.
TEST(Render, SystemValuesAndPlaceholders) {
    MemoryDataProvider data;
    addCandidates(data, 1);
    Report r;
    // A PageCount system value on its own prints just the number, here "1" for a one-page report.
    Element pages;
    pages.type = ElementType::SystemValue;
    pages.system = SystemValue::PageCount;
    pages.rect = QRectF(0, 20, 20, 5);
    r.bands = {
        band(BandType::Detail, 30,
             {text(QStringLiteral("Am [@Datum] für [t_bew.bew_vorname] [bew_nachname] [[x] [unbekannt.feld]"),
                   0, 0, 150),
              text(QStringLiteral("Seite [@Seite] von [@Seiten]"), 0, 10), pages},
             QStringLiteral("t_bew"))};
    RenderOptions options;
    // A fixed date makes [@Datum] predictable. The expected text shows it as day.month.year with
    // two-digit day and month.
    options.date = QDate(2026, 3, 1);
    const RenderedReport out = renderReport(r, data, options);
    const QStringList texts = pageTexts(out, 0);
    // The whole sentence must be one text item. The unknown field prints nothing, and the expected
    // text ends right after the literal "[x]". On failure, all page texts are streamed joined by
    // '|'.
    EXPECT_TRUE(texts.contains(QStringLiteral("Am 01.03.2026 für Vorname001 Name001 [x]")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Seite 1 von 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1")));
    // An unknown field does not stop rendering; it must leave a warning that names the dataset.
    EXPECT_TRUE(out.warnings.join(' ').contains(QStringLiteral("unbekannt")));
}

// The same 30-word value goes into a growing box at x = 0 and a fixed box at x = 100, both 30 by
// 5. Labels sit at y = 7 under each box, and a summary band follows.
TEST(Render, GrowingTextPushesWhatLiesBelowAndFixedTextIsCut) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_x"), {"lang"});
    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += QStringLiteral("Wort%1 ").arg(i);
    // trimmed() drops the trailing space the loop adds, so the stored value is "Wort0 … Wort29".
    data.addRow(QStringLiteral("t_x"), QStringList{longText.trimmed()});

    Element growing = field(QStringLiteral("t_x.lang"), 0, 0, 30, 5);
    growing.canGrow = true;
    Element fixed = field(QStringLiteral("t_x.lang"), 100, 0, 30, 5);
    Report r;
    r.bands = {band(BandType::Detail, 12,
                    {growing, fixed, label(QStringLiteral("darunter"), 0, 7),
                     label(QStringLiteral("daneben"), 100, 7)},
                    QStringLiteral("t_x")),
               band(BandType::Summary, 5, {label(QStringLiteral("Ende"), 0, 0)})};
    const RenderedReport out = renderReport(r, data);
    // Everything must be on page 0 so that the vertical positions below can be compared.
    ASSERT_EQ(out.pageCount(), 1);

    double growingBottom = 0;
    int growingLines = 0, fixedLines = 0;
    for (const PageItem& it : out.pages.at(0).items) {
        if (it.kind != PageItem::Text || !it.text.startsWith(QLatin1String("Wort")))
            continue;
        // Each wrapped line is its own text item. The x position tells the two copies apart: left
        // of 50 is the growing box, the rest is the fixed one.
        if (it.rect.left() < 50) {
            ++growingLines;
            growingBottom = std::max(growingBottom, it.rect.bottom());
        } else {
            ++fixedLines;
        }
    }
    // More than three lines means the growing box really wrapped and grew past its 5 high.
    EXPECT_GT(growingLines, 3);
    EXPECT_EQ(fixedLines, 1); // what fits into 5 mm
    // all words of the growing text are printed
    QString joined;
    for (const PageItem& it : out.pages.at(0).items)
        if (it.kind == PageItem::Text && it.rect.left() < 50 && it.text.startsWith(QLatin1String("Wort")))
            joined += it.text + QLatin1Char(' ');
    // Joining the growing box's lines with single spaces must give back the original text. No word
    // is lost or reordered, and breaks fall only at spaces.
    EXPECT_EQ(joined.trimmed(), longText.trimmed());
    const PageItem* below = itemOf(out, 0, QStringLiteral("darunter"));
    const PageItem* beside = itemOf(out, 0, QStringLiteral("daneben"));
    const PageItem* end = itemOf(out, 0, QStringLiteral("Ende"));
    EXPECT_GE(below->rect.top(), growingBottom);      // pushed down
    EXPECT_LT(beside->rect.top(), growingBottom);     // another column: stays
    EXPECT_GE(end->rect.top(), below->rect.bottom()); // the band grew
}

// One row whose single value holds 150 lines, in a growing field, makes one band instance far
// taller than a page.
TEST(Render, TallBandSplitsAcrossPagesUnlessKeptTogether) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_x"), {"lang"});
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("Zeile %1").arg(i));
    data.addRow(QStringLiteral("t_x"), QStringList{lines.join('\n')});
    Element growing = field(QStringLiteral("t_x.lang"), 0, 0, 100, 5);
    growing.canGrow = true;
    growing.frame = Frame{true, true, true, true, 0.5, Qt::black};
    Report r;
    r.bands = {band(BandType::Title, 20, {label(QStringLiteral("Titel"), 0, 0)}),
               band(BandType::Detail, 6, {growing}, QStringLiteral("t_x")), pageFooterOfPages()};
    RenderedReport out = renderReport(r, data);
    ASSERT_GE(out.pageCount(), 2);
    QStringList printed;
    for (const QString& t : allTexts(out))
        if (t.startsWith(QLatin1String("Zeile")))
            printed.append(t);
    // The split band must print each of the 150 lines exactly once, in order, across the pages.
    EXPECT_EQ(printed, lines); // every line once, in order
    EXPECT_EQ(pageOf(out, QStringLiteral("Titel")), 0);
    // A band that may split starts right under the title on page 0 and does not move to a fresh
    // page first.
    EXPECT_EQ(pageOf(out, QStringLiteral("Zeile 1")), 0); // split: starts below the title

    // kept together, a band that fits on a page moves to the next one whole
    data.addDataset(QStringLiteral("t_x"), {"lang"});
    // mid(0, 40) gives "Zeile 1" to "Zeile 40" and mid(40, 40) gives "Zeile 41" to "Zeile 80": two
    // rows, each short enough to fit on one page.
    data.addRow(QStringLiteral("t_x"), QStringList{lines.mid(0, 40).join('\n')});
    data.addRow(QStringLiteral("t_x"), QStringList{lines.mid(40, 40).join('\n')});
    r.bands[1].keepTogether = true;
    out = renderReport(r, data);
    // With keepTogether, the second row does not fit under the first on page 0, so it moves whole
    // to page 1 and its first and last lines share that page.
    EXPECT_EQ(pageOf(out, QStringLiteral("Zeile 41")), pageOf(out, QStringLiteral("Zeile 80")));
    EXPECT_EQ(pageOf(out, QStringLiteral("Zeile 41")), 1);
    r.bands[1].keepTogether = false;
    out = renderReport(r, data);
    // Without keepTogether, the same row is split, so its first and last lines land on different
    // pages.
    EXPECT_NE(pageOf(out, QStringLiteral("Zeile 41")), pageOf(out, QStringLiteral("Zeile 80")));
}

// Rows are already sorted by wk_nr, and a group breaks where the value changes: groups of 2, 1 and
// 3 rows. Amounts use a decimal comma, as in "2,5".
TEST(Render, GroupsWithCountAndSum) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_bew"), {"wk_nr", "bew_nachname", "betrag"});
    const QList<QStringList> rows = {{"1", "Adam", "10"}, {"1", "Berg", "2,5"}, {"2", "Cem", "7"},
                                     {"3", "Dorn", "1"},  {"3", "Ernst", "1"},  {"3", "Falk", "1"}};
    for (const QStringList& row : rows)
        data.addRow(QStringLiteral("t_bew"), row);

    Band header = band(BandType::GroupHeader, 6, {text(QStringLiteral("Wahlbereich [t_bew.wk_nr]"), 0, 0)});
    header.expression = QStringLiteral("t_bew.wk_nr");
    // A Count aggregate over the dataset name prints the number of rows in the group (2, 1, 3),
    // placed before the sum text in each footer.
    Element count = field(QStringLiteral("t_bew"), 0, 0, 20);
    count.aggregate = Aggregate::Count;
    Band footer = band(BandType::GroupFooter, 6,
                       {count, text(QStringLiteral("Summe [@Summe(t_bew.betrag)] in [t_bew.wk_nr]"), 30, 0)});
    // The footer uses the bracketed form of the group expression and the header the bare form;
    // both must give the same grouping.
    footer.expression = QStringLiteral("[t_bew.wk_nr]");
    Report r;
    r.bands = {
        header,
        band(BandType::Detail, 5, {field(QStringLiteral("bew_nachname"), 5, 0)}, QStringLiteral("t_bew")),
        footer, band(BandType::Summary, 6, {text(QStringLiteral("Insgesamt [@Anzahl(t_bew)]"), 0, 0)})};
    const RenderedReport out = renderReport(r, data);
    // The sums show the formatting: 10 + 2,5 prints as "12,50" with two decimals, and the whole
    // sums 7 and 3 print with none. Each footer reads the wk_nr of its own group, not that of the
    // row that follows. The summary counts all 6 rows.
    const QStringList expected = {"Wahlbereich 1",
                                  "Adam",
                                  "Berg",
                                  "2",
                                  "Summe 12,50 in 1",
                                  "Wahlbereich 2",
                                  "Cem",
                                  "1",
                                  "Summe 7 in 2",
                                  "Wahlbereich 3",
                                  "Dorn",
                                  "Ernst",
                                  "Falk",
                                  "3",
                                  "Summe 3 in 3",
                                  "Insgesamt 6"};
    EXPECT_EQ(allTexts(out), expected) << allTexts(out).join('|').toStdString();
}

// addCandidates numbers across calls, so the second area's candidates are Name003 and Name004.
TEST(Render, GroupHeaderCanStartANewPage) {
    MemoryDataProvider data;
    addCandidates(data, 2, QStringLiteral("1"));
    addCandidates(data, 2, QStringLiteral("2"));
    Band header = band(BandType::GroupHeader, 6, {text(QStringLiteral("Bereich [wk_nr]"), 0, 0)});
    header.expression = QStringLiteral("[t_bew.wk_nr]");
    header.startNewPage = true;
    Report r;
    r.bands = {header, band(BandType::Detail, 5, {field(QStringLiteral("bew_nachname"), 0, 0)},
                            QStringLiteral("t_bew"))};
    const RenderedReport out = renderReport(r, data);
    // Exactly two pages: the first group header starts page 0 without an empty page before it, and
    // the second header forces page 1.
    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_EQ(pageTexts(out, 0), (QStringList{"Bereich 1", "Name001", "Name002"}));
    EXPECT_EQ(pageTexts(out, 1), (QStringList{"Bereich 2", "Name003", "Name004"}));
}

TEST(Render, GroupHeaderStaysWithItsFirstRow) {
    MemoryDataProvider data;
    addCandidates(data, 2);
    Band header = band(BandType::GroupHeader, 6, {text(QStringLiteral("Bereich [wk_nr]"), 0, 0)});
    header.expression = QStringLiteral("wk_nr");
    Report r; // the title leaves room for the header, not for the header and a row
    r.bands = {
        band(BandType::Title, 259, {label(QStringLiteral("Titel"), 0, 0)}), header,
        band(BandType::Detail, 5, {field(QStringLiteral("bew_nachname"), 0, 0)}, QStringLiteral("t_bew"))};
    const RenderedReport out = renderReport(r, data);
    EXPECT_EQ(pageOf(out, QStringLiteral("Titel")), 0);
    // The header must not be left alone at the bottom of page 0; it moves to page 1 together with
    // its first row.
    EXPECT_EQ(pageOf(out, QStringLiteral("Bereich 1")), 1);
    EXPECT_EQ(pageOf(out, QStringLiteral("Name001")), 1);
}

// Three master areas, two candidates in area 2 and one in area 1. Nord is area 1, Süd is area 2
// and Ost is area 3.
TEST(Render, SubDetailShowsTheRowsOfEachMasterRow) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_wahlbereich"), {"wahlart_nr", "wahlber_nr", "wahlber_bez"});
    data.addRow(QStringLiteral("t_wahlbereich"), QStringList{"4", "1", "Nord"});
    data.addRow(QStringLiteral("t_wahlbereich"), QStringList{"4", "2", "Süd"});
    data.addRow(QStringLiteral("t_wahlbereich"), QStringList{"4", "3", "Ost"});
    addCandidates(data, 2, QStringLiteral("2"));
    addCandidates(data, 1, QStringLiteral("1"));
    data.addDataset(QStringLiteral("t_vers"), {"vers_leiter"});
    data.addRow(QStringLiteral("t_vers"), QStringList{"Frau Vorsitz"});

    Band sub = band(BandType::SubDetail, 5, {field(QStringLiteral("t_bew.bew_nachname"), 10, 0)},
                    QStringLiteral("t_bew"));
    sub.master = QStringLiteral("t_wahlbereich");
    // Each link pairs a field of the sub band's dataset t_bew (first) with a field of the master
    // t_wahlbereich (second). Only candidates whose wa_nr and wk_nr equal the current master row's
    // values are shown.
    sub.links = {{QStringLiteral("wa_nr"), QStringLiteral("wahlart_nr")},
                 {QStringLiteral("wk_nr"), QStringLiteral("wahlber_nr")}};
    Band empty = band(BandType::SubDetail, 5, {label(QStringLiteral("keine Bewerber"), 10, 0)},
                      QStringLiteral("t_bew"));
    Report r;
    r.bands = {band(BandType::Title, 8, {field(QStringLiteral("t_vers.vers_leiter"), 0, 0)}),
               band(BandType::Detail, 6, {field(QStringLiteral("t_wahlbereich.wahlber_bez"), 0, 0)},
                    QStringLiteral("t_wahlbereich")),
               sub};
    const RenderedReport out = renderReport(r, data);
    // Each master row is followed by its own candidates: area 1 gets Name003, area 2 gets Name001
    // and Name002. Ost has no match, so only its name prints.
    EXPECT_EQ(allTexts(out),
              (QStringList{"Frau Vorsitz", "Nord", "Name003", "Süd", "Name001", "Name002", "Ost"}))
        << allTexts(out).join('|').toStdString();
}

// setCurrent counts from zero, so 1 selects the second row. A Title band has no dataset of its
// own, so its field reads that current row and prints Name002.
TEST(Render, SingleRowBandsReadTheCurrentRow) {
    MemoryDataProvider data;
    addCandidates(data, 3);
    data.setCurrent(QStringLiteral("t_bew"), 1);
    Report r;
    r.bands = {band(BandType::Title, 8, {field(QStringLiteral("t_bew.bew_nachname"), 0, 0)})};
    const RenderedReport out = renderReport(r, data);
    EXPECT_EQ(allTexts(out), QStringList{"Name002"});
}

// No rows at all. Three settings are tried in turn: the defaults, the band's printIfEmpty, and the
// report's printIfEmpty turned off.
TEST(Render, PrintIfEmpty) {
    MemoryDataProvider data;
    addCandidates(data, 0);
    Report r;
    r.bands = {band(BandType::Title, 8, {label(QStringLiteral("Titel"), 0, 0)}),
               band(BandType::Detail, 5, {text(QStringLiteral("Name: [bew_nachname]"), 0, 0)},
                    QStringLiteral("t_bew"))};
    // the report prints without rows by default, the band only when asked
    RenderedReport out = renderReport(r, data);
    // By default the report still prints, but the detail band with no rows prints nothing, so only
    // the title remains.
    EXPECT_EQ(allTexts(out), QStringList{"Titel"});
    r.bands[1].printIfEmpty = true;
    out = renderReport(r, data);
    // With the band's printIfEmpty set, the band prints once with an empty field, and "Name:
    // [bew_nachname]" becomes "Name:".
    EXPECT_EQ(allTexts(out), (QStringList{"Titel", "Name:"}));
    r.printIfEmpty = false;
    r.bands[1].printIfEmpty = false;
    out = renderReport(r, data);
    // With both flags off, the report produces no page, not even one for the title.
    EXPECT_EQ(out.pageCount(), 0);
}

// The band is 20 high with lines at y = 0, 5 and 10. Only the second row has an empty titel, which
// is set not to print.
TEST(Render, EmptyElementThatMustNotPrintRemovesItsLine) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_vtp"), {"titel", "name", "ort"});
    data.addRow(QStringLiteral("t_vtp"), QStringList{"Dr.", "Anna", "Celle"});
    data.addRow(QStringLiteral("t_vtp"), QStringList{"", "Bernd", "Peine"});
    data.addRow(QStringLiteral("t_vtp"), QStringList{"Prof.", "Clara", "Uelzen"});
    Element title = field(QStringLiteral("titel"), 0, 0);
    title.printIfEmpty = false;
    Report r;
    r.bands = {band(BandType::Detail, 20,
                    {title, field(QStringLiteral("name"), 0, 5), field(QStringLiteral("ort"), 0, 10)},
                    QStringLiteral("t_vtp"))};
    const RenderedReport out = renderReport(r, data);
    // Returns the top of the item on page 0 that has exactly this text.
    auto top = [&](const char* t) { return itemOf(out, 0, QString::fromUtf8(t))->rect.top(); };
    // without a title the name moves up into its line, and the band is 5 mm shorter
    EXPECT_NEAR(top("Bernd") - top("Dr."), 20.0, 0.01);
    EXPECT_NEAR(top("Prof.") - top("Bernd"), 15.0, 0.01);
    EXPECT_NEAR(top("Peine") - top("Bernd"), top("Celle") - top("Anna"), 0.01);
}

// letterReport starts a new page for each detail row, so 5 candidates give exactly 5 pages.
TEST(Render, DetailRowsStartNewPagesForLetters) {
    MemoryDataProvider data;
    addCandidates(data, 5);
    const RenderedReport out = renderReport(letterReport(), data);
    ASSERT_EQ(out.pageCount(), 5);
    for (int p = 0; p < 5; ++p) {
        // Pads the page index to the three-digit candidate number, from "001" to "005".
        const QString n = QStringLiteral("%1").arg(p + 1, 3, 10, QLatin1Char('0'));
        // the empty title takes its blank along
        EXPECT_TRUE(pageTexts(out, p).contains(QStringLiteral("Vorname%1 Name%1").arg(n)));
        EXPECT_TRUE(pageTexts(out, p).contains(QStringLiteral("Seite %1 von 5").arg(p + 1)));
    }
}

// Every one of 50 rows starts a new page, which would need about 50 pages. With maxPages at 10,
// rendering must throw ReportError.
TEST(Render, RunawayReportStops) {
    MemoryDataProvider data;
    addCandidates(data, 50);
    Report r;
    Band detail =
        band(BandType::Detail, 5, {field(QStringLiteral("bew_nachname"), 0, 0)}, QStringLiteral("t_bew"));
    detail.startNewPage = true;
    r.bands = {detail};
    RenderOptions options;
    options.maxPages = 10;
    EXPECT_THROW(renderReport(r, data, options), ReportError);
}

TEST(Render, PagesAsPictures) {
    MemoryDataProvider data;
    addCandidates(data, 3);
    const RenderedReport out = renderReport(letterReport(), data);
    // picture(0) records page 0 as a QPicture; it must not be null and must have height.
    QPicture picture = out.picture(0);
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.boundingRect().height(), 0);
    // it plays back on another device
    QImage image(200, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The same factor on both axes keeps the proportions and maps the picture's right edge to the
    // image's 200-pixel width. The height of 300 leaves room for a taller page.
    p.scale(200.0 / picture.boundingRect().right(), 200.0 / picture.boundingRect().right());
    picture.play(&p);
    p.end();
    int dark = 0;
    // Counts pixels darker than gray 128; each comparison adds 0 or 1. More than 50 shows the
    // playback really drew text.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}

// One blue 40×20 logo is written both as a file in a temporary folder and as PNG bytes in memory.
TEST(Render, PicturesFromFieldsAndFiles) {
    QTemporaryDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("logo.png"))));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");

    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_mandant"), {"md_nr", "unterschrift_graph"});
    data.addRow(QStringLiteral("t_mandant"), QStringList{"1"});
    // The picture is stored under "Unterschrift_Graph" while the element asks for
    // "unterschrift_graph". The field lookup has to ignore case for the image to appear.
    data.setPicture(QStringLiteral("t_mandant"), 0, QStringLiteral("Unterschrift_Graph"), png);
    Element fromField;
    fromField.type = ElementType::Picture;
    fromField.field = QStringLiteral("t_mandant.unterschrift_graph");
    fromField.rect = QRectF(0, 0, 40, 20);
    Element fromFile = fromField;
    fromFile.field.clear();
    // A relative file name is resolved against options.baseDir, the temporary folder.
    fromFile.file = QStringLiteral("logo.png");
    fromFile.rect.moveLeft(50);
    Element missing = fromFile;
    missing.file = QStringLiteral("fehlt.png");
    Report r;
    r.bands = {band(BandType::Title, 25, {fromField, fromFile, missing})};
    RenderOptions options;
    options.baseDir = dir.path();
    const RenderedReport out = renderReport(r, data, options);
    int images = 0;
    for (const PageItem& it : out.pages.at(0).items)
        images += it.kind == PageItem::Image && !it.image.isNull();
    EXPECT_EQ(images, 2);
    EXPECT_TRUE(out.warnings.join(' ').contains(QStringLiteral("fehlt.png")));
}
