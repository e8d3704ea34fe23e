#include "reports/pdf_form_fill.h"

#include "store/error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <poppler-form.h>
#include <poppler-qt6.h>

namespace tv {

namespace {

[[noreturn]] void fail(const QString& text, const QString& path) {
    throw StoreError(text.arg(QDir::toNativeSeparators(path)));
}

} // namespace

FilledForm fillPdfForm(const QString& blank, const QString& output, const QList<FormFieldValue>& values) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(blank);
    if (!document || document->isLocked())
        fail(QStringLiteral("Das Formular „%1“ kann nicht gelesen werden."), blank);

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

    std::unique_ptr<Poppler::PDFConverter> converter = document->pdfConverter();
    converter->setOutputFileName(output);
    converter->setPDFOptions(converter->pdfOptions() | Poppler::PDFConverter::WithChanges);
    if (!converter->convert())
        fail(QStringLiteral("Das ausgefüllte Formular „%1“ kann nicht geschrieben werden."), output);
    return result;
}

QString filledCopyPath(const QString& blank) {
    const QFileInfo info(blank);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_ausgefuellt.pdf"));
}

} // namespace tv
