/*
 * Builds the shared data module from the TV_SHARED_TABLES list. kTables turns each list line into
 * member pointers, and the constructor uses them to make every Table on its store, keep it in the
 * module's member and point the matching DataSource at it and at the module. Lookup by name and
 * the name list walk the same array, so they agree with the members. The rest keeps the context:
 * the status-line setters and refreshAreaMenu emit the module's signals, and repointElectionStore
 * moves the Election store to another directory and reopens its working tables.
 */
#include "core/dm_lt.h"

#include <QDir>
#include <QFileInfo>

namespace tv {

namespace {

// One line of TV_SHARED_TABLES as member pointers into DmLt, so the constructor and the lookups
// reach a member through the table instead of by name.
struct SharedTable {
    const char* name;
    const char* fileName;
    Store DmLt::*store;
    Table* DmLt::*table;
    DataSource DmLt::*source;
};

// Stringizes the handle for the lookup name (t_bew gives "t_bew") and takes the addresses of the
// three members named on the line; the array keeps the list's order.
#define TV_TABLE_ENTRY(table, source, file, store) {#table, file, &DmLt::store, &DmLt::table, &DmLt::source},
constexpr SharedTable kTables[] = {TV_SHARED_TABLES(TV_TABLE_ENTRY)};
#undef TV_TABLE_ENTRY

} // namespace

DmLt::DmLt(StoreRegistry& registry, QObject* parent) : QObject(parent), m_registry(registry) {
    for (const SharedTable& entry : kTables) {
        // Each table is a child of the module, which the destructor depends on; its store is the
        // member the list line names, tvw_stamm or tvw_work.
        Table* table = new Table(&(this->*entry.store), QLatin1String(entry.fileName), this);
        this->*entry.table = table;
        (this->*entry.source).m_table = table;
        (this->*entry.source).m_module = this;
    }
}

// Null while the source is not yet bound to a module, and also while the module has no prompter
// set.
Prompter* DataSource::prompter() const { return m_module ? m_module->errorPrompter() : nullptr; }

// Member stores are destroyed before the QObject base deletes its children, so the tables must be
// deleted here, while their stores still exist.
DmLt::~DmLt() {
    // tables go before the stores they belong to
    qDeleteAll(findChildren<Table*>(Qt::FindDirectChildrenOnly));
}

// Linear scan over kTables, so "T_BEW" finds t_bew; the first match wins.
Table* DmLt::tableByName(const QString& name) const {
    for (const SharedTable& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return this->*(t.table);
    return nullptr;
}

// In list order and with the case as written, so T_export keeps its capitals.
QStringList DmLt::tableNames() const {
    QStringList names;
    for (const SharedTable& t : kTables)
        names << QString::fromLatin1(t.name);
    return names;
}

// Emits on every call, also when the text is unchanged.
void DmLt::setStatusLine1(const QString& text) {
    m_status1 = text;
    emit statusLinesChanged();
}

void DmLt::setStatusLine2(const QString& text) {
    m_status2 = text;
    emit statusLinesChanged();
}

// Acts only for ctx_kz_land "1" with ctx_wa_nr "4"; otherwise the visibility stays as it is. "J"
// shows the entry, "N" hides it, and any other value keeps the current state. The signal fires
// only on a change.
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
    // A closed table gives an empty part, so before the tables are opened the line is just " /
    // Benutzer: ".
    auto field = [](Table* t, const char* f) { return t->isOpen() ? t->text(QLatin1String(f)) : QString(); };
    return field(t_wahlen, "wa_bez") + QStringLiteral(" / Benutzer: ") + field(t_user, "user_name");
}

QString DmLt::organisationLine() {
    if (!t_mandant->isOpen() || t_mandant->isEmpty())
        return QStringLiteral("Noch keine Organisation erfasst");
    // Reads "display name - wahlart_bez/wahlgeb_bez" from the current rows of t_mandant and
    // t_wahlart.
    return t_mandant->text(QStringLiteral("auswahl")) + QStringLiteral(" - ") +
           t_wahlart->text(QStringLiteral("wahlart_bez")) + QLatin1Char('/') +
           t_wahlart->text(QStringLiteral("wahlgeb_bez"));
}

QString DmLt::noElectionTypeLine() {
    return t_mandant->text(QStringLiteral("auswahl")) +
           QStringLiteral(" -  K E I N E   W A H L A R T   D E F I N I E R T  !");
}

// Returns false without change when there are no election types at all, or when a row of the
// current organisation (matched by md_nr) already carries "X".
bool DmLt::activateCurrentTypeIfNoneActive() {
    const Filter organisation = Filter::eq(QStringLiteral("md_nr"), t_mandant->text(QStringLiteral("md_nr")));
    if (t_wahlart->isEmpty() ||
        t_wahlart->count(organisation && Filter::eq(QStringLiteral("wa_kennz"), QStringLiteral("X"))) > 0)
        return false;
    t_wahlart->markCurrent(QStringLiteral("wa_kennz"), organisation);
    // ctx_wahlbereich is set before refreshAreaMenu, which reads it; the context line is built
    // from the rows just marked.
    ctx_wahlbereich = t_wahlart->text(QStringLiteral("wahlbereich"));
    refreshAreaMenu();
    setStatusLine2(organisationLine());
    return true;
}

// Opens only the five working tables of the Election store, then gives two of them their numeric
// sort.
void DmLt::openElectionTables() {
    for (Table* t : {t_wahlart, t_bew, t_wahlbereich, t_vtp, t_vers})
        t->open();
    // Areas and candidates are shown, chosen and printed as their numbers count (area 2 before
    // area 10, list position 2 before 10), whatever order they were entered in.
    t_wahlbereich->setNumberOrder(QStringLiteral("wahlart_nr;wahlber_nr"));
    t_bew->setNumberOrder(QStringLiteral("wa_nr;wk_nr;bew_nr"));
}

// The store is deactivated before its path changes, and the registry records the new directory
// under the store's name before it is activated there; the working tables are then opened again on
// the new path.
void DmLt::repointElectionStore(const QString& dir) {
    tvw_work.deactivate();
    m_registry.set(tvw_work.name(), dir);
    tvw_work.setPath(dir);
    tvw_work.activate();
    openElectionTables();
}

} // namespace tv
