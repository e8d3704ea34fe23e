#pragma once
// The serial letters: the scratch table export.db filled with the trusted persons, and the
// design of the twelve letter templates from the main menu.

#include "reports/form_runs.h"

#include <QString>

#include <functional>
#include <optional>

namespace tv {

class DmLt;
class Prompter;
namespace report {
class DataProvider;
}

// Opens the designer on the file of a letter template the main menu names
// ("…\rep_serie_vtp_01.qr2"). A trusted-person letter reads export.db: it is
// created empty in the letter layout when it does not exist yet, and is open
// while the designer runs, so the designer offers its fields as last built.
using TemplateDesigner = std::function<void(const QString& path, report::DataProvider* data)>;
void designLetterTemplate(DmLt& dm, const QString& menuPath, bool trustedPersonLetter,
                          const TemplateDesigner& design);

// export.db created anew in the letter layout and filled from the trusted persons of the
// active election type: for each vtp.db row in its order the first person, then the second,
// each only with a surname. vtp.db is left filtered to the type. Returns the rows written.
int buildTrustedPersonLetters(DmLt& dm);

// A letter of the main menu "Wahlvorschläge" › "Reports" (number 1 to 3) in the list or
// direct context; in any other context nothing happens. Candidate letters of a list
// election go by area: at once for one, and for several the answer says that the area is
// needed. Letters to the trusted persons run over export.db, which is closed again
// afterwards.
std::optional<AreaNeeded> runLetter(DmLt& dm, Prompter& prompter, const ReportOutput& out, bool candidates,
                                    int number);

} // namespace tv
