#pragma once
// How the forms windows, their choosers and the letters run a template (the filter blocks
// they set on the shared tables are in forms.h): the requests of the area chooser and the
// area-and-candidate chooser, and the run over the areas that prints at once for one area
// and says that the area is needed when there are several. No job here opens a window.

#include "reports/forms.h"

#include <QString>

#include <functional>
#include <optional>

namespace tv {

class Prompter;

// How a run shows what it made: a template's modal preview and a file handed to the
// desktop. The windows use the program's (program_output.h); tests record instead.
struct ReportOutput {
    std::function<void(const QString& templatePath)> preview;
    std::function<bool(const QString& file)> openDocument;
};

// Runs a template of the module's report directory ("\rep_052559.qr2").
void runReport(DmLt& dm, const ReportOutput& out, const QString& name);

// The request of the area chooser: what it runs for each area chosen, an official form
// printed for one area or a candidate letter over the area's candidates.
struct AreaRun {
    QString formCode;       // "052559"
    QString letterTemplate; // "\\rep_serie_bew_01.qr2"
};

// The request of the area-and-candidate chooser: the official form printed for the chosen
// candidate alone, or the form data file of the form written and its blank filled.
struct CandidateRun {
    QString formCode; // "052561"
    bool formDataFile = false;
};

// The answer of a run over the areas of a type that has several: the user must choose the
// area, and the area chooser then runs the job.
struct AreaNeeded {
    AreaRun job;
};

// What the area chooser's "Weiter" does on the current area: sets the filters of the form
// or letter and runs its template; a form without candidates to print shows its message
// instead. Returns false for a form that is not printed per area.
bool runForArea(DmLt& dm, Prompter& prompter, const ReportOutput& out, const AreaRun& job);

// Filters the areas of the type; none gives the form's message for a type without areas,
// one runs the job on it at once, several give back that the area is needed.
std::optional<AreaNeeded> runByArea(DmLt& dm, Prompter& prompter, const ReportOutput& out,
                                    const AreaRun& job);

// Writes the form data file for the form code from the current rows ("import.fdf" in
// ctx_pdf_dir). When the blank the code names lies there with form fields, the program
// fills it itself: a filled copy beside it, offered to open. A missing blank gives a message
// naming it; a blank without fields a message, and the data file is handed to the desktop.
void fillFormFromData(DmLt& dm, Prompter& prompter, const ReportOutput& out, const QString& formCode);

// Opens a blank form of ctx_pdf_dir ("\052562.pdf") with the desktop; a missing file gives
// a message naming it.
void openBlankForm(DmLt& dm, Prompter& prompter, const ReportOutput& out, const QString& name);

} // namespace tv
