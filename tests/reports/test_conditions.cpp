// Conditions on bands and elements and conditional values in texts: how they
// read, how they print, how they are stored, and how a faulty one is reported.

#include "report_fixtures.h"

#include "reports/engine/condition.h"
#include "reports/engine/expression.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_io.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace tv::report;
using namespace fixtures;

namespace {

// Parses the expression, records any parse error as a test failure tagged with the expression,
// then evaluates it against the hash. The resolver builds the key as "dataset.field", or the bare
// field when the reference has no dataset, and lowercases it: "t_bew.bew_geschl" reads "w" and
// "bew_nr" reads "12". A name missing from the hash, such as "x", reads as an empty string.
QString valueOf(const QString& expression, const QHash<QString, QString>& fields) {
    QString error;
    const Condition c = Condition::parse(expression, &error);
    EXPECT_EQ(error, QString()) << expression.toStdString();
    return c.value([&](const FieldRef& ref) {
        const QString key = (ref.dataset.isEmpty() ? QString() : ref.dataset + QLatin1Char('.')) + ref.field;
        return fields.value(key.toLower());
    });
}

// Takes the element by value and returns the changed copy, so a fixture call can be wrapped inline
// without a named variable; withBandCondition does the same for bands.
Element withCondition(Element e, const QString& condition) {
    e.condition = condition;
    return e;
}

Band withBandCondition(Band b, const QString& condition) {
    b.condition = condition;
    return b;
}

} // namespace

// Each case pairs an expression with its expected text. A condition that holds gives "1" and one
// that fails gives an empty string; a bare value or a Wenn gives the value itself. The table
// covers German and English connectives, "!" beside "nicht", ";" and "," as argument separators,
// function names in any case, nested Wenn calls and a single quote inside double quotes.
TEST(Condition, ReadsAndEvaluatesItsForms) {
    const QHash<QString, QString> fields = {
        {"t_bew.bew_geschl", "w"},
        {"t_bew.bew_partei_mitgl", "J"},
        {"t_bew.bew_staat_schl", "040"},
        {"bew_nr", "12"},
        {"t_vers.vers_art", "Eine Versammlung der … Delegierten (Delegiertenversammlung)"},
        {"t_vtp.vt2_nachname", ""},
        {"t_bew.bew_nachname", "O'Brien"},
    };
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {R"(t_bew.bew_geschl = "w")", "1"},
        {R"(t_bew.bew_geschl = "W")", "1"}, // texts without regard to case
        {R"(t_bew.bew_geschl <> "w")", ""},
        {R"(t_bew.bew_geschl != 'm')", "1"},
        {R"(t_bew.bew_staat_schl <> "000" und t_bew.bew_partei_mitgl = "J")", "1"},
        {R"(t_bew.bew_staat_schl = "000" oder nicht t_bew.bew_partei_mitgl = "J")", ""},
        {R"(t_bew.bew_staat_schl = "000" OR t_bew.bew_partei_mitgl = "J" AND bew_nr > 9)", "1"},
        {R"(!(bew_nr >= 12))", ""},
        {R"(bew_nr > 9)", "1"}, // numbers compare as numbers, not "12" < "9"
        {R"(bew_nr < "100")", "1"},
        {R"(t_vtp.vt2_nachname)", ""}, // a value alone holds when it is not empty
        {R"(t_bew.bew_nachname)", "O'Brien"},
        {R"(Leer(t_vtp.vt2_nachname))", "1"},
        {R"(Enthält(t_vers.vers_art; "delegierte"))", "1"},
        {R"(Enthaelt(t_vers.vers_art, "Mitgliederversammlung"))", ""},
        {R"(Wenn(t_bew.bew_geschl = "w"; "Sehr geehrte Frau"; "Sehr geehrter Herr"))", "Sehr geehrte Frau"},
        {R"(Wenn(t_bew.bew_geschl = "m"; "X"))", ""},
        {R"(wenn(leer(t_bew.bew_geschl); "Guten Tag"; Wenn(t_bew.bew_geschl = "w"; "Frau"; "Herr")))",
         "Frau"},
        {R"(Wenn(t_bew.bew_partei_mitgl = "J"; t_bew.bew_nachname; "—"))", "O'Brien"},
        {R"(t_bew.bew_nachname = "O'Brien")", "1"},
        {R"(Leer(t_bew.bew_geschl) oder Leer(bew_nr) oder bew_nr = 12 oder x)", "1"},
        {R"(bew_nr = 12 und t_bew.bew_geschl = "w" und Leer(t_vtp.vt2_nachname) und bew_nr = 13)", ""},
        {R"(bew_nr = 12 und t_bew.bew_geschl = "w" und nicht nicht Leer(t_vtp.vt2_nachname))", "1"},
    };
    // The expression is streamed after a failure so a mismatch names the case that produced it.
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(QString::fromUtf8(c.expression), fields), QString::fromUtf8(c.value))
            << c.expression;

    QString error;
    // Input of blanks only parses to an empty condition, not to an error.
    EXPECT_TRUE(Condition::parse(QStringLiteral("   "), &error).isEmpty());
    EXPECT_TRUE(Condition().holds([](const FieldRef&) { return QString(); })); // no condition: always
}

