#pragma once
// The official forms of the catalogue by their code ("052561", "052/561",
// "052567_work"): which template each runs, which filters are set on the shared
// tables before it runs, its messages and its blank PDF. The filters are set on the
// current rows: the active election type (t_wahlart), the chosen area
// (t_wahlbereich) and, for a single print, the chosen candidate (t_bew).

#include "store/filter.h"

#include <QString>

#include <functional>

namespace tv {

class DmLt;

// The filter blocks, from the current rows of wahlart.db, wahlbereich.db and bew.db.
Filter areasOfTypeBlock(DmLt& dm); // wahlbereich.db: wahlart_nr = type number
Filter typeBlock(DmLt& dm);        // bew.db, vtp.db, vers.DB: wa_nr = type number
Filter areaBlock(DmLt& dm);        // type block and wk_nr = wahlber_nr of the current area
Filter candidateBlock(DmLt& dm);   // area block and nr = nr of the current candidate
Filter euCitizensBlock();          // bew_staat_schl <> '000'
Filter membersBlock();             // BEW_PARTEI_MITGL = 'J'
Filter nonMembersBlock();          // bew_partei_mitgl <> 'J'

// Runs `run` with every area of the type current in turn and the candidates linked to it
// (the minutes with all data); the link is taken away afterwards, also when the run failed.
void withCandidatesByArea(DmLt& dm, const std::function<void()>& run);

// Runs `run` with wahlart.db showing the current type only (the sworn declaration reads the
// type as its data set); the filter and the current row are restored afterwards, also when
// the run failed.
void withCurrentTypeOnly(DmLt& dm, const std::function<void()>& run);

// Which rows a form reads beside the election type and the area.
enum class FormRows {
    None,       // no candidates
    Candidates, // bew.db: the area (list) or the type (direct); one candidate in a single print
    EuCitizens, // … and state key not "000"
    Members,    // … and party members
    NonMembers, // … and not party members
    Assembly,   // vers.DB: the type
    Minutes,    // vers.DB: the type; every area with its candidates (list) or the type's candidates
    Oath,       // wahlart.db: the active type only; vers.DB: the type
};

// What "Einzeldruck - Blankoformular (PDF)" opens of ctx_pdf_dir.
enum class FormBlank {
    None,
    Plain,    // "\052562.pdf"
    PerParty, // the party edition's version ("\052561_OPK.pdf"), the neutral one without a code
};

// One official form: the one table that the forms windows, their choosers, tessavon-cli form
// and the form data file all read.
struct CatalogueForm {
    QString code;             // "052561", "052567_bew" …; empty: no such form
    QString templateName;     // "\rep_052561.qr2"; empty for a form that exists as a blank only
    bool direct = false;      // a form of the direct elections (052/6xx)
    bool forAllKinds = false; // 052/999
    FormRows rows = FormRows::None;
    bool trustedPersons = false; // vtp.db is filtered like the candidates: the form names them
    bool perArea = false;        // a list-election form printed for one area
    QString emptyMessage;        // shown instead of a form without candidates
    QString noAreaMessage;       // the area dispatch's message for a type without areas
    FormBlank blank = FormBlank::None;
    QString dataFileBlank; // the blank the form data file names ("052562.pdf"), or empty
};

// The form of a code ("052561", "052/561", "052567_work"), or an empty code when there is
// none. "052567" and "052667" are the minutes with all data.
CatalogueForm catalogueForm(const QString& code);

// The blank a form data file of this code names ("052562" gives "052562.pdf"); empty for a
// code without one.
QString formBlankName(const QString& formCode);

// The blank file of ctx_pdf_dir that "Einzeldruck - Blankoformular (PDF)" opens for the party
// code ("\052561_OPK.pdf"); empty when the form has none or the code has no version of it.
QString blankFormFile(const CatalogueForm& form, const QString& partyCode);

// Sets the form's filters on the shared tables and runs `run` in them, undoing afterwards
// what only the run needs (the minutes' link, the sworn declaration's type filter). Returns
// the message shown instead of printing (no EU citizen, member or non-member selected; then
// `run` is not called), or an empty text. `single`: the current candidate only (052/561,
// 052/562, 052/661, 052/662 single print).
QString runCatalogueForm(DmLt& dm, const CatalogueForm& form, bool single, const std::function<void()>& run);

} // namespace tv
