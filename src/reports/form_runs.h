#pragma once
// How the forms windows, their choosers and the letters run a template (the filter blocks
// they set on the shared tables are in forms.h): the jobs of the area chooser by token (ctx_mode), and the
// area dispatch that runs at once for one area and asks for the area when there are several.

#include "core/services.h"
#include "reports/forms.h"

#include <QString>

#include <functional>

class QWidget;

namespace tv {

// How a run shows what it made: a template's modal preview and a file handed to the
// desktop. The windows use the program's (program_output.h); tests record instead.
struct ReportOutput {
    std::function<void(const QString& templatePath)> preview;
    std::function<bool(const QString& file)> openDocument;
};

// Runs a template of the module's report directory ("\rep_052559.qr2").
void runReport(DmLt& dm, const ReportOutput& out, const QString& name);

// What the area chooser runs for each area chosen: an official form printed for one area,
// or a candidate letter over the area's candidates.
struct AreaRun {
    QString formCode;       // "052559"
    QString letterTemplate; // "\\rep_serie_bew_01.qr2"
};
AreaRun areaRunOfToken(const QString& token);

// What the area-and-candidate chooser does for the chosen candidate: prints the official
// form for that candidate alone, or writes the form data file of the form and fills its blank.
struct CandidateRun {
    QString formCode; // "052561"
    bool formDataFile = false;
};
CandidateRun candidateRunOfToken(const QString& token);

// What the area chooser's "Weiter" does on the current area: sets the filters of the form
// or letter and runs its template; a form without candidates to print shows its message
// instead. Returns false for a form that is not printed per area.
bool runForArea(DmLt& dm, Prompter& prompter, const ReportOutput& out, const AreaRun& job);

// Filters the areas of the type; none gives the form's message for a type without areas,
// one runs the token on it at once, several set ctx_mode to the token and open the area
// chooser.
void dispatchByArea(Services s, const ReportOutput& out, const QString& token, QWidget* owner);

// Writes the form data file for the form code from the current rows ("import.fdf" in
// ctx_pdf_dir). When the blank the code names lies there with form fields, the program
// fills it itself: a filled copy beside it, offered to open. A missing blank gives a message
// naming it; a blank without fields a message, and the data file is handed to the desktop.
void fillFormFromData(Services s, const ReportOutput& out, const QString& formCode);

// Opens a blank form of ctx_pdf_dir ("\052562.pdf") with the desktop; a missing file gives
// a message naming it.
void openBlankForm(DmLt& dm, Prompter& prompter, const ReportOutput& out, const QString& name);

} // namespace tv
