#include "reports/form_data.h"
#include "reports/forms.h"

#include "core/dm_lt.h"
#include "core/paths.h"
#include "core/windows1252.h"
#include "files/error.h"
#include "files/output_file.h"

#include <QDate>
#include <QDir>

namespace tv {

namespace {

// Each field's value is its pattern with every [table.field] replaced by the field's text
// in the table's current row; everything else is copied as it stands. {ort} is the town of
// the election authority and {datum} today's date.
struct FieldPattern {
    const char* name;
    const char* pattern;
};

const FieldPattern kFields[] = {
    {"partei_name", "[t_stamm.p_bez]"},
    {"partei_name_kurz", "[t_stamm.p_bez_kurz]"},
    {"partei_bezeichnung", "[t_stamm.p_bez] - [t_stamm.p_bez_kurz]"},
    {"partei_bez_01", "[t_mandant.beh_bez_01]"},
    {"partei_bez_02", "[t_mandant.beh_bez_02]"},
    {"partei_bez_03", "[t_mandant.beh_str]"},
    {"partei_bez_04", "[t_mandant.beh_plz] [t_mandant.beh_ort]"},
    {"beh_bez_01", "[t_wahlart.beh_bez_01]"},
    {"beh_bez_02", "[t_wahlart.beh_bez_02]"},
    {"beh_bez_03", "[t_wahlart.beh_bez_03]"},
    {"beh_bez_04", "[t_wahlart.beh_plz] [t_wahlart.beh_ort]"},
    {"vtp1_name", "[t_vtp.vt1_titel] [t_vtp.vt1_vorname] [t_vtp.vt1_name_zusatz] [t_vtp.vt1_nachname]"},
    {"vtp1_anschrift", "[t_vtp.vt1_strasse] [t_vtp.vt1_hsnr] [t_vtp.vt1_hsnr_zusatz]; [t_vtp.vt1_plz] "
                       "[t_vtp.vt1_ort]  - Tel.: [t_vtp.vt1_tel]"},
    {"vtp2_name", "[t_vtp.vt2_titel] [t_vtp.vt2_vorname] [t_vtp.vt2_name_zusatz] [t_vtp.vt2_nachname]"},
    {"vtp2_anschrift", "[t_vtp.vt2_strasse] [t_vtp.vt2_hsnr] [t_vtp.vt2_hsnr_zusatz]; [t_vtp.vt2_plz] "
                       "[t_vtp.vt2_ort]  - Tel.: [t_vtp.vt2_tel]"},
    {"bew_anrede", "[t_bew.bew_anrede]"},
    {"bew_nachname", "[t_bew.bew_name_zusatz] [t_bew.bew_nachname]"},
    {"bew_vorname", "[t_bew.bew_vorname]"},
    {"bew_name", "[t_bew.bew_vorname] [t_bew.bew_name_zusatz] [t_bew.bew_nachname]"},
    {"bew_strasse", "[t_bew.bew_strasse] [t_bew.bew_hsnr] [t_bew.bew_hsnr_zusatz]"},
    {"bew_ort", "[t_bew.bew_plz] [t_bew.bew_ort]"},
    {"bew_gebdat", "[t_bew.bew_gebdat]"},
    {"bew_gebort", "[t_bew.bew_gebort]"},
    {"bew_beruf", "[t_bew.bew_beruf]"},
    {"bew_staat", "[t_bew.bew_staat]"},
    {"vers_wber", "[t_vers.vers_wber]"},
    {"vers_datum", "[t_vers.vers_datum]"},
    {"vers_uhrzeit", "[t_vers.vers_uhrzeit]"},
    {"vers_anschr_bez", "[t_vers.vers_anschr_bez]"},
    {"vers_anschr_str", "[t_vers.vers_anschr_str]"},
    {"vers_anschr_ort", "[t_vers.vers_anschr_ort]"},
    {"vers_anschrift", "[t_vers.vers_anschr_bez]; [t_vers.vers_anschr_str]; [t_vers.vers_anschr_ort]"},
    {"vers_einl_form", "[t_vers.vers_einl_form]"},
    {"vers_zahl_teiln", "[t_vers.vers_zahl_teiln]"},
    {"vers_leiter", "[t_vers.vers_leiter]"},
    {"vers_schriftfuehrer", "[t_vers.vers_schriftfuehrer]"},
    {"vers_teiln_01", "[t_vers.vers_teiln_01]"},
    {"vers_teiln_02", "[t_vers.vers_teiln_02]"},
    {"beh_ort", "{ort}"},
    {"datum", "{datum}"},
    {"sachbearbeiter", "[t_user.user_name]"},
    {"telefon", "[t_user.user_tel]"},
    {"telefax", "[t_user.user_fax]"},
    {"email", "[t_user.user_mail]"},
    {"ort_datum", "{ort_getrimmt}, den {datum}"},
    {"wahldatum", "[t_wahlart.wahldatum]"},
    {"stichwahldatum", "[t_wahlart.stichwahldatum]"},
    {"landkreis", "[t_mandant.landkreis]"},
    {"wahlart", "[t_wahlart.wahlart_bez]"},
    {"wahlart_amt", "[t_wahlart.amt]"},
    {"wahlgebiet", "[t_wahlart.wahlgeb_bez]"},
    {"wahlbereich_ausw", "[t_wahlbereich.auswahl]"},
    {"wahlbereich_nr", "[t_wahlbereich.wahlber_nr]"},
    {"wahlbereich_bez", "[t_wahlbereich.wahlber_bez]"},
    {"bundesland", "[t_bundesland.bundesland]"},
    {"amt_dw", "[t_wahlart.amt]"},
};

static_assert(std::size(kFields) == 56);

// The text of "table.field" in the table's current row; a closed or empty table gives "".
QString currentText(DmLt& dm, const QString& reference) {
    const int dot = int(reference.indexOf(QLatin1Char('.')));
    Table* table = dm.tableByName(reference.left(dot));
    Q_ASSERT(table);
    if (!table->isOpen() || table->isEmpty())
        return {};
    return table->text(reference.mid(dot + 1));
}

QString expand(DmLt& dm, const QString& pattern, const QString& town, const QString& date) {
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('}');
        if (c != QLatin1Char('[') && c != QLatin1Char('{')) {
            out += c;
            ++i;
            continue;
        }
        const int end = int(pattern.indexOf(close, i));
        const QString name = pattern.mid(i + 1, end - i - 1);
        if (c == QLatin1Char('['))
            out += currentText(dm, name);
        else if (name == QLatin1String("ort"))
            out += town;
        else if (name == QLatin1String("ort_getrimmt"))
            out += town.trimmed();
        else
            out += date;
        i = end + 1;
    }
    return out;
}

// A viewer reads a value as a PDF text string: PDFDocEncoding, or UTF-16BE after a byte-order
// mark. Text whose characters have the same byte in PDFDocEncoding and Windows-1252 (ASCII,
// tab and line breaks, and U+00A1 to U+00FF but the soft hyphen) stays as the single bytes the
// receivers have always read; anything else ("€", "„", "Ł") is written as UTF-16BE, so no
// character arrives changed or as "?".
bool sameInBothEncodings(const QString& value) {
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= 0x20 && u < 0x7f) || u == u'\t' || u == u'\r' || u == u'\n';
        if (!ascii && (u < 0xa1 || u > 0xff || u == 0xad))
            return false;
    }
    return true;
}

