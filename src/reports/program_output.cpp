/*
 * Connects ReportOutput to the program's windows. preview wraps the data module in report data and
 * opens the engine's preview with the save options built here. openDocument hands a file to the
 * desktop's default program.
 */
#include "reports/program_output.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/user_files.h"
#include "reports/catalogue.h"
#include "reports/engine/report_windows.h"
#include "reports/report_data.h"

#include <QDesktopServices>
#include <QUrl>

namespace tv {

ReportOutput programOutput(DmLt& dm, Prompter& prompter, QWidget* parent) {
    ReportOutput out;
    // dm and prompter are captured by reference, so the returned output must not outlive them.
    out.preview = [&dm, &prompter, parent](const QString& path) {
        DmLtReportData data(dm);
        report::previewTemplate(path, data, parent, previewSaveOptions(dm, prompter, path));
    };
    out.openDocument = [](const QString& file) {
        // The result is whether the desktop could start a program for the file.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return out;
}

report::ReportPreview::SaveOptions previewSaveOptions(DmLt& dm, Prompter& prompter,
                                                      const QString& templatePath) {
    report::ReportPreview::SaveOptions save;
    save.startDirectory = [](const QString&) { return startDirectory(FileJob::Forms); };
    save.proposedName = proposedReportName(dm, templatePath);
    save.saved = [&prompter](const QString& path) {
        announceWrittenFile(prompter, FileJob::Forms, QStringLiteral("Die Datei wurde gespeichert."), path);
    };
    return save;
}

} // namespace tv
