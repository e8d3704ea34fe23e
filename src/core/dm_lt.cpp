#include "core/dm_lt.h"

namespace tv {

DmLt::DmLt(StoreRegistry& registry, QObject* parent)
    : QObject(parent), t_bundesland(new Table(&tvw_stamm, QStringLiteral("Bundesland.DB"), this)),
      t_mandant(new Table(&tvw_stamm, QStringLiteral("mandant.db"), this)),
      t_stamm(new Table(&tvw_stamm, QStringLiteral("stamm.DB"), this)),
      t_wahlen(new Table(&tvw_stamm, QStringLiteral("wahlen.db"), this)),
      t_user(new Table(&tvw_stamm, QStringLiteral("user.db"), this)),
      t_staat(new Table(&tvw_stamm, QStringLiteral("staat.DB"), this)),
      t_stamm_str_orte(new Table(&tvw_stamm, QStringLiteral("stamm_str_orte.db"), this)),
      t_stamm_str(new Table(&tvw_stamm, QStringLiteral("stamm_str.db"), this)),
      t_mitglieder(new Table(&tvw_stamm, QStringLiteral("mitglieder.db"), this)),
      t_wahlart(new Table(&tvw_work, QStringLiteral("wahlart.db"), this)),
      t_wahlbereich(new Table(&tvw_work, QStringLiteral("wahlbereich.db"), this)),
      t_bew(new Table(&tvw_work, QStringLiteral("bew.db"), this)),
      t_vtp(new Table(&tvw_work, QStringLiteral("vtp.db"), this)),
      t_vers(new Table(&tvw_work, QStringLiteral("vers.DB"), this)),
      T_export(new Table(&tvw_work, QStringLiteral("export.db"), this)),
      t_import(new Table(&tvw_work, QStringLiteral("import.db"), this)), q_wvs_export_1(&tvw_work, QString()),
      m_registry(registry) {}

DmLt::~DmLt() {
    // tables go before the stores they belong to
    qDeleteAll(findChildren<Table*>(Qt::FindDirectChildrenOnly));
}

namespace {
struct NamedTable {
    const char* name;
    Table* DmLt::*member;
};
constexpr NamedTable kTables[] = {
    {"t_bundesland", &DmLt::t_bundesland},
    {"t_mandant", &DmLt::t_mandant},
    {"t_stamm", &DmLt::t_stamm},
    {"t_wahlen", &DmLt::t_wahlen},
    {"t_user", &DmLt::t_user},
    {"t_staat", &DmLt::t_staat},
    {"t_stamm_str_orte", &DmLt::t_stamm_str_orte},
    {"t_stamm_str", &DmLt::t_stamm_str},
    {"t_mitglieder", &DmLt::t_mitglieder},
    {"t_wahlart", &DmLt::t_wahlart},
    {"t_wahlbereich", &DmLt::t_wahlbereich},
    {"t_bew", &DmLt::t_bew},
    {"t_vtp", &DmLt::t_vtp},
    {"t_vers", &DmLt::t_vers},
    {"T_export", &DmLt::T_export},
    {"t_import", &DmLt::t_import},
};
} // namespace

Table* DmLt::tableByName(const QString& name) const {
    for (const NamedTable& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return this->*(t.member);
    return nullptr;
}

QStringList DmLt::tableNames() const {
    QStringList names;
    for (const NamedTable& t : kTables)
        names << QString::fromLatin1(t.name);
    return names;
}

void DmLt::setStatusLine1(const QString& text) {
    m_status1 = text;
    emit statusLinesChanged();
}

void DmLt::setStatusLine2(const QString& text) {
    m_status2 = text;
    emit statusLinesChanged();
}

void DmLt::refreshAreaMenu() {
    if (ctx_kz_land != QLatin1String("1") || ctx_wa_nr != QLatin1String("4"))
        return;
    bool visible = m_areaMenuVisible;
    if (ctx_wahlbereich == QLatin1String("J"))
        visible = true;
    else if (ctx_wahlbereich == QLatin1String("N"))
        visible = false;
    if (visible != m_areaMenuVisible) {
        m_areaMenuVisible = visible;
        emit areaMenuVisibilityChanged(visible);
    }
}

QString DmLt::moduleUserLine() {
    auto field = [](Table* t, const char* f) { return t->isOpen() ? t->text(QLatin1String(f)) : QString(); };
    return field(t_wahlen, "wa_bez") + QStringLiteral(" / Benutzer: ") + field(t_user, "user_name");
}

QString DmLt::organisationLine(const QString& organisationField) {
    return t_mandant->text(organisationField) + QStringLiteral(" - ") +
           t_wahlart->text(QStringLiteral("wahlart_bez")) + QLatin1Char('/') +
           t_wahlart->text(QStringLiteral("wahlgeb_bez"));
}

QString DmLt::noElectionTypeText() {
    return QStringLiteral(" -  K E I N E   W A H L A R T   D E F I N I E R T  !");
}

void DmLt::openElectionTables() {
    for (Table* t : {t_wahlart, t_bew, t_wahlbereich, t_vtp, t_vers})
        t->open();
}

void DmLt::repointElectionStore(const QString& dir) {
    tvw_work.deactivate();
    m_registry.set(tvw_work.name(), dir);
    tvw_work.setPath(dir);
    tvw_work.activate();
    openElectionTables();
}

} // namespace tv
