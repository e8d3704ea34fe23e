// The form data file for the blank PDF forms, and the filled copy of a blank.

#include "../common/file_size_limit.h"
#include "forms_fixture.h"

#include "files/error.h"
#include "reports/form_data.h"
#include "reports/forms.h"
#include "reports/pdf_form_fill.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <poppler-form.h>
#include <poppler-qt6.h>

using namespace tv;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    // Returns the marker "<unreadable>" when the file cannot be opened, so a missing file does not
    // compare equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class FormDataTest : public test::FormsTest {
protected:
    // One nomination as the form 052/562 reads it: a candidate without name supplement whose
    // surname holds parentheses and whose street holds a backslash, a trusted person without
    // house-number supplement and telephone, umlauts throughout.
    void SetUp() override {
        FormsTest::SetUp();
        setRow(dm.t_mandant, {{"beh_bez_02", "Ortsverband"},
                              {"beh_str", "Marktstraße 1"},
                              {"beh_plz", "30159"},
                              {"beh_ort", "Hannover"},
                              {"landkreis", "Region Hannover"}});
        const QString wa = activeType();
        // The place name in t_wahlart is stored with a blank on each side. The filled copy later
        // shows it unchanged, so the value comes from this table, not from the mandant's row, and
        // is not trimmed.
        setRow(dm.t_wahlart, {{"beh_bez_01", "Stadt Hannover"},
                              {"beh_bez_02", "Der Wahlleiter"},
                              {"beh_bez_03", "Trammplatz 2"},
                              {"beh_plz", "30159"},
                              {"beh_ort", " Hannover "},
                              {"wahldatum", "13.09.2026"},
                              {"stichwahldatum", "27.09.2026"},
                              {"amt", "Oberbürgermeister"}});
        addArea(wa, "1", "Nord");
        insert("vtp",
               {"wa_nr", "wk_nr", "vt1_titel", "vt1_vorname", "vt1_nachname", "vt1_strasse", "vt1_hsnr",
                "vt1_plz", "vt1_ort"},
               {wa, "1", "Dr.", "Anna", "Vogt", "Am Ring", "5", "30161", "Hannover"});
        insert("bew",
               {"wa_nr", "wk_nr", "bew_anrede", "bew_vorname", "bew_nachname", "bew_strasse", "bew_hsnr",
                "bew_plz", "bew_ort", "bew_gebdat", "bew_gebort", "bew_beruf", "bew_staat"},
               {wa, "1", "Frau", "Grete", "Müller (geb. Schulz)", "Weg\\Pfad", "3", "30169", "Hannover",
                "01.02.1960", "Köln", "Ärztin", "Deutschland"});
        insert("vers",
               {"wa_nr", "vers_wber", "vers_datum", "vers_uhrzeit", "vers_einl_form", "vers_zahl_teiln",
                "vers_anschr_bez", "vers_anschr_str", "vers_anschr_ort", "vers_leiter", "vers_schriftfuehrer",
                "vers_teiln_01", "vers_teiln_02"},
               {wa, "1", "01.03.26", "19:00", "schriftlich", "25", "Gasthaus Linde", "Lindenallee 2",
                "30159 Hannover", "Lange", "Kurz", "Ahrens", "Brandt"});
        addUser("Sachbearbeiterin Öztürk");
        setRow(dm.t_user, {{"user_tel", "0511 1"}, {"user_fax", "0511 2"}, {"user_mail", "a@b.de"}});
        // The area, nomination, candidate and assembly tables are filtered to the active type,
        // t_wahlbereich by "wahlart_nr" and the other three by "wa_nr", so the rows inserted above
        // for that type are the ones in view.
        for (Table* t : {dm.t_wahlbereich, dm.t_vtp, dm.t_bew, dm.t_vers})
            t->setFilter(Filter::eq(t == dm.t_wahlbereich ? "wahlart_nr" : "wa_nr", wa));
        // The state row with "bl_nr" 1 must be found so the table stands on it; ASSERT ends SetUp
        // otherwise.
        ASSERT_TRUE(dm.t_bundesland->locate("bl_nr", "1"));
        // The form files go to a "pdf" directory under the temporary directory. It is created here
        // because writing into a missing directory is an error, as a later test shows.
        dm.ctx_pdf_dir = tmp.filePath("pdf");
        QDir().mkpath(dm.ctx_pdf_dir);
    }

    // Puts the table into edit mode on its current row, sets each field as text in list order, and
    // posts the row.
    static void setRow(Table* t, const QList<std::pair<QString, QString>>& values) {
        t->edit();
        for (const auto& [field, value] : values)
            t->setText(field, value);
        t->post();
    }
};

// The data file is named import.fdf, and its bytes must equal the stored fixture exactly, line
// ends included.
TEST_F(FormDataTest, TheFileHoldsTheFieldsByteForByte) {
    const QString path = writeFormDataFile(dm, "052562", formFieldValues(dm, "13.12.26"));
    EXPECT_EQ(QFileInfo(path).fileName(), "import.fdf");
    EXPECT_EQ(readFile(path), readFile(TV_TEST_DATA "/fixtures/import_052562.fdf"));
}

