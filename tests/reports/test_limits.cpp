// The renderer and the exporters against hostile templates and data: band structures that
// would recurse without end, texts of megabytes, a full disk, endless picture files, data
// that looks like the engine's own markers, and cells larger than a spreadsheet holds.

#include "report_fixtures.h"

#include "reports/engine/exporters.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_io.h"
#include "reports/engine/text_measure.h"

#include <QDir>
#include <QFile>
#include <QTextLayout>

#include <csignal>
#include <sys/resource.h>
#include <zip.h>

#include <gtest/gtest.h>

using namespace tv::report;
using namespace fixtures;

namespace {

// Runs the renderer and turns a ReportError into its message; an empty result means the render
// succeeded. Any other exception type is not caught here and reaches the test.
QString renderError(const Report& r, DataProvider& data) {
    try {
        renderReport(r, data);
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

// Builds a sub-detail band 5 high over `dataset`, with one field "<dataset>.f" at the origin. It
// takes the dataset's name and links to `master` by the column f on both sides, so chains and
// cycles can be built from single letters.
Band subDetail(const QString& dataset, const QString& master) {
    Band b = band(BandType::SubDetail, 5, {field(dataset + QStringLiteral(".f"), 0, 0)}, dataset);
    b.name = dataset;
    b.master = master;
    b.links = {{QStringLiteral("f"), QStringLiteral("f")}};
    return b;
}

// Words of ten characters, enough for `chars` characters.
QString words(qsizetype chars) {
    QString s;
    // The last append can run up to ten characters past `chars` before the truncate, hence the
    // extra room.
    s.reserve(chars + 10);
    while (s.size() < chars)
        s += QStringLiteral("Wahlkreis ");
    // When `chars` is not a multiple of ten the last word is cut mid-way, e.g. 25 gives "Wahlkreis
    // Wahlkreis Wahlk".
    s.truncate(chars);
    return s;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields an empty array, so it never equals the expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(RenderLimits, CyclicOrTooDeepSubDetailsAreTemplateErrors) {
    MemoryDataProvider data;
    // Eleven datasets a to k, each with a column f and one row "1", so every level of a chain
    // finds a linked row.
    for (const char* ds : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}) {
        data.addDataset(QString::fromLatin1(ds), {"f"});
        data.addRow(QString::fromLatin1(ds), QStringList{"1"});
    }
    Report cycle;
    cycle.title = QStringLiteral("Kreis");
    // b hangs under a and a under b, a cycle the renderer must reject with a message that names
    // the report's title.
    cycle.bands = {band(BandType::Detail, 5, {field(QStringLiteral("a.f"), 0, 0)}, QStringLiteral("a")),
                   subDetail(QStringLiteral("b"), QStringLiteral("a")),
                   subDetail(QStringLiteral("a"), QStringLiteral("b"))};
    // The second call to renderError only feeds the failure output.
    EXPECT_TRUE(renderError(cycle, data).contains(QStringLiteral("Kreis")))
        << renderError(cycle, data).toStdString();

    Report deep;
    deep.bands = {band(BandType::Detail, 5, {field(QStringLiteral("a.f"), 0, 0)}, QStringLiteral("a"))};
    const QString chain = QStringLiteral("abcdefghijk");
    // Builds the chain b under a, c under b, up to k under j, which puts ten sub-detail levels
    // below the detail band.
    for (int i = 1; i < chain.size(); ++i)
        deep.bands.append(subDetail(chain.mid(i, 1), chain.mid(i - 1, 1)));
    EXPECT_TRUE(renderError(deep, data).contains(QStringLiteral("Ebenen")))
        << renderError(deep, data).toStdString();

    deep.bands.resize(8); // seven levels below the detail are a form's business
    // Cut back to the detail band and b to h, the render succeeds, so the depth limit lies above
    // seven levels and below ten.
    EXPECT_EQ(renderError(deep, data), QString());
}

TEST(RenderLimits, LongParagraphsBreakAsOneLayoutWouldAndStopWhereTheElementEnds) {
    const QFont font = makeFont(FontSpec{QStringLiteral("DejaVu Sans"), 10}, FontSpec());
    const double widthMm = 60;
    // About 20000 characters of short words, then " Überlang" with 300 x's glued on: one word far
    // wider than 60 mm that must be broken inside the word.
    const QString para = words(20000) + QStringLiteral(" Überlang") + QString(300, QLatin1Char('x'));

    // The reference is a single QTextLayout over the whole paragraph at the same width. Trimming
    // on both sides ignores differences in trailing spaces.
    QTextLayout layout(para, font, MeasureDevice::instance());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList whole;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(mmToMeasure(widthMm));
        whole.append(para.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();

    QStringList windowed;
    // Whatever breakLines does internally, its lines must come out exactly as the single layout's
    // lines.
    for (const TextLine& l : breakLines(para, font, widthMm, true, false))
        windowed.append(l.text.trimmed());
    EXPECT_EQ(windowed, whole);

    // With a line limit of 3 on a million characters, exactly three lines come back, and the last
    // is not justified even though the text goes on.
    const QList<TextLine> three = breakLines(words(1'000'000), font, widthMm, true, true, 3);
    ASSERT_EQ(three.size(), 3);
    EXPECT_FALSE(three.last().justify);
    // 100000 newlines under a limit of 4 give exactly four lines, so empty lines count toward the
    // limit.
    EXPECT_EQ(breakLines(QString(100000, QLatin1Char('\n')), font, widthMm, true, false, 4).size(), 4);
}

TEST(RenderLimits, HugeValuesAreCutWithAWarning) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t"), {"notiz", "kurz"});
    // One row holding a 2-million-character note and a 50000-character short value.
    data.addRow(QStringLiteral("t"), QStringList{words(2'000'000), QString(50000, QLatin1Char('y'))});

    Element growing = field(QStringLiteral("t.notiz"), 0, 0, 170, 5);
    growing.canGrow = true;
    // The fixed field is 10 mm high in the detail band. The growing one starts 5 mm high in the
    // summary and may grow.
    Element fixed = field(QStringLiteral("t.notiz"), 0, 0, 170, 10);
    // a text whose placeholders expand to 5 MB
    Element expanding = text(QStringLiteral("[t.kurz]").repeated(100), 0, 20, 170, 5);
    Report r;
    r.bands = {band(BandType::Detail, 30, {fixed, expanding}, QStringLiteral("t")),
               band(BandType::Summary, 5, {growing})};
    const RenderedReport out = renderReport(r, data);

    ASSERT_EQ(out.detailRows.size(), 1);
    // Column 1 of the detail row is the expanded text, whose value must be cut to at most 100000
    // characters.
    EXPECT_LE(out.detailRows.first().at(1).size(), 100000);
    // Items are counted over all pages. Staying at or under 5100 shows that the growing
    // two-million-character field does not produce items without bound.
    int lines = 0;
    for (const RenderedPage& page : out.pages)
        lines += int(page.items.size());
    EXPECT_LE(lines, 5100);
    EXPECT_TRUE(out.warnings.join(QLatin1Char('|')).contains(QStringLiteral("gekürzt")))
        << out.warnings.join(QLatin1Char('|')).toStdString();
}

TEST(RenderLimits, DataThatLooksLikePageMarkersPrintsAsItIs) {
    MemoryDataProvider data;
    // Two private-use characters and two lone low surrogates, placed between A and B.
    const QString privateUse = QString(QChar(0xE000)) + QChar(0xE001);
    const QString lone = QString(QChar(0xDC00)) + QChar(0xDC01);
    data.addDataset(QStringLiteral("t"), {"name"});
    data.addRow(QStringLiteral("t"),
                QStringList{QStringLiteral("A") + privateUse + lone + QStringLiteral("B")});
    Report r;
    r.bands = {band(BandType::Detail, 10,
                    {field(QStringLiteral("t.name"), 0, 0), text(QStringLiteral("Seite [@Seite]"), 0, 5)},
                    QStringLiteral("t"))};
    const RenderedReport out = renderReport(r, data);
    const QStringList texts = pageTexts(out, 0);
    // The expected text keeps the private-use characters but not the lone surrogates. Data that
    // resembles internal markers is printed unchanged.
    EXPECT_TRUE(texts.contains(QStringLiteral("A") + privateUse + QStringLiteral("B")))
        << texts.join('|').toStdString();
    // The real page placeholder in the same band still resolves to page 1.
    EXPECT_TRUE(texts.contains(QStringLiteral("Seite 1")));
}

TEST(RenderLimits, PictureFilesThatAreNoRegularFilesAreNotRead) {
    MemoryDataProvider data;
    Element picture;
    picture.type = ElementType::Picture;
    // /dev/zero is a character device that never ends when read. The renderer must refuse it by
    // its file kind and warn instead of reading it.
    picture.file = QStringLiteral("/dev/zero");
    picture.rect = QRectF(0, 0, 20, 20);
    Report r;
    r.bands = {band(BandType::Title, 25, {picture})};
    const RenderedReport out = renderReport(r, data);
    EXPECT_TRUE(out.warnings.join(QLatin1Char('|')).contains(QStringLiteral("keine gewöhnliche Bilddatei")));
}

TEST(RenderLimits, TemplateThatIsNoRegularFileOrBrokenXmlGetsAGermanMessage) {
    QString message;
    try {
        // A template path that is not a regular file must throw a ReportError with the German
        // message.
        loadReport(QStringLiteral("/dev/zero"));
    } catch (const ReportError& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("keine gewöhnliche Datei"))) << message.toStdString();
    try {
        // Truncated XML. The message variable is reused, so if this call did not throw, the first
        // message would stay and the check below would fail.
        reportFromXml("<report formatVersion=\"1\"><band type=\"detail\"", QStringLiteral("x.xrpt"));
    } catch (const ReportError& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("unvollständig"))) << message.toStdString();
    // The message must not carry the XML reader's own English wording.
    EXPECT_FALSE(message.contains(QStringLiteral("Premature"))) << message.toStdString();
}

// A full disk, made with the file size limit: writes beyond it fail as on a full disk.
TEST(ExportLimits, PdfOnAFullDiskFailsAndKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    MemoryDataProvider data;
    // 400 candidates make the PDF far larger than the 4 KiB limit set below.
    addCandidates(data, 400);
    Report r;
    r.bands = {band(BandType::Detail, 6, {field(QStringLiteral("t_bew.bew_nachname"), 0, 0)},
                    QStringLiteral("t_bew"))};
    const RenderedReport big = renderReport(r, data);
    {
        // Writes an earlier file whose exact bytes must survive the failed export.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 previous good file");
    }

    struct rlimit before {};
    // The current limit is saved so it can be restored right after the export.
    getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process when a write passes RLIMIT_FSIZE. Ignoring it makes the
    // write fail with an error instead, as on a full disk.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // A soft limit of 4 KiB on any file this process writes.
    small.rlim_cur = 4 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        exportReport(big, path);
    } catch (const ReportError& e) {
        message = e.message();
    }
    // The limit and handler are restored before any check, so gtest output and later tests write
    // normally.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(message.contains(QStringLiteral("kann nicht geschrieben werden"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Unknown"))) << message.toStdString();
    // The previous file is unchanged, and the directory holds no other file left behind by the
    // failed export.
    EXPECT_EQ(readAll(path), QByteArray("%PDF-1.4 previous good file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("liste.pdf")});
}

TEST(ExportLimits, XlsxCellsLongerThanACellHoldsAreCutWithAMarker) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
    RenderedReport r;
    r.pageSize = QSizeF(210, 297);
    // 40000 characters exceed the 32767 characters an Excel cell can hold.
    r.detailRows = {{QStringLiteral("kurz"), QString(40000, QLatin1Char('z'))}};
    const QStringList notes = exportReport(r, path);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().contains(QStringLiteral("gekürzt"))) << notes.first().toStdString();

