#include "reports/forms.h"

#include "core/dm_lt.h"

namespace tv {

namespace {

// What a form is given (the filter blocks of the forms windows).
enum class Scope {
    None,       // no filter
    Candidates, // bew.db and vtp.db: the area (list) or the type (direct)
    Trusted,    // vtp.db alone: the receipt names the trusted person of the area or type
    EuCitizens, // … and state key not "000"
    Members,    // … and party members
    NonMembers, // … and not party members
    Assembly,   // vers.DB: the type
    Minutes,    // vers.DB: the type; every area with its candidates (list) or the type's candidates
    Oath,       // wahlart.db: the active type only; vers.DB: the type
};

struct FormDef {
    const char* code;
    Scope scope;
    const char* emptyMessage; // shown instead of an empty form
};

const FormDef listForms[] = {
    {"052559", Scope::Candidates, nullptr},
    {"052561", Scope::Candidates, nullptr},
    {"0525615", Scope::EuCitizens, "Es wurden keine Unionsbürger erfasst!"},
    {"052562", Scope::Candidates, nullptr},
    {"052567_bew", Scope::Minutes, nullptr},
    {"052567_work", Scope::Assembly, nullptr},
    {"052567_einlage", Scope::None, nullptr},
    {"052568", Scope::Oath, nullptr},
    {"052571", Scope::Members, nullptr},
    {"052572", Scope::Trusted, nullptr},
    {"052573", Scope::NonMembers, nullptr},
};

const FormDef directForms[] = {
    {"052659", Scope::Candidates, nullptr},
    {"052661", Scope::Candidates, nullptr},
    {"0526615", Scope::EuCitizens, "Bewerber ist kein Unionsbürger!"},
    {"052662", Scope::Candidates, nullptr},
    {"052667_bew", Scope::Minutes, nullptr},
    {"052667_work", Scope::Assembly, nullptr},
    {"052668", Scope::Oath, nullptr},
    {"052671", Scope::Members, "Bewerber ist nicht als Parteimitglied definiert!"},
    {"052672", Scope::Trusted, nullptr},
    {"052673", Scope::NonMembers, "Bewerber wurde nicht als parteilos definiert!"},
};

const FormDef agreement = {"052999", Scope::None, nullptr};

const FormDef* findDef(const QString& code) {
    if (code == QLatin1String(agreement.code))
        return &agreement;
    for (const FormDef& f : listForms)
        if (code == QLatin1String(f.code))
            return &f;
    for (const FormDef& f : directForms)
        if (code == QLatin1String(f.code))
            return &f;
    return nullptr;
}

QString normalCode(QString code) {
    code.remove(QLatin1Char('/'));
    code = code.trimmed().toLower();
    if (code == QLatin1String("052567") || code == QLatin1String("052667"))
        code += QLatin1String("_bew");
    return code;
}

} // namespace

CatalogueForm catalogueForm(const QString& code) {
    const QString c = normalCode(code);
    const FormDef* def = findDef(c);
    if (!def)
        return {};
    CatalogueForm form;
    form.code = c;
    form.templateName = QStringLiteral("\\rep_%1.qr2").arg(c);
    form.direct = c.startsWith(QLatin1String("0526"));
    form.forAllKinds = def == &agreement;
    form.perArea = !form.direct && (def->scope == Scope::Candidates || def->scope == Scope::EuCitizens ||
                                    def->scope == Scope::Members || def->scope == Scope::NonMembers ||
                                    def->scope == Scope::Trusted);
    return form;
}

Filter areasOfTypeBlock(DmLt& dm) {
    return Filter::eq(QStringLiteral("wahlart_nr"), dm.t_wahlart->text(QStringLiteral("nr")));
}

Filter typeBlock(DmLt& dm) {
    return Filter::eq(QStringLiteral("wa_nr"), dm.t_wahlart->text(QStringLiteral("nr")));
}

Filter areaBlock(DmLt& dm) {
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
    dm.t_bew->setFiltered(false);
    dm.t_bew->setMasterLink(dm.t_wahlbereich, QStringLiteral("wahlart_nr;wahlber_nr"),
                            QStringLiteral("WA_NR;WK_NR"));
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    // clearing the link leaves the view as it was; switching the filter off reads it anew
    auto unlink = [&] {
        dm.t_bew->clearMasterLink();
        dm.t_bew->setFiltered(false);
    };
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
    const qint64 current = types->key();
    const Filter before = types->filter();
    const bool wasFiltered = types->isFiltered();
    auto restore = [&] {
        types->setFilter(before);
        types->setFiltered(wasFiltered);
        types->gotoKey(current);
    };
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
    const FormDef* def = findDef(form.code);
    if (!def)
        return {};
    const Filter candidates = form.direct ? typeBlock(dm) : areaBlock(dm);
    switch (def->scope) {
    case Scope::None: break;
    case Scope::Trusted: dm.t_vtp->setFilter(candidates); break;
    case Scope::Candidates:
        if (form.code.endsWith(QLatin1String("59")))
            dm.t_vtp->setFilter(candidates);
        dm.t_bew->setFilter(
            single ? candidates && Filter::eq(QStringLiteral("nr"), dm.t_bew->text(QStringLiteral("nr")))
                   : candidates);
        break;
    case Scope::EuCitizens: dm.t_bew->setFilter(candidates && euCitizensBlock()); break;
    case Scope::Members: dm.t_bew->setFilter(candidates && membersBlock()); break;
    case Scope::NonMembers: dm.t_bew->setFilter(candidates && nonMembersBlock()); break;
    case Scope::Assembly: dm.t_vers->setFilter(typeBlock(dm)); break;
    case Scope::Minutes:
        dm.t_vers->setFilter(typeBlock(dm));
        if (!form.direct) {
            withCandidatesByArea(dm, run);
            return {};
        }
        dm.t_bew->setFilter(typeBlock(dm));
        break;
    case Scope::Oath:
        dm.t_vers->setFilter(typeBlock(dm));
        withCurrentTypeOnly(dm, run);
        return {};
    }
    if (def->emptyMessage && dm.t_bew->isEmpty())
        return QString::fromUtf8(def->emptyMessage);
    run();
    return {};
}

} // namespace tv
