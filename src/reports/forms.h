#pragma once
// The official forms of the catalogue by their code ("052561", "052/561",
// "052567_work"): which template each runs and which filters the forms window
// sets on the shared tables before it runs it. The filters are set on the
// current rows: the active election type (t_wahlart), the chosen area
// (t_wahlbereich) and, for a single print, the chosen candidate (t_bew).

#include <QString>

namespace tv {

class DmLt;

struct CatalogueForm {
    QString code;             // "052561", "052567_bew" …
    QString templateName;     // "\rep_052561.qr2"
    bool direct = false;      // a form of the direct elections (052/6xx)
    bool forAllKinds = false; // 052/999
    bool perArea = false;     // a list-election form printed for one area
};

// The form of a code, or an empty code when there is none. "052567" and
// "052667" are the minutes with all data.
CatalogueForm catalogueForm(const QString& code);

// Sets the filters the forms window sets for the form (and, for the sworn
// declaration, the type filter of t_wahlart) and returns the message the
// window shows instead of printing (no EU citizen, member or non-member
// selected), or an empty text when the form is to be printed. `single`: the
// current candidate only (052/561, 052/562, 052/661, 052/662 single print).
QString setFormFilters(DmLt& dm, const CatalogueForm& form, bool single);

// Undoes what only the form's run needs: the candidates' link to the areas
// (minutes with all data) and the type filter of t_wahlart, whose remembered
// row is current again.
void finishFormRun(DmLt& dm, const CatalogueForm& form, qint64 electionTypeKey);

} // namespace tv
