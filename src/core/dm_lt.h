#pragma once

#include "store/query.h"
#include "store/registry.h"
#include "store/store.h"
#include "store/table.h"

#include <QObject>

namespace tv {

class DmLt;
class Prompter;

// What a window's controls are bound to: a shared table by the name the windows know it by.
// The data module points each of its sources at its table when it makes the tables.
class DataSource {
public:
    Table* table() const { return m_table; }
    // Where the controls bound to this source show a store error met while they follow the
    // table; null before the data module was given one.
    Prompter* prompter() const;

private:
    friend class DmLt;
    Table* m_table = nullptr;
    const DmLt* m_module = nullptr;
};

// Every shared table once: its handle (the name windows and reports know it by), its data
// source, its file and its store. The data module's members, the lookup by name and the
// data sources all come from this list.
#define TV_SHARED_TABLES(X)                                                                                  \
    X(t_bundesland, ds_bundesland, "Bundesland.DB", tvw_stamm)                                               \
    X(t_mandant, ds_mandant, "mandant.db", tvw_stamm)                                                        \
    X(t_stamm, ds_stamm, "stamm.DB", tvw_stamm)                                                              \
    X(t_wahlen, ds_wahlen, "wahlen.db", tvw_stamm)                                                           \
    X(t_user, ds_user, "user.db", tvw_stamm)                                                                 \
    X(t_staat, ds_staat, "staat.DB", tvw_stamm)                                                              \
    X(t_stamm_str_orte, ds_stamm_str_orte, "stamm_str_orte.db", tvw_stamm)                                   \
    X(t_stamm_str, ds_stamm_str, "stamm_str.db", tvw_stamm)                                                  \
    X(t_mitglieder, ds_mitglieder, "mitglieder.db", tvw_stamm)                                               \
    X(t_wahlart, ds_wahlart, "wahlart.db", tvw_work)                                                         \
    X(t_wahlbereich, ds_wahlbereich, "wahlbereich.db", tvw_work)                                             \
    X(t_bew, ds_bew, "bew.db", tvw_work)                                                                     \
    X(t_vtp, ds_vtp, "vtp.db", tvw_work)                                                                     \
    X(t_vers, ds_vers, "vers.DB", tvw_work)                                                                  \
    X(T_export, DS_Export, "export.db", tvw_work)                                                            \
    X(t_import, ds_import, "import.db", tvw_work)

// The shared data module: both stores, every shared table and its data source, the context
// values and the two context lines of the main window. Windows receive
// it; there is no other global state.
class DmLt : public QObject {
    Q_OBJECT
public:
    explicit DmLt(StoreRegistry& registry, QObject* parent = nullptr);
    ~DmLt() override;

    StoreRegistry& registry() { return m_registry; }

    // The message boxes that show a store error met by a control or a grid while it follows
    // a table by itself (no user action is running to catch it then).
    void setErrorPrompter(Prompter* prompter) { m_errorPrompter = prompter; }
    Prompter* errorPrompter() const { return m_errorPrompter; }

    Store tvw_stamm{QStringLiteral("tvw_stamm")};
    Store tvw_work{QStringLiteral("tvw_work")};

    // The shared tables and their data sources (t_bew, ds_bew, ...), one pair per line of
    // TV_SHARED_TABLES.
#define TV_DECLARE_SHARED_TABLE(table, source, file, store)                                                  \
    Table* table = nullptr;                                                                                  \
    DataSource source;
    TV_SHARED_TABLES(TV_DECLARE_SHARED_TABLE)
#undef TV_DECLARE_SHARED_TABLE

    // A shared table by its handle name ("t_bew", "T_export"), case-insensitive; nullptr if unknown.
    Table* tableByName(const QString& name) const;
    QStringList tableNames() const;

    // Shared context values; empty when unset.
    QString ctx_base_dir;
    QString ctx_wa_nr;
    QString ctx_kz_land;
    QString ctx_wahlbereich;
    QString ctx_pdf_dir;
    QString ctx_report_dir;
    QString ctx_std_report_dir;
    QString ctx_import_dir;
    QString ctx_export_dir;
    QString ctx_party_code;
    // the key of the area the area window and the windows opened for an area work on
    QString ctx_wb_pos;

    QString helpFile;    // the help index under the program directory
    QString programDir;  // with trailing separator
    QString defaultRoot; // data root used when tv.ini names none

    // The main window's context lines: 1 is module and user, 2 organisation and election type.
    const QString& statusLine1() const { return m_status1; }
    const QString& statusLine2() const { return m_status2; }
    void setStatusLine1(const QString& text);
    void setStatusLine2(const QString& text);

    // Visibility of the main menu entry "Wahlkreise/Wahlbereiche"; visible at first.
    bool areaMenuVisible() const { return m_areaMenuVisible; }
    void refreshAreaMenu();

    // The usual texts of the context lines, from the current rows. The organisation is named
    // by its display name everywhere, so the line reads the same during a session and after a
    // restart. Before the first organisation the line says that there is none yet.
    QString moduleUserLine();
    QString organisationLine();
    QString noElectionTypeLine(); // the organisation, then that it has no election type

    // Makes the current row of t_wahlart the active election type when the organisation has
    // none marked active: it gets the mark "X", ctx_wahlbereich its kind, and the main
    // window's context line names it at once. True when it did.
    bool activateCurrentTypeIfNoneActive();

    // Closes the Election store, points it at dir, reopens its five working tables.
    void repointElectionStore(const QString& dir);
    void openElectionTables();

signals:
    void statusLinesChanged();
    void areaMenuVisibilityChanged(bool visible);

private:
    StoreRegistry& m_registry;
    Prompter* m_errorPrompter = nullptr;
    QString m_status1;
    QString m_status2;
    bool m_areaMenuVisible = true;
};

} // namespace tv
