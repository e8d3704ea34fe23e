// The template file: round trip of every property, and the messages for
// missing, broken, foreign and newer files.

#include "report_fixtures.h"

#include "reports/engine/report_error.h"
#include "reports/engine/report_io.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tv::report;
using namespace fixtures;

namespace {

// Sets a value different from the plain one on each property and uses every element kind, so a
// round trip has to carry all of them. The umlauts in the title and the "<&>" and quotes in the
// label test text encoding and XML escaping.
Report everyKind() {
    Report r;
    r.title = QStringLiteral("Alle Eigenschaften – Ä Ö Ü ß");
    r.page.format = PageFormat::A5;
    r.page.orientation = Orientation::Landscape;
    r.page.marginLeft = 12.5;
    r.page.marginTop = 7;
    r.font = FontSpec{QStringLiteral("DejaVu Serif"), 11, false, false, false};
    r.printIfEmpty = false;

    Band title = band(BandType::Title, 20, {label(QStringLiteral("Titel <&> \"x\""), 0, 0)});
    title.keepTogether = true;
    Band group = band(BandType::GroupHeader, 8, {text(QStringLiteral("Bereich [t_bew.wk_nr]"), 0, 0)});
    group.expression = QStringLiteral("[t_bew.wk_nr]");
    group.startNewPage = true;
    // dataBand refers to another band by its name, matched by the name given to the detail band
    // below.
    group.dataBand = QStringLiteral("Detail");
    Band detail = band(BandType::Detail, 6, {}, QStringLiteral("t_wahlbereich"));
    detail.name = QStringLiteral("Detail");
    detail.printIfEmpty = true;
    Element f = field(QStringLiteral("t_bew.bew_nachname"), 1.25, 2, 30, 4);
    f.font = FontSpec{QStringLiteral("DejaVu Sans Mono"), 9.5, true, true, true};
    f.halign = HAlign::Right;
    f.valign = VAlign::Bottom;
    f.frame = Frame{true, false, true, true, 1.5, QColor(Qt::red)};
    f.color = QColor(0x12, 0x34, 0x56);
    // A half-transparent colour checks that alpha survives the round trip, besides red, green and
    // blue.
    f.background = QColor(255, 255, 0, 128);
    f.padding = 0.5;
    f.canGrow = true;
    f.wordWrap = false;
    f.printIfEmpty = false;
    Element sum = field(QStringLiteral("t_bew.bew_nr"), 40, 0);
    sum.aggregate = Aggregate::Sum;
    Element rich;
    rich.type = ElementType::RichText;
    rich.text = QStringLiteral("<p>Hallo <b>[t_bew.bew_vorname]</b></p>\n<p>Zeile 2</p>");
    rich.rect = QRectF(0, 10, 100, 10);
    Element pic;
    pic.type = ElementType::Picture;
    pic.field = QStringLiteral("t_mandant.unterschrift_graph");
    pic.scale = PictureScale::Stretch;
    pic.rect = QRectF(100, 0, 30, 15);
    Element file;
    file.type = ElementType::Picture;
    file.file = QStringLiteral("logo.png");
    file.scale = PictureScale::None;
    Element line;
    line.type = ElementType::Line;
    line.direction = LineDirection::Vertical;
    line.penWidth = 2;
    // The rectangle has zero width, so the vertical line's extent comes from its height alone.
    line.rect = QRectF(5, 5, 0, 20);
    Element rect;
    rect.type = ElementType::Rectangle;
    rect.rect = QRectF(0, 0, 50, 20);
    rect.background = Qt::lightGray;
    Element sys;
    sys.type = ElementType::SystemValue;
    sys.system = SystemValue::PageOfPages;
    detail.elements = {f, sum, rich, pic, file, line, rect, sys};
    Band sub = band(BandType::SubDetail, 5, {field(QStringLiteral("t_bew.bew_vorname"), 0, 0)},
                    QStringLiteral("t_bew"));
    sub.master = QStringLiteral("t_wahlbereich");
    sub.links = {FieldLink{QStringLiteral("wa_nr"), QStringLiteral("wahlart_nr")},
                 FieldLink{QStringLiteral("wk_nr"), QStringLiteral("wahlber_nr")}};
    // These bands turn off printOnFirstPage, printOnLastPage and everyPage, so the file has to
    // record those flags.
    Band footer = band(BandType::PageFooter, 10);
    footer.printOnFirstPage = false;
    footer.printOnLastPage = false;
    Band columns = band(BandType::ColumnHeader, 6);
    columns.everyPage = false;
    r.bands = {title, columns, group, detail, sub, band(BandType::GroupFooter, 5), band(BandType::Summary, 5),
               footer};
    return r;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE inside a void helper ends only the helper. The calling test then goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the message of a ReportError, or an empty string when loading succeeds. Other exception
// types pass through.
QString loadError(const QString& path) {
    try {
        loadReport(path);
    } catch (const ReportError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(TemplateFile, SavedTemplateLoadsEqual) {
    QTemporaryDir dir;
    const Report original = everyKind();
    const QString path = dir.filePath(QStringLiteral("alle.xrpt"));
    saveReport(original, path);
    const Report loaded = loadReport(path);
    // operator== compares the whole report. The second check then asks that writing it again gives
    // identical bytes.
    EXPECT_TRUE(loaded == original);
    // and writing it again gives the same bytes: the file is stable in a diff
    EXPECT_EQ(reportToXml(loaded), reportToXml(original));
}

TEST(TemplateFile, IsReadableXmlWithFormatVersion) {
    const QString xml = QString::fromUtf8(reportToXml(letterReport()));
    EXPECT_TRUE(xml.contains(QStringLiteral("<report formatVersion=\"1\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("dataset=\"t_bew\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("[t_bew.bew_vorname]")));
    // More than 20 newlines shows the output is laid out one element per line.
    EXPECT_GT(xml.count(QLatin1Char('\n')), 20); // one element a line, not one long line
}

TEST(TemplateFile, FailuresNameTheFile) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray content; // empty: the file does not exist
        const char* expected;
    };
    // An empty content means no file is written, so the first case hits a file that does not
    // exist. A lone space, cut-off XML and a non-XML binary file count as unreadable. A format
    // version above 1 gets its own message.
    const Case cases[] = {
        {"fehlt.xrpt", QByteArray(), "wurde nicht gefunden"},
        {"kaputt.xrpt", "<report formatVersion=\"1\"><band type=\"detail\"", "kann nicht gelesen werden"},
        {"leer.xrpt", " ", "kann nicht gelesen werden"},
        {"fremd.xrpt", "<html><body/></html>", "keine Berichtsvorlage"},
        {"alt.qr2", "TPF0\x0bTQuickRep\x00\x01", "kann nicht gelesen werden"},
        {"ohneversion.xrpt", "<report><band type=\"detail\" height=\"5\"/></report>", "Formatversion"},
        {"bandart.xrpt", "<report formatVersion=\"1\"><band type=\"zauber\" height=\"5\"/></report>",
         "Bandart"},
        {"zahl.xrpt", "<report formatVersion=\"1\"><band type=\"detail\" height=\"viel\"/></report>",
         "keine Zahl"},
        {"neu.xrpt", "<report formatVersion=\"7\"><hologram/></report>",
         "wurde mit einer neueren Programmversion erstellt"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (!c.content.isEmpty())
            writeFile(path, c.content);
        const QString message = loadError(path);
        // Every message must contain the path in native separators together with the case's
        // phrase, so the user learns which file failed and why.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)))
            << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected)))
            << c.name << ": " << message.toStdString();
    }
}

// The unknown element inside the band is skipped, and the label after it still loads. Unlike a
// newer format version, this does not fail.
TEST(TemplateFile, UnknownElementsOfTheSameVersionAreSkipped) {
    const QByteArray xml =
        "<report formatVersion=\"1\"><page format=\"A4\"/>"
        "<band type=\"detail\" height=\"5\" dataset=\"t_bew\">"
        "<sparkle x=\"1\"/><label x=\"0\" y=\"0\" width=\"10\" height=\"5\"><text>A</text></label>"
        "</band></report>";
    // The second argument is the file name used in error messages; no file is read.
    const Report r = reportFromXml(xml, QStringLiteral("x.xrpt"));
    ASSERT_EQ(r.bands.size(), 1);
    ASSERT_EQ(r.bands.first().elements.size(), 1);
    EXPECT_EQ(r.bands.first().elements.first().text, QStringLiteral("A"));
}

TEST(TemplateFile, SaveToUnwritablePlaceFails) {
    QTemporaryDir dir;
    // The folder "gibtesnicht" does not exist, so saving must throw ReportError with the "cannot
    // be saved" phrase. FAIL catches the case where nothing is thrown.
    const QString path = dir.filePath(QStringLiteral("gibtesnicht/x.xrpt"));
    try {
        saveReport(Report::blank(), path);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("kann nicht gespeichert werden")));
    }
}