// The second call, with an unlisted code, must overwrite the file. The new file has no "/F ("
// entry naming a blank and carries the new date in "datum". Its field list ends with "amt_dw",
// followed by the closing of array, dictionary and object, and the file ends with "%%EOF" and
// CRLF.
TEST_F(FormDataTest, ASecondRunReplacesTheFileAndAnUnlistedCodeNamesNoBlank) {
    writeFormDataFile(dm, "052562", formFieldValues(dm, "13.12.26"));
    const QByteArray file = readFile(writeFormDataFile(dm, "052999", formFieldValues(dm, "14.12.26")));
    EXPECT_FALSE(file.contains("/F ("));
    EXPECT_TRUE(file.contains("\r\n<< /V (14.12.26)/T (datum)>>\r\n"));
    EXPECT_TRUE(file.contains("/T (amt_dw)>>\r\n]\r\n>>\r\nendobj\r\n"));
    EXPECT_TRUE(file.endsWith("%%EOF\r\n"));
}

TEST_F(FormDataTest, ADirectoryThatCannotTakeTheFileIsAnErrorNamingIt) {
    // Points the form directory at a path that does not exist. The StoreError must name the full
    // file path in native separators, and the directory must not have been created on the way.
    dm.ctx_pdf_dir = tmp.filePath("fehlt");
    try {
        writeFormDataFile(dm, "052562", formFieldValues(dm, "13.12.26"));
        FAIL() << "no error";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(tmp.filePath("fehlt/import.fdf"))))
            << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("fehlt")));
}

// A viewer reads a value as PDFDocEncoding or, after a byte-order mark, as UTF-16BE; where the
// bytes mean the same as in Windows-1252 they stay single bytes, as the receivers read them.
// "\", "(" and ")" are escaped in both forms, and so is a line-break byte inside UTF-16.
TEST(FormDataBytes, EachValueIsWrittenAsAViewerReadsIt) {
    // formDataFileBytes builds the file in memory for one field "f". Each case's hex gives the
    // exact bytes expected between the value's parentheses, and fromHex skips the spaces. The
    // empty value must appear as "()" with nothing inside.
    const struct {
        const char16_t* value;
        const char* hex; // the bytes between "<< /V (" and ")/T"
    } cases[] = {
        {u"Müller, Straße", "4d fc 6c 6c 65 72 2c 20 53 74 72 61 df 65"},
        {u"5 €", "fe ff 00 35 00 20 20 ac"},
        {u"Łucja", "fe ff 01 41 00 75 00 63 00 6a 00 61"},
        {u"„Ja“ – (ž)", "fe ff 20 1e 00 4a 00 61 20 1c 00 20 20 13 00 20 00 5c 28 01 7e 00 5c 29"},
        {u"č\nÅ", "fe ff 01 5c 72 00 5c 6e 00 c5"},
        {u"a\\b (c)", "61 5c 5c 62 20 5c 28 63 5c 29"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        const QByteArray line = "\r\n<< /V (" + QByteArray::fromHex(c.hex) + ")/T (f)>>\r\n";
        const QByteArray bytes = formDataFileBytes({{"f", QString::fromUtf16(c.value)}}, "052562");
        EXPECT_TRUE(bytes.contains(line)) << c.hex << ": " << bytes.toHex(' ').constData();
    }
}

TEST(FormDataDate, IsGermanWhateverTheDesktopSpeaks) {
    // The default locale in force before the test is kept and restored at the end, so later tests
    // do not inherit the last locale set in the loop.
    const QLocale before;
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        // With an English and then a German default, the date must come out as two-digit day,
        // two-digit month and four-digit year separated by dots.
        EXPECT_EQ(shortDateToday(), QDate::currentDate().toString("dd.MM.yyyy"))
            << locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(FormBlank, TheCodesOfTheBlanks) {
    // Each listed code, the seven-digit one included, maps to itself plus ".pdf". The empty code,
    // unlisted codes and a listed code with a trailing blank all map to an empty string, so codes
    // are matched exactly, without trimming.
    for (const char* code :
         {"052559", "052561", "052562", "0525615", "052565", "052567", "052568", "052572", "052573"})
        EXPECT_EQ(formBlankName(code), QString(code) + ".pdf");
    for (const char* code : {"", "052571", "052662", "0525615 "})
        EXPECT_EQ(formBlankName(code), QString()) << code;
}

// Writes a generated blank form with the named fields and returns its path for inline use. EXPECT
// is used because gtest's ASSERT macros work only in functions returning void.
QString writeBlank(const QString& path, const QStringList& fields) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::blankPdf(fields));
    return path;
}