// Each faulty expression must give an empty condition and an error containing the listed fragment;
// only the fragment is matched, so the rest of the German message may change. The cases cover an
// unclosed string, input ending after an operator or a connective, an unclosed call, a wrong
// argument count, an unknown function, two values in a row and a character outside the grammar.
TEST(Condition, FaultsAreNamed) {
    const struct {
        const char* expression;
        const char* reason;
    } cases[] = {
        {R"(t_bew.bew_geschl = "w)", "nicht geschlossen"},
        {R"(t_bew.bew_geschl = )", "endet zu früh"},
        {R"(Wenn(t_bew.bew_geschl = "w"; "Frau")", "fehlt"},
        {R"(Wenn(a))", "2 bis 3 Angaben"},
        {R"(Zauber(a; b))", "„Zauber“ ist unbekannt"},
        {R"(a = "x" "y")", "unerwartetes"},
        {R"(a und)", "endet zu früh"},
        {R"(a = # b)", "unerwartetes Zeichen"},
    };
    for (const auto& c : cases) {
        QString error;
        const Condition cond = Condition::parse(QString::fromUtf8(c.expression), &error);
        EXPECT_TRUE(cond.isEmpty()) << c.expression;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)))
            << c.expression << ": " << error.toStdString();
    }
}

// Three rows drive a detail band. Its tick label and its line carry the member condition, and its
// greeting text embeds a Wenn between "[@" and "]" beside the plain placeholder "[bew_nachname]".
// Only the first row is a member, so "X" appears once. Each row still gets a greeting chosen by
// its gender code, and the empty code falls through to the third branch.
TEST(Condition, TicksBoxesSkipsBandsAndGreets) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_bew"), {"bew_nachname", "bew_geschl", "bew_partei_mitgl"});
    data.addRow(QStringLiteral("t_bew"), QStringList{"Adler", "w", "J"});
    data.addRow(QStringLiteral("t_bew"), QStringList{"Bär", "m", "N"});
    data.addRow(QStringLiteral("t_bew"), QStringList{"Celik", "", "N"});

    Element tick =
        withCondition(label(QStringLiteral("X"), 0, 0, 5, 5), QStringLiteral(R"(bew_partei_mitgl = "J")"));
    Element line = withCondition(Element{}, QStringLiteral(R"(bew_partei_mitgl = "J")"));
    line.type = ElementType::Line;
    line.rect = QRectF(10, 2, 20, 0);
    Element greeting = text(
        QStringLiteral(
            R"([@Wenn(bew_geschl = "w"; "Sehr geehrte Frau"; Wenn(bew_geschl = "m"; "Sehr geehrter Herr"; "Guten Tag"))] [bew_nachname],)"),
        40, 0, 120);
    Report r;
    // The summary band's condition is evaluated against the dataset's current row. Pointing it at
    // the second row, whose member flag is "N", keeps "Nur Mitglieder" out of the texts of the
    // first render.
    data.setCurrent(QStringLiteral("t_bew"), 1);
    r.bands = {band(BandType::Detail, 8, {tick, line, greeting}, QStringLiteral("t_bew")),
               withBandCondition(band(BandType::Summary, 8, {label(QStringLiteral("Nur Mitglieder"), 0, 0)}),
                                 QStringLiteral(R"(t_bew.bew_partei_mitgl = "J")"))};
    const RenderedReport out = renderReport(r, data);
    EXPECT_EQ(allTexts(out),
              (QStringList{"X", "Sehr geehrte Frau Adler,", "Sehr geehrter Herr Bär,", "Guten Tag Celik,"}))
        << allTexts(out).join('|').toStdString();
    // Each comparison adds 1 for a line item; the line element prints only for the member row, so
    // exactly one is expected.
    int lines = 0;
    for (const PageItem& it : out.pages.at(0).items)
        lines += it.kind == PageItem::Line;
    EXPECT_EQ(lines, 1);
    // the summary reads the current row: Bär is no member, Adler is
    data.setCurrent(QStringLiteral("t_bew"), 0);
    EXPECT_TRUE(allTexts(renderReport(r, data)).contains(QStringLiteral("Nur Mitglieder")));

    // a detail band with a condition prints only its rows
    r.bands = {withBandCondition(
        band(BandType::Detail, 8, {field(QStringLiteral("bew_nachname"), 0, 0)}, QStringLiteral("t_bew")),
        QStringLiteral(R"(bew_partei_mitgl <> "J")"))};
    // With the condition on the band itself, rows that fail it are not rendered and are left out
    // of detailRows as well. Two of the three rows have a member flag other than "J", giving two
    // rows and only their two surnames.
    EXPECT_EQ(renderReport(r, data).detailRows.size(), 2);
    EXPECT_EQ(allTexts(renderReport(r, data)), (QStringList{"Bär", "Celik"}));
}