// A value as a PDF literal string: a viewer would end it early at ")" or read "\" as the
// start of an escape; in UTF-16 a line-break byte would be read as a line end and changed,
// so those bytes are written as escapes too.
QByteArray pdfString(const QString& value) {
    const bool utf16 = !sameInBothEncodings(value);
    QByteArray raw;
    if (utf16) {
        raw = QByteArray("\xfe\xff", 2);
        for (const QChar c : value)
            raw += char(c.unicode() >> 8), raw += char(c.unicode() & 0xff);
    } else {
        raw = value.toLatin1();
    }
    QByteArray out;
    out.reserve(raw.size() + 8);
    for (const char b : raw) {
        if (b == '\\' || b == '(' || b == ')')
            out += '\\', out += b;
        else if (utf16 && b == '\r')
            out += "\\r";
        else if (utf16 && b == '\n')
            out += "\\n";
        else
            out += b;
    }
    return out;
}

} // namespace

QList<FormFieldValue> formFieldValues(DmLt& dm, const QString& date) {
    const QString town = currentText(dm, QStringLiteral("t_wahlart.beh_ort"));
    QList<FormFieldValue> values;
    values.reserve(int(std::size(kFields)));
    for (const FieldPattern& f : kFields)
        values.append({QLatin1String(f.name), expand(dm, QLatin1String(f.pattern), town, date)});
    return values;
}

QByteArray formDataFileBytes(const QList<FormFieldValue>& fields, const QString& formCode) {
    QByteArray bytes = "%FDF-1.2\r\n1 0 obj\r\n<<\r\n/FDF << /Fields [\r\n";
    for (const FormFieldValue& f : fields)
        bytes += "<< /V (" + pdfString(f.value) + ")/T (" + toWindows1252(f.name) + ")>>\r\n";
    QStringList lines{QStringLiteral("]")};
    const QString blank = formBlankName(formCode);
    if (!blank.isEmpty())
        lines << QStringLiteral("/F (%1)>>").arg(blank);
    lines << QStringLiteral(">>") << QStringLiteral("endobj") << QStringLiteral("trailer")
          << QStringLiteral("<<") << QStringLiteral("/Root 1 0 R") << QStringLiteral(">>")
          << QStringLiteral("%%EOF");
    for (const QString& line : lines)
        bytes += toWindows1252(line) + "\r\n";
    return bytes;
}

QString writeFormDataFile(DmLt& dm, const QString& formCode, const QList<FormFieldValue>& fields) {
    const QString path = joinPath(dm.ctx_pdf_dir, QStringLiteral("\\import.fdf"));
    writeFormDataFile(path, formCode, fields);
    return path;
}

void writeFormDataFile(const QString& path, const QString& formCode, const QList<FormFieldValue>& fields) {
    const QByteArray bytes = formDataFileBytes(fields, formCode);
    const QString why = saveBytes(path, bytes);
    if (!why.isEmpty())
        throw StoreError(QStringLiteral("Die Formulardatei „%1“ kann nicht geschrieben werden:\r%2")
                             .arg(QDir::toNativeSeparators(path), why));
}

// The forms are German whatever language the desktop speaks.
QString shortDateToday() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace tv
