/*
 * Builders for the report-engine tests. addCandidates fills an in-memory t_bew dataset, and label,
 * field, text and band create model pieces with their rectangles. pageTexts, allTexts, pageOf and
 * itemOf query the text items of a rendered report. letterReport combines these into a letter with
 * one detail band per t_bew row and a page footer.
 */
#include "report_fixtures.h"

namespace fixtures {

// Creates the dataset only when it has no fields yet, so repeated calls append. nr continues from
// the existing row count, while bew_nr restarts at 1 on each call. Example: after three rows,
// addCandidates(data, 2, "2") adds nr 4 and 5, named Name004 and Name005, at positions 1 and 2.
// Odd i gives "Herrn".
void addCandidates(MemoryDataProvider& data, int count, const QString& area) {
    if (data.fieldNames(QStringLiteral("t_bew")).isEmpty())
        data.addDataset(QStringLiteral("t_bew"),
                        {"nr", "wa_nr", "wk_nr", "bew_nr", "bew_anrede_02", "bew_titel", "bew_vorname",
                         "bew_nachname", "bew_strasse", "bew_hsnr", "bew_plz", "bew_ort"});
    const int base = data.rowCount(QStringLiteral("t_bew"));
    for (int i = 1; i <= count; ++i) {
        // Pads to three digits; from 1000 on, the number grows wider.
        const QString n = QStringLiteral("%1").arg(base + i, 3, 10, QLatin1Char('0'));
        data.addRow(QStringLiteral("t_bew"),
                    QStringList{QString::number(base + i), "4", area, QString::number(i),
                                i % 2 ? "Herrn" : "Frau", QString(), "Vorname" + n, "Name" + n,
                                QStringLiteral("Hauptstraße"), QString::number(i), "30159", "Hannover"});
    }
}

Element label(const QString& t, double x, double y, double w, double h) {
    Element e;
    e.type = ElementType::Label;
    e.text = t;
    e.rect = QRectF(x, y, w, h);
    return e;
}

Element field(const QString& ref, double x, double y, double w, double h) {
    Element e;
    e.type = ElementType::Field;
    e.field = ref;
    e.rect = QRectF(x, y, w, h);
    return e;
}

Element text(const QString& templ, double x, double y, double w, double h) {
    Element e;
    e.type = ElementType::Text;
    e.text = templ;
    e.rect = QRectF(x, y, w, h);
    return e;
}

Band band(BandType type, double height, QList<Element> elements, const QString& dataset) {
    Band b;
    b.type = type;
    // Builds the name from the type key, the dataset hash modulo 1000 and the height. Two bands
    // that share all three get the same name.
    b.name = bandTypeKey(type) + QString::number(qHash(dataset) % 1000) + QString::number(height);
    b.height = height;
    b.elements = elements;
    b.dataset = dataset;
    return b;
}

QStringList pageTexts(const RenderedReport& r, int page) {
    QStringList list;
    // Keeps only Text items, in stored order. at() requires a valid page index.
    for (const PageItem& it : r.pages.at(page).items)
        if (it.kind == PageItem::Text)
            list.append(it.text);
    return list;
}

QStringList allTexts(const RenderedReport& r) {
    QStringList list;
    for (int p = 0; p < r.pageCount(); ++p)
        list += pageTexts(r, p);
    return list;
}

// Matches whole item texts exactly, not substrings.
int pageOf(const RenderedReport& r, const QString& t) {
    for (int p = 0; p < r.pageCount(); ++p)
        if (pageTexts(r, p).contains(t))
            return p;
    return -1;
}

// The pointer refers into r's page storage and stays valid only while r exists unchanged.
const PageItem* itemOf(const RenderedReport& r, int page, const QString& t) {
    for (const PageItem& it : r.pages.at(page).items)
        if (it.kind == PageItem::Text && it.text == t)
            return &it;
    return nullptr;
}

Report letterReport() {
    Report r;
    r.title = QStringLiteral("Bewerberbrief");
    r.page.marginLeft = 25;
    r.page.marginRight = 20;
    r.page.marginTop = 15;
    r.page.marginBottom = 15;

    // startNewPage puts each t_bew row on its own page. The generated name is replaced by "Brief".
    Band letter = band(BandType::Detail, 135, {}, QStringLiteral("t_bew"));
    letter.name = QStringLiteral("Brief");
    letter.startNewPage = true;
    Element sender =
        label(QStringLiteral("Ortsverband Musterstadt · Marktplatz 1 · 30159 Hannover"), 0, 30, 85, 4);
    sender.font.size = 7;
    sender.font.underline = true;
    Element anrede = field(QStringLiteral("t_bew.bew_anrede_02"), 0, 36, 85, 5);
    Element name =
        text(QStringLiteral("[t_bew.bew_titel] [t_bew.bew_vorname] [t_bew.bew_nachname]"), 0, 41, 85, 5);
    Element street = text(QStringLiteral("[t_bew.bew_strasse] [t_bew.bew_hsnr]"), 0, 46, 85, 5);
    Element town = text(QStringLiteral("[t_bew.bew_plz] [t_bew.bew_ort]"), 0, 51, 85, 5);
    Element date = text(QStringLiteral("Hannover, [@Datum]"), 110, 60, 55, 5);
    date.halign = HAlign::Right;
    Element subject = label(QStringLiteral("Ihre Kandidatur für die Kommunalwahl"), 0, 75, 165, 6);
    subject.font.bold = true;
    Element salutation =
        text(QStringLiteral("Sehr geehrte/r [t_bew.bew_vorname] [t_bew.bew_nachname],"), 0, 85, 165, 5);
    // Four repetitions make the justified, growable paragraph need several lines at its width.
    QString body;
    for (int i = 0; i < 4; ++i)
        body += QStringLiteral("für Ihre Bereitschaft, auf unserer Liste zu kandidieren, danken wir Ihnen "
                               "herzlich. Damit wir den Wahlvorschlag fristgerecht einreichen können, bitten "
                               "wir Sie, uns die Zustimmungserklärung und die Bescheinigung der Wählbarkeit "
                               "bis zum Monatsende zurückzusenden. ");
    Element paragraph = text(body, 0, 95, 165, 5);
    paragraph.canGrow = true;
    paragraph.halign = HAlign::Justify;
    // Contains an explicit line break and may grow as well.
    Element paragraph2 = text(QStringLiteral("Bei Fragen erreichen Sie uns jederzeit unter der oben "
                                             "genannten Anschrift.\nMit freundlichen Grüßen"),
                              0, 102, 165, 5);
    paragraph2.canGrow = true;
    Element signature = label(QStringLiteral("Ortsverband Musterstadt"), 0, 125, 80, 5);
    letter.elements = {sender,  anrede,     name,      street,     town,     date,
                       subject, salutation, paragraph, paragraph2, signature};

    // Without a dataset, the footer prints the page-of-pages value centred on every page.
    Band footer = band(BandType::PageFooter, 8);
    Element page;
    page.type = ElementType::SystemValue;
    page.system = SystemValue::PageOfPages;
    page.rect = QRectF(0, 2, 165, 5);
    page.halign = HAlign::Center;
    page.font.size = 8;
    footer.elements = {page};
    r.bands = {letter, footer};
    return r;
}

} // namespace fixtures