    int error = 0;
    // Opens the written workbook with libzip and reads its shared-strings part in 64 KiB pieces.
    // zip_fread returns 0 at the end and -1 on error, and both end the loop.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(z);
    zip_file_t* f = zip_fopen(z, "xl/sharedStrings.xml", 0);
    ASSERT_TRUE(f);
    QByteArray xml;
    char buf[65536];
    for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
        xml.append(buf, qsizetype(n));
    zip_fclose(f);
    zip_close(z);
    // The cut cell ends in z's followed by the marker, while the short cell is stored whole.
    EXPECT_TRUE(xml.contains("zzz […gekürzt]"));
    EXPECT_TRUE(xml.contains(">kurz<"));
}

TEST(ExportLimits, CsvGuardsValuesThatSpreadsheetsWouldRunAsFormulas) {
    RenderedReport r;
    r.detailRows = {{QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("+49 511"), QStringLiteral("-5"),
                     QStringLiteral("@SUMME(A1)"), QStringLiteral("Müller-Lüdenscheidt")}};
    // By default, values starting with =, +, - or @ get a leading apostrophe. Only the value that
    // contains quotes is quoted, with its quotes doubled, and each row ends in CRLF. A hyphen
    // inside a name is left alone.
    EXPECT_EQ(reportToCsv(r), QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\",'+49 511,'-5,'@SUMME(A1),"
                                             "Müller-Lüdenscheidt\r\n"));
    // With the second argument false the values are written without the apostrophe, still quoted
    // where needed.
    EXPECT_EQ(reportToCsv(r, false),
              QStringLiteral("\"=HYPERLINK(\"\"x\"\")\",+49 511,-5,@SUMME(A1),Müller-Lüdenscheidt\r\n"));
}

// Every template the fuzzer found a fault with loads again or gives a clean message.
TEST(FuzzRegressions, TemplateFindingsLoadOrGiveAMessage) {
    // Every .xrpt file in the regression folder next to the test data is loaded. Each must either
    // load or throw a ReportError that names the file; gtest reports any other exception as a
    // failure.
    const QDir dir(QStringLiteral(TV_TEST_DATA "/../../fuzz/regressions"));
    for (const QString& name : dir.entryList({"*.xrpt"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        try {
            loadReport(dir.filePath(name));
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
        }
    }
}
