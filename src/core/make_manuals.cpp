// Builds the two PDF manuals from the program's own help topics and guide at build time:
//   tv_make_manuals HELP_DIR GUIDE_HTML OUT_DIR
// tvp_help.pdf holds every help topic (in the order of the help index) behind a table of
// contents with page numbers; tvp_kurzanleitung.pdf is the short guide.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>
#include <cstdio>

namespace {

// One help page as it goes into the manual; both parts stay empty when the file cannot be read or
// lacks the tags.
struct Topic {
    QString title;
    QString body; // the topic's body without its back link to the index
};

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Empty when either tag is missing; the close tag is looked for only after the open tag's
// position.
QString between(const QString& html, const QString& open, const QString& close) {
    const int a = html.indexOf(open);
    const int b = html.indexOf(close, a + 1);
    return a < 0 || b < 0 ? QString() : html.mid(a + open.size(), b - a - open.size());
}

QString styleOf(const QString& html) {
    return between(html, QStringLiteral("<style>"), QStringLiteral("</style>"));
}

Topic readTopic(const QString& path) {
    const QString html = readText(path);
    Topic t;
    t.title = between(html, QStringLiteral("<title>"), QStringLiteral("</title>"));
    t.body = between(html, QStringLiteral("<body>"), QStringLiteral("</body>"));
    // Drops the paragraph holding the link back to the index page, so the manual does not show it.
    t.body.remove(QRegularExpression(QStringLiteral("<p><a href=\"index.html\">[^<]*</a></p>")));
    // Each remaining link is replaced by its captured text, so cross references print as plain
    // words; a link whose text contains markup does not match and stays.
    t.body.replace(QRegularExpression(QStringLiteral("<a href=\"[^\"]*\">([^<]*)</a>")),
                   QStringLiteral("\\1"));
    return t;
}

// The topics in the order the index links them; topics the index misses follow by number.
QList<Topic> readTopics(const QString& helpDir) {
    QStringList files;
    const QString index = readText(QDir(helpDir).filePath(QStringLiteral("index.html")));
    // Only links to pages named by digits, such as "12.html", count, in the order the index names
    // them.
    auto links = QRegularExpression(QStringLiteral("href=\"(\\d+\\.html)\"")).globalMatch(index);
    while (links.hasNext())
        files << links.next().captured(1);
    // Sorted with QDir::Name, which compares names as text; every file the index did not link is
    // appended.
    const QStringList all = QDir(helpDir).entryList({QStringLiteral("[0-9]*.html")}, QDir::Files, QDir::Name);
    for (const QString& f : all)
        if (!files.contains(f))
            files << f;
    QList<Topic> topics;
    for (const QString& f : files)
        topics << readTopic(QDir(helpDir).filePath(f));
    return topics;
}

// Lays an HTML text out on A4 pages at 150 dpi and prints it into a PDF, keeping a band at the
// foot of each page for the page number; setHtml must come before pageOf and print.
class PdfBook {
public:
    explicit PdfBook(const QString& path) : m_writer(path) {
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setResolution(150);
        m_writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        m_writer.setCreator(QStringLiteral("Tessavon-P"));
        // Moved to 0,0 so the rectangle is given in painter coordinates, which start at the top
        // left of the printable area.
        m_page = m_writer.pageLayout().paintRectPixels(m_writer.resolution());
        m_page.moveTopLeft(QPoint(0, 0));
        // A twentieth of the printable height is kept for the footer, and the document's pages are
        // that much shorter.
        m_footer = m_page.height() / 20;
        m_doc.documentLayout()->setPaintDevice(&m_writer);
        m_doc.setPageSize(QSizeF(m_page.width(), m_page.height() - m_footer));
    }

    void setHtml(const QString& html, const QString& title) {
        m_writer.setTitle(title);
        m_doc.setHtml(html);
    }
    QTextDocument& document() { return m_doc; }

