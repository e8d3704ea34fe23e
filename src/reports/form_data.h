#pragma once
// The form data file "import.fdf" (Forms Data Format 1.2) for the blank PDF forms of
// ctx_pdf_dir: 56 named fields from the current rows of the shared tables, and the line
// that names the blank of the form code. A PDF viewer opens the blank and fills it.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tv {

class DmLt;

struct FormFieldValue {
    QString name; // the field name in the blank ("bew_name")
    QString value;
};

// The 56 fields in file order, read from the current rows of stamm, mandant, wahlart,
// wahlbereich, vtp, bew, vers, user and Bundesland. `date` is today's date (shortDateToday).
// The pieces of a value are joined as they stand: an empty piece keeps its
// separators.
QList<FormFieldValue> formFieldValues(DmLt& dm, const QString& date);

// The bytes of the file: CRLF line ends; each value as a PDF text string, single bytes where
// they mean the same in PDFDocEncoding and Windows-1252, else UTF-16BE with a byte-order mark;
// "\", "(" and ")" escaped as PDF strings require.
QByteArray formDataFileBytes(const QList<FormFieldValue>& fields, const QString& formCode);

// Writes ctx_pdf_dir + "\import.fdf" anew and returns its path. A file that cannot be
// created or written throws StoreError naming it, and nothing is left half written.
QString writeFormDataFile(DmLt& dm, const QString& formCode, const QList<FormFieldValue>& fields);
void writeFormDataFile(const QString& path, const QString& formCode, const QList<FormFieldValue>& fields);

// Today's date as a German form writes it (dd.MM.yyyy), whatever the desktop's language.
QString shortDateToday();

} // namespace tv
