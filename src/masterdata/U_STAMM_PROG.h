#pragma once

#include "ui/record_editing.h"

class QLineEdit;

namespace tv {

// "Tessavon-P - Programmeinstellungen": the street-directory setting stamm.str_verz
// ("J"/"N") in the single row of stamm.DB, the folder where the files the user makes for
// others go and the database server of a shared installation (both the workstation's own
// settings, not the table's). Two states, as the party window.
class TF_STAMM_PROG : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_STAMM_PROG(Services services, QWidget* owner = nullptr);

protected:
    void initEdit() override;
    bool checkBeforeSave() override;
    void afterSave() override;
    void modeChanged(Mode mode) override;

private:
    void browseFolder();
    void addServerPanel();
    void showServerSettings();
    void testConnection();

    QLineEdit* m_folder;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QLineEdit* m_database;
    QLineEdit* m_role;
};

} // namespace tv
