/*
 * Maps form codes to CatalogueForm records through one static table and sets the filters each form
 * needs on the shared tables before its template runs. catalogueForm normalises the code and
 * builds the record from the matching kForms row, and formBlankName and blankFormFile derive the
 * blank PDF names. runCatalogueForm chooses the candidate filter from the form's direct flag and
 * its rows kind. For the list minutes and the sworn declaration it hands the run to
 * withCandidatesByArea or withCurrentTypeOnly, which undo their own table changes after the run,
 * also when it throws.
 */
#include "reports/forms.h"

#include "core/dm_lt.h"

namespace tv {

namespace {

// List marks list-election forms, Direct direct-election forms and Both forms for every kind;
// formOf turns these into the direct and forAllKinds flags.
enum class Kind { List, Direct, Both };
// Bits combined with "|". kTrusted filters vtp.db like the candidates, and kPerArea lets the area
// chooser print the form. kNoTemplate marks a code that exists only as a blank and that
// catalogueForm never returns.
enum Flags : unsigned { kNone = 0, kTrusted = 1, kPerArea = 2, kNoTemplate = 4 };

struct FormDef {
    const char* code;
    Kind kind;
    FormRows rows;
    unsigned flags;
    const char* emptyMessage; // shown instead of a form without candidates
    FormBlank blank;
    const char* dataFileBlank; // stem of the blank the form data file names
    // A null value keeps the generic area message; only the 052572 entry sets its own.
    const char* noAreaMessage = nullptr;
};

using R = FormRows;
using B = FormBlank;

// Codes are matched after normalCode, so they are stored in lower case and without "/". Entries
// given seven values leave noAreaMessage null.
const FormDef kForms[] = {
    {"052559", Kind::List, R::Candidates, kTrusted | kPerArea, nullptr, B::None, "052559"},
    {"052561", Kind::List, R::Candidates, kPerArea, nullptr, B::PerParty, "052561"},
    {"0525615", Kind::List, R::EuCitizens, kPerArea, "Es wurden keine Unionsbürger erfasst!", B::PerParty,
     "0525615"},
    {"052562", Kind::List, R::Candidates, kPerArea, nullptr, B::Plain, "052562"},
    {"052565", Kind::List, R::None, kNoTemplate, nullptr, B::None, "052565"},
    {"052567_bew", Kind::List, R::Minutes, kNone, nullptr, B::None, "052567"},
    {"052567_work", Kind::List, R::Assembly, kNone, nullptr, B::None, nullptr},
    {"052567_einlage", Kind::List, R::None, kNone, nullptr, B::None, nullptr},
    {"052568", Kind::List, R::Oath, kNone, nullptr, B::None, "052568"},
    {"052571", Kind::List, R::Members, kPerArea, nullptr, B::None, nullptr},
    {"052572", Kind::List, R::None, kTrusted | kPerArea, nullptr, B::None, "052572",
     "Für diese Wahl wurde noch kein Wahlbereich definiert!"},
    {"052573", Kind::List, R::NonMembers, kPerArea, nullptr, B::None, "052573"},
    {"052659", Kind::Direct, R::Candidates, kTrusted, nullptr, B::None, nullptr},
    {"052661", Kind::Direct, R::Candidates, kNone, nullptr, B::PerParty, nullptr},
    {"0526615", Kind::Direct, R::EuCitizens, kNone, "Bewerber ist kein Unionsbürger!", B::PerParty, nullptr},
    {"052662", Kind::Direct, R::Candidates, kNone, nullptr, B::Plain, nullptr},
    {"052667_bew", Kind::Direct, R::Minutes, kNone, nullptr, B::None, nullptr},
    {"052667_work", Kind::Direct, R::Assembly, kNone, nullptr, B::None, nullptr},
    {"052668", Kind::Direct, R::Oath, kNone, nullptr, B::None, nullptr},
    {"052671", Kind::Direct, R::Members, kNone, "Bewerber ist nicht als Parteimitglied definiert!", B::None,
     nullptr},
    {"052672", Kind::Direct, R::None, kTrusted, nullptr, B::None, nullptr},
    {"052673", Kind::Direct, R::NonMembers, kNone, "Bewerber wurde nicht als parteilos definiert!", B::None,
     nullptr},
    {"052999", Kind::Both, R::None, kNone, nullptr, B::None, nullptr},
};

// Example: " 052/567 " loses its slash and blanks to become "052567", then gets "_bew" and so
// names the minutes with all data. "052567_WORK" matches "052567_work" because of the
// lower-casing.
QString normalCode(QString code) {
    code.remove(QLatin1Char('/'));
    code = code.trimmed().toLower();
    if (code == QLatin1String("052567") || code == QLatin1String("052667"))
        code += QLatin1String("_bew");
    return code;
}

CatalogueForm formOf(const FormDef& def) {
    CatalogueForm form;
    form.code = QLatin1String(def.code);
    // "052561" gives "\rep_052561.qr2", while 052565 carries kNoTemplate and keeps an empty
    // template name.
    if (!(def.flags & kNoTemplate))
        form.templateName = QStringLiteral("\\rep_%1.qr2").arg(form.code);
    form.direct = def.kind == Kind::Direct;
    form.forAllKinds = def.kind == Kind::Both;
    form.rows = def.rows;
    form.trustedPersons = def.flags & kTrusted;
    form.perArea = def.flags & kPerArea;
    form.emptyMessage = QString::fromUtf8(def.emptyMessage);
    // Any entry without its own text gets the generic message that runByArea shows for a type
    // without areas.
    form.noAreaMessage = def.noAreaMessage ? QString::fromUtf8(def.noAreaMessage)
                                           : QStringLiteral("Kein Wahlbereich definiert!");
    form.blank = def.blank;
    // The table holds stems and the record holds the file name, so "052562" becomes "052562.pdf";
    // a null stem leaves the name empty.
    if (def.dataFileBlank)
        form.dataFileBlank = QLatin1String(def.dataFileBlank) + QStringLiteral(".pdf");
    return form;
}

} // namespace

CatalogueForm catalogueForm(const QString& code) {
    const QString c = normalCode(code);
    for (const FormDef& def : kForms)
        if (c == QLatin1String(def.code) && !(def.flags & kNoTemplate))
            return formOf(def);
    // An unknown code gives a default record with an empty code and every flag false.
    return {};
}

QString formBlankName(const QString& formCode) {
    for (const FormDef& def : kForms)
        if (def.dataFileBlank && formCode == QLatin1String(def.dataFileBlank))
            return formCode + QStringLiteral(".pdf");
    return {};
}

QString blankFormFile(const CatalogueForm& form, const QString& partyCode) {
    switch (form.blank) {
    case FormBlank::None: return {};
    case FormBlank::Plain: return QStringLiteral("\\%1.pdf").arg(form.code);
    case FormBlank::PerParty:
        // No party code means the neutral edition, for example "\052561.pdf".
        if (partyCode.isEmpty())
            return QStringLiteral("\\%1.pdf").arg(form.code);
        // Only these three codes have an edition of their own; any other party code gives no file.
        if (partyCode == QLatin1String("QAV") || partyCode == QLatin1String("OPK") ||
            partyCode == QLatin1String("ZAF"))
            return QStringLiteral("\\%1_%2.pdf").arg(form.code, partyCode);
        return {};
    }
    // Reached only with a FormBlank value outside the three listed ones.
    return {};
}

Filter areasOfTypeBlock(DmLt& dm) {
    // The area table names the type column wahlart_nr, whereas the candidate, trusted-person and
    // assembly tables use wa_nr (typeBlock).
    return Filter::eq(QStringLiteral("wahlart_nr"), dm.t_wahlart->text(QStringLiteral("nr")));
}

Filter typeBlock(DmLt& dm) {
    return Filter::eq(QStringLiteral("wa_nr"), dm.t_wahlart->text(QStringLiteral("nr")));
}

Filter areaBlock(DmLt& dm) {
    // Both parts read the current rows when the filter is built, so the filter fixes the type and
    // area current at that moment.
    return typeBlock(dm) &&
           Filter::eq(QStringLiteral("wk_nr"), dm.t_wahlbereich->text(QStringLiteral("wahlber_nr")));
}

Filter candidateBlock(DmLt& dm) {
    return areaBlock(dm) && Filter::eq(QStringLiteral("nr"), dm.t_bew->text(QStringLiteral("nr")));
}

Filter euCitizensBlock() { return Filter::ne(QStringLiteral("bew_staat_schl"), QStringLiteral("000")); }
Filter membersBlock() { return Filter::eq(QStringLiteral("BEW_PARTEI_MITGL"), QStringLiteral("J")); }
Filter nonMembersBlock() { return Filter::ne(QStringLiteral("bew_partei_mitgl"), QStringLiteral("J")); }

void withCandidatesByArea(DmLt& dm, const std::function<void()>& run) {
    // t_bew's own filter is switched off before the link pairs wahlart_nr;wahlber_nr of the area
    // table with WA_NR;WK_NR of bew.db, in that order.
    dm.t_bew->setFiltered(false);
    dm.t_bew->setMasterLink(dm.t_wahlbereich, QStringLiteral("wahlart_nr;wahlber_nr"),
                            QStringLiteral("WA_NR;WK_NR"));
    // This area filter is not undone afterwards; it stays on the current type.
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    // clearing the link leaves the view as it was; switching the filter off reads it anew
    auto unlink = [&] {
        dm.t_bew->clearMasterLink();
        dm.t_bew->setFiltered(false);
    };
    // unlink runs on both the normal and the exception path, and the exception is rethrown
    // unchanged.
    try {
        run();
    } catch (...) {
        unlink();
        throw;
    }
    unlink();
}

void withCurrentTypeOnly(DmLt& dm, const std::function<void()>& run) {
    Table* types = dm.t_wahlart;
    // The key, the filter and the filter switch are all saved before the filter is narrowed, so
    // restore can put back all three and return to the same row.
    const qint64 current = types->key();
    const Filter before = types->filter();
    const bool wasFiltered = types->isFiltered();
    auto restore = [&] {
        types->setFilter(before);
        types->setFiltered(wasFiltered);
        types->gotoKey(current);
    };
    // The condition uses the nr of the current row, so the table shows just that one type.
    types->setFilter(Filter::eq(QStringLiteral("nr"), types->text(QStringLiteral("nr"))));
    try {
        run();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

QString runCatalogueForm(DmLt& dm, const CatalogueForm& form, bool single, const std::function<void()>& run) {
    // Without a form, run is not called and no message is returned.
    if (form.code.isEmpty())
        return {};
    // List forms reach one area and direct forms the whole type. The same filter serves vtp.db
    // when the form names the trusted persons.
    const Filter candidates = form.direct ? typeBlock(dm) : areaBlock(dm);
    if (form.trustedPersons)
        dm.t_vtp->setFilter(candidates);
    switch (form.rows) {
    case FormRows::None: break;
    case FormRows::Candidates:
        dm.t_bew->setFilter(
            single ? candidates && Filter::eq(QStringLiteral("nr"), dm.t_bew->text(QStringLiteral("nr")))
                   : candidates);
        break;
    // Example: 0525615 filters bew.db to the area and a state key other than "000". With no such
    // row, "Es wurden keine Unionsbürger erfasst!" is returned.
    case FormRows::EuCitizens: dm.t_bew->setFilter(candidates && euCitizensBlock()); break;
    case FormRows::Members: dm.t_bew->setFilter(candidates && membersBlock()); break;
    case FormRows::NonMembers: dm.t_bew->setFilter(candidates && nonMembersBlock()); break;
    case FormRows::Assembly: dm.t_vers->setFilter(typeBlock(dm)); break;
    case FormRows::Minutes:
        dm.t_vers->setFilter(typeBlock(dm));
        // The list minutes run once with the master link, which replaces the t_bew filter. The
        // early return skips the empty-message check.
        if (!form.direct) {
            withCandidatesByArea(dm, run);
            return {};
        }
        dm.t_bew->setFilter(typeBlock(dm));
        break;
    case FormRows::Oath:
        dm.t_vers->setFilter(typeBlock(dm));
        // The sworn declaration reads wahlart.db itself as its data set, narrowed to the current
        // type for the duration of the run only.
        withCurrentTypeOnly(dm, run);
        return {};
    }
    // Only forms with a message are checked, and only against bew.db. Forms without one run even
    // on an empty table.
    if (!form.emptyMessage.isEmpty() && dm.t_bew->isEmpty())
        return form.emptyMessage;
    run();
    return {};
}

} // namespace tv
