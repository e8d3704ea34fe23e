#include "reports/pdf_form_fill.h"

#include "files/error.h"
#include "files/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <poppler-form.h>
#include <poppler-qt6.h>

namespace tv {

namespace {

// `text` names the file as %1; `why` (the German reason, if known) follows it.
[[noreturn]] void fail(const QString& text, const QString& path, const QString& why = {}) {
    const QString message = text.arg(QDir::toNativeSeparators(path));
    throw StoreError(why.isEmpty() ? message + QLatin1Char('.') : message + QStringLiteral(": ") + why);
}

// poppler reports what it meets in a blank (a font it cannot embed) in English on the
// terminal; that means nothing to the user. It goes to the debug log in the user's cache
// directory instead, for whoever looks into a form that fills wrongly.
void toDebugLog(const QString& message, const QVariant&) { writeDebugLog(QStringLiteral("PDF"), message); }

// poppler ends the program when it sets a text field of a form that has no default resources
// (/DR, the fonts of its fields). In a file without object streams every dictionary key
// stands in its bytes, so their absence shows; a file with object streams cannot be checked
// this way and is filled as it is.
bool lacksDefaultResources(const QString& blank) {
    QFile f(blank);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return bytes.contains("/AcroForm") && !bytes.contains("/ObjStm") && !bytes.contains("/DR");
}

} // namespace

FilledForm fillPdfForm(const QString& blank, const QString& output, const QList<FormFieldValue>& values) {
    Poppler::setDebugErrorFunction(toDebugLog, QVariant());
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(blank);
    if (!document || document->isLocked())
        fail(QStringLiteral("Das Formular „%1“ kann nicht gelesen werden"), blank);

    if (lacksDefaultResources(blank))
        fail(QStringLiteral("Das Formular „%1“ nennt keine Schriften für seine Felder (/DR) und kann nicht "
                            "ausgefüllt werden. Öffnen Sie die Formulardatei mit dem PDF-Programm"),
             blank);

    QHash<QString, QString> byName;
    for (const FormFieldValue& v : values)
        byName.insert(v.name, v.value);

    FilledForm result;
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            continue;
        for (const std::unique_ptr<Poppler::FormField>& field : page->formFields()) {
            ++result.fieldsInBlank;
            if (field->type() != Poppler::FormField::FormText || field->isReadOnly())
                continue;
            auto it = byName.constFind(field->fullyQualifiedName());
            if (it == byName.constEnd())
                it = byName.constFind(field->name());
            if (it == byName.constEnd())
                continue;
            static_cast<Poppler::FormFieldText*>(field.get())->setText(*it);
            ++result.fieldsSet;
        }
    }
    if (result.fieldsInBlank == 0)
        return result;

    // Written beside the target and renamed when complete: a full disk must not leave a torn
    // copy in place of a good one.
    const QString kNotWritten = QStringLiteral("Das ausgefüllte Formular „%1“ kann nicht geschrieben werden");
    OutputFile file(output);
    if (!file.open())
        fail(kNotWritten, output, file.error());
    std::unique_ptr<Poppler::PDFConverter> converter = document->pdfConverter();
    converter->setOutputDevice(file.device());
    converter->setPDFOptions(converter->pdfOptions() | Poppler::PDFConverter::WithChanges);
    if (!converter->convert())
        fail(kNotWritten, output);
    if (!file.commit())
        fail(kNotWritten, output, file.error());
    return result;
}

QString filledCopyPath(const QString& blank) {
    const QFileInfo info(blank);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_ausgefuellt.pdf"));
}

} // namespace tv
