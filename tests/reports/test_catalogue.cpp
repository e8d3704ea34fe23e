// The catalogue over an installed data root: template paths, the delivered
// letter templates, designing letters from the main menu and the protocol window.

#include "report_fixtures.h"

#include "../common/data_root.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/paths.h"
#include "core/startup.h"
#include "reports/U_DRUCK_PROTOKOLL.h"
#include "reports/catalogue.h"
#include "reports/engine/report_engine.h"
#include "reports/letters.h"
#include "reports/report_data.h"
#include "store/schema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::report;
using namespace fixtures;

// templatePath swaps a .qr2 extension (of any case) for .xrpt and drops the leading backslash. It
// joins without doubling a trailing slash, accepts a full path in dir with an empty name, and
// keeps names that already end in .xrpt.
TEST(Catalogue, TemplatePathsAreTheXrptFilesOfTheCatalogueNames) {
    const struct {
        QString dir, name, path;
    } cases[] = {
        {"/data/NDS/KW/4/REP", "\\rep_serie_bew_01.qr2", "/data/NDS/KW/4/REP/rep_serie_bew_01.xrpt"},
        {"/data/REP/", "\\rep_052559.qr2", "/data/REP/rep_052559.xrpt"}, // no double separator
        {"C:/TV/std_reports/rep_exp_bew_dw_tv.QR2", "", "C:/TV/std_reports/rep_exp_bew_dw_tv.xrpt"},
        {"/data/REP", "\\eigene.xrpt", "/data/REP/eigene.xrpt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(templatePath(c.dir, c.name), c.path) << c.dir.toStdString() << c.name.toStdString();
}

TEST(Catalogue, ProtocolTemplateOfEachHandoverProtocol) {
    EXPECT_EQ(protocolTemplateName(HandoverProtocol::AllAreas), "\\rep_exp_bew_kw_ges.qr2");
    EXPECT_EQ(protocolTemplateName(HandoverProtocol::OneArea), "\\rep_exp_bew_kw_wk.qr2");
    EXPECT_EQ(protocolTemplateName(HandoverProtocol::MunicipalList), "\\rep_exp_bew_kw_tv.qr2");
    EXPECT_EQ(protocolTemplateName(HandoverProtocol::Direct), "\\rep_exp_bew_dw_tv.qr2");
}

namespace {

// Runs over an installed data root. SetUp stops the test when no report directory was set.
class CatalogueTest : public tv::test::DataRootTest {
protected:
    void SetUp() override {
        DataRootTest::SetUp();
        ASSERT_FALSE(dm.ctx_report_dir.isEmpty());
    }

    // Writes the values in QMap key order, then posts once.
    void append(Table* t, const QMap<QString, QString>& values) {
        t->append();
        for (auto it = values.begin(); it != values.end(); ++it)
            t->setText(it.key(), it.value());
        t->post();
    }

    QStringList exportFields() { return dm.T_export->isOpen() ? dm.T_export->fieldNames() : QStringList(); }
};

// Joins a page into one string so that contains() finds a phrase anywhere on it, including inside
// longer items.
QString pageText(const RenderedReport& r, int page) { return pageTexts(r, page).join(QLatin1Char('\n')); }

} // namespace

TEST_F(CatalogueTest, EveryDeliveredLetterPrintsOneLetterPerRow) {
    append(dm.t_mandant, {{"beh_bez_01", "Ortsverband Musterstadt"},
                          {"beh_str", "Marktplatz 1"},
                          {"beh_plz", "30159"},
                          {"beh_ort", "Hannover"},
                          {"telefon", "0511 4711"},
                          {"unterschrift_text", "Erika Muster, Vorsitzende"}});
    append(dm.t_wahlart, {{"wahlart_bez", "Rat der Stadt Musterstadt"}});
    // Stores an 8×8 PNG as the party logo; each letter page later expects exactly one image item.
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray logoBytes;
    QBuffer buffer(&logoBytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    dm.t_stamm->first();
    dm.t_stamm->edit();
    dm.t_stamm->setText("p_bez", "Partei der Beispiele");
    dm.t_stamm->setPicture("logo", logoBytes);
    dm.t_stamm->post();
    append(dm.t_vers, {{"wa_nr", "4"}, {"vers_datum", "14.03.2026"}});
    append(dm.t_bew, {{"wa_nr", "4"},
                      {"wk_nr", "1"},
                      {"bew_anrede", "Frau"},
                      {"bew_anrede_02", "Frau"},
                      {"bew_vorname", "Anna"},
                      {"bew_nachname", "Adler"},
                      {"bew_strasse", "Lindenallee"},
                      {"bew_hsnr", "12"},
                      {"bew_hsnr_zusatz", "a"}});
    append(dm.t_bew, {{"wa_nr", "4"}, {"wk_nr", "2"}, {"bew_nachname", "Zander"}});
    append(dm.t_bew, {{"wa_nr", "4"},
                      {"wk_nr", "1"},
                      {"bew_anrede", "Herr"},
                      {"bew_anrede_02", "Herrn"},
                      {"bew_titel", "Dr."},
                      {"bew_vorname", "Bernd"},
                      {"bew_name_zusatz", "von"},
                      {"bew_nachname", "O'Brien"}});
    // Keeps the two area-1 candidates and drops the area-2 row, so each candidate letter has two
    // pages.
    dm.t_bew->setFilter(Filter::eq("wa_nr", "4") && Filter::eq("wk_nr", "1"));

    // Creates the letter table in the work database and opens it as T_export. Its second row has
    // no vtp_anrede_01, which selects the informal greeting checked below.
    dm.tvw_work.createTable(schema::letterTable());
    dm.T_export->open();
    append(dm.T_export, {{"vtp_anrede_01", "Frau"},
                         {"vtp_anrede_02", "Frau"},
                         {"vtp_vorname", "Clara"},
                         {"vtp_nachname", "Cramer"},
                         {"vtp_plz", "30161"},
                         {"vtp_ort", "Hannover"}});
    // no salutation recorded: greeted by full name
    append(dm.T_export, {{"vtp_anrede_02", "Herrn"}, {"vtp_vorname", "Dirk"}, {"vtp_nachname", "Dorn"}});

    const struct {
        const char* stem;
        const char* keyword;
    } letters[] = {
        {"bew_01", "Zustimmungserklärung"}, {"bew_02", "Einladung"}, {"bew_03", "Bestätigung"},
        {"vtp_01", "Zustimmungserklärung"}, {"vtp_02", "Einladung"}, {"vtp_03", "Bestätigung"},
    };
    DmLtReportData data(dm);
    RenderOptions options;
    options.date = QDate(2026, 3, 5);
    for (const auto& l : letters)
        for (const QString& kind : {QString(), QString("_dw")}) {
            const QString stem = QString::fromUtf8(l.stem);
            // Example: stem "vtp_02" with kind "_dw" gives "\rep_serie_vtp_dw_02.qr2", which
            // templatePath resolves to the .xrpt in the report directory.
            const QString name =
                QStringLiteral("\\rep_serie_%1%2_%3.qr2").arg(stem.left(3), kind, stem.mid(4));
            SCOPED_TRACE(name.toStdString());
            const RenderedReport r = renderTemplate(templatePath(dm.ctx_report_dir, name), data, options);
            // An empty warnings list means every field reference of the template resolved.
            EXPECT_EQ(r.warnings, QStringList()); // every field of the letter exists
            ASSERT_EQ(r.pageCount(), 2);
            // bew templates read t_bew and vtp templates read T_export. Title and name particle
            // join the recipient line.
            const bool candidate = stem.startsWith("bew");
            const QStringList recipients = candidate ? QStringList{"Anna Adler", "Dr. Bernd von O'Brien"}
                                                     : QStringList{"Clara Cramer", "Dirk Dorn"};
            // A recorded vtp_anrede_01 gives the formal salutation; the row without one is greeted
            // by full name.
            const QStringList salutations =
                candidate ? QStringList{"Sehr geehrte Frau Adler,", "Sehr geehrter Herr Dr. von O'Brien,"}
                          : QStringList{"Sehr geehrte Frau Cramer,", "Guten Tag Dirk Dorn,"};
            for (int page = 0; page < 2; ++page) {
                const QString text = pageText(r, page);
                EXPECT_TRUE(pageTexts(r, page).contains(recipients[page])) << text.toStdString();
                EXPECT_TRUE(pageTexts(r, page).contains(salutations[page])) << text.toStdString();
                EXPECT_TRUE(text.contains(QString::fromUtf8(l.keyword))) << text.toStdString();
                EXPECT_TRUE(text.contains("Ortsverband Musterstadt · Marktplatz 1 · 30159 Hannover"));
                // The date set in the options is printed in day.month.year form.
                EXPECT_TRUE(text.contains("05.03.2026"));
                EXPECT_TRUE(text.contains("Erika Muster, Vorsitzende"));
                EXPECT_TRUE(text.contains("Partei der Beispiele"));
                // the election's name is a name, never a noun of the sentence ("zur Rat")
                EXPECT_TRUE(text.contains("Wahl „Rat der Stadt Musterstadt“")) << text.toStdString();
                EXPECT_FALSE(text.contains("zur Rat") || text.contains("die Rat")) << text.toStdString();
            }
            for (int page = 0; page < 2; ++page) {
                int images = 0;
                for (const PageItem& it : r.pages.at(page).items)
                    images += it.kind == PageItem::Image;
                EXPECT_EQ(images, 1) << "the party's logo in the letterhead";
            }
            // House number and suffix are joined without a space. Only the candidate letters are
            // checked for this line.
            if (candidate) {
                EXPECT_TRUE(pageTexts(r, 0).contains("Lindenallee 12a"));
            }
        }
}

TEST_F(CatalogueTest, DesigningATrustedPersonLetterOnAFreshInstallationCreatesTheLetterTable) {
    // On a fresh root the letter table is absent. Passing true (a trusted-person letter) makes
    // designLetterTemplate create it before calling the designer.
    ASSERT_FALSE(dm.tvw_work.tableExists("export.db"));
    QString designed;
    QStringList offered;
    designLetterTemplate(dm, joinPath(dm.ctx_report_dir, "\\rep_serie_vtp_dw_02.qr2"), true,
                         [&](const QString& path, DataProvider* data) {
                             designed = path;
                             offered = data->fieldNames("T_export");
                         });
    // The designer receives the .xrpt path in the report directory and a provider whose T_export
    // fields follow the letter table's layout. Afterwards T_export is closed but the table
    // remains.
    EXPECT_EQ(designed, QDir(dm.ctx_report_dir).filePath("rep_serie_vtp_dw_02.xrpt"));
    EXPECT_TRUE(QFileInfo::exists(designed)); // the delivered template is opened
    QStringList layout;
    for (const FieldDef& f : schema::letterTable().fields)
        layout << f.name;
    EXPECT_EQ(offered, layout);
    EXPECT_FALSE(dm.T_export->isOpen());
    EXPECT_TRUE(dm.tvw_work.tableExists("export.db"));
}

TEST_F(CatalogueTest, DesigningKeepsTheLastLayoutOfTheScratchTableAndClosesItAfterAFailure) {
    // the export log of the last handover is the last layout built
    dm.tvw_work.createTable(TableDef::parse("export.db", "exp_datum:10; exp_anzahl:5"));
    auto failingDesigner = [&](const QString& path, DataProvider* data) {
        EXPECT_EQ(data->fieldNames("T_export"), (QStringList{"exp_datum", "exp_anzahl"}));
        throw ReportError(
            QStringLiteral("Die Berichtsvorlage „%1“ kann nicht gelesen werden: Die Datei ist leer.")
                .arg(QDir::toNativeSeparators(path)));
    };
    // The ReportError thrown inside the designer is caught by guard, which returns false and shows
    // the message through prompter. T_export is closed even after this failure.
    EXPECT_FALSE(guard(prompter, [&] {
        designLetterTemplate(dm, joinPath(dm.ctx_report_dir, "\\rep_serie_vtp_01.qr2"), true,
                             failingDesigner);
    }));
    const QString shown = QDir::toNativeSeparators(QDir(dm.ctx_report_dir).filePath("rep_serie_vtp_01.xrpt"));
    EXPECT_EQ(prompter.messages, QStringList{"Die Berichtsvorlage „" + shown +
                                             "“ kann nicht gelesen werden: Die Datei ist leer."});
    EXPECT_FALSE(dm.T_export->isOpen());

    // a candidate letter leaves the scratch table alone
    bool exportOpen = true;
    // With false, the candidate letter does not open T_export while the designer runs.
    designLetterTemplate(dm, joinPath(dm.ctx_report_dir, "\\rep_serie_bew_03.qr2"), false,
                         [&](const QString&, DataProvider*) { exportOpen = dm.T_export->isOpen(); });
    EXPECT_FALSE(exportOpen);
}

TEST_F(CatalogueTest, ProtocolWindowRunsTheProtocolOfItsRequestOnYes) {
    const struct {
        std::optional<HandoverProtocol> protocol;
        const char* file;
    } cases[] = {
        {HandoverProtocol::AllAreas, "rep_exp_bew_kw_ges.xrpt"},
        {HandoverProtocol::Direct, "rep_exp_bew_dw_tv.xrpt"},
        {std::nullopt, nullptr},
    };
    // Clicking JA previews the protocol's template from the standard report directory. With no
    // protocol, nothing is previewed, yet the dialog is still accepted and hidden.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "-");
        TF_DRUCK_PROTOKOLL window(Services{dm, prompter, host}, nullptr, {c.protocol, nullptr});
        QStringList previewed;
        // The callback replaces the real preview, so the test only records the path.
        window.setPreview([&](const QString& path) { previewed << path; });
        window.show();
        EXPECT_EQ(window.windowTitle(), "Druck - Übergabeprotokoll");
        QTest::mouseClick(window.findChild<QPushButton*>("JA"), Qt::LeftButton);
        EXPECT_EQ(previewed,
                  c.file ? QStringList{QDir(dm.ctx_std_report_dir).filePath(c.file)} : QStringList());
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_FALSE(window.isVisible());
    }

    // NEIN rejects without previewing and shows no message.
    TF_DRUCK_PROTOKOLL window(Services{dm, prompter, host}, nullptr, {});
    bool previewed = false;
    window.setPreview([&](const QString&) { previewed = true; });
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("NEIN"), Qt::LeftButton);
    EXPECT_FALSE(previewed);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(prompter.messages, QStringList());
}

TEST_F(CatalogueTest, ProtocolWindowNamesAMissingProtocolTemplate) {
    TF_DRUCK_PROTOKOLL window(Services{dm, prompter, host}, nullptr, {HandoverProtocol::OneArea, nullptr});
    QStringList texts;
    for (QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{"EXPORT BEENDET !", "Übergabeprotokoll drucken ?"}));
    const QString path =
        QDir::toNativeSeparators(QDir(dm.ctx_std_report_dir).filePath("rep_exp_bew_kw_wk.xrpt"));
    // Removing the template forces the missing-file path. The message shows it with native
    // separators, and the dialog stays open for a new choice.
    QFile::remove(path); // the installation delivers it
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("JA"), Qt::LeftButton);
    EXPECT_EQ(prompter.messages, QStringList{"Die Berichtsvorlage „" + path + "“ wurde nicht gefunden."});
    EXPECT_TRUE(window.isVisible()); // nothing printed: the user decides again
}