    // The 1-based page on which the first-level heading with this text begins.
    int pageOf(const QString& heading) {
        // A heading whose block top is 2500 with pages 1000 high gives 2500 / 1000 = 2 in integer
        // division, so page 3; the result is 0 when no first-level heading has exactly this text.
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
            if (b.blockFormat().headingLevel() == 1 && b.text() == heading)
                return int(m_doc.documentLayout()->blockBoundingRect(b).top() / m_doc.pageSize().height()) +
                       1;
        return 0;
    }

    bool print() {
        QPainter p;
        if (!p.begin(&m_writer))
            return false;
        const qreal h = m_doc.pageSize().height();
        const int pages = m_doc.pageCount();
        // Page i shows the strip of the document from i*h to (i+1)*h: the translation moves that
        // strip to the top of the sheet and the rectangle limits drawing to it.
        for (int i = 0; i < pages; ++i) {
            // begin() already opened the first sheet, so a new one is added only from the second
            // page on.
            if (i > 0)
                m_writer.newPage();
            p.save();
            p.translate(0, -i * h);
            m_doc.drawContents(&p, QRectF(0, i * h, m_page.width(), h));
            p.restore();
            // Drawn after restore, so the footer uses untranslated coordinates and lands in the
            // band below the text on every sheet.
            p.drawText(QRect(0, m_page.height() - m_footer, m_page.width(), m_footer), Qt::AlignCenter,
                       QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages));
        }
        return p.end();
    }

private:
    QPdfWriter m_writer;
    QRect m_page;
    int m_footer;
    QTextDocument m_doc;
};

QString helpHtml(const QString& style, const QList<Topic>& topics, const QList<int>& pages) {
    QString html =
        QStringLiteral("<html><head><style>%1 td{padding:2pt 6pt}</style></head><body>").arg(style);
    html += QStringLiteral("<h1>Tessavon-P – Handbuch</h1><h2>Inhalt</h2><table width=\"100%\">");
    for (int i = 0; i < topics.size(); ++i)
        html +=
            QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                .arg(topics[i].title, pages.isEmpty() ? QStringLiteral("000") : QString::number(pages[i]));
    html += QStringLiteral("</table>");
    for (const Topic& t : topics)
        html += QStringLiteral("<div style=\"page-break-before: always\">%1</div>").arg(t.body);
    return html + QStringLiteral("</body></html>");
}

bool writeHelp(const QString& helpDir, const QString& out) {
    const QList<Topic> topics = readTopics(helpDir);
    if (topics.isEmpty())
        return false;
    const QString style = styleOf(readText(QDir(helpDir).filePath(QStringLiteral("index.html"))));
    PdfBook book(out);
    // Lay out once with placeholders to learn where each topic starts, then with the numbers;
    // the contents keep their length, so the pages stay where they were.
    book.setHtml(helpHtml(style, topics, {}), QStringLiteral("Tessavon-P – Handbuch"));
    QList<int> pages;
    for (const Topic& t : topics)
        pages << book.pageOf(t.title);
    book.setHtml(helpHtml(style, topics, pages), QStringLiteral("Tessavon-P – Handbuch"));
    return book.print();
}

bool writeGuide(const QString& guide, const QString& out) {
    const QString html = readText(guide);
    if (html.isEmpty())
        return false;
    PdfBook book(out);
    book.setHtml(html, QStringLiteral("Tessavon-P – Kurzanleitung"));
    return book.print();
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application is made, so the tool runs without a display; a QGuiApplication is
    // still needed for fonts and for painting into the PDF.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tv_make_manuals HELP_DIR GUIDE_HTML OUT_DIR\n");
        return 2;
    }
    QDir().mkpath(args[3]);
    // && skips the guide once the help manual has failed.
    const bool ok = writeHelp(args[1], QDir(args[3]).filePath(QStringLiteral("tvp_help.pdf"))) &&
                    writeGuide(args[2], QDir(args[3]).filePath(QStringLiteral("tvp_kurzanleitung.pdf")));
    if (!ok)
        std::fprintf(stderr, "tv_make_manuals: the manuals could not be written\n");
    return ok ? 0 : 1;
}