// The band is 20 high, with the hidden label at 0 and "darunter" at 10; the label's condition
// fails because "a" is "N". As built, the hidden label keeps its space. Once printIfEmpty is
// false, "darunter" must sit 5 higher, within 0.01.
TEST(Condition, HiddenElementKeepsItsSpaceUnlessItMustNotPrintEmpty) {
    MemoryDataProvider data;
    data.addDataset(QStringLiteral("t_x"), {"a"});
    data.addRow(QStringLiteral("t_x"), QStringList{"N"});
    Element hidden = withCondition(label(QStringLiteral("versteckt"), 0, 0), QStringLiteral(R"(a = "J")"));
    Report r;
    r.bands = {band(BandType::Detail, 20, {hidden, label(QStringLiteral("darunter"), 0, 10)},
                    QStringLiteral("t_x"))};
    const double kept = itemOf(renderReport(r, data), 0, QStringLiteral("darunter"))->rect.top();
    r.bands[0].elements[0].printIfEmpty = false;
    const double moved = itemOf(renderReport(r, data), 0, QStringLiteral("darunter"))->rect.top();
    EXPECT_NEAR(kept - moved, 5, 0.01);
}

// A faulty condition does not merely hide its element; rendering ends with a ReportError. The
// message carries the template's file name from options.source, the band and element names in
// German quotation marks, and the parser's reason. It also quotes the condition without its
// trailing blank, so "a = " shows as „a =“.
TEST(Condition, AFaultyConditionStopsTheReportNamingTemplateBandAndElement) {
    MemoryDataProvider data;
    addCandidates(data, 1);
    RenderOptions options;
    options.source = QStringLiteral("/vorlagen/rep_052561.xrpt");
    Report r;
    Band b =
        band(BandType::Detail, 8, {withCondition(label(QStringLiteral("X"), 0, 0), QStringLiteral("a = "))},
             QStringLiteral("t_bew"));
    b.name = QStringLiteral("Bewerber");
    b.elements[0].name = QStringLiteral("Kreuz_Mitglied");
    r.bands = {b};
    // Returns the ReportError's message, or an empty string when rendering succeeds, so a missing
    // error fails every contains check below.
    auto message = [&] {
        try {
            renderReport(r, data, options);
        } catch (const ReportError& e) {
            return e.message();
        }
        return QString();
    };
    QString m = message();
    for (const char* part : {"rep_052561.xrpt", "„Bewerber“", "„Kreuz_Mitglied“", "„a =“", "endet zu früh"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(part))) << part << ": " << m.toStdString();

    // An expression inside a text is checked the same way, here a Wenn whose condition lacks its
    // right side; the message then names the text element.
    r.bands[0].elements[0] = text(QStringLiteral("[@Wenn(a = ; \"x\")]"), 0, 0);
    r.bands[0].elements[0].name = QStringLiteral("Anrede");
    m = message();
    EXPECT_TRUE(m.contains(QStringLiteral("„Anrede“"))) << m.toStdString();

    r.bands[0].elements[0] = label(QStringLiteral("X"), 0, 0);
    // A faulty condition on the band itself, a lone "nicht" with nothing to negate, is reported
    // with the band's name and the word "Bedingung".
    r.bands[0].condition = QStringLiteral("nicht");
    m = message();
    EXPECT_TRUE(m.contains(QStringLiteral("„Bewerber“")) && m.contains(QStringLiteral("Bedingung")))
        << m.toStdString();
}

