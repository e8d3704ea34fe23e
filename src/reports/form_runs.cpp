/*
 * Runs the jobs of the forms windows on the shared tables' current rows and shows each result only
 * through the ReportOutput callbacks and the Prompter passed in. runByArea narrows the areas to
 * the current type and, depending on how many remain, reports that there are none, runs runForArea
 * at once, or returns AreaNeeded. fillFormFromData writes the form data file first, fills the
 * named blank when it exists and has fields, and otherwise hands the data file to the desktop.
 */
#include "reports/form_runs.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/user_files.h"
#include "reports/catalogue.h"
#include "reports/form_data.h"
#include "reports/pdf_form_fill.h"

#include <QDir>
#include <QFileInfo>

namespace tv {

void runReport(DmLt& dm, const ReportOutput& out, const QString& name) {
    out.preview(templatePath(dm.ctx_report_dir, name));
}

bool runForArea(DmLt& dm, Prompter& prompter, const ReportOutput& out, const AreaRun& job) {
    // A letter needs only the candidates of the current area, so no catalogue record is read.
    if (!job.letterTemplate.isEmpty()) {
        dm.t_bew->setFilter(areaBlock(dm));
        runReport(dm, out, job.letterTemplate);
        return true;
    }
    const CatalogueForm form = catalogueForm(job.formCode);
    // Forms without the per-area flag are not run here and give false. These include every
    // direct-election form and 052568, and also an unknown code, whose default record has no flags
    // set.
    if (!form.perArea)
        return false;
    // single is false, so the form covers every candidate of the area. A non-empty message means
    // the form's rows were empty and the template was not previewed.
    const QString message = runCatalogueForm(dm, form, false, [&] { runReport(dm, out, form.templateName); });
    if (!message.isEmpty())
        prompter.information(message);
    return true;
}

std::optional<AreaNeeded> runByArea(DmLt& dm, Prompter& prompter, const ReportOutput& out,
                                    const AreaRun& job) {
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    const int areas = dm.t_wahlbereich->recordCount();
    // A job without a form code has no catalogue record to take a message from, so it gets the
    // generic text.
    if (areas == 0)
        prompter.information(job.formCode.isEmpty() ? QStringLiteral("Kein Wahlbereich definiert!")
                                                    : catalogueForm(job.formCode).noAreaMessage);
    else if (areas == 1)
        runForArea(dm, prompter, out, job);
    else
        return AreaNeeded{job};
    return std::nullopt;
}

namespace {

QString missingBlankText(const QString& path) {
    return QStringLiteral("Das Blankoformular „%1“ ist nicht vorhanden.").arg(QDir::toNativeSeparators(path));
}

} // namespace

void fillFormFromData(DmLt& dm, Prompter& prompter, const ReportOutput& out, const QString& formCode) {
    // The data file is written before the blank is looked for, so it exists even when the blank is
    // missing. A write failure throws StoreError before any message is shown.
    const QList<FormFieldValue> values = formFieldValues(dm, shortDateToday());
    const QString dataFile = writeFormDataFile(dm, formCode, values);
    const QString blankName = formBlankName(formCode);
    // For a code without a named blank, such as 052567_work, the desktop handles the data file on
    // its own.
    if (blankName.isEmpty()) {
        out.openDocument(dataFile);
        return;
    }
    const QString blank = joinPath(dm.ctx_pdf_dir, QStringLiteral("\\") + blankName);
    if (!QFileInfo::exists(blank)) {
        prompter.information(missingBlankText(blank));
        return;
    }
    // the filled form is for handing in: among the user's documents, named for the candidate
    const QString copy =
        QDir(startDirectory(FileJob::Forms)).filePath(filledFormName(dm, formCode) + QStringLiteral(".pdf"));
    // A blank without form fields counts as not filled, so the copy is not offered and the data
    // file is opened instead.
    if (fillPdfForm(blank, copy, values).fieldsInBlank == 0) {
        prompter.information(
            QStringLiteral("Das Blankoformular „%1“ enthält keine Formularfelder; es wurde nicht ausgefüllt.")
                .arg(QDir::toNativeSeparators(blank)));
        out.openDocument(dataFile);
        return;
    }
    if (prompter.warningYesNo(QStringLiteral("Das ausgefüllte Formular wurde gespeichert:\r%1\r\r"
                                             "Soll es jetzt zum Ansehen und Drucken geöffnet werden?")
                                  .arg(QDir::toNativeSeparators(copy))))
        out.openDocument(copy);
}

void openBlankForm(DmLt& dm, Prompter& prompter, const ReportOutput& out, const QString& name) {
    const QString path = joinPath(dm.ctx_pdf_dir, name);
    if (!QFileInfo::exists(path)) {
        prompter.information(missingBlankText(path));
        return;
    }
    out.openDocument(path);
}

} // namespace tv
