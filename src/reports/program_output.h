#pragma once
// The program's way of showing what a run made: the report engine's modal preview and the
// desktop's document starter. Apart from form_runs, so the jobs stay free of windows.

#include "reports/engine/report_preview.h"
#include "reports/form_runs.h"

class QWidget;

namespace tv {

ReportOutput programOutput(DmLt& dm, Prompter& prompter, QWidget* parent);

// What the preview of a template proposes under "Speichern unter": the folder where forms
// were last saved (at first the forms folder among the user's documents), a name that says
// what the document is, and afterwards a message naming the whole path.
report::ReportPreview::SaveOptions previewSaveOptions(DmLt& dm, Prompter& prompter,
                                                      const QString& templatePath);

} // namespace tv
