#pragma once
// The serial letters: the letter layout of the scratch table export.db, and
// the design of the twelve letter templates from the main menu.

#include "store/schema.h"

#include <QString>

#include <functional>

namespace tv {

class DmLt;
namespace report {
class DataProvider;
}

// export.db in the letter layout: one row per trusted person, text fields only,
// no index.
TableDef letterTableDef();

// Opens the designer on the file of a letter template the main menu names
// ("…\rep_serie_vtp_01.qr2"). A trusted-person letter reads export.db: it is
// created empty in the letter layout when it does not exist yet, and is open
// while the designer runs, so the designer offers its fields as last built.
using TemplateDesigner = std::function<void(const QString& path, report::DataProvider* data)>;
void designLetterTemplate(DmLt& dm, const QString& menuPath, bool trustedPersonLetter,
                          const TemplateDesigner& design);

} // namespace tv
