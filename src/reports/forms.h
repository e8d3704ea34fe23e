#pragma once
// The official forms of the catalogue by their code ("052561", "052/561",
// "052567_work"): which template each runs and which filters the forms window
// sets on the shared tables before it runs it. The filters are set on the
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

// Sets the filters the forms windows set for the form and runs `run` in them, undoing
// afterwards what only the run needs (the minutes' link, the sworn declaration's type
// filter). Returns the message the window shows instead of printing (no EU citizen,
// member or non-member selected; then `run` is not called), or an empty text. `single`:
// the current candidate only (052/561, 052/562, 052/661, 052/662 single print).
QString runCatalogueForm(DmLt& dm, const CatalogueForm& form, bool single, const std::function<void()>& run);

} // namespace tv