// A template is a file users exchange: nesting of any depth and conditions of any length must
// give the template error, not end the program, also on the 1 MB stack of a Windows main
// thread.
TEST(Condition, DeepOrLongConditionsAreReadOrRefusedOnASmallStack) {
    auto repeat = [](const char* piece, int times) { return QString::fromUtf8(piece).repeated(times); };
    // The first four cases nest calls, parentheses, "nicht" and "!" thousands deep and must be
    // refused at the depth limit the message names; 99 parentheses stay within it and yield the
    // field's value "x". The last three chain tens of thousands of operands at one level: "a"
    // resolves to "x" and any other name to "b". So the "oder" chain holds, the "und" chain fails
    // on its final Leer(a), and the last case holds through its final "b".
    const struct {
        QString expression;
        const char* outcome; // the value, or the start of the reason it is refused
    } cases[] = {
        {repeat("Wenn(a; ", 7000) + "1" + repeat(")", 7000), "tiefer als 100 Ebenen"},
        {repeat("(", 9000) + "a" + repeat(")", 9000), "tiefer als 100 Ebenen"},
        {repeat("nicht ", 30000) + "a", "tiefer als 100 Ebenen"},
        {repeat("!", 30000) + "a", "tiefer als 100 Ebenen"},
        {repeat("(", 99) + "a" + repeat(")", 99), "x"},
        {"a" + repeat(" oder a", 50000), "1"},
        {"b" + repeat(" und b", 50000) + " und Leer(a)", ""},
        {repeat("a = \"y\" oder ", 20000) + "b", "1"},
    };
    for (const auto& c : cases) {
        QString error, value;
        // Parsing and evaluation both run on the new thread because only that thread has the small
        // stack; error and value are captured by reference and read only after wait returns.
        QThread* thread = QThread::create([&] {
            const Condition condition = Condition::parse(c.expression, &error);
            value = condition.value([](const FieldRef& ref) {
                return ref.field == QLatin1String("a") ? QStringLiteral("x") : QStringLiteral("b");
            });
        });
        // The stack size must be set before start, since it applies when the thread is created.
        thread->setStackSize(1024 * 1024);
        thread->start();
        // If the thread has not finished within 60 seconds the test returns here, before delete
        // would destroy a running thread.
        ASSERT_TRUE(thread->wait(60000));
        delete thread;
        const QString outcome = QString::fromUtf8(c.outcome);
        // Outcomes beginning with "tiefer" are error fragments checked against the error text; all
        // other outcomes are compared with the computed value.
        if (outcome.startsWith(QStringLiteral("tiefer")))
            EXPECT_TRUE(error.contains(outcome))
                << c.expression.left(40).toStdString() << ": " << error.toStdString();
        else
            EXPECT_EQ(value, outcome) << c.expression.left(40).toStdString() << error.toStdString();
    }

    // in a template: the template, band and element are named, and the condition by its start
    MemoryDataProvider data;
    addCandidates(data, 1);
    RenderOptions options;
    options.source = QStringLiteral("/vorlagen/rep_052559.xrpt");
    Report r;
    // The deepest expression is 7000 nested Wenn calls: 8 characters per opening times 7000, plus
    // "1" and 7000 closing parentheses, makes 63001 characters. Placed on an element of a
    // template, it must still produce a message that names file, band, element and reason in under
    // 400 characters.
    Band b = band(BandType::Detail, 8, {withCondition(label(QStringLiteral("X"), 0, 0), cases[0].expression)},
                  QStringLiteral("t_bew"));
    b.name = QStringLiteral("Bewerber");
    b.elements[0].name = QStringLiteral("Kreuz");
    r.bands = {b};
    try {
        renderReport(r, data, options);
        // FAIL returns from the test, so reaching it means rendering accepted the over-deep
        // condition without an error.
        FAIL() << "no error";
    } catch (const ReportError& e) {
        for (const char* part : {"rep_052559.xrpt", "„Bewerber“", "„Kreuz“", "tiefer als 100 Ebenen"})
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(part))) << part;
        EXPECT_LT(e.message().size(), 400);
    }
}

// A report without conditions is written with formatVersion "1". A band or element condition, or a
// Wenn inside a text, raises it to "2". A file with conditions must read back equal to its report,
// and the version-1 file must read back equal to the plain letter report.
TEST(Condition, StoredInTheFileWhoseVersionRisesOnlyWhenUsed) {
    Report r = letterReport();
    const QByteArray plain = reportToXml(r);
    EXPECT_TRUE(plain.contains("formatVersion=\"1\"")); // older programs still read it

    r.bands[0].condition = QStringLiteral(R"(t_bew.bew_nachname <> "")");
    r.bands[0].elements[0].condition = QStringLiteral(R"(t_bew.bew_geschl = "w")");
    const QByteArray xml = reportToXml(r);
    EXPECT_TRUE(xml.contains("formatVersion=\"2\""));
    // The whole report is compared, so a condition lost or altered on reading fails here.
    EXPECT_TRUE(reportFromXml(xml, QStringLiteral("x.xrpt")) == r);

    Report greeting = letterReport();
    greeting.bands[0].elements[0].type = ElementType::Text;
    greeting.bands[0].elements[0].text = QStringLiteral(R"([@Wenn(bew_geschl = "w"; "Frau"; "Herr")])");
    EXPECT_TRUE(reportToXml(greeting).contains("formatVersion=\"2\""));

    // a file of version 1 loads as it always did
    const Report old = reportFromXml(plain, QStringLiteral("alt.xrpt"));
    EXPECT_TRUE(old == letterReport());
}
