#pragma once

#include "store/query.h"
#include "store/registry.h"
#include "store/store.h"
#include "store/table.h"

#include <QObject>

namespace tv {

// What a window's controls are bound to: a shared table by the name the windows know it by.
class DataSource {
public:
    explicit DataSource(Table* table) : m_table(table) {}
    Table* table() const { return m_table; }

private:
    Table* m_table;
};

// The shared data module: both stores, every shared table and its data source, the export
// query, the context values and the two context lines of the main window. Windows receive
// it; there is no other global state.
class DmLt : public QObject {
    Q_OBJECT
public:
    explicit DmLt(StoreRegistry& registry, QObject* parent = nullptr);
    ~DmLt() override;

    StoreRegistry& registry() { return m_registry; }

    Store tvw_stamm{QStringLiteral("tvw_stamm")};
    Store tvw_work{QStringLiteral("tvw_work")};

    // Master store
    Table* t_bundesland;
    Table* t_mandant;
    Table* t_stamm;
    Table* t_wahlen;
    Table* t_user;
    Table* t_staat;
    Table* t_stamm_str_orte;
    Table* t_stamm_str;
    Table* t_mitglieder;
    // Election store
    Table* t_wahlart;
    Table* t_wahlbereich;
    Table* t_bew;
    Table* t_vtp;
    Table* t_vers;
    Table* T_export;
    Table* t_import;
    Query q_wvs_export_1;

    DataSource ds_bundesland{t_bundesland}, ds_mandant{t_mandant}, ds_stamm{t_stamm}, ds_wahlen{t_wahlen},
        ds_user{t_user}, ds_staat{t_staat}, ds_stamm_str_orte{t_stamm_str_orte}, ds_stamm_str{t_stamm_str},
        ds_mitglieder{t_mitglieder}, ds_wahlart{t_wahlart}, ds_wahlbereich{t_wahlbereich}, ds_bew{t_bew},
        ds_vtp{t_vtp}, ds_vers{t_vers}, DS_Export{T_export}, ds_import{t_import};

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
    QString ctx_mode;
    // takeover of data from another election type: remembered rows are keys
    QString ctx_wa_pos;
    QString ctx_wb_pos;
    QString ctx_target_wa_nr;
    QString ctx_target_wk_nr;
    QString ctx_vtp_pos;
    QString ctx_vers_pos;
    QString ctx_export_target;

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

    // The usual texts of the context lines, from the current rows.
    QString moduleUserLine();
    QString organisationLine(const QString& organisationField);
    static QString noElectionTypeText();

    // Closes the Election store, points it at dir, reopens its five working tables.
    void repointElectionStore(const QString& dir);
    void openElectionTables();

signals:
    void statusLinesChanged();
    void areaMenuVisibilityChanged(bool visible);

private:
    StoreRegistry& m_registry;
    QString m_status1;
    QString m_status2;
    bool m_areaMenuVisible = true;
};

} // namespace tv