// The text fields of a PDF by name, as poppler reads them.
QMap<QString, QString> textFields(const QString& path) {
    // Loads the PDF with poppler-qt6, walks every form field on every page and keeps the text
    // fields by name with their current text. When loading fails, the failure is recorded and the
    // map stays empty.
    QMap<QString, QString> out;
    auto doc = Poppler::Document::load(path);
    EXPECT_TRUE(doc) << path.toStdString();
    for (int i = 0; doc && i < doc->numPages(); ++i)
        for (const auto& field : doc->page(i)->formFields())
            if (field->type() == Poppler::FormField::FormText)
                out.insert(field->name(), static_cast<Poppler::FormFieldText*>(field.get())->text());
    return out;
}

TEST_F(FormDataTest, AFullDiskKeepsTheOldFilesAndSaysSo) {
    // The data file and the filled copy already hold "alt" before the 200-byte limit is set. Each
    // write must throw a StoreError with the German full-disk message and leave its old file as it
    // was. Three files in the directory, the blank and the two old files, show that neither write
    // left a temporary file behind.
    const QString blank = writeBlank(dm.ctx_pdf_dir + "/052562.pdf", {"bew_name", "beh_ort"});
    const QString copy = filledCopyPath(blank);
    const QString data = dm.ctx_pdf_dir + "/import.fdf";
    for (const QString& path : {data, copy}) {
        // Each QFile closes when the loop body ends, so "alt" is on disk before the limit is set.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    const QList<FormFieldValue> values = formFieldValues(dm, "13.12.2026");
    const test::FileSizeLimit full(200);
    // Both writes run through one loop so each is checked for the same error with the same values
    // and limit.
    for (const auto& write : std::initializer_list<std::function<void()>>{
             [&] { writeFormDataFile(dm, "052562", values); }, [&] { fillPdfForm(blank, copy, values); }}) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains("Der Datenträger ist voll")) << e.what();
        }
    }
    EXPECT_EQ(readFile(data), "alt");
    EXPECT_EQ(readFile(copy), "alt");
    EXPECT_EQ(QDir(dm.ctx_pdf_dir).entryList(QDir::Files).size(), 3);
}

TEST_F(FormDataTest, TheFilledCopyCarriesTheValuesAndTheBlankStaysEmpty) {
    // The blank has three fields, one of them without a value. The copy is named after the blank
    // with "_ausgefuellt" before ".pdf". fieldsInBlank counts all three and fieldsSet the two that
    // got a value, which poppler reads back from the copy while the third stays empty.
    const QString blank =
        writeBlank(dm.ctx_pdf_dir + "/052562.pdf", {"bew_name", "beh_ort", "nicht_bekannt"});
    const QByteArray blankBytes = readFile(blank);
    const QString copy = filledCopyPath(blank);
    EXPECT_EQ(QFileInfo(copy).fileName(), "052562_ausgefuellt.pdf");

    const FilledForm filled = fillPdfForm(blank, copy, formFieldValues(dm, "13.12.26"));
    EXPECT_EQ(filled.fieldsInBlank, 3);
    EXPECT_EQ(filled.fieldsSet, 2);
    const QMap<QString, QString> values = textFields(copy);
    // The double blank inside the name is part of the expected value.
    EXPECT_EQ(values.value("bew_name"), "Grete  Müller (geb. Schulz)");
    EXPECT_EQ(values.value("beh_ort"), " Hannover ");
    EXPECT_EQ(values.value("nicht_bekannt"), "");
    // The blank's bytes must be unchanged and its field still empty, so filling writes only to the
    // copy.
    EXPECT_EQ(readFile(blank), blankBytes);
    EXPECT_EQ(textFields(blank).value("bew_name"), "");
}

TEST_F(FormDataTest, ABlankWithoutFieldsGivesNoCopyAndABrokenOneAnError) {
    const QString blank = writeBlank(dm.ctx_pdf_dir + "/052562.pdf", {});
    const QString copy = filledCopyPath(blank);
    // A blank without fields reports zero fields and leaves no copy behind.
    EXPECT_EQ(fillPdfForm(blank, copy, formFieldValues(dm, "13.12.26")).fieldsInBlank, 0);
    EXPECT_FALSE(QFileInfo::exists(copy));

    // a form without the fonts of its fields (/DR): poppler would end the program filling it
    QByteArray noFonts = test::blankPdf({"bew_name"});
    // Renaming the key leaves the form without its resources entry; the fill must end in a
    // StoreError and write no copy.
    noFonts.replace("/DR", "/XX");
    const QString withoutFonts = dm.ctx_pdf_dir + "/ohne_schriften.pdf";
    QFile nf(withoutFonts);
    ASSERT_TRUE(nf.open(QIODevice::WriteOnly));
    nf.write(noFonts);
    nf.close();
    EXPECT_THROW(fillPdfForm(withoutFonts, copy, formFieldValues(dm, "13.12.26")), StoreError);
    EXPECT_FALSE(QFileInfo::exists(copy));

    // A blank whose bytes are no PDF at all must also give a StoreError, even with no values to
    // set.
    QFile broken(blank);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("kein PDF");
    broken.close();
    EXPECT_THROW(fillPdfForm(blank, copy, {}), StoreError);
}

} // namespace
