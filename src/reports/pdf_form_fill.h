#pragma once
// Fills a blank PDF form of ctx_pdf_dir from the form data: text fields are set by the
// names of the form data file and the result is written as a copy; the blank stays as it is.

#include "files/debug_log.h" // debugLogPath(): where the PDF library's own messages go
#include "reports/form_data.h"

namespace tv {

struct FilledForm {
    int fieldsInBlank = 0; // form fields of every kind in the blank
    int fieldsSet = 0;     // text fields that got a value from the form data
};

// Writes the filled copy to `output` unless the blank has no form fields (then nothing is
// written and fieldsInBlank is 0). Fields the data do not name stay empty; names the blank
// does not have are skipped. A blank that cannot be read or a copy that cannot be written
// throws StoreError naming the file.
FilledForm fillPdfForm(const QString& blank, const QString& output, const QList<FormFieldValue>& values);

// Where the filled copy of a blank goes: beside it, "052562.pdf" giving "052562_ausgefuellt.pdf".
QString filledCopyPath(const QString& blank);

} // namespace tv
